/*
 * BinaryStream is exercised over plain bytes, over a MemoryBlock and over files, followed by the
 * text streams over files. In-memory cases check Data and Position directly, while file cases work
 * in the fixture's temporary folder and read the result back with ReadFile. Failed reads and
 * writes don't throw: they give what they can and set ReadError or WriteError, which the tests
 * reset with ClearErrors before checking again. A closed stream or a nil block throws
 * NilObjectException, and numbers are big-endian unless SetLittleEndian(true) is called.
 */
#include <gtest/gtest.h>

#include <functional>

#include "rbframework/BinaryStream.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/MemoryBlock.h"
#include "rbframework/TextEncoding.h"
#include "rbframework/TextInputStream.h"
#include "rbframework/TextOutputStream.h"
#include "support/TempFolder.h"

namespace {

using namespace rb;
using testsupport::ReadFile;
using testsupport::TempFolderTest;

// Each int is truncated to one byte, so 0xFF becomes 255, and zero bytes are kept even though they
// would end a C string literal.
Bytes Raw(std::initializer_list<int> values) {
    std::string s;
    for (const int v : values)
        s += static_cast<char>(v);
    return Bytes(s);
}

// --- BinaryStream ----------------------------------------------------------------

TEST(BinaryStream, NumbersAreBigEndianUnlessLittleEndianIsSet) {
    // Each row writes one value through its lambda into a fresh stream and gives the bytes
    // expected in each byte order. Boolean is a single byte, so both orders agree.
    struct Row {
        const char* name;
        std::function<void(BinaryStream&)> write;
        Bytes big;
        Bytes little;
    } rows[] = {
        {"Int16", [](BinaryStream& s) { s.WriteInt16(0x0102); }, Raw({1, 2}), Raw({2, 1})},
        {"Int32", [](BinaryStream& s) { s.WriteInt32(-2); }, Raw({0xFF, 0xFF, 0xFF, 0xFE}),
         Raw({0xFE, 0xFF, 0xFF, 0xFF})},
        {"UInt32", [](BinaryStream& s) { s.WriteUInt32(0x01020304); }, Raw({1, 2, 3, 4}),
         Raw({4, 3, 2, 1})},
        {"Int64", [](BinaryStream& s) { s.WriteInt64(1); }, Raw({0, 0, 0, 0, 0, 0, 0, 1}),
         Raw({1, 0, 0, 0, 0, 0, 0, 0})},
        {"Double", [](BinaryStream& s) { s.WriteDouble(1.0); }, Raw({0x3F, 0xF0, 0, 0, 0, 0, 0, 0}),
         Raw({0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
        {"Single", [](BinaryStream& s) { s.WriteSingle(1.0f); }, Raw({0x3F, 0x80, 0, 0}),
         Raw({0, 0, 0x80, 0x3F})},
        {"Boolean", [](BinaryStream& s) { s.WriteBoolean(true); }, Raw({1}), Raw({1})},
    };
    for (const auto& row : rows) {
        for (const bool little : {false, true}) {
            BinaryStream stream;
            stream.SetLittleEndian(little);
            row.write(stream);
            EXPECT_EQ(stream.Data(), little ? row.little : row.big)
                << row.name << (little ? " little" : " big");
        }
    }
}

// After rewinding, the values are read back in the order written. The six values fill exactly 24
// bytes, so the last read reaches the end without a read error.
TEST(BinaryStream, ReadsBackWhatItWrote) {
    for (const bool little : {false, true}) {
        BinaryStream stream;
        stream.SetLittleEndian(little);
        stream.WriteInt8(-5);
        stream.WriteUInt16(65000);
        stream.WriteInt32(-123456);
        stream.WriteUInt64(0xFEDCBA9876543210ull);
        stream.WriteDouble(-2.75);
        stream.WriteBoolean(false);
        stream.SetPosition(0);
        EXPECT_EQ(stream.ReadInt8(), -5);
        EXPECT_EQ(stream.ReadUInt16(), 65000);
        EXPECT_EQ(stream.ReadInt32(), -123456);
        EXPECT_EQ(stream.ReadUInt64(), 0xFEDCBA9876543210ull);
        EXPECT_EQ(stream.ReadDouble(), -2.75);
        EXPECT_FALSE(stream.ReadBoolean());
        EXPECT_TRUE(stream.EndOfFile());
        EXPECT_FALSE(stream.ReadError());
    }
}

TEST(BinaryStream, PascalStrings) {
    BinaryStream stream;
    // Each string is a length byte followed by its bytes: 3 plus 3, then 1 for the empty string.
    // The 300 x's are cut to 255 plus their length byte, giving 261 bytes in all.
    stream.WritePString(Bytes::FromText("abc"));
    stream.WritePString(Bytes());
    stream.WritePString(Bytes(std::string(300, 'x')));
    EXPECT_EQ(stream.Length(), 4 + 1 + 256);
    EXPECT_EQ(stream.Data().raw().substr(0, 5), std::string("\x03"
                                                            "abc\0",
                                                            5));
    stream.SetPosition(0);
    EXPECT_EQ(stream.ReadPString(), Bytes::FromText("abc"));
    EXPECT_EQ(stream.ReadPString(), Bytes());
    EXPECT_EQ(stream.ReadPString(), Bytes(std::string(255, 'x')));
    EXPECT_TRUE(stream.EndOfFile());

    BinaryStream cut(Bytes("\x0A"
                           "abc",
                           4)); // claims ten bytes, holds three
    // A length byte larger than what remains gives the bytes that are there, then sets both the
    // read error and the end.
    EXPECT_EQ(cut.ReadPString(), Bytes::FromText("abc"));
    EXPECT_TRUE(cut.ReadError());
    EXPECT_TRUE(cut.EndOfFile());
}

TEST(BinaryStream, AReadPastTheEndGivesWhatThereIsAndStops) {
    BinaryStream stream(Bytes::FromText("ab"));
    // Reading four bytes from a two-byte stream returns 0, moves the position to the end at 2 and
    // flags the error.
    EXPECT_EQ(stream.ReadInt32(), 0);
    EXPECT_TRUE(stream.ReadError());
    EXPECT_TRUE(stream.EndOfFile());
    EXPECT_EQ(stream.Position(), 2);
    stream.ClearErrors();
    stream.SetPosition(1);
    EXPECT_EQ(stream.Read(100), Bytes::FromText("b"));
    EXPECT_TRUE(stream.ReadError());
    // A reader looping until the end always gets there.
    stream.SetPosition(0);
    int reads = 0;
    while (!stream.EndOfFile() && reads < 10) {
        // A single ReadDouble on two bytes already reaches the end, so the loop stops after one
        // read; the cap only guards against a hang.
        stream.ReadDouble();
        ++reads;
    }
    EXPECT_EQ(reads, 1);
    // A negative count reads nothing. A read from position 50, past the end, gives 0 without
    // moving the position.
    EXPECT_EQ(stream.Read(-1), Bytes());
    stream.SetPosition(50);
    EXPECT_EQ(stream.ReadUInt8(), 0);
    EXPECT_EQ(stream.Position(), 50);
}

TEST(BinaryStream, WritingPastTheEndFillsWithZerosAndLengthCuts) {
    BinaryStream stream(Bytes::FromText("abcdef"));
    stream.SetPosition(8);
    // Writing at 8 in a six-byte stream first zero-fills bytes 6 and 7, giving nine bytes.
    stream.WriteUInt8('z');
    EXPECT_EQ(stream.Data(), Bytes("abcdef\0\0z", 9));
    // Shortening to 3 pulls the position back from 9 to 3, and lengthening to 5 afterwards pads
    // with zeros.
    stream.SetLength(3);
    EXPECT_EQ(stream.Data(), Bytes::FromText("abc"));
    EXPECT_EQ(stream.Position(), 3);
    stream.SetLength(5);
    EXPECT_EQ(stream.Data(), Bytes("abc\0\0", 5));
}

TEST(BinaryStream, OverAMemoryBlockWritesTheBlock) {
    auto block = New<MemoryBlock>(4);
    BinaryStream stream(block);
    stream.SetLittleEndian(true);
    // The writes go straight into the block: the little-endian value reads back through
    // UInt32Value, and a fifth byte grows the block from 4 bytes to 5.
    stream.WriteUInt32(0x01020304);
    EXPECT_EQ(block->UInt32Value(0), 0x01020304u);
    stream.WriteUInt8(9);
    EXPECT_EQ(block->Size(), 5);
    EXPECT_EQ(block->Byte(4), 9);
    EXPECT_THROW(BinaryStream(Ref<MemoryBlock>()), NilObjectException);
}

TEST(BinaryStream, AClosedStreamRaisesNilObject) {
    BinaryStream stream(Bytes::FromText("x"));
    stream.Close();
    EXPECT_TRUE(stream.IsClosed());
    EXPECT_THROW(stream.ReadUInt8(), NilObjectException);
    EXPECT_THROW(stream.WriteUInt8(1), NilObjectException);
    stream.Close(); // twice is harmless
}

TEST_F(TempFolderTest, FileStreamsReadWriteAndTruncate) {
    const auto file = temp.ItemOf("data.bin");
    auto out = file->CreateBinaryFile("");
    ASSERT_NE(out, nullptr);
    // In the default big-endian order the integer's highest byte lands first, so the file reads as
    // the four letters followed by tail, 8 bytes in all.
    out->WriteInt32(0x41424344);
    out->Write(Bytes::FromText("tail"));
    out->Close();
    EXPECT_EQ(ReadFile(temp.PathOf("data.bin")), "ABCDtail");
    EXPECT_EQ(file->Length(), 8);

    auto in = file->OpenAsBinaryFile(false);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->ReadInt32(), 0x41424344);
    // On a read-only stream the write fails without throwing and records access denied. It doesn't
    // move the position, so the next read still gets tail.
    in->WriteUInt8(1);
    EXPECT_TRUE(in->WriteError());
    EXPECT_EQ(in->LastErrorCode(), FolderItem::kErrorAccessDenied);
    EXPECT_EQ(in->Read(10), Bytes::FromText("tail"));
    // Into a buffer of the caller's: what there is, a short read marked as one.
    in->ClearErrors();
    in->SetPosition(2);
    char buffer[16] = {};
    // From position 2, four bytes fit. The next call asks for 16 but gets the last 2, flags the
    // short read and ends at 8.
    EXPECT_EQ(in->ReadInto(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "CDta");
    EXPECT_FALSE(in->ReadError());
    EXPECT_EQ(in->ReadInto(buffer, 16), 2);
    EXPECT_EQ(std::string(buffer, 2), "il");
    EXPECT_TRUE(in->ReadError());
    EXPECT_EQ(in->Position(), 8);
    in->Close();

    // Opening for writing keeps the existing bytes: T overwrites position 4, and SetLength(5)
    // truncates the file on disk.
    auto edit = file->OpenAsBinaryFile(true);
    ASSERT_NE(edit, nullptr);
    edit->SetPosition(4);
    edit->Write(Bytes::FromText("T"));
    edit->SetLength(5);
    edit->Close();
    EXPECT_EQ(ReadFile(temp.PathOf("data.bin")), "ABCDT");
}

TEST_F(TempFolderTest, AFileReadPastItsEndGivesTheFileWithoutAnErrorCode) {
    temp.WriteFile("short.txt", "hello");
    const auto in = temp.ItemOf("short.txt")->OpenAsBinaryFile(false);
    ASSERT_NE(in, nullptr);
    // Counts just past, far past and 2^40 past the five bytes all give those five bytes, the read
    // error flag without an error code, and position 5.
    for (const Int64 count : {Int64{6}, Int64{1000}, Int64{1} << 40}) {
        SCOPED_TRACE(count);
        in->ClearErrors();
        in->SetPosition(0);
        EXPECT_EQ(in->Read(count), Bytes::FromText("hello")) << "only what exists is taken";
        EXPECT_TRUE(in->ReadError());
        EXPECT_EQ(in->LastErrorCode(), FolderItem::kErrorNone) << "the end is no failure";
        EXPECT_EQ(in->Position(), 5);
    }
    // Nor does what a short read gives keep the room it asked for.
    in->SetPosition(0);
    EXPECT_LT(in->Read(60000).raw().capacity(), 1000u);
}

// --- Text streams --------------------------------------------------------------------

TEST_F(TempFolderTest, TextLinesEndAtLfCrOrCrLf) {
    // Each kind of line ending appears once and the last line has none; the cap of 10 stops a loop
    // that never reaches the end.
    temp.WriteFile("lines.txt", "one\ntwo\r\nthree\rfour");
    auto in = temp.ItemOf("lines.txt")->OpenAsTextFile();
    ASSERT_NE(in, nullptr);
    std::vector<String> lines;
    while (!in->EndOfFile() && lines.size() < 10)
        lines.push_back(in->ReadLine());
    EXPECT_EQ(lines, (std::vector<String>{"one", "two", "three", "four"}));
    EXPECT_EQ(in->ReadLine(), "");
    EXPECT_FALSE(in->ReadError());
}

TEST_F(TempFolderTest, TextInEncodingsReadAndWritten) {
    struct Row {
        const char* name;
        TextEncoding encoding;
        std::string bytes; // "hé\nx" in the encoding
    } rows[] = {
        {"UTF-8", Encodings::UTF8(), "h\xC3\xA9\nx"},
        {"UTF-16BE", Encodings::UTF16BE(), std::string("\0h\0\xE9\0\n\0x", 8)},
        {"UTF-16LE", Encodings::UTF16LE(), std::string("h\0\xE9\0\n\0x\0", 8)},
        {"UCS-4LE", Encodings::UCS4LE(), std::string("h\0\0\0\xE9\0\0\0\n\0\0\0x\0\0\0", 16)},
        {"MacRoman", Encodings::MacRoman(), "h\x8E\nx"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto file = temp.ItemOf(std::string(row.name) + ".txt");
        auto out = file->CreateTextFile();
        ASSERT_NE(out, nullptr);
        // WriteLine ends the line with a single LF in every encoding, as each row's bytes show.
        out->SetEncoding(row.encoding);
        out->WriteLine("h\xC3\xA9");
        out->Write("x");
        out->Close();
        EXPECT_EQ(ReadFile(file->NativePath()), row.bytes);

        auto in = file->OpenAsTextFile();
        ASSERT_NE(in, nullptr);
        // ReadAll converts to UTF-8 in one call. ReadLine needs the encoding set on the stream
        // after rewinding, and ReadAllBytes gives the file's bytes unconverted.
        EXPECT_EQ(in->ReadAll(row.encoding), "h\xC3\xA9\nx");
        in->SetPosition(0);
        in->SetEncoding(row.encoding);
        EXPECT_EQ(in->ReadLine(), "h\xC3\xA9");
        EXPECT_EQ(in->ReadLine(), "x");
        EXPECT_TRUE(in->EndOfFile());
        in->SetPosition(0);
        EXPECT_EQ(in->ReadAllBytes(), Bytes(row.bytes));
    }
}

TEST_F(TempFolderTest, AFailedWriteIsReportedAtOnce) {
    // /dev/full can be opened, but every write to it fails for lack of space. Write therefore sets
    // the error at once, before Close, with the disk-full code. The flag outlasts Close, and a
    // later write throws.
    auto out = New<FolderItem>("/dev/full")->AppendToTextFile();
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(out->WriteError());
    out->Write("no room");
    EXPECT_TRUE(out->WriteError());
    EXPECT_EQ(out->LastErrorCode(), FolderItem::kErrorDiskFull);
    out->Close();
    EXPECT_TRUE(out->WriteError());
    EXPECT_THROW(out->Write("x"), NilObjectException);
}

} // namespace
