// The note item: the note file format read and written byte for byte, saving what was
// read changing nothing, the rename, the copy, and how a note survives failures of the
// disk and changes to its links during a write.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "notes_store/ScribletClass.h"
#include "notes_store/iPodLink.h"
#include "notes_store/iPodNote.h"
#include "notes_store/iPodTypes.h"
#include "rbframework/Clock.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Text.h"
#include "rbframework/Timer.h"
#include "support/FileSizeLimit.h"
#include "support/RecordingDialogService.h"
#include "support/RunLoopPump.h"
#include "support/TempFolder.h"
#include "support/TestData.h"

namespace {

using testsupport::ReadFile;
using testsupport::RecordingDialogService;
using Kind = RecordingDialogService::Kind;

// The three bytes of the UTF-8 byte-order mark; every note this file writes with Write is expected
// to begin with them, while a rename rewrites without them.
const std::string kBOM = "\xEF\xBB\xBF";

// Reads one fixture of a case folder whole, in binary so line ends and stray bytes reach the note
// untouched; a missing file records a failure and yields an empty string, so the test goes on and
// fails at its comparisons.
std::string Fixture(const std::string& caseName, const std::string& file) {
    const std::string path = testsupport::DataPath("notes_store/notes/" + caseName + "/" + file);
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing fixture " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Names of the entries of a folder, hidden ones included.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    // directory_iterator lists dot entries too, so a hidden temporary left by a write shows up
    // here.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted because directory order is unspecified; callers compare against a sorted vector.
    std::sort(names.begin(), names.end());
    return names;
}

// Builds a link owned by `note` but does not add it to the note's Links; callers push or assign
// it. Start and Len count characters of the plain text, not bytes.
rb::Ref<iPodLink> MakeLink(const rb::Ref<iPodNote>& note, const std::string& tag, rb::Int32 start,
                           rb::Int32 len, const std::string& link) {
    auto l = rb::New<iPodLink>(note);
    l->Tag = tag;
    l->Start = start;
    l->Len = len;
    l->Link = link;
    return l;
}

using testsupport::FileSizeLimit;

// What the editor shows of a note: its text, links and title.
struct NoteReading {
    std::string text;
    std::string title;
    // Held in Links order, so two readings are equal only if the links come back in the same
    // order.
    std::vector<std::tuple<std::string, std::string, int, int>> links; // tag, link, start, len
    // Starts true, the value a note keeps unless a now-playing line reading false turns it off.
    bool nowPlaying = true;
    // The defaulted comparison checks text, title, links and the now-playing flag together, so one
    // EXPECT_EQ covers everything the editor shows.
    bool operator==(const NoteReading&) const = default;
};

// Found by GoogleTest through argument-dependent lookup, so a failed comparison of two readings
// prints their fields instead of raw bytes.
void PrintTo(const NoteReading& r, std::ostream* out) {
    *out << "text \"" << r.text << "\", title \"" << r.title << "\", now playing " << r.nowPlaying
         << ", links";
    for (const auto& [tag, link, start, len] : r.links)
        *out << " <" << tag << " " << link << ">@" << start << "+" << len;
}

NoteReading ReadNote(const rb::Ref<iPodNote>& note) {
    NoteReading r;
    // Read comes first: the links and the now-playing flag gathered below are what this read
    // leaves on the note.
    r.text = note->Read();
    r.title = note->Name();
    for (const auto& link : note->Links)
        r.links.emplace_back(link->Tag, link->Link, link->Start, link->Len);
    r.nowPlaying = note->mNowPlaying;
    return r;
}

// Each test gets a fresh temporary folder; the root node is built over it with no parent, and
// notes made here hang from that root.
class NoteTest : public testsupport::TempFolderTest {
protected:
    void SetUp() override {
        // Initialized before any node is made, as every fixture in these tests does.
        iPodTypes::Initialize();
        root = rb::New<ScribletClass>(temp.Item(), nullptr);
    }
    // The write-access hook is process-wide; clearing it here keeps a checker installed by one
    // test from refusing writes in the next.
    void TearDown() override { rb::testhooks::SetWriteAccessChecker(nullptr); }

    // A note on the file `name` of the root folder holding `contents`.
    rb::Ref<iPodNote> NoteWith(const std::string& name, const std::string& contents) {
        temp.WriteFile(name, contents);
        return rb::New<iPodNote>(temp.ItemOf(name), root);
    }

    // Records the dialogs the notes show; tests count its MsgBox and MessageDialog records to
    // check what was reported.
    RecordingDialogService dialogs;
    rb::Ref<ScribletClass> root;
};

// --- The format, byte for byte ---------------------------------------------------

TEST_F(NoteTest, WritesTheWorkedExampleByteForByteAndReadsItBack) {
    // The file does not exist yet; Write creates it.
    auto note = rb::New<iPodNote>(temp.ItemOf("Greeting.txt"), root);
    // Turned off so the write must record it; the read-back below expects it false again.
    note->mNowPlaying = false;
    // "Hello World" has "World" at characters 6 to 10, hence start 6 and length 5.
    note->Links.push_back(MakeLink(note, "A", 6, 5, "HREF=\"ipod:music?artist=World\""));
    ASSERT_TRUE(note->Write("Hello World", "Greeting", 0));
    EXPECT_EQ(ReadFile(temp.PathOf("Greeting.txt")), Fixture("worked_example", "expected.txt"));

    auto again = rb::New<iPodNote>(temp.ItemOf("Greeting.txt"), root);
    EXPECT_EQ(again->Read(), "Hello World");
    ASSERT_EQ(again->Links.size(), 1u);
    EXPECT_EQ(again->Links[0]->Tag, "A");
    EXPECT_EQ(again->Links[0]->Start, 6);
    EXPECT_EQ(again->Links[0]->Len, 5);
    EXPECT_EQ(again->Links[0]->Link, "HREF=\"ipod:music?artist=World\"");
    // Value is taken from the read text at the link's range, not written separately.
    EXPECT_EQ(again->Links[0]->Value, "World");
    // The link of a new read belongs to the note that read it, not to the one that wrote the file.
    EXPECT_EQ(again->Links[0]->OwnerNote(), again);
    EXPECT_FALSE(again->mNowPlaying);
    EXPECT_EQ(again->Name(), "Greeting");
}

// Each case folder holds input.txt (a note file as found), plain.txt (what Read gives)
// and expected.txt (the file after the editor writes it back: Read, then Write with
// the note's Name and number 0). The note is stored as "note.txt". Saved without a
// title (nothing then stands before the text), each note also reads back as it read.
TEST_F(NoteTest, ReadWriteRoundTripsMatchTheFixtures) {
    const std::vector<std::string> cases =
        testsupport::CaseFolders("notes_store/notes", "plain.txt");
    // A floor on the count catches a data folder that was not found or lost cases.
    ASSERT_GE(cases.size(), 13u) << "the fixture folders were not found";
    for (const std::string& c : cases) {
        SCOPED_TRACE(c);
        auto bare = NoteWith("bare.txt", Fixture(c, "input.txt"));
        const NoteReading read = ReadNote(bare);
        // An empty title writes no title line, so the file holds only the mark, the elements and
        // the text.
        ASSERT_TRUE(bare->Write(read.text, "", 0));
        NoteReading reread = ReadNote(rb::New<iPodNote>(temp.ItemOf("bare.txt"), root));
        // With no title line the name falls back to the file's name "bare.txt", so only the title
        // is allowed to differ.
        reread.title = read.title; // the title is now the file's display name
        EXPECT_EQ(reread, read);
        EXPECT_EQ(dialogs.Records().size(), 0u);

        auto note = NoteWith("note.txt", Fixture(c, "input.txt"));
        const std::string text = note->Read();
        EXPECT_EQ(text, Fixture(c, "plain.txt"));
        for (const auto& link : note->Links) {
            EXPECT_GE(link->Start, 0);
            // Ranges are checked in characters against rb::Len, not bytes, so multibyte text
            // counts each character once.
            EXPECT_LE(link->Start + link->Len, rb::Len(text));
        }
        ASSERT_TRUE(note->Write(text, note->Name(), 0));
        EXPECT_EQ(ReadFile(temp.PathOf("note.txt")), Fixture(c, "expected.txt"));

        // A second round changes nothing more: every link and element is kept.
        auto again = rb::New<iPodNote>(temp.ItemOf("note.txt"), root);
        // Written a second time from its own reading, the file must stay byte for byte as after
        // the first write.
        ASSERT_TRUE(again->Write(again->Read(), again->Name(), 0));
        EXPECT_EQ(ReadFile(temp.PathOf("note.txt")), Fixture(c, "expected.txt"));
    }
}

TEST_F(NoteTest, TitleLineCarriesTheNumberOnlyWhenPositive) {
    struct Case {
        const char* title;
        rb::Int32 number;
        const char* head; // what follows the byte-order mark
    };
    // A positive number is appended after a blank ("Shopping" and 3 give "Shopping 3"); zero and
    // negatives add nothing; an empty title writes no title line even with a number.
    const Case cases[] = {
        {"Shopping", 3, "<TITLE>Shopping 3</TITLE>\n"},
        {"Shopping", 0, "<TITLE>Shopping</TITLE>\n"},
        {"Shopping", -2, "<TITLE>Shopping</TITLE>\n"},
        {"", 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + std::to_string(c.number));
        // Every case writes the same n.txt; Write replaces the whole file, so each comparison sees
        // only this case's output.
        auto note = rb::New<iPodNote>(temp.ItemOf("n.txt"), root);
        ASSERT_TRUE(note->Write("body", c.title, c.number));
        EXPECT_EQ(ReadFile(temp.PathOf("n.txt")), kBOM + c.head + "body");
    }
}

TEST_F(NoteTest, ElementsAreWrittenFromTheTextAtTheirRange) {
    auto note = rb::New<iPodNote>(temp.ItemOf("n.txt"), root);
    // An empty Link gives no blank; the linked text comes from the text, not Value;
    // ranges count characters; links given out of order are written in Start order.
    auto later = MakeLink(note, "A", 9, 3, "HREF=\"/b.txt\"");
    // B covers characters 0 to 3, "déjà"; A at 9 with length 3 covers "été" in "déjà vu, été".
    auto bold = MakeLink(note, "B", 0, 4, "");
    // A stale Value must not leak into the file: the element's text comes from the text passed to
    // Write.
    bold->Value = "stale";
    // Given A before B, yet the file shows B first because elements are written in Start order.
    note->Links = {later, bold};
    ASSERT_TRUE(note->Write("déjà vu, été", "", 0));
    EXPECT_EQ(ReadFile(temp.PathOf("n.txt")), kBOM + "<B>déjà</B> vu, <A HREF=\"/b.txt\">été</A>");
}

TEST_F(NoteTest, WriteCutsLinkRangesToTheText) {
    auto note = rb::New<iPodNote>(temp.ItemOf("n.txt"), root);
    // The text has 4 characters: A from 2 with length 50 is cut to "cd", and B at 40 is cut to
    // start 4 with length 0, an empty element at the end.
    note->Links = {MakeLink(note, "A", 2, 50, "HREF=\"/x.txt\""), MakeLink(note, "B", 40, 3, "")};
    ASSERT_TRUE(note->Write("abcd", "", 0));
    EXPECT_EQ(ReadFile(temp.PathOf("n.txt")), kBOM + "ab<A HREF=\"/x.txt\">cd</A><B></B>");
}

TEST_F(NoteTest, StripTagsFindsElementsAsThePlayerDoes) {
    struct Case {
        const char* name;
        const char* input;
        const char* plain;
        std::vector<std::tuple<std::string, int, int, std::string>> links; // tag, start, len, link
    };
    // Each case lists the links in the order StripTags stores them, which is what the expected
    // tuples compare against index by index.
    const Case cases[] = {
        {"lone mark", "a <BR> b", "a <BR> b", {}},
        {"two on one line",
         "<A HREF=\"/1\">one</A> and <A HREF=\"/2\">two</A>",
         "one and two",
         {{"A", 0, 3, "HREF=\"/1\""}, {"A", 8, 3, "HREF=\"/2\""}}},
        {"line end after an element stays", "<B>x</B>\ny", "x\ny", {{"B", 0, 1, ""}}},
        {"no element over a line end", "<B>x\ny</B>", "<B>x\ny</B>", {}},
        {"lower-case names", "<a href=\"/x\">x</a>", "x", {{"a", 0, 1, "href=\"/x\""}}},
        {"name ends at a word boundary", "<A_B>x</A_B>", "<A_B>x</A_B>", {}},
        {"title, declaration and now-playing go",
         "<?xml encoding=\"UTF-8\"?><TITLE>T</TITLE>\n<meta name=\"NowPlaying\" "
         "content=\"maybe\">\nbody",
         "body",
         {}},
        {"nested element keeps both ranges inside the text",
         "<A HREF=\"/o\">1 <B>2</B> 3</A>!",
         "1 2 3!",
         {{"A", 0, 5, "HREF=\"/o\""}, {"B", 2, 1, ""}}},
        {"the attribute text ends at the first fitting \">\"",
         "<A HREF=\"a>b\">t</A>",
         "b\">t",
         {{"A", 0, 4, "HREF=\"a"}}},
        {"a line end after the name is no blank", "<B\n>x</B>", "<B\n>x</B>", {}},
        {"markup joined by taking out an element is taken out too",
         "<B>x</<I></I>B>y",
         "xy",
         {{"B", 0, 1, ""}, {"I", 1, 0, ""}}},
        {"crossed elements nest: the later is cut to end with the earlier",
         "<A HREF=\"/a\">x<B>y</A>z</B>",
         "xyz",
         {{"A", 0, 2, "HREF=\"/a\""}, {"B", 1, 1, ""}}},
        {"of two that start together the enclosing one comes first",
         "<A HREF=\"/a\"><B>y</A>z</B>",
         "yz",
         {{"B", 0, 2, ""}, {"A", 0, 1, "HREF=\"/a\""}}},
        {"an empty element comes before one that starts with it",
         "<B><A></A>x</B>",
         "x",
         {{"A", 0, 0, ""}, {"B", 0, 1, ""}}},
        {"inside an element of the same name both end together",
         "<A HREF=\"/1\"><A HREF=\"/2\">x</A>y</A>",
         "xy",
         {{"A", 0, 1, "HREF=\"/2\""}, {"A", 0, 1, "HREF=\"/1\""}}},
        {"empty", "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto note = rb::New<iPodNote>(temp.ItemOf("n.txt"), root);
        // Called directly on a string, so the file never has to exist.
        const std::string plain = note->StripTags(c.input);
        EXPECT_EQ(plain, c.plain);
        ASSERT_EQ(note->Links.size(), c.links.size());
        for (std::size_t i = 0; i < c.links.size(); ++i) {
            const auto& [tag, start, len, link] = c.links[i];
            EXPECT_EQ(note->Links[i]->Tag, tag);
            EXPECT_EQ(note->Links[i]->Start, start);
            EXPECT_EQ(note->Links[i]->Len, len);
            EXPECT_EQ(note->Links[i]->Link, link);
            // Whatever the nesting or crossing, no range may run past the plain text.
            EXPECT_LE(note->Links[i]->Start + note->Links[i]->Len, rb::Len(plain));
        }
        // Even the case whose now-playing line reads "maybe" leaves the flag on: only a false
        // value turns it off.
        EXPECT_TRUE(note->mNowPlaying);
    }
}

// Whatever a note holds, saving what was read changes nothing the editor shows: the
// text, the links and the title read back the same.
TEST_F(NoteTest, ReadWriteReadGivesBackWhatWasRead) {
    struct Case {
        const char* name;
        std::string contents;
        std::string text; // what the note reads as
    };
    // Each case holds markup whose removal joins pieces into what looks like new markup, or
    // elements that cross or nest; rewriting must keep the reading unchanged.
    const Case cases[] = {
        {"a declaration joined by taking out the now-playing line",
         "<?xml encoding=\"UTF-16\"<meta name=\"NowPlaying\" content=\"false\">\n?>Hello world",
         "Hello world"},
        {"a title joined by taking out the now-playing line",
         "<TITLE>T<meta name=\"NowPlaying\" content=\"x\">\n</TITLE>body", "body"},
        {"a now-playing line joined by taking out another",
         "<meta name=\"NowPlaying\" cont<meta name=\"NowPlaying\" content=\"\">\nent=\"<A "
         "HREF=\"/a\">a</A>\">b",
         "a</A>\">b"},
        {"a closing element joined by taking out an element", "<B>x</<I></I>B>y", "xy"},
        {"crossed elements", "<A HREF=\"/a.txt\"><B>y</A>z</B>", "yz"},
        {"elements that cross", "<A HREF=\"/a.txt\">x<B>y</A>z</B>", "xyz"},
        {"an element inside one of the same name", "<A HREF=\"/1\">x<A HREF=\"/2\">y</A>z</A>",
         "xyz"},
        {"two of the same name that start together", "<A HREF=\"/1\"><A HREF=\"/2\">x</A>y</A>",
         "xy"},
        {"an empty link before a link", "<A HREF=\"/y\"></A><A>y</A>", "y"},
        {"a start tag broken by a line end", "<A HREF=\"/y\"><A\n>x</A>",
         "<A HREF=\"/y\"><A\n>x</A>"},
        {"a start tag ended by the closing element of another", "<B </A><A>x</B>y</A>",
         "<B x</B>y</A>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto note = NoteWith("note.txt", c.contents);
        const NoteReading before = ReadNote(note);
        EXPECT_EQ(before.text, c.text);
        // Written back with the title it read, as the editor saves.
        ASSERT_TRUE(note->Write(before.text, before.title, 0));
        // The file as written is printed on failure, since the reading alone does not show which
        // bytes broke it.
        EXPECT_EQ(ReadNote(rb::New<iPodNote>(temp.ItemOf("note.txt"), root)), before)
            << "written: " << ReadFile(temp.PathOf("note.txt"));
    }
}

// The editor may change the links from a timer while a write gives the run loop its
// turns: the write goes on with the links it began with, never with freed ones.
TEST_F(NoteTest, WriteHoldsTheLinksItBeganWithWhileTheRunLoopChangesThem) {
    // The write hands turns to the run loop, so one must exist for the timer to fire inside the
    // write.
    testsupport::EnsureEventLoop();
    // A clock under the test's control, so the timer fires exactly when the clock is advanced and
    // not by wall time.
    rb::TestClock clock;
    auto note = rb::New<iPodNote>(temp.ItemOf("n.txt"), root);
    note->Links = {MakeLink(note, "A", 0, 5, "HREF=\"/a.txt\""), MakeLink(note, "B", 6, 5, "")};
    bool replaced = false;
    rb::Timer editor;
    editor.SetPeriod(0);
    editor.Action = [&](rb::Timer&) {
        // Clearing Links drops the note's references to the two links the write started from.
        note->Links.clear(); // the links the write began with go, unless it holds them
        for (int i = 0; i < 2; ++i)
            note->Links.push_back(MakeLink(note, "Z", 0, 1, "HREF=\"/z.txt\""));
        replaced = true;
    };
    // Single mode fires once, so the replacement happens during the write and not again after it.
    editor.SetMode(rb::Timer::ModeSingle);
    // Advancing 1000 makes the zero-period timer due before the write begins.
    clock.Advance(1000); // a new tick: the write's first turn of the run loop fires the timer

    ASSERT_TRUE(note->Write("Hello World", "", 0));
    EXPECT_TRUE(replaced) << "the timer did not fire during the write";
    // The file shows the original links, A over "Hello" (0 to 4) and B over "World" (6 to 10), not
    // the Z links put in mid-write.
    EXPECT_EQ(ReadFile(temp.PathOf("n.txt")), kBOM + "<A HREF=\"/a.txt\">Hello</A> <B>World</B>");
    // The write leaves the timer's replacement links on the note; it does not put its own set
    // back.
    ASSERT_EQ(note->Links.size(), 2u);
    EXPECT_EQ(note->Links[0]->Tag, "Z");
}

TEST_F(NoteTest, NowPlayingIsSetOffOnlyByFalse) {
    // An upper-case "FALSE" still turns the flag off.
    auto note = NoteWith("n.txt", "<meta name=\"NowPlaying\" content=\"FALSE\">\nx");
    EXPECT_EQ(note->Read(), "x");
    EXPECT_FALSE(note->mNowPlaying);
    // Another value is removed and changes nothing; nothing sets it back.
    temp.WriteFile("n.txt", "<meta name=\"NowPlaying\" content=\"true\">\nx");
    // A second read of the same note with "true" removes the line but leaves the flag off: reading
    // never turns it back on.
    EXPECT_EQ(note->Read(), "x");
    EXPECT_FALSE(note->mNowPlaying);

    auto fresh = NoteWith("m.txt", "<meta name=\"NowPlaying\" content=\"true\">\ny");
    fresh->Read();
    // A note whose flag stayed on writes no now-playing line, so the file is only the mark and
    // "y".
    ASSERT_TRUE(fresh->Write("y", "", 0));
    EXPECT_EQ(ReadFile(temp.PathOf("m.txt")), kBOM + "y");
}

TEST_F(NoteTest, NameIsTheFirstTitleOrTheDisplayName) {
    // Only the first title counts when a file holds two.
    EXPECT_EQ(NoteWith("a.txt", "<TITLE>One</TITLE>\n<TITLE>Two</TITLE>\n")->Name(), "One");
    EXPECT_EQ(NoteWith("b.txt", "no title")->Name(), "b.txt");
    // An empty title counts as none, falling back to the file name.
    EXPECT_EQ(NoteWith("c.txt", "<TITLE></TITLE>\nx")->Name(), "c.txt");
    EXPECT_EQ(NoteWith("d.txt", "")->Read(), "");
    // A declared encoding is honoured for the title too.
    EXPECT_EQ(NoteWith("e.txt", "<?xml encoding=\"x-mac-roman\"?><TITLE>Caf\x8E</TITLE>")->Name(),
              "Café");
}

// --- Safe writing ----------------------------------------------------------------

TEST_F(NoteTest, WriteReplacesTheFileThroughAHiddenTemporaryKeepingItsMode) {
    auto note = NoteWith("n.txt", "old");
    // A mode other than the default, so keeping it is observable after the file is replaced.
    ASSERT_EQ(::chmod(temp.PathOf("n.txt").c_str(), 0640), 0);
    ASSERT_TRUE(note->Write("new", "", 0));
    EXPECT_EQ(ReadFile(temp.PathOf("n.txt")), kBOM + "new");
    struct stat st {};
    ASSERT_EQ(::stat(temp.PathOf("n.txt").c_str(), &st), 0);
    // Only permission bits and the set-id and sticky bits are compared; the file type bits are
    // masked off.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // No temporary file or other entry remains next to the note after a successful write.
    EXPECT_EQ(Entries(temp.Path()), std::vector<std::string>{"n.txt"});
    EXPECT_EQ(dialogs.Records().size(), 0u);
}

TEST_F(NoteTest, FailedWriteLeavesTheOldNoteWholeAndReports) {
    const std::string old = kBOM + "<TITLE>Keep</TITLE>\n" + std::string(200, 'k');
    auto note = NoteWith("n.txt", old);
    {
        // The limit lasts only for this block; the 500-byte write cannot fit under 64 bytes, so
        // the replacement fails.
        FileSizeLimit limit(64);
        EXPECT_FALSE(note->Write(std::string(500, 'x'), "Keep", 0));
    }
    // The old note is byte for byte as it was: the failed write never reached it.
    EXPECT_EQ(ReadFile(temp.PathOf("n.txt")), old);
    EXPECT_EQ(Entries(temp.Path()), std::vector<std::string>{"n.txt"})
        << "temporary file left behind";
    ASSERT_EQ(dialogs.Count(Kind::MsgBox), 1u);
    // The report carries the framework's disk-full code after "Write error: ".
    EXPECT_EQ(dialogs.Last(Kind::MsgBox).message,
              "Write error: " + std::to_string(rb::FolderItem::kErrorDiskFull));
}

TEST_F(NoteTest, LockedOrUnwritableNoteIsRefusedInTheFolderErrorDialog) {
    auto note = NoteWith("n.txt", "old");
    // A locked note is refused in a message dialog naming the lock, not a plain message box.
    ASSERT_TRUE(note->File()->SetLocked(true));
    EXPECT_FALSE(note->Write("new", "", 0));
    ASSERT_EQ(dialogs.Count(Kind::MessageDialog), 1u);
    EXPECT_NE(dialogs.Last(Kind::MessageDialog).message.find("because it is locked"),
              std::string::npos);
    // Unlocked so that the second refusal comes only from the access hook below.
    ASSERT_TRUE(note->File()->SetLocked(false));

    const std::string path = temp.PathOf("n.txt");
    // The hook denies write access to the note's path alone, making the note unwritable without
    // changing its file.
    rb::testhooks::SetWriteAccessChecker([path](const rb::String& p) { return p != path; });
    EXPECT_FALSE(note->Write("new", "", 0));
    ASSERT_EQ(dialogs.Count(Kind::MessageDialog), 2u);
    EXPECT_NE(dialogs.Last(Kind::MessageDialog).message.find("permission limitations"),
              std::string::npos);
    // Neither refusal touched the file.
    EXPECT_EQ(ReadFile(path), "old");
}

TEST_F(NoteTest, WriteGoesThroughALinkToTheFileItLeadsTo) {
    temp.WriteFile("elsewhere/real.txt", "old");
    // link.txt is a symbolic link to a file in another folder.
    std::filesystem::create_symlink(temp.PathOf("elsewhere/real.txt"), temp.PathOf("link.txt"));
    auto note = rb::New<iPodNote>(temp.ItemOf("link.txt"), root);
    ASSERT_TRUE(note->Write("new", "", 0));
    // The link itself stays a link; the write goes into the file it leads to.
    EXPECT_TRUE(std::filesystem::is_symlink(temp.PathOf("link.txt")));
    EXPECT_EQ(ReadFile(temp.PathOf("elsewhere/real.txt")), kBOM + "new");
}

TEST_F(NoteTest, UnreadableNoteIsReportedAndNeverSavedOver) {
    // A folder with a note's name: the note exists on disk but cannot be read as a file.
    temp.MakeFolder("odd.txt"); // a note file that cannot be opened as a file
    auto note = rb::New<iPodNote>(temp.ItemOf("odd.txt"), root);
    // A link put there beforehand; the failed read must clear it.
    note->Links.push_back(MakeLink(note, "A", 0, 1, ""));
    EXPECT_EQ(note->Read(), "");
    EXPECT_TRUE(note->ReadFailed());
    EXPECT_TRUE(note->Links.empty());
    ASSERT_EQ(dialogs.Count(Kind::MsgBox), 1u);
    EXPECT_EQ(dialogs.Last(Kind::MsgBox).message.rfind("Read error: ", 0), 0u);
    // With no title read, the name is the file name.
    EXPECT_EQ(note->Name(), "odd.txt");
    // Refused because the last read failed, and the folder is left as it was.
    EXPECT_FALSE(note->Write("", "odd", 0));
    EXPECT_TRUE(std::filesystem::is_directory(temp.PathOf("odd.txt")));

    // A note whose file vanished reads the same way; once its file reads again it may
    // be written.
    auto gone = NoteWith("gone.txt", "x");
    std::filesystem::remove(temp.PathOf("gone.txt"));
    // A vanished file reads as empty, and the failed read blocks the next write.
    EXPECT_EQ(gone->Read(), "");
    EXPECT_FALSE(gone->Write("y", "", 0));
    // The refused write did not create the file again.
    EXPECT_FALSE(testsupport::PathExists(temp.PathOf("gone.txt")));
    temp.WriteFile("gone.txt", "back");
    // A successful read clears the failure, so the following write is allowed.
    EXPECT_EQ(gone->Read(), "back");
    EXPECT_TRUE(gone->Write("y", "", 0));
}

// --- Rename ----------------------------------------------------------------------

TEST_F(NoteTest, RenameRewritesAMacRomanNoteAsUTF8WithoutItsDeclaration) {
    auto note = NoteWith("Café.txt", Fixture("rename_macroman", "input.txt"));
    const std::string before = note->Read();
    // Renaming changes the id, so it is kept to compare after.
    const std::string oldId = note->id();
    ASSERT_TRUE(note->SetName("Menu à la carte"));
    // The file takes the new name with ".txt" appended, and the old file is gone.
    EXPECT_EQ(note->File()->Name(), "Menu à la carte.txt");
    EXPECT_FALSE(testsupport::PathExists(temp.PathOf("Café.txt")));
    EXPECT_EQ(ReadFile(temp.PathOf("Menu à la carte.txt")),
              Fixture("rename_macroman", "expected.txt"));
    EXPECT_NE(note->id(), oldId);
    EXPECT_EQ(note->Name(), "Menu à la carte");

    auto reread = rb::New<iPodNote>(temp.ItemOf("Menu à la carte.txt"), root);
    // The text reads back as before the rename, though the file is now UTF-8 without the
    // declaration.
    EXPECT_EQ(reread->Read(), before);
    ASSERT_EQ(reread->Links.size(), 1u);
    EXPECT_EQ(reread->Links[0]->Value, "tarte");
    // The now-playing setting read from the old file survives the rewrite.
    EXPECT_FALSE(reread->mNowPlaying);
    // Only the renamed file remains: no old file and no temporary.
    EXPECT_EQ(Entries(temp.Path()), std::vector<std::string>{"Menu à la carte.txt"});
}

TEST_F(NoteTest, RenameToItsOwnNameOrToNothing) {
    auto note = NoteWith("Name.txt", kBOM + "<TITLE>Name</TITLE>\nbody");
    // Renaming to its own name still counts the existing file as taken, so a " 1" is added to the
    // file name.
    ASSERT_TRUE(note->SetName("Name"));
    EXPECT_EQ(note->File()->Name(), "Name 1.txt");
    // A rename rewrites without the byte-order mark.
    EXPECT_EQ(ReadFile(temp.PathOf("Name 1.txt")), "<TITLE>Name</TITLE>\nbody");
    // An empty name gives "Untitled.txt" and drops the title line, leaving only the body.
    ASSERT_TRUE(note->SetName(""));
    EXPECT_EQ(note->File()->Name(), "Untitled.txt");
    EXPECT_EQ(ReadFile(temp.PathOf("Untitled.txt")), "body");
}

TEST_F(NoteTest, NamesNeverMakeHiddenFilesOrBrokenTitleLines) {
    // A leading dot would hide the file from every listing of the tree.
    auto note = NoteWith("Plan.txt", "<TITLE>Plan</TITLE>\nbody");
    // The leading dot becomes an underscore in the file name only.
    ASSERT_TRUE(note->SetName(".plan"));
    EXPECT_EQ(note->File()->Name(), "_plan.txt");
    // Listed by the root as its first item, so the file is not hidden from the tree.
    EXPECT_EQ(root->IndexOfByFileName("_plan.txt"), 0);
    // The title keeps the dot; only the file name was changed.
    EXPECT_EQ(note->Name(), ".plan");

    // A line end in a name is a blank in the file name and in the title alike, so the
    // title line reads back as a title.
    for (const std::string& name : {std::string("line\nbreak"), std::string("line\r\nbreak"),
                                    std::string("line\rbreak"), std::string("line\u2028break")}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(note->SetName(name));
        EXPECT_EQ(note->File()->Name(), "line break.txt");
        EXPECT_EQ(note->Name(), "line break");
        EXPECT_EQ(note->Read(), "body");
        // Reset each round so every name is tried from the same note and file.
        ASSERT_TRUE(note->SetName("Plan"));
    }
    auto added = rb::New<iPodNote>(temp.ItemOf("added.txt"), root);
    // A line end in a title given to Write becomes a blank too; the positive number follows after
    // one more blank.
    ASSERT_TRUE(added->Write("text", "two\nlines", 2));
    EXPECT_EQ(ReadFile(temp.PathOf("added.txt")), kBOM + "<TITLE>two lines 2</TITLE>\ntext");
    EXPECT_EQ(added->Read(), "text");
}

TEST_F(NoteTest, RenameDropsTheByteOrderMarkOfADeclaredNote) {
    auto note = NoteWith("Old.txt", kBOM + "<?xml encoding=\"UTF-8\"?>\n<TITLE>Old</TITLE>\nbody");
    ASSERT_TRUE(note->SetName("New"));
    // The declaration and the mark go, but the line end that followed the declaration stays text,
    // hence two line ends before "body".
    EXPECT_EQ(ReadFile(temp.PathOf("New.txt")), "<TITLE>New</TITLE>\n\nbody");
}

TEST_F(NoteTest, RenameThatCannotBeDoneLeavesTheNoteWhole) {
    const std::string old = "<TITLE>Old</TITLE>\nbody";
    auto note = NoteWith("Old.txt", old);
    ASSERT_TRUE(note->File()->SetLocked(true));
    // A locked note cannot be renamed: refused in a message dialog, and its file keeps its old
    // name.
    EXPECT_FALSE(note->SetName("New"));
    EXPECT_EQ(dialogs.Count(Kind::MessageDialog), 1u);
    EXPECT_EQ(note->File()->Name(), "Old.txt");
    ASSERT_TRUE(note->File()->SetLocked(false));
    EXPECT_EQ(ReadFile(temp.PathOf("Old.txt")), old);

    temp.MakeFolder("Dir.txt"); // unreadable
    auto odd = rb::New<iPodNote>(temp.ItemOf("Dir.txt"), root);
    // The unreadable folder is refused with a read error message box and left as a folder.
    EXPECT_FALSE(odd->SetName("Other"));
    EXPECT_TRUE(std::filesystem::is_directory(temp.PathOf("Dir.txt")));
    EXPECT_EQ(dialogs.Count(Kind::MsgBox), 1u);

    // The rewrite fails after the new name took: the old content stays whole.
    const std::string big = "<TITLE>Big</TITLE>\n" + std::string(300, 'b');
    auto large = NoteWith("Big.txt", big);
    {
        // The rename succeeds but the rewrite of 300 body bytes cannot fit under 64 bytes.
        FileSizeLimit limit(64);
        EXPECT_FALSE(large->SetName("Bigger"));
    }
    // The file keeps its new name but the old content whole.
    EXPECT_EQ(ReadFile(temp.PathOf("Bigger.txt")), big);
    // One message box from the unreadable folder above, one from this failed rewrite.
    EXPECT_EQ(dialogs.Count(Kind::MsgBox), 2u);
    // No temporary and no Big.txt left behind; Dir.txt and Old.txt come from the earlier parts of
    // this test.
    EXPECT_EQ(Entries(temp.Path()), (std::vector<std::string>{"Bigger.txt", "Dir.txt", "Old.txt"}));
}

// --- Copy, move, validity, path --------------------------------------------------

TEST_F(NoteTest, CopyToReplacesTheDestinationFile) {
    auto note = NoteWith("n.txt", "new");
    temp.WriteFile("out/n.txt", "old");
    // An existing destination is replaced.
    EXPECT_TRUE(note->CopyTo(temp.ItemOf("out/n.txt")));
    // Copied as the bytes stand, with no byte-order mark added.
    EXPECT_EQ(ReadFile(temp.PathOf("out/n.txt")), "new");
    EXPECT_TRUE(note->CopyTo(temp.ItemOf("out/fresh.txt")));
    EXPECT_EQ(ReadFile(temp.PathOf("out/fresh.txt")), "new");
}

TEST_F(NoteTest, CopyToAnswersFalseWhenItCannotCopy) {
    auto note = NoteWith("n.txt", "new");
    // A folder cannot be the destination.
    EXPECT_FALSE(note->CopyTo(temp.Item())) << "a folder";
    // An old destination that cannot be removed (a file of a read-only system area):
    // it exists afterwards, but nothing was copied.
    if (std::filesystem::exists("/proc/version")) {
        EXPECT_FALSE(note->CopyTo(rb::New<rb::FolderItem>("/proc/version")));
    }
    // Folders missing on the way to the destination are not created.
    EXPECT_FALSE(note->CopyTo(temp.ItemOf("missing/folder/n.txt")));
}

TEST_F(NoteTest, MoveIntoChangesFileAndParentOnlyWhenTheMoveSucceeds) {
    temp.MakeFolder("Band");
    temp.MakeFolder("Other");
    temp.WriteFile("Other/Lyrics.txt", "taken");
    // Cast so that each name is known to give a folder node; the assert below fails if either
    // lookup gives none or another kind.
    auto band = std::dynamic_pointer_cast<ScribletClass>(root->ItemByName("Band"));
    auto other = std::dynamic_pointer_cast<ScribletClass>(root->ItemByName("Other"));
    ASSERT_TRUE(band && other);
    auto note = NoteWith("Lyrics.txt", "la la");

    const std::string id = note->id();
    // Refused because Other already holds a Lyrics.txt; the parent, id and path stay as they were.
    EXPECT_FALSE(note->MoveInto(other)); // a file of that name is there
    EXPECT_EQ(note->ParentPod(), root);
    EXPECT_EQ(note->id(), id);
    EXPECT_EQ(note->Path(), "/Lyrics.txt");

    EXPECT_TRUE(note->MoveInto(band));
    EXPECT_EQ(note->ParentPod(), band);
    EXPECT_EQ(note->Path(), "/Band/Lyrics.txt");
    // The id changes with the move, as it does with a rename.
    EXPECT_NE(note->id(), id);
    EXPECT_EQ(ReadFile(temp.PathOf("Band/Lyrics.txt")), "la la");
    EXPECT_TRUE(note->Valid());
    // The moved note still reaches the same root through its new parent.
    EXPECT_EQ(note->RootPod(), root);
}

TEST_F(NoteTest, PathJoinsANameThatBeginsWithABackslashWithAColon) {
    // Backslashes and colons are escaped with a backslash; a path starts with "/" unless the
    // escaped name starts with a backslash, then with ":". Here "\odd.txt" becomes ":\\odd.txt".
    EXPECT_EQ(NoteWith("\\odd.txt", "")->Path(), ":\\\\odd.txt");
    // ":odd.txt" escapes to "\:odd.txt", which starts with a backslash, so ":" is joined in front.
    EXPECT_EQ(NoteWith(":odd.txt", "")->Path(), ":\\:odd.txt");
    // "a:b.txt" escapes to "a\:b.txt", which does not start with a backslash, so the path starts
    // with "/".
    EXPECT_EQ(NoteWith("a:b.txt", "")->Path(), "/a\\:b.txt");
}

TEST_F(NoteTest, ValidNeedsTheFileAndTheParentFolder) {
    temp.MakeFolder("Sub");
    auto sub = std::dynamic_pointer_cast<ScribletClass>(root->ItemByName("Sub"));
    temp.WriteFile("Sub/n.txt", "x");
    auto note = rb::New<iPodNote>(temp.ItemOf("Sub/n.txt"), sub);
    EXPECT_TRUE(note->Valid());
    std::filesystem::remove(temp.PathOf("Sub/n.txt"));
    // Without its file the note is not valid.
    EXPECT_FALSE(note->Valid());
    temp.WriteFile("Sub/n.txt", "x");
    std::filesystem::rename(temp.PathOf("Sub"), temp.PathOf("Moved"));
    // The file exists again, but the parent's folder was renamed away, so the note is still not
    // valid.
    EXPECT_FALSE(note->Valid());
    // A file outside its node's folder says nothing of that folder.
    temp.WriteFile("elsewhere.txt", "x");
    const auto outside = rb::New<iPodNote>(temp.ItemOf("elsewhere.txt"), sub);
    // The file exists, but the parent's folder is missing, so the note is not valid.
    EXPECT_FALSE(outside->Valid());
    std::filesystem::rename(temp.PathOf("Moved"), temp.PathOf("Sub"));
    // Valid once the parent's folder is back, though the file lies outside it.
    EXPECT_TRUE(outside->Valid());
    // A note with no parent throws on Valid instead of answering false.
    EXPECT_THROW(rb::New<iPodNote>(temp.ItemOf("x.txt"), nullptr)->Valid(), rb::NilObjectException);
}

TEST_F(NoteTest, NoteWithoutAFile) {
    auto note = rb::New<iPodNote>(nullptr, root);
    // Without a file, id and Name are empty and reading yields nothing.
    EXPECT_EQ(note->id(), "");
    EXPECT_EQ(note->Name(), "");
    EXPECT_EQ(note->Read(), "");
    // Writing and renaming are both refused when there is no file.
    EXPECT_FALSE(note->Write("x", "t", 0));
    EXPECT_FALSE(note->SetName("x"));
    // The type does not depend on the file.
    EXPECT_EQ(note->Type(), ScribletInterface::kTypeNote);
}

} // namespace
