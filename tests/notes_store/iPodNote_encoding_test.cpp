// How a note's bytes become text and back: no read-then-write loses a character,
// whatever encoding the note is in; what cannot be decoded is reported and never
// written over; an encoding declaration counts only at the start of the file.
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "notes_store/ScribletClass.h"
#include "notes_store/iPodNote.h"
#include "notes_store/iPodTypes.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Text.h"
#include "support/RecordingDialogService.h"
#include "support/TempFolder.h"

namespace {

using testsupport::ReadFile;
using testsupport::RecordingDialogService;
using Kind = RecordingDialogService::Kind;

const std::string kBOM = "\xEF\xBB\xBF";

class NoteEncodingTest : public testsupport::TempFolderTest {
protected:
    void SetUp() override {
        iPodTypes::Initialize();
        root = rb::New<ScribletClass>(temp.Item(), nullptr);
    }

    rb::Ref<iPodNote> NoteWith(const std::string& name, const std::string& contents) {
        temp.WriteFile(name, contents);
        return rb::New<iPodNote>(temp.ItemOf(name), root);
    }

    RecordingDialogService dialogs;
    rb::Ref<ScribletClass> root;
};

// The ways a note is read and written back.
enum class Path {
    Rename,    // SetName
    ReadWrite, // Read, then Write with a title of its own
    Editor,    // Read, then Write(text, Name(), 0), as the note editor collects a note
};
const char* PathName(Path path) {
    switch (path) {
    case Path::Rename:
        return "rename";
    case Path::ReadWrite:
        return "read and write";
    case Path::Editor:
        return "the editor's save";
    }
    return "";
}

// Takes the note through `path`; whether it was written.
bool ThroughPath(iPodNote& note, Path path) {
    switch (path) {
    case Path::Rename:
        return note.SetName("Renamed");
    case Path::ReadWrite: {
        const rb::String text = note.Read();
        return note.Write(text, "Kept", 0);
    }
    case Path::Editor: {
        const rb::String text = note.Read();
        return note.Write(text, note.Name(), 0);
    }
    }
    return false;
}

struct Sample {
    const char* name;
    std::string bytes;
    const char* text; // what Read gives; nullptr: the bytes cannot be decoded
};

std::vector<Sample> Samples() {
    return {
        {"Latin 1 without a declaration", "caf\xE9 cr\xE8me", "café crème"},
        {"UTF-8 with one stray byte", "d\xC3\xA9j\xC3\xA0 vu \xB0", "déjà vu °"},
        {"UTF-8 with a byte-order mark and a stray byte", kBOM + "na\xEFve \xC3\xA9t\xC3\xA9",
         "naïve été"},
        {"Mac Roman declared", "<?xml encoding=\"Macintosh\"?>\nCaf\x8E cr\x8Fme", "\nCafé crème"},
        {"KOI8-R declared (not in the table)",
         "<?xml encoding=\"koi8-r\"?>\n\xF0\xD2\xC9\xD7\xC5\xD4", "\nПривет"},
        {"Mac Korean declared, a character EUC-KR lacks",
         "<?xml encoding=\"x-Mac-Korean\"?>\n\x81\x41", "\n\xEA\xB0\x82"},
        {"an unknown declaration over ASCII", "<?xml encoding=\"x-klingon\"?>\nQapla'", "\nQapla'"},
        {"UTF-16 with a lone surrogate", std::string("\xFE\xFF\0A\xD8\0\0B", 8), nullptr},
        {"UTF-16 cut in a character",
         std::string("\xFF\xFE"
                     "A\0B",
                     5),
         nullptr},
        {"Shift_JIS declared, a character cut off", "<?xml encoding=\"Shift_JIS\"?>\n\x93",
         nullptr},
        {"an unknown declaration over other bytes", "<?xml encoding=\"x-klingon\"?>\nQapla\xA1",
         nullptr},
    };
}

// A note that reads is written back with every character; one that cannot be decoded
// is reported and left as it was, under its old name.
void ExpectRoundTrip(const rb::Ref<iPodNote>& note, Path path, const Sample& sample,
                     const RecordingDialogService& dialogs, const testsupport::TempFolder& temp,
                     const rb::Ref<ScribletClass>& root) {
    const std::string fileName = note->File()->Name();
    if (sample.text) {
        ASSERT_TRUE(ThroughPath(*note, path));
        EXPECT_EQ(dialogs.Records().size(), 0u);
        auto again = rb::New<iPodNote>(note->File(), root);
        EXPECT_EQ(again->Read(), sample.text);
        // And once written, it stays: a second save gives the same bytes.
        const std::string written = ReadFile(note->File()->NativePath());
        ASSERT_TRUE(ThroughPath(*again, Path::Editor));
        const std::string savedAgain = ReadFile(again->File()->NativePath());
        if (path != Path::Rename) {
            EXPECT_EQ(savedAgain, written);
        }
        EXPECT_EQ(rb::New<iPodNote>(again->File(), root)->Read(), sample.text);
    } else {
        EXPECT_FALSE(ThroughPath(*note, path));
        ASSERT_GE(dialogs.Count(Kind::MsgBox), 1u);
        EXPECT_EQ(dialogs.Last(Kind::MsgBox).message.rfind("Read error: ", 0), 0u);
        EXPECT_EQ(ReadFile(temp.PathOf(fileName)), sample.bytes);
        EXPECT_EQ(note->File()->Name(), fileName);
    }
}

TEST_F(NoteEncodingTest, NoReadThenWriteLosesACharacter) {
    const Path paths[] = {Path::Rename, Path::ReadWrite, Path::Editor};
    int n = 0;
    for (const Sample& sample : Samples()) {
        for (const Path path : paths) {
            SCOPED_TRACE(std::string(sample.name) + ", " + PathName(path));
            testsupport::TempFolder folder(temp.Path());
            const std::string name = "note" + std::to_string(++n) + ".txt";
            folder.WriteFile(name, sample.bytes);
            auto parent = rb::New<ScribletClass>(folder.Item(), root);
            auto note = rb::New<iPodNote>(folder.ItemOf(name), parent);
            dialogs.Clear();
            ExpectRoundTrip(note, path, sample, dialogs, folder, parent);
        }
    }
}

TEST_F(NoteEncodingTest, ANoteThatCannotBeDecodedIsNamedByItsFileAndNeverSavedOver) {
    const std::string bytes("\xFE\xFF\xD8\0", 4);
    auto note = NoteWith("Broken.txt", bytes);
    EXPECT_EQ(note->Read(), "");
    EXPECT_TRUE(note->ReadFailed());
    EXPECT_EQ(note->Name(), "Broken.txt");
    EXPECT_FALSE(note->Write("typed over", "Broken", 0));
    EXPECT_EQ(ReadFile(temp.PathOf("Broken.txt")), bytes);
    EXPECT_EQ(dialogs.Count(Kind::MsgBox), 2u); // the read and the refused write
}

// Random bytes: each note either reads and keeps its text through any number of
// saves, or is reported and keeps its bytes.
TEST_F(NoteEncodingTest, RandomBytesAreKeptOrRefused) {
    std::mt19937 random(11);
    int refused = 0;
    const int count = 90;
    for (int i = 0; i < count; ++i) {
        std::string bytes(random() % 60, '\0');
        for (char& b : bytes)
            b = static_cast<char>(random() % 256);
        if (i % 3 == 0 && bytes.size() >= 4)
            bytes[random() % 4] = '\0'; // a zero byte up front: read as UTF-16
        else if (i % 3 == 1 && bytes.size() >= 4)
            bytes.replace(0, 4, "\xE9t\xE9 "); // Latin 1 up front: read as UTF-8
        SCOPED_TRACE(i);
        const std::string name = "r" + std::to_string(i) + ".txt";
        auto note = NoteWith(name, bytes);
        dialogs.Clear();
        const rb::String text = note->Read();
        if (note->ReadFailed()) {
            ++refused;
            EXPECT_FALSE(note->Write(text, note->Name(), 0));
            EXPECT_FALSE(note->SetName("Other"));
            EXPECT_EQ(ReadFile(temp.PathOf(name)), bytes);
            continue;
        }
        EXPECT_TRUE(rb::IsValidUTF8(text));
        ASSERT_TRUE(note->Write(text, note->Name(), 0));
        auto again = rb::New<iPodNote>(note->File(), root);
        EXPECT_EQ(again->Read(), text);
        ASSERT_TRUE(again->SetName("Renamed " + std::to_string(i)));
        EXPECT_EQ(rb::New<iPodNote>(again->File(), root)->Read(), text);
    }
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, count / 2);
}

// The declaration belongs at the very start of the note (after a byte-order mark, if
// any); anywhere else it is text to be stripped, not an instruction to decode.
TEST_F(NoteEncodingTest, ADeclarationCountsOnlyAtTheStartOfTheFile) {
    struct Row {
        const char* name;
        std::string bytes;
        const char* text;
    } rows[] = {
        {"at the start", "<?xml encoding=\"Mac\"?>caf\x8E", "café"},
        {"after a byte-order mark", kBOM + "<?xml encoding=\"UTF-8\"?>caf\xC3\xA9",
         "\xEF\xBB\xBF"
         "café"},
        {"after the title line", "<TITLE>T</TITLE>\n<?xml encoding=\"Mac\"?>caf\xC3\xA9", "café"},
        {"inside the title",
         kBOM + "<TITLE>Caf\xC3\xA9 <?xml encoding=\"Mac\"?></TITLE>\nd\xC3\xA9j\xC3\xA0", "déjà"},
        {"after a blank", " <?xml encoding=\"Mac\"?>caf\xC3\xA9", " café"},
        {"in the body", "caf\xC3\xA9\n<?xml encoding=\"Mac\"?>", "café\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NoteWith("n.txt", row.bytes)->Read(), row.text);
    }
}

TEST_F(NoteEncodingTest, ATitleHoldingADeclarationSurvivesEverySave) {
    auto note = NoteWith(
        "n.txt",
        kBOM + "<TITLE>Caf\xC3\xA9 <?xml encoding=\"x-mac-roman\"?></TITLE>\nd\xC3\xA9j\xC3\xA0");
    const std::string title = "Café <?xml encoding=\"x-mac-roman\"?>";
    std::string first;
    for (int save = 0; save < 3; ++save) {
        SCOPED_TRACE(save);
        const rb::String text = note->Read();
        EXPECT_EQ(text, "déjà");
        EXPECT_EQ(note->Name(), title);
        ASSERT_TRUE(note->Write(text, note->Name(), 0));
        if (save == 0)
            first = ReadFile(temp.PathOf("n.txt"));
        EXPECT_EQ(ReadFile(temp.PathOf("n.txt")), first);
    }
}

TEST(EncodingDeclaration, FoundAndStripped) {
    struct Row {
        const char* name;
        std::string text;
        std::string declared; // GetEncodingTag
        std::string stripped; // StripEncodingTag
    } rows[] = {
        {"at the start", "<?xml encoding=\"koi8-r\"?>\rtext", "koi8-r", "\rtext"},
        {"after a mark", "\xEF\xBB\xBF<?xml encoding=\"UTF-8\"?>\nx", "UTF-8", "\xEF\xBB\xBF\nx"},
        {"any case", "<?XML ENCODING=\"Mac\"?>", "Mac", ""},
        {"not at the start", "x<?xml encoding=\"Mac\"?>", "", "x"},
        {"to the line's last end", "<?xml encoding=\"a\"?>b\"?>\rc?>", "a", "\rc?>"},
        {"name ends at its quote", "<?xml encoding=\"utf-8\"?>Caf\xC3\xA9 \"x\"?>", "utf-8", ""},
        {"no name characters", "<?xml encoding=\"\xC2\x85\"?>", "", ""},
        {"a blank in the name", "<?xml encoding=\"utf 8\"?>", "", ""},
        {"unquoted", "<?xml encoding=utf-8?>", "", ""},
        {"one per line", "1<?xml encoding=x?>2\n3<?xml encoding=y?>4", "", "12\n34"},
        {"unfinished", "<?xml encoding=\"a\"\r?>", "", "<?xml encoding=\"a\"\r?>"},
        {"empty name", "<?xml encoding=?>", "", ""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(iPodNote::GetEncodingTag(r.text), r.declared) << r.name;
        EXPECT_EQ(iPodNote::StripEncodingTag(r.text), r.stripped) << r.name;
    }
    // A long line of unfinished declarations is one pass, not one search per start.
    std::string line;
    for (int i = 0; i < 4000; ++i)
        line += "<?xml encoding=\"";
    EXPECT_EQ(iPodNote::StripEncodingTag(line), line);
    EXPECT_EQ(iPodNote::GetEncodingTag(line), "");
}

} // namespace
