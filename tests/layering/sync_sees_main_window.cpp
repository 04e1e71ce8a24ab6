// Built by the layering tests, expected not to compile: the sync sheet reaches the main
// window through SyncHost, never its headers.
#include "main_window/MainWindow.h"
