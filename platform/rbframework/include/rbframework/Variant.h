#pragma once
// The framework's Variant: nil, a Boolean, an integer, a double, a text, raw bytes or
// an object reference.
//
// Getters convert between the numeric kinds and give a number's or Boolean's text as
// the framework does; nil gives the kind's empty value (false, 0, "", nullptr). Any
// other request raises TypeMismatchException (an object asked for as a number, a text
// asked for as an object, an object asked for as an unrelated class).
#include <concepts>
#include <typeinfo>
#include <variant>

#include "rbframework/Exceptions.h"
#include "rbframework/Types.h"

namespace rb {

class RB_EXPORT Variant {
public:
    enum class Type { Nil, Boolean, Int32, Int64, Double, String, Bytes, Object };

    Variant() = default;
    Variant(std::nullptr_t) {}
    Variant(bool v) : v_(v) {}
    template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>) Variant(I v) {
        if constexpr (sizeof(I) < sizeof(Int64) &&
                      (std::is_signed_v<I> || sizeof(I) < sizeof(Int32)))
            v_ = static_cast<Int32>(v);
        else
            v_ = static_cast<Int64>(v);
    }
    Variant(double v) : v_(v) {}
    Variant(const char* v) : v_(String(v)) {}
    Variant(std::string_view v) : v_(String(v)) {}
    Variant(String v) : v_(std::move(v)) {}
    Variant(rb::Bytes v) : v_(std::move(v)) {}
    template <class T> Variant(Ref<T> object) {
        if (object)
            v_ = ObjectSlot{std::static_pointer_cast<const void>(object), IdentityOf(object.get()),
                            &kObjectKind<T>};
    }

    Type VarType() const { return static_cast<Type>(v_.index()); }
    bool IsNil() const { return VarType() == Type::Nil; }
    bool IsNumeric() const;

    bool BooleanValue() const;
    Int32 IntegerValue() const;
    Int64 Int64Value() const;
    double DoubleValue() const;
    String StringValue() const;
    rb::Bytes BytesValue() const;

    // The object as a T (its own class or a base class of it); nullptr for nil.
    template <class T> Ref<T> ObjectValue() const {
        if (IsNil())
            return nullptr;
        const auto* slot = std::get_if<ObjectSlot>(&v_);
        if (!slot)
            throw TypeMismatchException("the value is not an object");
        void* raw = const_cast<void*>(slot->object.get());
        if (*slot->kind->type == typeid(T))
            return Ref<T>(std::const_pointer_cast<void>(slot->object), static_cast<T*>(raw));
        // Recover a base-class pointer: the language's handler matching converts a
        // thrown pointer to any public base.
        try {
            slot->kind->thrower(raw);
        } catch (T* asBase) {
            return Ref<T>(std::const_pointer_cast<void>(slot->object), asBase);
        } catch (...) {
        }
        throw TypeMismatchException("the object is not of the class asked for");
    }
    // The stored object's address, for identity (nullptr when not an object).
    const void* ObjectIdentity() const;

    // Same kind and value; numbers compare by value across kinds, texts ignoring case,
    // objects by identity.
    bool Equals(const Variant& other) const;
    bool operator==(const Variant& other) const { return Equals(other); }

private:
    friend class Dictionary; // reads keys in place, without copying their texts

    // What a stored object's class needs, one constant per class, so that an object
    // costs a Variant no more room than a text does.
    struct ObjectKind {
        const std::type_info* type; // the class the object was stored as
        void (*thrower)(void*);     // throws the stored pointer as that class's pointer
    };
    struct ObjectSlot {
        std::shared_ptr<const void> object;
        const void* identity; // the whole object's address, whichever class it was stored as
        const ObjectKind* kind;
    };
    template <class T> static void Throw(void* p) { throw static_cast<T*>(p); }
    template <class T> static constexpr ObjectKind kObjectKind{&typeid(T), &Throw<T>};
    template <class T> static const void* IdentityOf(T* p) {
        if constexpr (std::is_polymorphic_v<T>)
            return dynamic_cast<const void*>(p);
        else
            return p;
    }

    std::variant<std::monostate, bool, Int32, Int64, double, String, rb::Bytes, ObjectSlot> v_;
};

} // namespace rb
