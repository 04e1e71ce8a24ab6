// Built by the layering tests, expected not to compile: window bases lie below the
// main window.
#include "main_window/MainWindow.h"
