// Seeded random edit sequences over notes with nested, adjacent and same-name links,
// driven with real keys, menu choices, drops and drags: typing (also over a
// selection), Return, Backspace and forward Delete, Paste, Cut, text dropped from
// elsewhere, a block dragged within the first line, Undo and Redo. After every step
// the editor's text and links, written by iPodNote::Write and read back by a fresh
// note, are the same (tag, start, length, target, value, in order). Undoing
// everything gives the note's original bytes (the notes below are in the form Write
// gives, written with the same title); redoing it all gives the last state again.
//
// The suite runs 60 sequences of 25 steps. A longer run, by hand:
//   SCRIBLET_EDIT_SEQUENCES=2000 build/tests/editing_tests --gtest_filter='NoteLinkSequences.*'
// SCRIBLET_EDIT_SEED sets the first seed (1 by default); sequence i uses the seed
// first + i and note i of the table, round. A failure names its seed, its note and
// its steps.
#include <cstdlib>
#include <optional>
#include <random>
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
};

const char* const kTyped[] = {"a", "z", "\xC3\xA9", " ", "xy", "w\xC3\xA9"};
const char* const kPasted[] = {"q", "ab\n", "\nY", "x\xC3\xA9\xC3\xA9", "p\n\nq", "\xC3\xA9"};

int FromEnvironment(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

class NoteLinkSequences : public EditorTest {
protected:
    FileState Shown(const rb::Ref<iPodNote>& note) { return StateOf(Editor().Text(), note->Links); }

    Int32 Length() { return rb::Len(Editor().Text()); }
    // Characters before the first line end.
    Int32 FirstLineLength() {
        const String text = Editor().Text();
        const std::size_t end = text.find('\n');
        return rb::Len(end == String::npos ? text : text.substr(0, end));
    }
    // A point of the first line where the insertion point goes to `position`.
    std::optional<Point> FirstLinePoint(Int32 position) {
        for (Int32 x = 8; x < Editor().Width(); ++x)
            if (Editor().CharPosAtXY(x, 12) == position)
                return Point{Editor().Left() + x, Editor().Top() + 12};
        return std::nullopt;
    }

    Int32 Random(Int32 from, Int32 to) { // both included
        return std::uniform_int_distribution<Int32>(from, std::max(from, to))(rng);
    }
    // A position of the text, half the time at the edge of a link.
    Int32 Position(const rb::Ref<iPodNote>& note) {
        if (!note->Links.empty() && Random(0, 1) == 0) {
            const auto& link = note->Links[static_cast<std::size_t>(
                Random(0, static_cast<Int32>(note->Links.size()) - 1))];
            return std::min(Length(), Random(0, 1) == 0 ? link->Start : link->Start + link->Len);
        }
        return Random(0, Length());
    }
    void SelectAround(const rb::Ref<iPodNote>& note, Int32 maxLength) {
        const Int32 start = Position(note);
        Select(start, Random(0, std::min(maxLength, Length() - start)));
    }
    std::string Selection() {
        return std::to_string(Editor().SelStart()) + "+" + std::to_string(Editor().SelLength());
    }
    String Said(const String& text) {
        String out;
        for (char c : text)
            out += c == '\n' ? String("\\n") : String(1, c);
        return out;
    }

    // One random step; what it did, for a failure's message.
    std::string Step(const rb::Ref<iPodNote>& note) {
        std::ostringstream said;
        const Int32 op = Random(0, 15);
        switch (op) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: {
            if (op < 3)
                Select(Position(note), 0);
            else
                SelectAround(note, 6);
            const String keys = kTyped[Random(0, 5)];
            said << "type \"" << Said(keys) << "\" over " << Selection();
            Type(keys);
            break;
        }
        case 5:
        case 6:
        case 7:
        case 8: {
            SelectAround(note, Random(0, 1) * 4);
            const char* const names[] = {"Return", "Return", "Backspace", "forward Delete"};
            const String keys[] = {kReturn, kReturn, kBackspace, kForwardDelete};
            said << names[op - 5] << " over " << Selection();
            Key(keys[op - 5]);
            break;
        }
        case 9:
        case 10: {
            SelectAround(note, 7);
            const String text = kPasted[Random(0, 5)];
            rb::Clipboard().SetText(text);
            said << "paste \"" << Said(text) << "\" over " << Selection();
            EXPECT_TRUE(Choose("EditPaste"));
            break;
        }
        case 11:
            SelectAround(note, 7);
            if (Editor().SelLength() == 0)
                Select(Editor().SelStart() - (Editor().SelStart() == Length() ? 1 : 0), 1);
            said << "cut " << Selection();
            if (Editor().SelLength() > 0) {
                EXPECT_TRUE(Choose("EditCut"));
            }
            break;
        case 12: {
            const Int32 at = Random(0, FirstLineLength());
            const String text = kPasted[Random(0, 5)];
            const auto point = FirstLinePoint(at);
            if (!point)
                return "no drop";
            Select(0, 0);
            said << "drop \"" << Said(text) << "\" at " << at;
            mbs::DragTest::SimulatedDrag drag({{"text/plain", rb::Bytes(text)}});
            EXPECT_TRUE(drag.MoveTo(*host, point->x, point->y));
            EXPECT_TRUE(drag.Drop());
            break;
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
            said << "drag " << start << "+" << length << " to " << to;
            DragSelectionTo(to);
            break;
        }
        case 14:
            if (host->us.index() < 0)
                return "nothing to undo";
            said << "Undo";
            EXPECT_TRUE(Choose("EditUndo"));
            break;
        default:
            if (!host->us.hasRedo())
                return "nothing to redo";
            said << "Redo";
            EXPECT_TRUE(Choose("EditRedo"));
            break;
        }
        return said.str();
    }

    std::mt19937 rng;
};

TEST_F(NoteLinkSequences, WhatTheEditorShowsIsWhatTheFileReadsBack) {
    const int sequences = FromEnvironment("SCRIBLET_EDIT_SEQUENCES", 60);
    const int firstSeed = FromEnvironment("SCRIBLET_EDIT_SEED", 1);
    constexpr int kSteps = 25;
    FileCheck file(temp, root);
    for (int i = 0; i < sequences && !HasFailure(); ++i) {
        const int seed = firstSeed + i;
        rng.seed(static_cast<std::mt19937::result_type>(seed));
        const std::string& body = kBodies[static_cast<std::size_t>(i) % kBodies.size()];
        const std::string original = NoteFile(body);
        auto note = Open(original);
        const FileState start = Shown(note);
        std::string steps;
        const auto where = [&] {
            return "seed " + std::to_string(seed) + ", note \"" + body + "\", steps:" + steps;
        };
        ASSERT_EQ(file.Written(Editor().Text(), note->Links), original) << where();

        for (int s = 0; s < kSteps && !HasFailure(); ++s) {
            steps += "\n  " + Step(note);
            EXPECT_EQ(file.ReadBack(Editor().Text(), note->Links), Shown(note)) << where();
        }
        if (HasFailure())
            break;

        const FileState last = Shown(note);
        const int done = host->us.index() + 1;
        for (int u = 0; u < done; ++u)
            EXPECT_TRUE(Choose("EditUndo"));
        EXPECT_EQ(host->us.index(), -1) << where();
        EXPECT_EQ(Shown(note), start) << "undone to the start; " << where();
        EXPECT_EQ(file.Written(Editor().Text(), note->Links), original) << where();
        for (int r = 0; r < done; ++r)
            EXPECT_TRUE(Choose("EditRedo"));
        EXPECT_EQ(Shown(note), last) << "redone to the end; " << where();
    }
}

} // namespace
