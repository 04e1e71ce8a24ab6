#pragma once
// Contract checks and the exception-logging hook.
//
// Require states a precondition and Ensure a postcondition; each raises its own
// exception class when the condition is false. LogException is what handlers call on
// every exception they catch before it travels on:
//
//     catch (rb::RuntimeException& e) {
//         DBCModule::LogException(e, "WindowMenuItem.Constructor");
//     }
//
// It writes two log lines when LogExceptionsToConsole is on and always raises the
// caught exception object again, unchanged. The log (TellConsole) writes nothing on
// Mac OS X, i.e. on every system the program runs on.
#include <string_view>

#include "rbframework/Exceptions.h"
#include "rbframework/Types.h"

namespace rb {
class FolderItem;
}

// Raised by DBCModule::Require; carries no message.
class RequireException : public rb::RuntimeException {
public:
    using rb::RuntimeException::RuntimeException;
    ~RequireException() override;
};

// Raised by DBCModule::Ensure; carries no message.
class EnsureException : public rb::RuntimeException {
public:
    using rb::RuntimeException::RuntimeException;
    ~EnsureException() override;
};

// Never raised by the program; ExceptionName knows it as "Assertion Exception".
class CheckException : public rb::RuntimeException {
public:
    using rb::RuntimeException::RuntimeException;
    ~CheckException() override;
};

namespace DBCModule {

// False from the start; nothing in the program turns it on.
extern bool LogExceptionsToConsole;
// The log's file on systems before Mac OS X; nil from the start and never set.
extern rb::Ref<rb::FolderItem> LogFile;

void Require(bool condition);
void Ensure(bool condition);

// Raises `e` again, the very object, after logging it when LogExceptionsToConsole is
// on ("Exception type: " + ExceptionName, then "Location: " + location). Call it from
// inside the handler that caught `e`. `location` is "Class.Method" (or the event
// without its prefix).
[[noreturn]] void LogException(rb::RuntimeException& e, std::string_view location);

// Sends `text` to the log: nothing on Mac OS X; otherwise appended unchanged (no line
// end added) to LogFile when there is one, or shown in a message box when LogFile
// cannot be opened for appending.
void TellConsole(std::string_view text);

// The name under which an exception is logged: its framework class, tested most
// specific first; "RuntimeException" for any class not known here.
rb::String ExceptionName(const rb::RuntimeException& e);

// True on Mac OS X 10.0 and later (Gestalt "sysv" succeeds with 0x1000 or more).
bool SystemOSX();

} // namespace DBCModule
