#include "rbframework/Exceptions.h"

namespace rb {

// Out-of-line destructors anchor each class's type information in the shared
// library, so a class test (dynamic_cast, catch by class) works across modules.
RuntimeException::~RuntimeException() = default;
NilObjectException::~NilObjectException() = default;
OutOfBoundsException::~OutOfBoundsException() = default;
TypeMismatchException::~TypeMismatchException() = default;
IllegalCastException::~IllegalCastException() = default;
KeyNotFoundException::~KeyNotFoundException() = default;
RegExException::~RegExException() = default;
RegExSearchPatternException::~RegExSearchPatternException() = default;
UnsupportedFormatException::~UnsupportedFormatException() = default;
StackOverflowException::~StackOverflowException() = default;

} // namespace rb
