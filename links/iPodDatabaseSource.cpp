// The bytes of the music database being read, and the texts they hold.
#include "links/iPodDatabaseSource.h"

#include <algorithm>
#include <string>

#include "rbframework/BinaryStream.h"
#include "rbframework/Exceptions.h"
#include "rbframework/Locale.h"

using rb::Int32;
using rb::Int64;

namespace ipoddb {

rb::String CannotReadText() {
    return rb::LocalizedConstant("iPodDatabase.kCannotRead",
                                 "The music database could not be read from the disk.");
}

rb::String DamagedText() {
    return rb::LocalizedConstant("iPodDatabase.kDamaged",
                                 "The music database is damaged and cannot be read");
}

} // namespace ipoddb

// A memory source's window is all of its data, so At only reaches Fetch for a range outside it,
// and every such read throws.
const unsigned char* iPodDatabase::MemorySource::Fetch(Int32 offset, Int32) {
    throw rb::OutOfBoundsException("A read outside the data at byte " + std::to_string(offset));
}

iPodDatabase::FileSource::FileSource(rb::Ref<rb::BinaryStream> stream, Int32 size)
    : stream_(std::move(stream)) {
    size_ = size;
    // An empty, non-null window: only a zero-length read at 0 is answered without a fetch; every
    // other read calls Fetch.
    base_ = reinterpret_cast<const unsigned char*>("");
}

const unsigned char* iPodDatabase::FileSource::Fetch(Int32 offset, Int32 length) {
    // Reads at least one piece, more for a longer read, clipped to the bytes left. For example,
    // size 1,000,000, offset 900,000 and length 100 gives 100,000.
    const Int64 count =
        std::min<Int64>(std::max<Int64>(length, kPiece), static_cast<Int64>(size_) - offset);
    // The buffer only grows, so later pieces reuse it.
    if (count > capacity_) {
        buffer_.reset(); // before the larger one is made
        buffer_.reset(new char[static_cast<std::size_t>(count)]);
        capacity_ = count;
    }
    stream_->SetPosition(offset);
    const Int64 read = stream_->ReadInto(buffer_.get(), count);
    // The window is emptied before the check, so after a short read no stale bytes are served and
    // the next At fetches again.
    start_ = end_ = 0;
    // Only a read shorter than the bytes asked for fails. A piece shorter than count is accepted,
    // and the window ends at what was read.
    if (read < length)
        throw rb::RuntimeException(ipoddb::CannotReadText());
    base_ = reinterpret_cast<const unsigned char*>(buffer_.get());
    start_ = offset;
    end_ = offset + static_cast<Int32>(read);
    return base_;
}

namespace {

char* AppendUtf8(char* o, char32_t cp) {
    if (cp < 0x80) {
        *o++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *o++ = static_cast<char>(0xC0 | (cp >> 6));
        *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *o++ = static_cast<char>(0xE0 | (cp >> 12));
        *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *o++ = static_cast<char>(0xF0 | (cp >> 18));
        *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return o;
}

} // namespace

namespace ipoddb {

std::size_t DecodeUtf16(const unsigned char* p, Int32 length, char* const out) {
    char* o = out;
    const unsigned char* const end = p + (length & ~1);
    while (p < end) {
        char32_t cp = static_cast<char32_t>(p[0] | (p[1] << 8));
        p += 2;
        if (cp < 0x80) {
            *o++ = static_cast<char>(cp);
            continue;
        }
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            const bool high = cp <= 0xDBFF;
            // The low half is read only when two bytes remain. Otherwise 0 fails the range test,
            // and the high half alone becomes U+FFFD.
            const char32_t low = end - p >= 2 ? static_cast<char32_t>(p[0] | (p[1] << 8)) : 0;
            if (high && low >= 0xDC00 && low <= 0xDFFF) {
                // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written
                // as four bytes.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                p += 2;
            } else {
                cp = 0xFFFD;
            }
        }
        o = AppendUtf8(o, cp);
    }
    if (length & 1)
        o = AppendUtf8(o, 0xFFFD);
    return static_cast<std::size_t>(o - out);
}

} // namespace ipoddb
