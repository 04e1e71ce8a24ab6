// The music database reader: reading the file (or bytes in memory) once, when the
// reader is made, and reporting a failure. The walk over the records is
// iPodDatabaseWalk.cpp's, what it keeps iPodDatabaseStore.cpp's; the browser's
// records and the dictionaries are iPodDatabaseRecords.cpp's and
// iPodDatabaseDictionaries.cpp's.
#include "links/iPodDatabase.h"

#include <limits>
#include <new>

#include "links/iPodDatabaseSource.h"
#include "links/iPodDatabaseStore.h"
#include "rbframework/BinaryStream.h"
#include "rbframework/Dialogs.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Locale.h"

using namespace ipoddb;

namespace {

// Shows the failure's own message in a dialog; a failure with an empty message shows the localised
// generic read-failure text instead.
void Report(const rb::RuntimeException& failure) {
    rb::MsgBox(failure.Message().empty()
                   ? rb::LocalizedConstant("iPodDatabase.kReadFailed",
                                           "The music database could not be read.")
                   : failure.Message());
}

} // namespace

iPodDatabase::iPodDatabase(rb::Ref<rb::FolderItem> dbFile) : mDBFile(std::move(dbFile)) {
    if (mDBFile && mDBFile->Exists())
        Read();
}

// The sources take their size as Int32, so contents larger than Int32's maximum are refused before
// any read: the state becomes Failed, the failure is reported and no store is made.
iPodDatabase::iPodDatabase(const rb::Bytes& contents) {
    if (contents.size() > static_cast<std::size_t>(std::numeric_limits<Int32>::max())) {
        mState = State::Failed;
        Report(rb::UnsupportedFormatException(DamagedText() + " (the file is too large)."));
        return;
    }
    MemorySource source(contents.data(), static_cast<Int32>(contents.size()));
    ReadFrom(source);
}

iPodDatabase::~iPodDatabase() = default;

void iPodDatabase::Read() {
    rb::Ref<rb::BinaryStream> stream;
    Int64 length = 0;
    try {
        // A nil stream is turned into a NilObjectException carrying the folder item's last error
        // code, so it is reported through the same handler as the length check below.
        stream = mDBFile->OpenAsBinaryFile(false);
        if (!stream)
            throw rb::NilObjectException(
                rb::LocalizedConstant("iPodDatabase.kCannotOpen",
                                      "The music database could not be opened") +
                " (error " + std::to_string(mDBFile->LastErrorCode()) + ").");
        length = stream->Length();
        // The same Int32 bound as the in-memory constructor, because FileSource takes the length
        // as Int32.
        if (length > std::numeric_limits<Int32>::max())
            throw rb::UnsupportedFormatException(DamagedText() + " (the file is too large).");
    } catch (const rb::RuntimeException& failure) {
        Report(failure);
        return;
    }
    FileSource source(stream, static_cast<Int32>(length));
    ReadFrom(source);
}

void iPodDatabase::ReadFrom(iPodDatabase::Source& source) {
    try {
        try {
            // The store is walked and indexed while only a local owns it; it replaces mStore only
            // after both succeed, so a walk that fails part way leaves no partial records behind.
            auto store = std::make_unique<Store>(source.Size());
            WalkInto(source, *store);
            store->Index();
            mStore = std::move(store);
            mState = State::Read;
        } catch (const std::bad_alloc&) {
            throw rb::RuntimeException(CannotReadText());
        }
    } catch (const rb::RuntimeException& failure) {
        mState = State::Failed;
        Report(failure);
    }
}
