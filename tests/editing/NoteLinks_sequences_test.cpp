// Seeded random edit sequences over notes with nested, adjacent and same-name links,
// driven with real keys, menu choices, drops and drags: typing (also over a
// selection), Return, Backspace and forward Delete, Paste, Cut, text dropped from
// elsewhere, a block dragged within the first line, Undo and Redo, and between them
// the link palette's commands (Remove Link and Edit Link on the selection's link, Add
// Link where the palette offers it). After every step the editor's text and links,
// written by iPodNote::Write and read back by a fresh note, are the same (tag, start,
// length, target, value, in order).
//
// Each place of the undo stack keeps the text and the links as they stood there (the
// links themselves, with what they were). After every Undo and Redo, in the sequence
// and when everything is undone and then redone at its end (read back at both ends),
// the editor shows the place it came to: its text and links, less the links removed
// since and with the targets edited since. A link added follows the text where it
// will, and may cut the links put back around it as the file needs: it is left out of
// the comparison (but read back like the rest), and at the places recorded before it
// only the text is compared. A sequence without link commands, undone, writes the
// note's original bytes (the notes below are in the form Write gives, written with
// the same title).
//
// The suite runs 60 sequences of 25 steps. A longer run, by hand:
//   SCRIBLET_EDIT_SEQUENCES=2000 build/tests/editing_tests --gtest_filter='NoteLinkSequences.*'
// SCRIBLET_EDIT_SEED sets the first seed (1 by default); sequence i uses the seed
// first + i and note i of the table, round. A failure names its seed, its note and
// its steps.
#include <algorithm>
#include <cstdlib>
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

    // A place of the undo stack: the text, and each link with what it was there.
    struct Place {
        String text;
        std::vector<std::pair<rb::Ref<iPodLink>, FileLink>> links;
        // False for a place recorded before a link was added: there the added link
        // follows the text and may cut the links put back around it, as the file
        // needs (NoteLinks::KeepWritable); only the text is known.
        bool linksKnown = true;
    };
    Place Here(const rb::Ref<iPodNote>& note) {
        Place place{Editor().Text(), {}};
        for (const rb::Ref<iPodLink>& l : note->Links)
            place.links.push_back({l, {l->Tag, l->Link, l->Start, l->Len, rb::String(l->Value)}});
        return place;
    }
    // A state without the links added since (by their targets, which no other link has).
    FileState Seen(FileState state) const {
        std::erase_if(state.links, [&](const FileLink& l) { return added.contains(l.target); });
        return state;
    }
    FileState Expected(const Place& place) const {
        FileState state{place.text, {}};
        for (const auto& entry : place.links)
            state.links.push_back(entry.second);
        return Seen(state);
    }
    // The place the stack stands at; unknown where one step recorded several actions
    // (a key over a selection ending in the character it types records a deletion and
    // the typing after it).
    std::optional<Place>& Current() {
        return places[static_cast<std::size_t>(host->us.index() + 1)];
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
        kind = Kind::Edit;
        const Int32 op = Random(0, 18);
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
            kind = Kind::UndoRedo;
            EXPECT_TRUE(Choose("EditUndo"));
            break;
        case 15:
            if (!host->us.hasRedo())
                return "nothing to redo";
            said << "Redo";
            kind = Kind::UndoRedo;
            EXPECT_TRUE(Choose("EditRedo"));
            break;
        case 16:   // the palette's Remove Link
        case 17: { // the palette's Edit Link: the range stays, the target changes
            Select(Position(note), 0);
            const rb::Ref<iPodLink> link = Editor().CurrentSelLink();
            if (!link)
                return "no link at " + Selection();
            EXPECT_NE(std::find(note->Links.begin(), note->Links.end(), link), note->Links.end())
                << "the selection's link is one of the note's";
            kind = Kind::Link;
            said << (op == 16 ? "Remove Link " : "Edit Link ") << link->Link << " at "
                 << Selection();
            if (op == 16) {
                Editor().RemoveCurrentLink();
                for (std::optional<Place>& place : places)
                    if (place)
                        std::erase_if(place->links,
                                      [&](const auto& entry) { return entry.first == link; });
                break;
            }
            const String target = "HREF=\"/edited" + std::to_string(++made) + ".txt\"";
            if (added.contains(link->Link))
                added.insert(target);
            link->Link = target;
            EXPECT_TRUE(host->CollectNote(true));
            for (std::optional<Place>& place : places)
                if (place)
                    for (auto& [l, state] : place->links)
                        if (l == link)
                            state.target = target;
            break;
        }
        default: { // the palette's Add Link, where it offers it
            SelectAround(note, 6);
            const String text = Editor().SelText();
            if (Editor().CurrentSelLink() || rb::Trim(text).empty() ||
                text.find_first_of("\r\n") != String::npos)
                return "no link to add over " + Selection();
            kind = Kind::Link;
            const String target = "HREF=\"/added" + std::to_string(++made) + ".txt\"";
            added.insert(target);
            said << "Add Link over " << Selection();
            EXPECT_TRUE(Editor().AddLink(target));
            for (std::optional<Place>& place : places)
                if (place)
                    place->linksKnown = false; // but the current one, recorded anew
            break;
        }
        }
        return said.str();
    }

    std::mt19937 rng;
    enum class Kind { Edit, UndoRedo, Link };
    Kind kind = Kind::Edit; // of the last step
    std::vector<std::optional<Place>> places;
    std::set<String> added; // the targets of links added (and of those edited since)
    int made = 0;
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
        places = {std::optional<Place>(Here(note))};
        added.clear();
        bool linkCommands = false;
        std::string steps;
        const auto where = [&] {
            return "seed " + std::to_string(seed) + ", note \"" + body + "\", steps:" + steps;
        };
        ASSERT_EQ(file.Written(Editor().Text(), note->Links), original) << where();
        // The editor shows the place the stack stands at.
        const auto expectAtPlace = [&](const char* when) {
            if (Current() && Current()->linksKnown) {
                EXPECT_EQ(Seen(Shown(note)), Expected(*Current())) << when << "; " << where();
            } else if (Current()) {
                EXPECT_EQ(Editor().Text(), Current()->text) << when << "; " << where();
            }
        };
        const auto expectReadsBack = [&] {
            EXPECT_EQ(file.ReadBack(Editor().Text(), note->Links), Shown(note)) << where();
        };

        for (int s = 0; s < kSteps && !HasFailure(); ++s) {
            const int before = host->us.index();
            steps += "\n  " + Step(note);
            expectReadsBack();
            if (kind == Kind::UndoRedo) {
                expectAtPlace("at the place of the undo or redo");
                continue;
            }
            linkCommands = linkCommands || kind == Kind::Link;
            // A new action drops the places after it; the place of the stack is what
            // the step left (a typing run grows its action).
            places.resize(host->us.actions().size() + 1);
            for (int p = before + 2; p <= host->us.index(); ++p)
                places[static_cast<std::size_t>(p)].reset(); // between this step's actions
            Current() = Here(note);
        }
        if (HasFailure())
            break;

        while (host->us.index() >= 0 && !HasFailure()) {
            EXPECT_TRUE(Choose("EditUndo"));
            expectAtPlace("undoing all");
            expectReadsBack();
        }
        if (!linkCommands) {
            EXPECT_EQ(file.Written(Editor().Text(), note->Links), original) << where();
        }
        while (host->us.hasRedo() && !HasFailure()) {
            EXPECT_TRUE(Choose("EditRedo"));
            expectAtPlace("redoing all");
            expectReadsBack();
        }
    }
}

} // namespace
