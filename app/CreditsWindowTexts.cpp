// The credits window's texts, fixed and never looked up.
#include "app/CreditsWindow.h"

// The window's title, set by Layout.
const char* const CreditsWindow::kWindowTitle = "Credits";
// Shown as one centred multi-line text: each carriage return breaks a line, and the lone "\r"
// entries make the empty lines between the three groups.
const char* const CreditsWindow::kCredits = "Software Engineering\r"
                                            "Luca Ferri\r"
                                            "\r"
                                            "Software Design\r"
                                            "Giulia Conti\r"
                                            "Marco Vitale\r"
                                            "\r"
                                            "Special Thanks to\r"
                                            "Elena Moretti";
