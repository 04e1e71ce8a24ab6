// Seeded random edit sequences over notes with nested, adjacent and same-name links and
// links at line ends, driven with real keys, menu choices, drops and drags: typing runs
// (Return among the keys, also over a selection), Backspace and forward Delete, Paste of
// text with line ends, Cut, text dropped from elsewhere, a block dragged within the
// first line, Undo and Redo one at a time and in back-and-forth cycles. The link palette's
// commands between them are judged by NoteLinks_oracle_test.cpp, whose model says what
// each character carries after them; these sequences hold the editor to the exact
// objects, ranges and order of each place of the undo stack.
//
// Each place of the undo stack keeps the text and the links as the user's edits left
// them there (the links themselves, with what they were). After every step, and while
// everything is undone, redone and cycled through at the end:
// - the editor shows the place the stack stands at: its text and its links, exactly
//   (objects, ranges, targets, values and order), less the links removed since and with
//   the targets edited since. Where a link was added since the place was left, the added
//   link may cut the links around it as the file needs (NoteLinks::KeepWritable), so
//   there the other links are compared character by character: each character is under
//   the same links (tag and target, as many times) as at the place;
// - no link is in the list twice and no two links cross (two pieces of one link may
//   take in the same text typed between them, as the edits' rules say: two links of one
//   target and range are told from a copy by comparing with the place);
// - the editor's text and links, written by iPodNote::Write and read back by a fresh
//   note, are what the editor shows.
// A sequence without link commands, undone, writes the note's original bytes.
//
// The suite runs 80 sequences of 25 steps (about 5 s). A longer run, by hand:
//   SCRIBLET_EDIT_SEQUENCES=2000 build/tests/editing_tests --gtest_filter='NoteLinkSequences.*'
// SCRIBLET_EDIT_SEED sets the first seed (1 by default); sequence i uses the seed
// first + i, on the note of the table at the seed's remainder by its size. A failure
// names its seed, its note and its steps; SCRIBLET_EDIT_SEED=<seed>
// SCRIBLET_EDIT_SEQUENCES=1 replays it (SCRIBLET_EDIT_STEPS sets the steps, 25 by default).
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editing/NoteEditorHost.h"
#include "editing/NoteFileCheck.h"
#include "mbs/DragTest.h"

namespace {

using namespace editortest;
using rb::Int32;
using rb::String;

const std::vector<std::string> kBodies = {
    // One link, lines around it.
    "ab\n<A HREF=\"ipod:music?song=x\">defg</A>hij\nklm",
    // Adjacent links, and one on the next line.
    "one <A HREF=\"/x.txt\">two</A><A HREF=\"/y.txt\">three</A> four\nnext <A "
    "HREF=\"/z.txt\">zed</A>",
    // Links of other names nested in a link, and adjacent to one.
    "<A HREF=\"/o.txt\">out<B>in</B>side</A> tail\n<B>bold</B><A HREF=\"/a.txt\">adj</A> end",
    // Links of one name nested, ending together; links of one name two lines apart.
    "x <A HREF=\"/o.txt\">abc<A HREF=\"/i.txt\">de</A></A> y\n\n<A HREF=\"/b.txt\">bb</A>\n\n"
    "<A HREF=\"/c.txt\">ccc</A>",
    // Wide characters, and names in both letter cases.
    "\xC3\xA9<A HREF=\"/w.txt\">w\xC3\xA9</A>\xC3\xA9 <a HREF=\"/l.txt\">lo<A "
    "HREF=\"/u.txt\">wer</A></a><A HREF=\"/v.txt\">up</A>\nr\xC3\xA9st",
    // Links of equal ranges, of one name and of two.
    "<A HREF=\"/p.txt\"><A HREF=\"/q.txt\">same</A></A> and <B><A HREF=\"/r.txt\">mixed</A></B> "
    "<A HREF=\"/s.txt\">s</A>",
    // A link ending a line and one beginning the next.
    "end <A HREF=\"/t.txt\">tail</A>\n<A HREF=\"/h.txt\">head</A> mid",
    // Adjacent links on a line, one-character links around empty lines.
    "a b c <A HREF=\"/n7.txt\">w7</A><A HREF=\"/n8.txt\">w8</A> end\n<A HREF=\"/m.txt\">m</A>\n\n"
    "<A HREF=\"/l.txt\">la</A>",
};

// Typing runs: "\r" is the Return key.
const char* const kTyped[] = {"a", "z", "\xC3\xA9", " ", "xy", "w\xC3\xA9", "z\rw", "\r", "\r\r"};
const char* const kPasted[] = {
    "q", "ab\n", "\nY", "x\xC3\xA9\xC3\xA9", "p\n\nq", "\xC3\xA9", "\xE6\x97\xA5\nz\nw", "\nz\n"};

class NoteLinkSequences : public EditorTest {
protected:
    FileState Shown() { return StateOf(Editor().Text(), note->Links); }

    // A place of the undo stack: the text, and each link with what it was there.
    struct Place {
        String text;
        std::vector<std::pair<rb::Ref<iPodLink>, FileLink>> links;
        // A link was added since the stack left this place: it may have cut the links
        // put back around it, as the file needs; they are compared by character.
        bool addedSince = false;
    };
    Place Here() {
        Place place{Editor().Text(), {}};
        for (const rb::Ref<iPodLink>& l : note->Links)
            place.links.push_back({l, {l->Tag, l->Link, l->Start, l->Len, rb::String(l->Value)}});
        return place;
    }
    FileState Expected(const Place& place) const {
        FileState state{place.text, {}};
        for (const auto& entry : place.links)
            state.links.push_back(entry.second);
        return state;
    }
    // The links over each character (tag and target), without the links added.
    std::vector<std::multiset<std::string>> ByCharacter(const FileState& state) const {
        std::vector<std::multiset<std::string>> out(static_cast<std::size_t>(rb::Len(state.text)));
        for (const FileLink& l : state.links) {
            if (added.contains(l.target))
                continue;
            for (Int32 c = std::max(l.start, 0); c < l.start + l.len && c < rb::Len(state.text);
                 ++c)
                out[static_cast<std::size_t>(c)].insert(l.tag + " " + l.target);
        }
        return out;
    }
    // The place the stack stands at; unknown where one step recorded several actions
    // (a key over a selection ending in the character it types records a deletion and
    // the typing after it).
    std::optional<Place>& Current() {
        return places[static_cast<std::size_t>(host->us.index() + 1)];
    }

    void ExpectAtPlace(const std::string& when) {
        ExpectWritable(when);
        const std::optional<Place>& place = Current();
        if (!place)
            return;
        if (!place->addedSince) {
            EXPECT_EQ(Shown(), Expected(*place)) << when << "; " << Where();
            return;
        }
        const FileState shown = Shown();
        const FileState expected = Expected(*place);
        ASSERT_EQ(shown.text, expected.text) << when << "; " << Where();
        const auto got = ByCharacter(shown);
        const auto want = ByCharacter(expected);
        for (std::size_t c = 0; c < want.size(); ++c)
            if (got[c] != want[c]) {
                ADD_FAILURE() << "character " << c << " is under other links than at the place ("
                              << got[c].size() << " against " << want[c].size()
                              << ")\n  shown: " << testing::PrintToString(shown)
                              << "\n  place: " << testing::PrintToString(expected) << "\n"
                              << when << "; " << Where();
                return;
            }
    }
    // What holds at every step: each link once, none crossing another, and the file
    // reads back as the editor shows.
    void ExpectWritable(const std::string& when) {
        const FileState shown = Shown();
        std::set<const iPodLink*> objects;
        for (const rb::Ref<iPodLink>& l : note->Links)
            EXPECT_TRUE(objects.insert(l.get()).second)
                << "a link twice; " << when << "; " << Where();
        for (std::size_t i = 0; i < note->Links.size(); ++i)
            for (std::size_t j = i + 1; j < note->Links.size(); ++j) {
                const iPodLink& a = *note->Links[i];
                const iPodLink& b = *note->Links[j];
                const bool apart = a.Start + a.Len <= b.Start || b.Start + b.Len <= a.Start;
                const bool nested = (a.Start <= b.Start && b.Start + b.Len <= a.Start + a.Len) ||
                                    (b.Start <= a.Start && a.Start + a.Len <= b.Start + b.Len);
                EXPECT_TRUE(apart || nested) << "links cross: " << testing::PrintToString(shown)
                                             << "; " << when << "; " << Where();
            }
        EXPECT_EQ(scratch->file.ReadBack(Editor().Text(), note->Links), shown)
            << when << "; " << Where();
    }
    std::string Where() const {
        return "seed " + seedText + ", note \"" + body + "\", steps:" + steps;
    }

    Int32 Length() { return rb::Len(Editor().Text()); }
    // Characters before the first line end.
    Int32 FirstLineLength() {
        const String text = Editor().Text();
        const std::size_t end = text.find('\n');
        return rb::Len(end == String::npos ? text : text.substr(0, end));
    }
    // A point of the first line where the insertion point goes to `position`: on that
    // character, or for the line's end (on no character) the last point on the one before.
    std::optional<Point> FirstLinePoint(Int32 position) {
        std::optional<Point> onLast;
        for (Int32 x = 8; x < Editor().Width(); ++x) {
            const Int32 at = Editor().CharPosAtXY(x, 12);
            if (at == position)
                return Point{Editor().Left() + x, Editor().Top() + 12};
            if (position > 0 && at == position - 1)
                onLast = Point{Editor().Left() + x, Editor().Top() + 12};
        }
        return position == FirstLineLength() ? onLast : std::nullopt;
    }

    Int32 Random(Int32 from, Int32 to) { // both included
        return std::uniform_int_distribution<Int32>(from, std::max(from, to))(rng);
    }
    // A position of the text: a third of the time at the edge of a link, a third at a
    // line end.
    Int32 Position() {
        const Int32 way = Random(0, 2);
        if (way == 0 && !note->Links.empty()) {
            const auto& link = note->Links[static_cast<std::size_t>(
                Random(0, static_cast<Int32>(note->Links.size()) - 1))];
            return std::min(Length(), Random(0, 1) == 0 ? link->Start : link->Start + link->Len);
        }
        if (way == 1) {
            const String text = Editor().Text();
            std::vector<Int32> ends;
            Int32 c = 0;
            for (std::size_t i = 0; i < text.size(); ++i)
                if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
                    if (text[i] == '\n')
                        ends.push_back(c);
                    ++c;
                }
            if (!ends.empty())
                return ends[static_cast<std::size_t>(
                           Random(0, static_cast<Int32>(ends.size()) - 1))] -
                       Random(0, 1);
        }
        return Random(0, Length());
    }
    void SelectAround(Int32 maxLength) {
        const Int32 start = std::max(Position(), 0);
        Select(start, Random(0, std::min(maxLength, Length() - start)));
    }
    std::string Selection() {
        return std::to_string(Editor().SelStart()) + "+" + std::to_string(Editor().SelLength());
    }
    static String Said(const String& text) {
        String out;
        for (char c : text)
            out += c == '\n' ? String("\\n") : c == '\r' ? String("\\r") : String(1, c);
        return out;
    }

    // --- The steps, each as the user makes it; what it did, for a failure's message ------

    std::string TypeOver(Int32 start, Int32 length, const String& keys) {
        Select(start, length);
        const std::string said = "type \"" + Said(keys) + "\" over " + Selection();
        Type(keys);
        return said;
    }
    std::string PasteOver(Int32 start, Int32 length, const String& text) {
        Select(start, length);
        rb::Clipboard().SetText(text);
        const std::string said = "paste \"" + Said(text) + "\" over " + Selection();
        EXPECT_TRUE(Choose("EditPaste"));
        return said;
    }
    std::string AddLinkOver(Int32 start, Int32 length) {
        Select(start, length);
        kind = Kind::Link;
        const String target = "HREF=\"/added" + std::to_string(++made) + ".txt\"";
        added.insert(target);
        const std::string said = "Add Link over " + Selection();
        EXPECT_TRUE(Editor().AddLink(target)) << said;
        for (std::optional<Place>& place : places)
            if (place)
                place->addedSince = true; // but the current one, recorded anew
        return said;
    }
    std::string UndoOrRedo(bool undo) {
        kind = Kind::UndoRedo;
        EXPECT_TRUE(Choose(undo ? "EditUndo" : "EditRedo"));
        return undo ? "Undo" : "Redo";
    }

    // One random step.
    std::string Step() {
        kind = Kind::Edit;
        const Int32 op = Random(0, 15);
        switch (op) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: {
            const Int32 start = Position();
            const Int32 length = op < 3 ? 0 : Random(0, std::min(6, Length() - start));
            return TypeOver(start, length, kTyped[Random(0, Count(kTyped) - 1)]);
        }
        case 5:
        case 6:
        case 7: {
            SelectAround(Random(0, 1) * 4);
            const char* const names[] = {"Return", "Backspace", "forward Delete"};
            const String keys[] = {kReturn, kBackspace, kForwardDelete};
            const std::string said = std::string(names[op - 5]) + " over " + Selection();
            const Int32 times = Random(1, 3);
            for (Int32 t = 0; t < times; ++t)
                Key(keys[op - 5]);
            return said + (times > 1 ? " x" + std::to_string(times) : "");
        }
        case 8:
        case 9:
        case 10: {
            const Int32 start = Position();
            return PasteOver(start, Random(0, std::min(7, Length() - start)),
                             kPasted[Random(0, Count(kPasted) - 1)]);
        }
        case 11: {
            SelectAround(7);
            if (Editor().SelLength() == 0)
                Select(Editor().SelStart() - (Editor().SelStart() == Length() ? 1 : 0), 1);
            const std::string said = "cut " + Selection();
            if (Editor().SelLength() > 0) {
                EXPECT_TRUE(Choose("EditCut"));
            }
            return said;
        }
        case 12: {
            const Int32 at = Random(0, FirstLineLength());
            const String text = kPasted[Random(0, Count(kPasted) - 1)];
            const auto point = FirstLinePoint(at);
            if (!point)
                return "no drop";
            Select(0, 0);
            mbs::DragTest::SimulatedDrag drag({{"text/plain", rb::Bytes(text)}});
            EXPECT_TRUE(drag.MoveTo(*host, point->x, point->y));
            EXPECT_TRUE(drag.Drop());
            return "drop \"" + Said(text) + "\" at " + std::to_string(at);
        }
        case 13: {
            const Int32 line = FirstLineLength();
            if (line < 4)
                return "no move";
            const Int32 start = Random(0, line - 2);
            const Int32 length = Random(1, std::min(3, line - start - 1));
            Int32 to = Random(0, line - length);
            if (to >= start && to <= start + length)
                to = start + length + 1 <= line ? start + length + 1 : 0;
            // Where the drag presses (the selection's end farthest from `to`) and lands.
            if ((to >= start && to <= start + length) ||
                !FirstLinePoint(to <= start ? start + length : start + 1) || !FirstLinePoint(to))
                return "no move";
            Select(start, length);
            DragSelectionTo(to);
            return "drag " + std::to_string(start) + "+" + std::to_string(length) + " to " +
                   std::to_string(to);
        }
        case 14:
            if (host->us.index() < 0)
                return "nothing to undo";
            return UndoOrRedo(true);
        case 15:
            if (!host->us.hasRedo())
                return "nothing to redo";
            return UndoOrRedo(false);
        default:
            return "nothing";
        }
    }

    // Opens the note and checks that the file holds it as it stands.
    void Begin(const std::string& noteBody, const std::string& seed) {
        body = noteBody;
        seedText = seed;
        steps.clear();
        added.clear();
        linkCommands = false;
        original = NoteFile(body);
        note = Open(original);
        places = {std::optional<Place>(Here())};
        ASSERT_EQ(scratch->file.Written(Editor().Text(), note->Links), original) << Where();
    }

    // Runs a step and checks the place it leaves.
    void Run(const std::function<std::string()>& step) {
        const int before = host->us.index();
        steps += "\n  " + step();
        if (kind == Kind::UndoRedo) {
            ExpectAtPlace("at the place of the undo or redo");
            return;
        }
        linkCommands = linkCommands || kind == Kind::Link;
        // A new action drops the places after it; the place of the stack is what the
        // step left (a typing run grows its action).
        places.resize(host->us.actions().size() + 1);
        for (int p = before + 2; p <= host->us.index(); ++p)
            places[static_cast<std::size_t>(p)].reset(); // between this step's actions
        Current() = Here();
        ExpectWritable("after the step");
    }

    // Everything undone and redone, then cycles of undoing and redoing a few steps.
    void Walk() {
        while (host->us.index() >= 0 && !HasFailure()) {
            EXPECT_TRUE(Choose("EditUndo"));
            ExpectAtPlace("undoing all");
        }
        if (!linkCommands && !HasFailure()) {
            EXPECT_EQ(scratch->file.Written(Editor().Text(), note->Links), original) << Where();
        }
        while (host->us.hasRedo() && !HasFailure()) {
            EXPECT_TRUE(Choose("EditRedo"));
            ExpectAtPlace("redoing all");
        }
        for (int cycle = 0; cycle < 3 && !HasFailure(); ++cycle) {
            const int back = Random(1, std::max(1, host->us.index() + 1));
            for (int i = 0; i < back && host->us.index() >= 0 && !HasFailure(); ++i) {
                EXPECT_TRUE(Choose("EditUndo"));
                ExpectAtPlace("cycling back (" + std::to_string(cycle) + ")");
            }
            while (host->us.hasRedo() && !HasFailure()) {
                EXPECT_TRUE(Choose("EditRedo"));
                ExpectAtPlace("cycling forward (" + std::to_string(cycle) + ")");
            }
        }
    }

    void SetUp() override {
        EditorTest::SetUp();
        scratch.emplace(); // written and read back at every step
    }

    std::mt19937 rng;
    enum class Kind { Edit, UndoRedo, Link };
    Kind kind = Kind::Edit; // of the last step
    std::vector<std::optional<Place>> places;
    // Sequence `seed`: `steps` random steps, now and then undone and redone, then the walk
    // over every place.
    void RunSeed(int seed, int steps) {
        rng.seed(static_cast<std::mt19937::result_type>(seed));
        Begin(kBodies[static_cast<std::size_t>(seed) % kBodies.size()], std::to_string(seed));
        try {
            for (int s = 0; s < steps && !HasFailure(); ++s) {
                Run([&] { return Step(); });
                // Now and then a cycle of undoing and redoing what was done so far.
                if (Random(0, 7) == 0)
                    for (int k = Random(1, 3); k > 0 && host->us.index() >= 0 && !HasFailure();
                         --k) {
                        Run([&] { return UndoOrRedo(true); });
                        Run([&] { return UndoOrRedo(false); });
                    }
            }
            if (!HasFailure())
                Walk();
        } catch (const std::exception& e) {
            FAIL() << e.what() << " after these; " << Where();
        }
    }

    std::set<String> added; // the targets of links added (and of those edited since)
    int made = 0;
    bool linkCommands = false;
    rb::Ref<iPodNote> note;
    std::optional<ScratchFiles> scratch;
    std::string body;
    std::string original;
    std::string seedText;
    std::string steps;
};

TEST_F(NoteLinkSequences, UndoAndRedoPutBackEachPlaceAndTheFileReadsBackAsShown) {
    const int sequences = FromEnvironment("SCRIBLET_EDIT_SEQUENCES", 80);
    const int firstSeed = FromEnvironment("SCRIBLET_EDIT_SEED", 1);
    const int steps = FromEnvironment("SCRIBLET_EDIT_STEPS", 25);
    for (int i = 0; i < sequences && !HasFailure(); ++i)
        RunSeed(firstSeed + i, steps);
}

// Seeds whose sequences went wrong: a move undone and redone among pastes with line ends,
// whose nesting cut a piece of a piece the redo had taken for one cut before.
TEST_F(NoteLinkSequences, SequencesThatWentWrong) {
    for (const int seed : {801989})
        RunSeed(seed, 25);
}

// Short sequences that went wrong, each with the walks above after it.
struct Sequence {
    const char* name;
    std::string body;
    std::function<void(NoteLinkSequences&)> steps;
};

void PrintTo(const Sequence& s, std::ostream* out) { *out << s.name; }

class NoteLinkSequenceRows : public NoteLinkSequences,
                             public ::testing::WithParamInterface<Sequence> {
public:
    void Do(const std::function<std::string()>& step) { Run(step); }
    using NoteLinkSequences::AddLinkOver;
    using NoteLinkSequences::PasteOver;
    using NoteLinkSequences::TypeOver;
    using NoteLinkSequences::UndoOrRedo;
};

const std::vector<Sequence> kSequences = {
    {"typing with Return over a line end between two links",
     "end <A HREF=\"Target.txt\">tail</A>\n<A HREF=\"Other.txt\">head</A> mid",
     [](NoteLinkSequences& t) {
         auto& r = static_cast<NoteLinkSequenceRows&>(t);
         r.Do([&] { return r.TypeOver(7, 4, "z\rw"); }); // "l\nhe"
         for (int i = 0; i < 5; ++i) {
             r.Do([&] { return r.UndoOrRedo(true); });
             r.Do([&] { return r.UndoOrRedo(false); });
         }
         r.Do([&] { return r.UndoOrRedo(true); });
     }},
    {"a typing run over a line end between two links",
     "a <A HREF=\"/t.txt\">tail</A>\n<A HREF=\"/h.txt\">head</A>",
     [](NoteLinkSequences& t) {
         auto& r = static_cast<NoteLinkSequenceRows&>(t);
         r.Do([&] { return r.TypeOver(5, 3, "z\rw"); }); // "l\nh"
     }},
    {"a paste with line ends over empty lines before a link", "item\n\n<A HREF=\"/l.txt\">last</A>",
     [](NoteLinkSequences& t) {
         auto& r = static_cast<NoteLinkSequenceRows&>(t);
         r.Do([&] { return r.PasteOver(3, 5, "\xE6\x97\xA5\nz\nw"); }); // "m\n\nla"
     }},
    {"a link added over a link's start, then undo",
     "a b c <A HREF=\"/n7.txt\">w7</A><A HREF=\"/n8.txt\">w8</A> end",
     [](NoteLinkSequences& t) {
         auto& r = static_cast<NoteLinkSequenceRows&>(t);
         r.Do([&] { return r.PasteOver(8, 1, "\nz\n"); }); // the "w" of "w8"
         r.Do([&] { return r.AddLinkOver(2, 5); });        // "b c w"
         r.Do([&] { return r.UndoOrRedo(true); });
         r.Do([&] { return r.UndoOrRedo(false); });
         r.Do([&] { return r.UndoOrRedo(true); });
     }},
};

TEST_P(NoteLinkSequenceRows, PutsBackEachPlace) {
    const Sequence& s = GetParam();
    rng.seed(1);
    ASSERT_NO_FATAL_FAILURE(Begin(s.body, s.name));
    s.steps(*this);
    if (!HasFailure())
        Walk();
}

INSTANTIATE_TEST_SUITE_P(Rows, NoteLinkSequenceRows, ::testing::ValuesIn(kSequences));

} // namespace
