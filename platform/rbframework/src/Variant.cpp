/*
 * Converts a Variant's held value to Boolean, whole number, double, text or bytes, and compares
 * two Variants. Each accessor switches on VarType() and reads the matching alternative of v_. Nil
 * gives false, zero or empty, and a kind that has no conversion raises TypeMismatchException
 * through Mismatch. Equals compares numbers by value across their kinds, and compares every other
 * value only within its own kind.
 */
#include "rbframework/Variant.h"

#include <cmath>

#include "rbframework/Text.h"

namespace rb {

// Dictionaries hold two Variants per entry: a Variant is kept to a text's size plus
// its kind.
static_assert(sizeof(Variant) <= sizeof(String) + sizeof(void*));
static_assert(std::is_nothrow_move_constructible_v<Variant>);

namespace {

[[noreturn]] void Mismatch(const char* wanted) {
    throw TypeMismatchException(String("the value cannot be taken as ") + wanted);
}

} // namespace

bool Variant::IsNumeric() const {
    const Type t = VarType();
    return t == Type::Int32 || t == Type::Int64 || t == Type::Double;
}

bool Variant::BooleanValue() const {
    switch (VarType()) {
    case Type::Nil:
        return false;
    case Type::Boolean:
        return std::get<bool>(v_);
    case Type::Int32:
    case Type::Int64:
    case Type::Double:
        // Any number is true unless it equals zero, so 0.0 is false and 0.5 is true.
        return DoubleValue() != 0;
    case Type::String: {
        const String& s = std::get<String>(v_);
        // Text converts only when it is "True", "False" or empty; any other text, "1" included,
        // raises.
        if (TextEquals(s, "True"))
            return true;
        if (TextEquals(s, "False") || s.empty())
            return false;
        Mismatch("a Boolean");
    }
    default:
        Mismatch("a Boolean");
    }
}

Int64 Variant::Int64Value() const {
    switch (VarType()) {
    case Type::Nil:
        return 0;
    case Type::Boolean:
        return std::get<bool>(v_) ? 1 : 0;
    case Type::Int32:
        return std::get<Int32>(v_);
    case Type::Int64:
        return std::get<Int64>(v_);
    case Type::Double: {
        const double d = std::get<double>(v_);
        // NaN gives 0. Doubles at or past the Int64 range saturate to INT64_MAX or INT64_MIN. All
        // other doubles truncate toward zero, so 3.9 gives 3 and -3.9 gives -3.
        if (std::isnan(d))
            return 0;
        if (d >= 9.2233720368547758e18)
            return INT64_MAX;
        if (d <= -9.2233720368547758e18)
            return INT64_MIN;
        return static_cast<Int64>(d);
    }
    case Type::String:
        return static_cast<Int64>(Val(std::get<String>(v_)));
    default:
        Mismatch("a number");
    }
}

// Narrowed from Int64Value, so a Double is truncated and saturated to 64 bits first and only then
// cut down to 32.
Int32 Variant::IntegerValue() const { return static_cast<Int32>(Int64Value()); }

double Variant::DoubleValue() const {
    switch (VarType()) {
    case Type::Nil:
        return 0;
    case Type::Boolean:
        return std::get<bool>(v_) ? 1 : 0;
    case Type::Int32:
        return std::get<Int32>(v_);
    case Type::Int64:
        return static_cast<double>(std::get<Int64>(v_));
    case Type::Double:
        return std::get<double>(v_);
    case Type::String:
        return Val(std::get<String>(v_));
    default:
        Mismatch("a number");
    }
}

String Variant::StringValue() const {
    switch (VarType()) {
    case Type::Nil:
        return {};
    case Type::Boolean:
        return std::get<bool>(v_) ? "True" : "False";
    case Type::Int32:
        return Str(std::get<Int32>(v_));
    case Type::Int64:
        return Str(std::get<Int64>(v_));
    case Type::Double:
        return Str(std::get<double>(v_));
    case Type::String:
        return std::get<String>(v_);
    default:
        Mismatch("a text");
    }
}

rb::Bytes Variant::BytesValue() const {
    switch (VarType()) {
    case Type::Nil:
        return {};
    case Type::Bytes:
        return std::get<rb::Bytes>(v_);
    case Type::String:
        // Text becomes bytes through Bytes::FromText; numbers, Booleans and objects have no bytes
        // and raise.
        return rb::Bytes::FromText(std::get<String>(v_));
    default:
        Mismatch("bytes");
    }
}

const void* Variant::ObjectIdentity() const {
    const auto* slot = std::get_if<ObjectSlot>(&v_);
    return slot ? slot->identity : nullptr;
}

bool Variant::Equals(const Variant& other) const {
    const Type a = VarType(), b = other.VarType();
    // If either side is a Double, both sides compare through DoubleValue; otherwise both compare
    // as Int64. So Int32 5 equals Int64 5, and 5 equals 5.0.
    if (IsNumeric() && other.IsNumeric()) {
        if (a == Type::Double || b == Type::Double)
            return DoubleValue() == other.DoubleValue();
        return Int64Value() == other.Int64Value();
    }
    // Outside numbers, different kinds never compare equal: Nil is not false, and the text "5" is
    // not the number 5.
    if (a != b)
        return false;
    switch (a) {
    case Type::Nil:
        return true;
    case Type::Boolean:
        return std::get<bool>(v_) == std::get<bool>(other.v_);
    case Type::String:
        return TextEquals(std::get<String>(v_), std::get<String>(other.v_));
    case Type::Bytes:
        return std::get<rb::Bytes>(v_) == std::get<rb::Bytes>(other.v_);
    case Type::Object:
        return ObjectIdentity() == other.ObjectIdentity();
    default:
        return false;
    }
}

} // namespace rb
