#pragma once
// An application object for tests that records the exceptions the framework reports
// as unhandled (a timer's action, an event raised from the platform) instead of
// printing them. Make one on the stack; the framework reports to it while it lives.
#include <vector>

#include "rbframework/Application.h"
#include "rbframework/Exceptions.h"

namespace testsupport {

class RecordingApplication : public rb::Application {
public:
    // The reported exceptions' messages, in order.
    std::vector<rb::String> errors;

protected:
    bool Event_UnhandledException(const rb::RuntimeException& error) override {
        errors.push_back(error.Message());
        return true;
    }
};

} // namespace testsupport
