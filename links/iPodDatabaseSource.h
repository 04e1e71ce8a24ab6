#pragma once
// Inside the music database reader (include links/iPodDatabase.h instead): the bytes
// being read, from memory or from a file read piece by piece, and the texts the
// records hold in them.
#include <memory>

#include "links/iPodDatabase.h"
#include "rbframework/Types.h"

namespace rb {
class BinaryStream;
}

// The bytes of the database: At(offset, length) gives [offset, offset + length), which
// the walk has checked lie in the data, valid until the next call.
class iPodDatabase::Source {
public:
    virtual ~Source() = default;
    rb::Int32 Size() const { return size_; }
    const unsigned char* At(rb::Int32 offset, rb::Int32 length) {
        if (offset >= start_ && static_cast<rb::Int64>(offset) + length <= end_)
            return base_ + (offset - start_);
        return Fetch(offset, length);
    }

protected:
    virtual const unsigned char* Fetch(rb::Int32 offset, rb::Int32 length) = 0;
    const unsigned char* base_ = nullptr;
    rb::Int32 start_ = 0, end_ = 0, size_ = 0;
};

class iPodDatabase::MemorySource final : public iPodDatabase::Source {
public:
    MemorySource(const char* bytes, rb::Int32 size) {
        base_ = reinterpret_cast<const unsigned char*>(bytes);
        end_ = size_ = size;
    }

private:
    const unsigned char* Fetch(rb::Int32 offset, rb::Int32 length) override;
};

// A file read piece by piece as the walk moves on, with ordinary reads into one
// buffer: a file that shrinks or fails meanwhile gives a short read, reported as a
// failure.
class iPodDatabase::FileSource final : public iPodDatabase::Source {
public:
    static constexpr rb::Int32 kPiece = 512 * 1024;

    FileSource(rb::Ref<rb::BinaryStream> stream, rb::Int32 size);

private:
    const unsigned char* Fetch(rb::Int32 offset, rb::Int32 length) override;

    rb::Ref<rb::BinaryStream> stream_;
    std::unique_ptr<char[]> buffer_;
    rb::Int64 capacity_ = 0;
};

namespace ipoddb {

// --- Texts -------------------------------------------------------------------------------

// UTF-16 little-endian to UTF-8, into `out`, which holds at least 3 bytes per 2 bytes
// of text plus 3; gives the bytes written. An unpaired surrogate or an odd last byte
// gives U+FFFD, as the framework's conversions do.
std::size_t DecodeUtf16(const unsigned char* p, rb::Int32 length, char* out);

// --- Failures ----------------------------------------------------------------------------

// The file could not be read (a read that failed or came short).
rb::String CannotReadText();
// The file's records do not fit together; said with where and what.
rb::String DamagedText();

} // namespace ipoddb
