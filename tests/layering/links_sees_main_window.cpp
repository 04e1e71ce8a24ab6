// Built by the layering tests, expected not to compile: the link windows reach the main
// window through LinkHost, never its headers.
#include "main_window/MainWindow.h"
