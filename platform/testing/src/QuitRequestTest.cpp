/*
 * Lets tests advance the quit-request clock by a given number of milliseconds.
 */
#include "rbframework/QuitRequestTest.h"

#include "QuitRequests.h"

namespace rb::quitrequesttest {

void AdvanceSignalClock(int milliseconds) { detail::AdvanceQuitRequestClock(milliseconds); }

} // namespace rb::quitrequesttest
