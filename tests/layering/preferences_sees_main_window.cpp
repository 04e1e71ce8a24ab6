// Built by the layering tests, expected not to compile: the preferences window reaches the
// main window through PrefsHost, never its headers.
#include "main_window/MainWindow.h"
