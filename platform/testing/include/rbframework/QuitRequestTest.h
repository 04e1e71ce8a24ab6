#pragma once
// The clock the handling of termination signals is judged by (which signals join a
// request, how long the quit's question has been up), moved ahead so that a test need
// not wait seconds of real time.

namespace rb::quitrequesttest {

// From now on the signal handler reads a clock `milliseconds` further on.
void AdvanceSignalClock(int milliseconds);

} // namespace rb::quitrequesttest
