/*
 * Tracks the installed results display in one pointer and falls back to the update results window
 * while none is installed.
 */
#include "update_check/UpdateResultsDisplay.h"

#include "update_check/VersionCheckResultsWD.h"

namespace {

UpdateResultsDisplay* g_installed = nullptr;

} // namespace

UpdateResultsDisplay::~UpdateResultsDisplay() = default;

UpdateResultsDisplay& UpdateResults() { return g_installed ? *g_installed : UpdateResultsWindow(); }

UpdateResultsDisplay* InstallUpdateResultsDisplay(UpdateResultsDisplay* display) {
    UpdateResultsDisplay* previous = g_installed;
    // Passing nullptr restores the window.
    g_installed = display;
    return previous;
}
