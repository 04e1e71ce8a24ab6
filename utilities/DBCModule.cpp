/*
 * Holds the contract checks, which throw their own RuntimeException subclasses, and the logging
 * path that handlers use before an exception travels on. LogException may write the exception's
 * class name and location through TellConsole, which depends on SystemOSX and the shared LogFile,
 * and then always rethrows. TellConsole and SystemOSX send their own failures through LogException
 * too, so an error there reaches their caller. The two globals are state shared by every caller.
 */
#include "utilities/DBCModule.h"

#include <exception>

#include "rbframework/Dialogs.h"
#include "rbframework/FolderItem.h"
#include "rbframework/System.h"
#include "rbframework/TextOutputStream.h"

RequireException::~RequireException() = default;
EnsureException::~EnsureException() = default;
CheckException::~CheckException() = default;

namespace DBCModule {

bool LogExceptionsToConsole = false;
rb::Ref<rb::FolderItem> LogFile;

void Require(bool condition) {
    if (!condition)
        throw RequireException();
}

void Ensure(bool condition) {
    if (!condition)
        throw EnsureException();
}

void LogException(rb::RuntimeException& e, std::string_view location) {
    if (LogExceptionsToConsole) {
        TellConsole("Exception type: " + ExceptionName(e));
        TellConsole("Location: " + rb::String(location));
    }
    // Inside a catch block the current exception is non-null, and a bare throw keeps its full
    // dynamic type; a bare throw outside any handler would call std::terminate.
    if (std::current_exception())
        throw; // the handler's own exception object, unchanged
    // Called outside any handler: there is no object in flight to raise again, so the
    // best that can be done is a copy (of the framework's base class).
    throw rb::RuntimeException(e);
}

void TellConsole(std::string_view text) {
    try {
        if (SystemOSX())
            return;
        if (!LogFile)
            return;
        if (const auto stream = LogFile->AppendToTextFile()) {
            stream->Write(text);
            stream->Close();
        } else {
            rb::MsgBox(rb::String(text));
        }
    } catch (rb::RuntimeException& e) {
        LogException(e, "DBCModule.TellConsole");
    }
}

rb::String ExceptionName(const rb::RuntimeException& e) {
    // Most specific first: RegExSearchPatternException derives from RegExException.
    if (dynamic_cast<const rb::IllegalCastException*>(&e))
        return "IllegalCastException";
    if (dynamic_cast<const rb::NilObjectException*>(&e))
        return "NilObjectException";
    if (dynamic_cast<const rb::OutOfBoundsException*>(&e))
        return "OutOfBoundsException";
    if (dynamic_cast<const rb::StackOverflowException*>(&e))
        return "StackOverflowException";
    if (dynamic_cast<const rb::TypeMismatchException*>(&e))
        return "TypeMismatchException";
    if (dynamic_cast<const rb::KeyNotFoundException*>(&e))
        return "KeyNotFoundException";
    if (dynamic_cast<const rb::RegExSearchPatternException*>(&e))
        return "RegExSearchPatternException";
    if (dynamic_cast<const rb::RegExException*>(&e))
        return "RegExException";
    if (dynamic_cast<const RequireException*>(&e))
        return "RequireException";
    if (dynamic_cast<const EnsureException*>(&e))
        return "EnsureException";
    if (dynamic_cast<const CheckException*>(&e))
        return "Assertion Exception";
    return "RuntimeException";
}

bool SystemOSX() {
    try {
        rb::Int32 version = 0;
        // A failed Gestalt call gives false, just as a version below 0x1000 does.
        return rb::System::Gestalt("sysv", version) && version >= 0x1000;
    } catch (rb::RuntimeException& e) {
        LogException(e, "DBCModule.SystemOSX");
    }
}

} // namespace DBCModule
