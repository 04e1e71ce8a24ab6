/*
 * Declares RuntimeException, which carries a message and an error number and returns the message
 * from what(), and a macro that derives the other classes from it, each taking over its
 * constructors. RegExSearchPatternException derives from RegExException, so a handler for
 * RegExException also catches it.
 */
#pragma once
// The framework's exception classes. Handlers catch them by class (by reference) and
// re-raise with `throw;`, which raises the very same object again.
#include <stdexcept>

#include "rbframework/Types.h"

namespace rb {

class RB_EXPORT RuntimeException : public std::exception {
public:
    RuntimeException() = default;
    // Explicit, so a String never becomes an exception implicitly; the error number defaults to 0,
    // as for a default-constructed exception.
    explicit RuntimeException(String message, Int32 errorNumber = 0)
        : message_(std::move(message)), errorNumber_(errorNumber) {}
    ~RuntimeException() override;

    const String& Message() const { return message_; }
    Int32 ErrorNumber() const { return errorNumber_; }
    // The pointer stays valid only while this object and its message live.
    const char* what() const noexcept override { return message_.c_str(); }

private:
    String message_;
    Int32 errorNumber_ = 0;
};

// "using Base::Base" gives each class every base constructor, so KeyNotFoundException("no key", 3)
// works; the destructor is only declared here.
#define RB_DECLARE_EXCEPTION(Name, Base)                                                           \
    class RB_EXPORT Name : public Base {                                                           \
    public:                                                                                        \
        using Base::Base;                                                                          \
        ~Name() override;                                                                          \
    };

RB_DECLARE_EXCEPTION(NilObjectException, RuntimeException)
RB_DECLARE_EXCEPTION(OutOfBoundsException, RuntimeException)
RB_DECLARE_EXCEPTION(TypeMismatchException, RuntimeException)
RB_DECLARE_EXCEPTION(IllegalCastException, RuntimeException)
RB_DECLARE_EXCEPTION(KeyNotFoundException, RuntimeException)
RB_DECLARE_EXCEPTION(RegExException, RuntimeException)
RB_DECLARE_EXCEPTION(RegExSearchPatternException, RegExException)
RB_DECLARE_EXCEPTION(UnsupportedFormatException, RuntimeException)
RB_DECLARE_EXCEPTION(StackOverflowException, RuntimeException)

#undef RB_DECLARE_EXCEPTION

} // namespace rb
