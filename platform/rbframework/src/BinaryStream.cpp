/*
 * Reads and writes bytes and fixed-size numbers at a movable position over one of three backends:
 * an owned byte string, a shared MemoryBlock, or an open file descriptor. Each call goes through
 * backend(), which throws once the stream is closed. Failures do not throw. They set the
 * readError_ or writeError_ flag and lastError_, which stay set until ClearErrors. Numbers are
 * converted byte by byte in the order chosen by littleEndian_. OpenFileStream opens a path and
 * wraps the descriptor in a stream.
 */
#include "rbframework/BinaryStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileSystemInternal.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/MemoryBlock.h"

namespace rb {

// Where a stream's bytes live. Errors are errno values.
struct BinaryStream::Backend {
    // Positions are absolute, so a backend keeps no cursor of its own. The stream owns the
    // position.
    virtual ~Backend() = default;
    virtual bool Writable() const = 0;
    // -1 on failure.
    virtual Int64 Size(int& err) const = 0;
    // Bytes read (fewer at the end), -1 on failure.
    virtual Int64 ReadAt(Int64 pos, char* out, Int64 count, int& err) = 0;
    // Bytes written, -1 when nothing could be written.
    virtual Int64 WriteAt(Int64 pos, const char* in, Int64 count, int& err) = 0;
    virtual bool Resize(Int64 size, int& err) = 0;
    virtual bool Sync(int& /*err*/) { return true; }
    // By default releasing only syncs. The file backend overrides it to also close its descriptor.
    virtual bool Release(int& err) { return Sync(err); }
    virtual Bytes Contents() = 0;
};

namespace {

// Reads of up to this many bytes take a buffer of their count at once.
constexpr Int64 kReadWithoutSize = 64 * 1024;

// Holds the stream's bytes in a string the stream owns. Growing fills the new bytes with zeros,
// and an allocation failure is reported as ENOMEM instead of propagating.
class BytesBackend final : public BinaryStream::Backend {
public:
    explicit BytesBackend(std::string data) : data_(std::move(data)) {}
    bool Writable() const override { return true; }
    Int64 Size(int&) const override { return static_cast<Int64>(data_.size()); }
    Int64 ReadAt(Int64 pos, char* out, Int64 count, int&) override {
        // Reading past the end returns 0 instead of failing. For example, size 4, position 10 and
        // count 8 clamp -6 to 0.
        const Int64 n = std::clamp<Int64>(Size0() - pos, 0, count);
        if (n > 0)
            std::memcpy(out, data_.data() + pos, static_cast<size_t>(n));
        return n;
    }
    Int64 WriteAt(Int64 pos, const char* in, Int64 count, int& err) override {
        try {
            // Writing beyond the end first grows the string, so any gap between the old end and
            // pos reads as zero bytes.
            if (pos + count > Size0())
                data_.resize(static_cast<size_t>(pos + count), '\0');
        } catch (const std::bad_alloc&) {
            err = ENOMEM;
            return -1;
        }
        std::memcpy(data_.data() + pos, in, static_cast<size_t>(count));
        return count;
    }
    bool Resize(Int64 size, int& err) override {
        try {
            data_.resize(static_cast<size_t>(size), '\0');
        } catch (const std::bad_alloc&) {
            err = ENOMEM;
            return false;
        }
        return true;
    }
    Bytes Contents() override { return Bytes(data_); }

private:
    Int64 Size0() const { return static_cast<Int64>(data_.size()); }
    std::string data_;
};

// Reads and writes a MemoryBlock held by reference, so other holders of the block see the stream's
// writes.
class BlockBackend final : public BinaryStream::Backend {
public:
    explicit BlockBackend(Ref<MemoryBlock> block) : block_(std::move(block)) {}
    bool Writable() const override { return true; }
    Int64 Size(int&) const override { return block_->Size(); }
    Int64 ReadAt(Int64 pos, char* out, Int64 count, int&) override {
        const Int64 n = std::clamp<Int64>(block_->Size() - pos, 0, count);
        if (n > 0)
            std::memcpy(out, block_->data() + pos, static_cast<size_t>(n));
        return n;
    }
    Int64 WriteAt(Int64 pos, const char* in, Int64 count, int& err) override {
        // Growth goes through Resize, so a failed SetSize gives -1 and ENOMEM and nothing is
        // copied.
        if (pos + count > block_->Size() && !Resize(pos + count, err))
            return -1;
        std::memcpy(block_->data() + pos, in, static_cast<size_t>(count));
        return count;
    }
    bool Resize(Int64 size, int& err) override {
        try {
            block_->SetSize(size);
        } catch (const std::bad_alloc&) {
            err = ENOMEM;
            return false;
        }
        return true;
    }
    Bytes Contents() override { return block_->ToBytes(); }

private:
    Ref<MemoryBlock> block_;
};

// Owns the descriptor and closes it in Release or, failing that, in its destructor. Reads and
// writes use pread and pwrite at the given offset, so the descriptor's own offset is never relied
// on.
class FileBackend final : public BinaryStream::Backend {
public:
    FileBackend(int fd, bool writable) : fd_(fd), writable_(writable) {}
    ~FileBackend() override {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool Writable() const override { return writable_; }
    Int64 Size(int& err) const override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) {
            err = errno;
            return -1;
        }
        return static_cast<Int64>(st.st_size);
    }
    Int64 ReadAt(Int64 pos, char* out, Int64 count, int& err) override {
        Int64 done = 0;
        // Repeats the read until count bytes arrive or pread returns 0 at end of file, and retries
        // on EINTR. On an error after some bytes, it returns those bytes and leaves the error in
        // err.
        while (done < count) {
            const ssize_t n =
                ::pread(fd_, out + done, static_cast<size_t>(count - done), pos + done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                err = errno;
                return done > 0 ? done : -1;
            }
            if (n == 0)
                break;
            done += n;
        }
        return done;
    }
    Int64 WriteAt(Int64 pos, const char* in, Int64 count, int& err) override {
        Int64 done = 0;
        while (done < count) {
            const ssize_t n =
                ::pwrite(fd_, in + done, static_cast<size_t>(count - done), pos + done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                err = errno;
                return done > 0 ? done : -1;
            }
            done += n;
        }
        // Marks the file as needing fsync, so a stream that has only read never syncs.
        dirty_ = true;
        return done;
    }
    bool Resize(Int64 size, int& err) override {
        if (::ftruncate(fd_, size) != 0) {
            err = errno;
            return false;
        }
        dirty_ = true;
        return true;
    }
    bool Sync(int& err) override {
        if (!dirty_)
            return true;
        // Devices and some special files cannot be synced; they have nothing to lose.
        if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
            err = errno;
            return false;
        }
        dirty_ = false;
        return true;
    }
    // The descriptor is cleared before close, so the destructor does not close it a second time. A
    // sync error takes precedence over a close error in err.
    bool Release(int& err) override {
        const bool synced = Sync(err);
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && synced) {
            err = errno;
            return false;
        }
        return synced;
    }
    // Returns the whole file whatever the stream's position. An empty or unstatable file gives no
    // bytes, and a short read gives only what was read.
    Bytes Contents() override {
        int err = 0;
        const Int64 size = Size(err);
        if (size <= 0)
            return {};
        std::string data(static_cast<size_t>(size), '\0');
        const Int64 n = ReadAt(0, data.data(), size, err);
        data.resize(static_cast<size_t>(std::max<Int64>(n, 0)));
        return Bytes(std::move(data));
    }

private:
    int fd_;
    bool writable_;
    bool dirty_ = false;
};

// Assembles an unsigned value one byte at a time, starting with the most significant byte. With
// little-endian order, bytes {0x34, 0x12} as a UInt16 take k=1 and then k=0, giving 0x1234.
template <class U> U FromBytes(const unsigned char* p, bool littleEndian) {
    U value = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i) {
        const std::size_t k = littleEndian ? sizeof(U) - 1 - i : i;
        value = static_cast<U>((value << 8) | p[k]);
    }
    return value;
}

// Stores the lowest byte first and shifts right. Little-endian puts it at p[0], big-endian at
// p[sizeof(U)-1].
template <class U> void ToBytes(U value, unsigned char* p, bool littleEndian) {
    for (std::size_t i = 0; i < sizeof(U); ++i) {
        const std::size_t k = littleEndian ? i : sizeof(U) - 1 - i;
        p[k] = static_cast<unsigned char>(value & 0xFF);
        value = static_cast<U>(value >> 8);
    }
}

// Maps each number type to the unsigned type of the same size. Floats and doubles are moved into
// it with memcpy, so their bit patterns are swapped without any numeric conversion.
template <class T> struct UnsignedOf;
template <> struct UnsignedOf<Int8> { using type = UInt8; };
template <> struct UnsignedOf<Int16> { using type = UInt16; };
template <> struct UnsignedOf<Int32> { using type = UInt32; };
template <> struct UnsignedOf<Int64> { using type = UInt64; };
template <> struct UnsignedOf<UInt8> { using type = UInt8; };
template <> struct UnsignedOf<UInt16> { using type = UInt16; };
template <> struct UnsignedOf<UInt32> { using type = UInt32; };
template <> struct UnsignedOf<UInt64> { using type = UInt64; };
template <> struct UnsignedOf<float> { using type = UInt32; };
template <> struct UnsignedOf<double> { using type = UInt64; };

} // namespace

BinaryStream::BinaryStream(Bytes bytes)
    : backend_(std::make_unique<BytesBackend>(std::move(bytes.raw()))) {}

BinaryStream::BinaryStream(Ref<MemoryBlock> block) {
    if (!block)
        throw NilObjectException("BinaryStream over a nil MemoryBlock");
    backend_ = std::make_unique<BlockBackend>(std::move(block));
}

BinaryStream::BinaryStream(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {}

BinaryStream::~BinaryStream() {
    if (backend_) {
        int err = 0;
        // A release failure cannot be reported from the destructor, so it is dropped. Call Close
        // first to see it in lastError_.
        backend_->Release(err);
    }
}

BinaryStream::Backend& BinaryStream::backend() const {
    if (!backend_)
        throw NilObjectException("The stream is closed");
    return *backend_;
}

Int64 BinaryStream::Position() const { return position_; }

// Negative positions are clamped to 0. A position past the end is kept: reads there return
// nothing, and writes there grow the data.
void BinaryStream::SetPosition(Int64 position) { position_ = std::max<Int64>(position, 0); }

Int64 BinaryStream::Length() const {
    int err = 0;
    // If the size cannot be read, the length is reported as 0.
    return std::max<Int64>(backend().Size(err), 0);
}

void BinaryStream::SetLength(Int64 length) {
    auto& b = backend();
    length = std::max<Int64>(length, 0);
    int err = 0;
    if (!b.Writable()) {
        writeError_ = true;
        lastError_ = FolderItem::kErrorAccessDenied;
        return;
    }
    if (!b.Resize(length, err)) {
        writeError_ = true;
        lastError_ = detail::ErrorCodeFromErrno(err);
        return;
    }
    // The position is pulled back to the new end when the stream shrinks. For example, position
    // 100 with SetLength(40) leaves position 40.
    position_ = std::min(position_, length);
}

bool BinaryStream::EndOfFile() const { return position_ >= Length(); }

void BinaryStream::ClearErrors() {
    readError_ = false;
    writeError_ = false;
    lastError_ = 0;
}

Bytes BinaryStream::Read(Int64 count) {
    if (count <= 0) {
        // Called only so that a read of zero or fewer bytes on a closed stream still throws.
        backend();
        return {};
    }
    // A large read is cut to what exists before anything is allocated: a count read
    // from a damaged file cannot make the stream reserve more than the file holds. A
    // small one reads until the end without asking for the size first.
    Int64 available = count;
    if (count > kReadWithoutSize) {
        int err = 0;
        available = std::clamp<Int64>(backend().Size(err) - position_, 0, count);
    }
    std::string data(static_cast<size_t>(available), '\0');
    // The full count is passed as well, so a read cut to what exists still sets readError_. For
    // example, count 1,000,000 at position 100 of a 500-byte file gives available 400, and n=400
    // is less than count.
    const Int64 n = ReadAvailable(data.data(), count, available);
    data.resize(static_cast<size_t>(n));
    if (n < available)
        data.shrink_to_fit(); // what was read keeps no room for what was not
    return Bytes(std::move(data));
}

Int64 BinaryStream::ReadInto(char* into, Int64 count) {
    if (count <= 0) {
        backend();
        return 0;
    }
    // The caller's buffer already holds count bytes, so nothing is sized or cut first.
    return ReadAvailable(into, count, count); // the buffer is the caller's
}

Int64 BinaryStream::ReadAvailable(char* into, Int64 count, Int64 available) {
    int err = 0;
    const Int64 n = available > 0 ? backend().ReadAt(position_, into, available, err) : 0;
    // On failure the position stays put and the result is 0.
    if (n < 0) {
        readError_ = true;
        lastError_ = detail::ErrorCodeFromErrno(err);
        return 0;
    }
    position_ += n;
    // A short read sets readError_ even at a plain end of file. lastError_ changes only when the
    // backend reported an errno.
    if (n < count) {
        readError_ = true;
        if (err)
            lastError_ = detail::ErrorCodeFromErrno(err);
    }
    return n;
}

template <class T> T BinaryStream::ReadNumber() {
    using U = typename UnsignedOf<T>::type;
    const Bytes raw = Read(sizeof(T));
    // A short read returns zero, yet the position has still moved past the bytes that were there.
    if (raw.size() < sizeof(T))
        return T{};
    const U bits = FromBytes<U>(reinterpret_cast<const unsigned char*>(raw.data()), littleEndian_);
    T value;
    std::memcpy(&value, &bits, sizeof(T));
    return value;
}

template <class T> void BinaryStream::WriteNumber(T value) {
    using U = typename UnsignedOf<T>::type;
    U bits;
    std::memcpy(&bits, &value, sizeof(T));
    unsigned char raw[sizeof(T)];
    ToBytes<U>(bits, raw, littleEndian_);
    Write(Bytes(raw, sizeof(T)));
}

Int8 BinaryStream::ReadInt8() { return ReadNumber<Int8>(); }
Int16 BinaryStream::ReadInt16() { return ReadNumber<Int16>(); }
Int32 BinaryStream::ReadInt32() { return ReadNumber<Int32>(); }
Int64 BinaryStream::ReadInt64() { return ReadNumber<Int64>(); }
UInt8 BinaryStream::ReadUInt8() { return ReadNumber<UInt8>(); }
UInt16 BinaryStream::ReadUInt16() { return ReadNumber<UInt16>(); }
UInt32 BinaryStream::ReadUInt32() { return ReadNumber<UInt32>(); }
UInt64 BinaryStream::ReadUInt64() { return ReadNumber<UInt64>(); }
float BinaryStream::ReadSingle() { return ReadNumber<float>(); }
double BinaryStream::ReadDouble() { return ReadNumber<double>(); }
bool BinaryStream::ReadBoolean() { return ReadNumber<UInt8>() != 0; }

Bytes BinaryStream::ReadPString() {
    // One length byte, then up to 255 bytes. A read that stops early gives what was there and sets
    // readError_.
    const Bytes length = Read(1);
    if (length.empty())
        return {};
    return Read(length[0]);
}

void BinaryStream::Write(const Bytes& bytes) {
    auto& b = backend();
    // Checked before the empty test, so writing nothing to a read-only stream still records access
    // denied.
    if (!b.Writable()) {
        writeError_ = true;
        lastError_ = FolderItem::kErrorAccessDenied;
        return;
    }
    if (bytes.empty())
        return;
    int err = 0;
    const Int64 n = b.WriteAt(position_, bytes.data(), static_cast<Int64>(bytes.size()), err);
    // After a partial write the position moves past what was written. A shortfall with no errno is
    // recorded as EIO.
    if (n > 0)
        position_ += n;
    if (n < static_cast<Int64>(bytes.size())) {
        writeError_ = true;
        lastError_ = detail::ErrorCodeFromErrno(err ? err : EIO);
    }
}

void BinaryStream::WriteInt8(Int8 value) { WriteNumber(value); }
void BinaryStream::WriteInt16(Int16 value) { WriteNumber(value); }
void BinaryStream::WriteInt32(Int32 value) { WriteNumber(value); }
void BinaryStream::WriteInt64(Int64 value) { WriteNumber(value); }
void BinaryStream::WriteUInt8(UInt8 value) { WriteNumber(value); }
void BinaryStream::WriteUInt16(UInt16 value) { WriteNumber(value); }
void BinaryStream::WriteUInt32(UInt32 value) { WriteNumber(value); }
void BinaryStream::WriteUInt64(UInt64 value) { WriteNumber(value); }
void BinaryStream::WriteSingle(float value) { WriteNumber(value); }
void BinaryStream::WriteDouble(double value) { WriteNumber(value); }
void BinaryStream::WriteBoolean(bool value) { WriteNumber<UInt8>(value ? 1 : 0); }

void BinaryStream::WritePString(const Bytes& bytes) {
    // Longer data is cut to 255 bytes to fit the one-byte length. For example, 300 bytes become a
    // length byte of 255 followed by the first 255 bytes.
    const std::size_t n = std::min<std::size_t>(bytes.size(), 255);
    std::string raw(1, static_cast<char>(n));
    raw.append(bytes.data(), n);
    Write(Bytes(std::move(raw)));
}

void BinaryStream::Flush() {
    int err = 0;
    if (!backend().Sync(err)) {
        writeError_ = true;
        lastError_ = detail::ErrorCodeFromErrno(err);
    }
}

void BinaryStream::Close() {
    if (!backend_)
        return;
    int err = 0;
    // The backend is dropped even when release fails, so the stream is closed either way. A second
    // Close does nothing.
    if (!backend_->Release(err)) {
        writeError_ = true;
        lastError_ = detail::ErrorCodeFromErrno(err);
    }
    backend_.reset();
}

bool BinaryStream::IsClosed() const { return !backend_; }

// Returns the backend's whole contents from the start, whatever the position.
Bytes BinaryStream::Data() const { return backend().Contents(); }

namespace detail {

std::unique_ptr<BinaryStream> OpenFileStream(const String& path, OpenMode mode, Int32& error) {
    // O_NONBLOCK keeps open from waiting on a FIFO with no writer. O_CLOEXEC keeps the descriptor
    // out of child processes, and O_NOCTTY stops a terminal from becoming the controlling one.
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK; // no wait on a FIFO: it is refused below
    bool writable = true;
    switch (mode) {
    case OpenMode::Read:
        flags |= O_RDONLY;
        writable = false;
        break;
    case OpenMode::ReadWrite:
        flags |= O_RDWR;
        break;
    case OpenMode::CreateReadWrite:
        flags |= O_RDWR | O_CREAT | O_TRUNC;
        break;
    case OpenMode::CreateWriteOnly:
        flags |= O_WRONLY | O_CREAT | O_TRUNC;
        break;
    case OpenMode::AppendWriteOnly:
        // No O_TRUNC and no O_APPEND: the position is set to the size at open, and writes then go
        // through pwrite at that position.
        flags |= O_WRONLY | O_CREAT;
        break;
    }
    // The file's mode is 0666 less the process umask.
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        error = ErrorCodeFromErrno(errno);
        return nullptr;
    }
    struct stat st {};
    // Only regular files and character devices are accepted. If fstat fails, st stays zeroed, so
    // the error is kErrorInvalidOperation.
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))) {
        error =
            S_ISDIR(st.st_mode) ? FolderItem::kErrorIsFolder : FolderItem::kErrorInvalidOperation;
        ::close(fd);
        return nullptr;
    }
    // A device waits for its data as a file would; for a plain file the flag changes
    // nothing.
    if (S_ISCHR(st.st_mode))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto stream = std::make_unique<BinaryStream>(std::make_unique<FileBackend>(fd, writable));
    if (mode == OpenMode::AppendWriteOnly)
        stream->SetPosition(static_cast<Int64>(st.st_size));
    error = FolderItem::kErrorNone;
    return stream;
}

} // namespace detail

} // namespace rb
