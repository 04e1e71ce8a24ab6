#pragma once
// Basic vocabulary of the framework, shared by every header.
//
// Text: a `String` is UTF-8 text; every length and offset the framework's text
// functions take or give is counted in characters (code points), unless the function
// name ends in B (the byte-counted twins).
//
// Raw bytes: an undecoded file, a stored byte string, a digest or a network reply is a
// `Bytes`, never a `String`. The two convert only through an explicit call
// (`DefineEncoding`/`ConvertEncoding` in TextEncoding.h, or `Bytes::FromText`/`AsText`
// where bytes are known to be UTF-8), so no code decodes bytes by accident.
//
// Objects: framework objects that the program treats as nil-able references are held
// in `Ref<T>` (a shared, reference-counted pointer; nil is nullptr) and in `WeakRef<T>`
// where a back reference must not keep its target alive.
#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "rbframework/Export.h"

namespace rb {

using String = std::string;
using Int8 = std::int8_t;
using Int16 = std::int16_t;
using Int32 = std::int32_t;
using Int64 = std::int64_t;
using UInt8 = std::uint8_t;
using UInt16 = std::uint16_t;
using UInt32 = std::uint32_t;
using UInt64 = std::uint64_t;

template <class T> using Ref = std::shared_ptr<T>;
template <class T> using WeakRef = std::weak_ptr<T>;

template <class T, class... Args> Ref<T> New(Args&&... args) {
    return std::make_shared<T>(std::forward<Args>(args)...);
}

// A run of raw bytes. Holds any byte values, including NUL.
class Bytes {
public:
    Bytes() = default;
    explicit Bytes(std::string raw) : data_(std::move(raw)) {}
    Bytes(const void* p, std::size_t n) : data_(static_cast<const char*>(p), n) {}

    // Bytes that are known to be UTF-8 (or that the caller wants as UTF-8 text).
    static Bytes FromText(std::string_view text) { return Bytes(std::string(text)); }
    String AsText() const { return data_; }

    const std::string& raw() const { return data_; }
    std::string& raw() { return data_; }
    const char* data() const { return data_.data(); }
    std::size_t size() const { return data_.size(); }
    bool empty() const { return data_.empty(); }
    UInt8 operator[](std::size_t i) const { return static_cast<UInt8>(data_[i]); }

    Bytes& operator+=(const Bytes& more) {
        data_ += more.data_;
        return *this;
    }
    friend Bytes operator+(Bytes a, const Bytes& b) { return a += b; }
    bool operator==(const Bytes&) const = default;
    auto operator<=>(const Bytes&) const = default;

private:
    std::string data_;
};

} // namespace rb
