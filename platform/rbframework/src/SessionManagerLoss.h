#pragma once
// The desktop session manager's connection (ICE, which Qt's X11 session management
// speaks) breaking: the manager was killed or restarted.

namespace rb::detail {

// Where libICE is loaded (Qt's X11 platform brings it), replaces its I/O error
// handler, which ends the program with status 1, by one after which the program goes
// on as when no session manager runs: the connection is never read again, nothing is
// written and nothing ends. Idempotent; nothing to do where libICE is not loaded.
void SurviveSessionManagerLoss();

} // namespace rb::detail
