// Seeded random sequences of edits, undos, redos and link commands, judged by a model
// of the note written from what each character carries, not from the editor's objects:
// the text as characters, each with the links over it (outermost first), a link being
// a tag, a target and whether a link command took it out.
//
// The rules the model follows, as a user reads them:
// - Text typed or put in at a link's first character, inside it or right after its last
//   character joins the link (a change that takes out a link's first characters starts
//   it where the change began); a link all of whose characters a change takes out goes,
//   unless the change began at its first character. Keys count one at a time.
// - A line end is under no link. A character put in carries one link of a tag and
//   target (the outermost); one left as it was keeps what it had. A link whose characters come
//   apart (a line end between them, or a link it was inside ending) is two links: the first part
//   keeps it, each other part is a piece with its tag and target.
// - An undo or redo changes only the characters its edit put in or took out. Every
//   other character keeps the links it carries; a character put back carries the links
//   it had when it was taken out, less a link a link command has taken out since, with
//   the target a link command has set since. A piece the edit cut joins its link again
//   when neither was taken out and both still have one target.
// - Link commands (Remove Link and Edit Link on the link the palette shows, Add Link
//   where it offers it) change only those characters' links and are never undone.
//
// After every step the editor's links, what its widget draws (each character's
// underline) and the note written and read back by a fresh note are compared with the
// model character by character, and the palette's link with the model's.
//
// The suite runs a modest count; a longer run, by hand:
//   SCRIBLET_ORACLE_SEQUENCES=20000 SCRIBLET_ORACLE_SEED=500000
//   build/tests/editing_tests --gtest_filter='NoteLinkOracle.*'
// Sequence i uses the seed first + i (SCRIBLET_ORACLE_STEPS steps, 10 by default); a
// failure names its seed, its note and its steps. To shrink one, put the seed and then
// some of its steps, a line each as named, in a file and run ReplaysTheGivenSteps with
// SCRIBLET_ORACLE_REPLAY naming that file (SCRIBLET_ORACLE_TRACE=1 prints each step's
// state).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editing/NoteEditorHost.h"
#include "editing/NoteFileCheck.h"

namespace {

using namespace editortest;
using rb::Int32;
using rb::String;

// --- The model -------------------------------------------------------------------------------

struct MLink {
    String tag;
    String target;
    bool removed = false;
};

struct MChar {
    String ch;
    std::vector<int> links; // ids, outermost first
};

bool IsLineEnd(const String& ch) { return ch == "\n" || ch == "\r"; }

std::vector<String> Characters(const String& text) {
    std::vector<String> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t next = i + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        out.push_back(text.substr(i, next - i));
        i = next;
    }
    return out;
}

// What an undo or redo does: at p, `in` characters are taken out and `out` put back.
struct MRecord {
    Int32 p = 0;
    std::vector<MChar> out;
    Int32 in = 0;
    std::vector<std::pair<int, int>> pieces; // (piece, the link it was cut from)
    std::vector<std::pair<int, int>> joined; // (piece, the link it joined)
};

class Model {
public:
    std::vector<MChar> chars;
    std::vector<MLink> links;

    String Text() const {
        String out;
        for (const MChar& c : chars)
            out += c.ch;
        return out;
    }
    Int32 Length() const { return static_cast<Int32>(chars.size()); }

    // Each character's links as "tag target", outermost first.
    std::vector<std::vector<String>> Carried() const {
        std::vector<std::vector<String>> out;
        for (const MChar& c : chars) {
            std::vector<String> here;
            for (int id : c.links)
                here.push_back(links[static_cast<std::size_t>(id)].tag + " " +
                               links[static_cast<std::size_t>(id)].target);
            out.push_back(std::move(here));
        }
        return out;
    }

    // Each link a character carries, by its number: "3:A /a.txt[2,5)".
    std::string Said() const {
        std::string out;
        for (int id : Present()) {
            const auto [s, e] = RangeOf(id);
            out += " " + std::to_string(id) + ":" + links[static_cast<std::size_t>(id)].tag + " " +
                   links[static_cast<std::size_t>(id)].target + "[" + std::to_string(s) + "," +
                   std::to_string(e) + ")";
        }
        return out;
    }

    // Where a link lies: [start, end); {0, 0} for none.
    std::pair<Int32, Int32> RangeOf(int id) const {
        Int32 start = -1;
        Int32 end = -1;
        for (Int32 i = 0; i < Length(); ++i)
            if (Carries(i, id)) {
                if (start < 0)
                    start = i;
                end = i + 1;
            }
        return start < 0 ? std::pair<Int32, Int32>{0, 0} : std::pair<Int32, Int32>{start, end};
    }
    bool Carries(Int32 i, int id) const {
        const auto& l = chars[static_cast<std::size_t>(i)].links;
        return std::find(l.begin(), l.end(), id) != l.end();
    }
    std::vector<int> Present() const {
        std::set<int> ids;
        for (const MChar& c : chars)
            ids.insert(c.links.begin(), c.links.end());
        return {ids.begin(), ids.end()};
    }

    // The link the palette shows for an insertion point at q: of the links from q's
    // start to right after its end, the first in the file's order (by start, the longer
    // first, the outer first).
    std::optional<int> LinkTouching(Int32 q) const {
        std::optional<int> best;
        std::tuple<Int32, Int32, std::size_t> bestKey;
        for (int id : Present()) {
            const auto [s, e] = RangeOf(id);
            if (!(s <= q && q <= e))
                continue;
            const auto& l = chars[static_cast<std::size_t>(s)].links;
            const std::size_t depth =
                static_cast<std::size_t>(std::find(l.begin(), l.end(), id) - l.begin());
            const std::tuple<Int32, Int32, std::size_t> key{s, -(e - s), depth};
            if (!best || key < bestKey) {
                best = id;
                bestKey = key;
            }
        }
        return best;
    }

    // A change by the user: at p, m characters replaced by `text`.
    void Change(Int32 p, Int32 m, const std::vector<String>& text, MRecord& run) {
        std::map<int, std::pair<Int32, Int32>> before;
        for (int id : Present())
            before[id] = RangeOf(id);
        std::vector<int> order; // the char before, those taken out, the char after
        const auto addOrder = [&](const std::vector<int>& ids) {
            for (int id : ids)
                if (std::find(order.begin(), order.end(), id) == order.end())
                    order.push_back(id);
        };
        if (p > 0)
            addOrder(chars[static_cast<std::size_t>(p - 1)].links);
        for (Int32 i = p; i < p + m; ++i)
            addOrder(chars[static_cast<std::size_t>(i)].links);
        if (p + m < Length())
            addOrder(chars[static_cast<std::size_t>(p + m)].links);
        const Int32 n = static_cast<Int32>(text.size());
        std::vector<int> carried;
        for (int id : order) {
            const auto [s, e] = before[id];
            if (p + m < s || (p < s && n > 0 && p + m == s) || e < p)
                continue;
            const bool inside = s <= p && p + m <= e;
            const bool startsIn = s <= p && p + m > e;
            const bool endsIn = p < s && s < p + m && e > p + m;
            if (inside || startsIn || endsIn)
                carried.push_back(id);
        }
        // Text put in nests the links it joins as the file nested them before.
        std::stable_sort(carried.begin(), carried.end(), [&](int a, int b) {
            const auto [as, ae] = before[a];
            const auto [bs, be] = before[b];
            return as != bs ? as < bs : ae - as > be - bs;
        });
        const std::vector<int>& stack = carried;
        // What the run takes out and puts in, for its undo.
        if (run.in == 0 && run.out.empty())
            run.p = p;
        const Int32 at = p - run.p; // where in the run's text (the run's keys touch it)
        std::vector<MChar> taken(chars.begin() + p, chars.begin() + p + m);
        if (at < 0) { // Backspace before the run's text
            run.out.insert(run.out.begin(), taken.begin(), taken.end());
            run.p = p;
        } else if (at >= run.in) { // after what the run put in: the text after it
            run.out.insert(run.out.end(), taken.begin(), taken.end());
        } else {
            run.in -= std::min(m, run.in - at);
        }
        run.in += n;
        chars.erase(chars.begin() + p, chars.begin() + p + m);
        std::vector<MChar> put;
        for (const String& ch : text)
            put.push_back({ch, IsLineEnd(ch) ? std::vector<int>{} : stack});
        chars.insert(chars.begin() + p, put.begin(), put.end());
        for (MChar& c : chars)
            if (IsLineEnd(c.ch))
                c.links.clear();
        Remember();
        InFileOrder();
        OneOfALike(p, p + n);
        InFileOrder(); // the links one gave up run otherwise
        Normalize(run, {});
        InFileOrder();
    }

    // An undo or redo: the record applied, its reverse returned.
    MRecord Reverse(const MRecord& r) {
        MRecord back;
        back.p = r.p;
        back.in = static_cast<Int32>(r.out.size());
        back.out.assign(chars.begin() + r.p, chars.begin() + r.p + r.in);
        chars.erase(chars.begin() + r.p, chars.begin() + r.p + r.in);
        std::vector<MChar> put = r.out;
        for (MChar& c : put)
            std::erase_if(c.links,
                          [&](int id) { return links[static_cast<std::size_t>(id)].removed; });
        chars.insert(chars.begin() + r.p, put.begin(), put.end());
        std::vector<std::pair<int, int>> joinable = r.pieces;
        joinable.insert(joinable.end(), r.joined.begin(), r.joined.end());
        for (const auto& [piece, from] : joinable) {
            const MLink& a = links[static_cast<std::size_t>(piece)];
            const MLink& b = links[static_cast<std::size_t>(from)];
            if (a.removed || b.removed || a.tag != b.tag || a.target != b.target)
                continue;
            const auto pr = RangeOf(piece);
            const auto fr = RangeOf(from);
            if (pr.first == pr.second)
                continue;
            // Joined where they touch (a character beside the piece carries the link), or
            // where the link has no character left.
            if (fr.first != fr.second && !(pr.first > 0 && Carries(pr.first - 1, from)) &&
                !(pr.second < Length() && Carries(pr.second, from)))
                continue;
            for (MChar& c : chars)
                std::replace(c.links.begin(), c.links.end(), piece, from);
            back.joined.push_back({piece, from});
        }
        Remember();
        InFileOrder();
        OneOfALike(r.p, r.p + static_cast<Int32>(r.out.size()));
        InFileOrder();
        Normalize(back, r.joined);
        InFileOrder();
        return back;
    }

    void Remove(int id) {
        links[static_cast<std::size_t>(id)].removed = true;
        for (MChar& c : chars)
            std::erase(c.links, id);
    }
    int Add(Int32 start, Int32 length, const String& target) {
        links.push_back({"A", target, false});
        const int id = static_cast<int>(links.size()) - 1;
        for (Int32 i = start; i < start + length; ++i)
            chars[static_cast<std::size_t>(i)].links.push_back(id);
        return id;
    }

private:
    bool SameName(int a, int b) const {
        String x = links[static_cast<std::size_t>(a)].tag;
        String y = links[static_cast<std::size_t>(b)].tag;
        for (String* t : {&x, &y})
            for (char& ch : *t)
                if (ch >= 'a' && ch <= 'z')
                    ch = static_cast<char>(ch - 'a' + 'A');
        return x == y;
    }

    // How the links over each character nested when the step began (those of a character
    // put in, as it came), for links of one run: the file keeps that order. A piece the
    // step cuts stands for its link.
    std::vector<std::vector<int>> prior;
    std::map<int, int> origin;
    void Remember() {
        prior.clear();
        for (const MChar& c : chars)
            prior.push_back(c.links);
        origin.clear();
    }
    std::size_t Rank(Int32 c, int id, std::size_t now) const {
        const auto& was = prior[static_cast<std::size_t>(c)];
        for (std::size_t steps = 0; steps <= origin.size(); ++steps) {
            const auto at = std::find(was.begin(), was.end(), id);
            if (at != was.end())
                return static_cast<std::size_t>(at - was.begin());
            const auto from = origin.find(id);
            if (from == origin.end())
                break;
            id = from->second;
        }
        return was.size() + now;
    }

    // Each character's links in the order the file nests them: by where the link's run
    // of characters starts, the longer first.
    void InFileOrder() {
        for (Int32 c = 0; c < Length(); ++c) {
            auto& here = chars[static_cast<std::size_t>(c)].links;
            if (here.size() < 2)
                continue;
            std::vector<std::pair<Int32, Int32>> runs;
            for (int id : here) {
                Int32 s = c;
                while (s > 0 && Carries(s - 1, id))
                    --s;
                Int32 e = c;
                while (e < Length() && Carries(e, id))
                    ++e;
                runs.emplace_back(s, e);
            }
            // A link holding one of its element name that ends first ends with it there,
            // and so does every link between the two (inside the one that holds).
            const auto inside = [&](std::size_t k, std::size_t i) {
                return k == i || runs[k].first > runs[i].first ||
                       (runs[k].first == runs[i].first &&
                        (runs[k].second < runs[i].second ||
                         (runs[k].second == runs[i].second &&
                          Rank(runs[k].first, here[k], k) > Rank(runs[i].first, here[i], i))));
            };
            std::vector<std::tuple<Int32, Int32, std::size_t, int>> keyed;
            for (std::size_t k = 0; k < here.size(); ++k) {
                Int32 end = runs[k].second;
                for (std::size_t i = 0; i < here.size(); ++i)
                    for (std::size_t j = 0; j < here.size(); ++j)
                        if (i != j && SameName(here[i], here[j]) &&
                            runs[j].first >= runs[i].first && runs[j].second < runs[i].second &&
                            inside(k, i) && runs[k].first <= runs[j].first && runs[j].second < end)
                            end = runs[j].second;
                // Links of one run nest as its first character carried them.
                keyed.emplace_back(runs[k].first, -(end - runs[k].first),
                                   Rank(runs[k].first, here[k], k), here[k]);
            }
            std::sort(keyed.begin(), keyed.end());
            for (std::size_t k = 0; k < here.size(); ++k)
                here[k] = std::get<3>(keyed[k]);
        }
    }

    // A character put in carries one link of a tag and target, the outermost: a link over one
    // of its like is that one's there already.
    void OneOfALike(Int32 from, Int32 to) {
        for (Int32 k = from; k < to; ++k) {
            MChar& c = chars[static_cast<std::size_t>(k)];
            for (std::size_t i = 1; i < c.links.size();) {
                const MLink& inner = links[static_cast<std::size_t>(c.links[i])];
                const bool like = std::any_of(
                    c.links.begin(), c.links.begin() + static_cast<std::ptrdiff_t>(i),
                    [&](int outer) {
                        return links[static_cast<std::size_t>(outer)].tag == inner.tag &&
                               links[static_cast<std::size_t>(outer)].target == inner.target;
                    });
                if (like)
                    c.links.erase(c.links.begin() + static_cast<std::ptrdiff_t>(i));
                else
                    ++i;
            }
        }
    }

    // A link whose characters came apart: the first part keeps it, each other part is a
    // piece (reusing `reuse`'s piece where this step cuts again what an undo joined). As
    // the writer does, from the first character on: the links that come apart at one
    // character are cut there together, and a cut changes how the links after it nest.
    void Normalize(MRecord& record, const std::vector<std::pair<int, int>>& reuse) {
        for (MChar& c : chars)
            if (IsLineEnd(c.ch))
                c.links.clear();
        std::vector<std::pair<int, int>> reusable = reuse;
        for (Int32 rounds = 0; rounds <= Length(); ++rounds) {
            InFileOrder();
            // The first character where links' characters come apart: it carries each
            // under other outer links than the character before, or apart from the last.
            Int32 at = -1;
            std::vector<int> apart;
            std::map<int, std::pair<Int32, std::vector<int>>> seen; // last character, outer
            for (Int32 c = 0; c < Length() && at < 0; ++c) {
                const auto& here = chars[static_cast<std::size_t>(c)].links;
                for (auto link = here.begin(); link != here.end(); ++link) {
                    std::vector<int> outer(here.begin(), link);
                    const auto was = seen.find(*link);
                    if (was != seen.end() &&
                        !(was->second.first == c - 1 && was->second.second == outer)) {
                        at = c;
                        apart.push_back(*link);
                    }
                    seen[*link] = {c, std::move(outer)};
                }
            }
            if (at < 0)
                return;
            // Each part, from there as long as the characters carry it under the same outer
            // links, becomes a piece.
            std::vector<std::pair<int, Int32>> parts; // (link, end)
            for (int id : apart) {
                std::vector<int> prefix;
                Int32 end = at;
                for (; end < Length(); ++end) {
                    const auto& here = chars[static_cast<std::size_t>(end)].links;
                    const auto link = std::find(here.begin(), here.end(), id);
                    if (link == here.end())
                        break;
                    std::vector<int> outer(here.begin(), link);
                    if (end == at)
                        prefix = outer;
                    else if (outer != prefix)
                        break;
                }
                parts.emplace_back(id, end);
            }
            for (const auto& [id, end] : parts) {
                int current = 0;
                const auto again = std::find_if(reusable.begin(), reusable.end(),
                                                [&](const auto& j) { return j.second == id; });
                if (again != reusable.end()) {
                    // The piece again, leading where its link leads now.
                    current = again->first;
                    links[static_cast<std::size_t>(current)].tag =
                        links[static_cast<std::size_t>(id)].tag;
                    links[static_cast<std::size_t>(current)].target =
                        links[static_cast<std::size_t>(id)].target;
                    reusable.erase(again);
                } else {
                    links.push_back(links[static_cast<std::size_t>(id)]);
                    current = static_cast<int>(links.size()) - 1;
                }
                record.pieces.push_back({current, id});
                origin[current] = id;
                for (Int32 c = at; c < end; ++c)
                    std::replace(chars[static_cast<std::size_t>(c)].links.begin(),
                                 chars[static_cast<std::size_t>(c)].links.end(), id, current);
            }
        }
        ADD_FAILURE() << "the model's links never settle";
    }
};

// --- The sequences ---------------------------------------------------------------------------

const std::vector<std::string> kBodies = {
    "x <A HREF=\"/a.txt\">abcdef</A> y",
    "ab\n<A HREF=\"ipod:music?song=x\">defg</A>hij\nklm",
    "one <A HREF=\"/x.txt\">two</A><A HREF=\"/y.txt\">three</A> four\nnext <A "
    "HREF=\"/z.txt\">zed</A>",
    "<A HREF=\"/o.txt\">out<B>in</B>side</A> tail\n<B>bold</B><A HREF=\"/a.txt\">adj</A> end",
    "\xC3\xA9<A HREF=\"/w.txt\">w\xC3\xA9</A>\xC3\xA9 <a "
    "HREF=\"/l.txt\">lo<B>wer</B></a>\nr\xC3\xA9st",
    "<A HREF=\"/p.txt\"><B>same</B></A> and <B><A HREF=\"/r.txt\">mixed</A></B>  <A "
    "HREF=\"/s.txt\">s</A>  t",
    "end <A HREF=\"/t.txt\">tail</A>\r\n<A HREF=\"/h.txt\">head</A> mid\rlast <A "
    "HREF=\"/c.txt\">cr</A>\nz",
    "a b c <A HREF=\"/n7.txt\">w7</A><A HREF=\"/n8.txt\">w8</A> end\n<A HREF=\"/m.txt\">m</A>\n\n"
    "<A HREF=\"/l.txt\">la</A>",
};

const char* const kTyped[] = {"a", " ", "\xC3\xA9", "xy", "z\rw", "\r", "\r\r", "b", "  "};
const char* const kPasted[] = {"q", "ab\n", "\nY", "x\xC3\xA9", "p\n\nq", "\xE6\x97\xA5\nz", " "};

class NoteLinkOracle : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        scratch.emplace(); // written and read back at every step
    }

    Int32 Random(Int32 from, Int32 to) {
        return std::uniform_int_distribution<Int32>(from, std::max(from, to))(rng);
    }
    Int32 Length() { return rb::Len(Editor().Text()); }

    // The model of a note as the file gives it: each element's characters carry it.
    void Begin(const std::string& noteBody, const std::string& seed) {
        body = noteBody;
        seedText = seed;
        steps.clear();
        undos.clear();
        redos.clear();
        made = 0;
        note = Open(NoteFile(body));
        model = Model();
        for (const String& ch : Characters(Editor().Text()))
            model.chars.push_back({ch, {}});
        for (const rb::Ref<iPodLink>& l : note->Links) {
            model.links.push_back({l->Tag, l->Link, false});
            for (Int32 i = l->Start; i < l->Start + l->Len; ++i)
                model.chars[static_cast<std::size_t>(i)].links.push_back(
                    static_cast<int>(model.links.size()) - 1);
        }
        Compare("at the start");
    }

    std::string Where() const {
        return "seed " + seedText + ", note \"" + Said(body) + "\", steps:" + steps;
    }
    static String Said(const String& text) {
        String out;
        for (char c : text)
            out += c == '\n' ? String("\\n") : c == '\r' ? String("\\r") : String(1, c);
        return out;
    }

    static std::vector<std::vector<String>> ByCharacter(const String& text,
                                                        const std::vector<FileLink>& links) {
        std::vector<std::vector<String>> out(static_cast<std::size_t>(rb::Len(text)));
        for (const FileLink& l : links)
            for (Int32 c = std::max(l.start, 0); c < l.start + l.len && c < rb::Len(text); ++c)
                out[static_cast<std::size_t>(c)].push_back(l.tag + " " + l.target);
        return out;
    }

    void Compare(const std::string& when) {
        const FileState shown = StateOf(Editor().Text(), note->Links);
        ASSERT_EQ(shown.text, model.Text()) << when << "; " << Where();
        const auto want = model.Carried();
        const auto got = ByCharacter(shown.text, shown.links);
        const auto sorted = [](std::vector<String> v) {
            std::sort(v.begin(), v.end());
            return v;
        };
        for (std::size_t c = 0; c < want.size(); ++c)
            if (sorted(got[c]) != sorted(want[c])) {
                ADD_FAILURE() << "character " << c << " carries " << testing::PrintToString(got[c])
                              << ", the model " << testing::PrintToString(want[c])
                              << "\n  shown: " << testing::PrintToString(shown)
                              << "\n  the model's links: " << model.Said() << "\n"
                              << when << "; " << Where();
                return;
            }
        // The order of links over one character is the file's nesting. An undo or redo
        // keeps it on every character it did not put in: two links of one range there
        // nest as they did before it (where their ranges differ, the ranges give it). A
        // character may carry a link and a piece of it: each is matched with the one
        // that stood as deep among those of its tag and target before.
        if (reversed) {
            const auto [p, in, out] = *reversed;
            const auto label = [](const FileLink& l) { return l.tag + " " + l.target; };
            // Which of the links of its label over character c the i-th link is.
            const auto occurrence = [&](std::size_t i, Int32 c) {
                std::size_t k = 0;
                for (std::size_t j = 0; j < i; ++j) {
                    const FileLink& l = shown.links[j];
                    if (l.start <= c && c < l.start + l.len && label(l) == label(shown.links[i]))
                        ++k;
                }
                return k;
            };
            const auto nth = [](const std::vector<String>& was, const String& what, std::size_t k) {
                for (auto at = was.begin(); at != was.end(); ++at)
                    if (*at == what && k-- == 0)
                        return at;
                return was.end();
            };
            for (std::size_t i = 0; i < shown.links.size(); ++i)
                for (std::size_t j = i + 1; j < shown.links.size(); ++j) {
                    const FileLink& a = shown.links[i];
                    const FileLink& b = shown.links[j];
                    if (a.start != b.start || a.len != b.len || a.len < 1 || label(a) == label(b))
                        continue;
                    const Int32 c = a.start;
                    if (c >= p && c < p + out)
                        continue; // put in
                    const Int32 old = c < p ? c : c - out + in;
                    if (old < 0 || old >= static_cast<Int32>(carriedBefore.size()))
                        continue;
                    const auto& was = carriedBefore[static_cast<std::size_t>(old)];
                    const auto o = nth(was, label(a), occurrence(i, c));
                    const auto n = nth(was, label(b), occurrence(j, c));
                    if (o == was.end() || n == was.end())
                        continue;
                    EXPECT_TRUE(o < n)
                        << label(a) << " now holds " << label(b) << " at " << c
                        << "; before, the character carried " << testing::PrintToString(was)
                        << "\n  shown before: " << shownBefore
                        << "\n  shown: " << testing::PrintToString(shown) << "\n"
                        << when << "; " << Where();
                }
        }
        // The widget draws a line end (CR LF too) as one break.
        std::vector<bool> underlined;
        for (std::size_t c = 0; c < want.size(); ++c) {
            const String& ch = model.chars[c].ch;
            if (ch == "\n" && c > 0 && model.chars[c - 1].ch == "\r")
                continue;
            underlined.push_back(!want[c].empty());
        }
        EXPECT_EQ(DrawnUnderline(), underlined) << "drawn; " << when << "; " << Where();
        EXPECT_EQ(host->us.index() + 1, static_cast<int>(undos.size()))
            << "the editor's undo steps; " << when << "; " << Where();
        const FileState read = scratch->file.ReadBack(shown.text, note->Links);
        EXPECT_EQ(read.text, shown.text) << when << "; " << Where();
        EXPECT_EQ(ByCharacter(read.text, read.links), got)
            << "the file read back\n  shown: " << testing::PrintToString(shown) << "\n"
            << when << "; " << Where();
    }

    // --- Steps ----------------------------------------------------------------------------

    Int32 Position() {
        const Int32 way = Random(0, 2);
        if (way == 0 && !note->Links.empty()) {
            const auto& link = note->Links[static_cast<std::size_t>(
                Random(0, static_cast<Int32>(note->Links.size()) - 1))];
            return std::min(Length(), Random(0, 1) == 0 ? link->Start : link->Start + link->Len);
        }
        if (way == 1) {
            std::vector<Int32> ends;
            for (Int32 i = 0; i < model.Length(); ++i)
                if (IsLineEnd(model.chars[static_cast<std::size_t>(i)].ch))
                    ends.push_back(i);
            if (!ends.empty())
                return std::max(
                    0,
                    ends[static_cast<std::size_t>(Random(0, static_cast<Int32>(ends.size()) - 1))] -
                        Random(0, 1));
        }
        return Random(0, Length());
    }

    // Whether `at` lies between the two characters of a CR LF line end (one break).
    bool InPair(Int32 at) const {
        return at > 0 && at < model.Length() &&
               model.chars[static_cast<std::size_t>(at - 1)].ch == "\r" &&
               model.chars[static_cast<std::size_t>(at)].ch == "\n";
    }

    // A selection the user makes: where it is already, the user clicks elsewhere first,
    // so that the edit after it is an undo step of its own. A line end of two characters
    // (CR LF) is selected whole.
    void SelectAnew(Int32& start, Int32& length) {
        if (InPair(start)) {
            --start;
            ++length;
        }
        if (InPair(start + length))
            ++length;
        if (Editor().SelStart() == start && Editor().SelLength() == length)
            Select(start > 0 ? 0 : Length(), 0);
        Select(start, length);
    }

    // A new edit: the redo branch goes.
    MRecord& NewRun() {
        redos.clear();
        undos.push_back({});
        return undos.back();
    }

    std::string Type(Int32 start, Int32 length, const String& keys) {
        const std::vector<String> typed = Characters(keys);
        // A key over a selection that ends in the character it types is recorded as a
        // deletion and the typing after it: two steps, left out here.
        SelectAnew(start, length);
        if (length > 0) {
            const String& last = model.chars[static_cast<std::size_t>(start + length - 1)].ch;
            if (last == typed.front() || (typed.front() == "\r" && IsLineEnd(last))) {
                length = 0;
                SelectAnew(start, length);
            }
        }
        const std::string said = "type \"" + Said(keys) + "\" over " + std::to_string(start) + "+" +
                                 std::to_string(length);
        MRecord& run = NewRun();
        Int32 at = start;
        Int32 over = length;
        for (const String& key : typed) {
            EditorTest::Type(key);
            model.Change(at, over, {key == "\r" ? String("\n") : key}, run);
            ++at;
            over = 0;
        }
        return said;
    }
    std::string Delete(Int32 start, Int32 length, bool forward, Int32 times) {
        SelectAnew(start, length);
        const std::string said = std::string(forward ? "forward Delete" : "Backspace") + " over " +
                                 std::to_string(start) + "+" + std::to_string(length) + " x" +
                                 std::to_string(times);
        std::optional<MRecord> run;
        Int32 caret = start;
        for (Int32 t = 0; t < times; ++t) {
            Int32 p = caret;
            Int32 m = 0;
            bool apart = false;
            if (t == 0 && length > 0) {
                m = length;
            } else if (forward && caret < model.Length()) {
                m = 1;
                if (model.chars[static_cast<std::size_t>(caret)].ch == "\r" &&
                    caret + 1 < model.Length() &&
                    model.chars[static_cast<std::size_t>(caret + 1)].ch == "\n")
                    m = 2;
                else if (InPair(caret)) { // the caret inside one line break: after it
                    p = caret + 1;
                    apart = true;
                    m = p < model.Length() ? 1 : 0;
                    if (m > 0 && model.chars[static_cast<std::size_t>(p)].ch == "\r" &&
                        p + 1 < model.Length() &&
                        model.chars[static_cast<std::size_t>(p + 1)].ch == "\n")
                        m = 2;
                }
            } else if (!forward && caret > 0) {
                p = caret - 1;
                m = 1;
                if (p > 0 && model.chars[static_cast<std::size_t>(p)].ch == "\n" &&
                    model.chars[static_cast<std::size_t>(p - 1)].ch == "\r") {
                    --p;
                    m = 2;
                } else if (InPair(caret)) {
                    m = 2;
                    apart = true;
                }
            }
            Key(forward ? kForwardDelete : kBackspace);
            if (m == 0)
                continue;
            // That takes out a character on each side of the run's place, or after the
            // line break its caret was inside: an undo step of its own.
            if (apart && run) {
                redos.clear();
                undos.push_back(*run);
                run.reset();
            }
            if (!run)
                run = MRecord{};
            model.Change(p, m, {}, *run);
            caret = p;
        }
        if (run) {
            redos.clear();
            undos.push_back(*run);
        }
        return said;
    }
    std::string Paste(Int32 start, Int32 length, const String& text) {
        SelectAnew(start, length);
        rb::Clipboard().SetText(text);
        EXPECT_TRUE(Choose("EditPaste"));
        String selected;
        for (Int32 i = start; i < start + length; ++i)
            selected += model.chars[static_cast<std::size_t>(i)].ch;
        if (selected != text) // the same text over itself changes nothing
            model.Change(start, length, Characters(text), NewRun());
        return "paste \"" + Said(text) + "\" over " + std::to_string(start) + "+" +
               std::to_string(length);
    }
    std::string UndoRedo(bool undo) {
        auto& from = undo ? undos : redos;
        auto& to = undo ? redos : undos;
        if (from.empty())
            return undo ? "nothing to undo" : "nothing to redo";
        const FileState was = StateOf(Editor().Text(), note->Links);
        carriedBefore = ByCharacter(Editor().Text(), was.links);
        shownBefore = testing::PrintToString(was);
        EXPECT_TRUE(Choose(undo ? "EditUndo" : "EditRedo")) << Where();
        reversed = std::make_tuple(from.back().p, from.back().in,
                                   static_cast<Int32>(from.back().out.size()));
        to.push_back(model.Reverse(from.back()));
        from.pop_back();
        return undo ? "Undo" : "Redo";
    }
    // The palette's command on the link of the insertion point at q.
    std::string LinkCommand(Int32 q, bool remove) {
        Int32 none = 0;
        SelectAnew(q, none);
        const rb::Ref<iPodLink> link = Editor().CurrentSelLink();
        const std::optional<int> id = model.LinkTouching(q);
        // (As a step names it, for a replay of the steps before it and it.)
        const std::string command =
            std::string(remove ? "Remove Link" : "Edit Link") + " at " + std::to_string(q);
        EXPECT_EQ(link != nullptr, id.has_value())
            << "the palette's link; " << Where() << "\n  " << command;
        if (!link || !id)
            return "no link at " + std::to_string(q);
        const auto [s, e] = model.RangeOf(*id);
        EXPECT_EQ(std::make_pair(link->Start, link->Start + link->Len), std::make_pair(s, e))
            << "the palette's link; " << Where() << "\n  " << command;
        EXPECT_EQ(link->Link, model.links[static_cast<std::size_t>(*id)].target)
            << "the palette's link; " << Where() << "\n  " << command;
        const std::string said = std::string(remove ? "Remove Link" : "Edit Link") + " at " +
                                 std::to_string(q) + " (" + std::to_string(s) + "+" +
                                 std::to_string(e - s) + ")";
        if (remove) {
            Editor().RemoveCurrentLink();
            model.Remove(*id);
        } else {
            const String target = "HREF=\"/edited" + std::to_string(++made) + ".txt\"";
            link->Link = target;
            EXPECT_TRUE(host->CollectNote(true));
            model.links[static_cast<std::size_t>(*id)].target = target;
        }
        return said;
    }
    std::string AddLink() {
        const Int32 start = Random(0, Length());
        return AddLink(start, Random(1, std::min(6, Length() - start)));
    }
    std::string AddLink(Int32 start, Int32 length) {
        Select(start, length);
        const String text = Editor().SelText();
        if (length < 1 || Editor().CurrentSelLink() || rb::Trim(text).empty() ||
            text.find_first_of("\r\n") != String::npos)
            return "no link to add over " + std::to_string(start) + "+" + std::to_string(length);
        const String target = "HREF=\"/added" + std::to_string(++made) + ".txt\"";
        EXPECT_TRUE(Editor().AddLink(target));
        model.Add(start, length, target);
        return "Add Link over " + std::to_string(start) + "+" + std::to_string(length);
    }

    std::string Step() {
        const Int32 op = Random(0, 15);
        if (op <= 3) {
            const Int32 start = Position();
            const Int32 length = op < 2 ? 0 : Random(0, std::min(4, Length() - start));
            return Type(start, length, kTyped[Random(0, Count(kTyped) - 1)]);
        }
        if (op <= 5) {
            const Int32 start = Position();
            return Delete(start, Random(0, 1) * Random(0, std::min(3, Length() - start)), op == 5,
                          Random(1, 3));
        }
        if (op == 6) {
            const Int32 start = Position();
            return Paste(start, Random(0, std::min(5, Length() - start)),
                         kPasted[Random(0, Count(kPasted) - 1)]);
        }
        if (op <= 9)
            return UndoRedo(true);
        if (op <= 11)
            return UndoRedo(false);
        if (op <= 13)
            return LinkCommand(Position(), op == 12);
        return AddLink();
    }

    // One step as a failure names it (a line of its steps, without the count after it).
    std::string Replay(const std::string& line) {
        const auto quoted = [&] {
            const auto a = line.find('"');
            const auto b = line.rfind('"');
            String out;
            for (auto i = a + 1; i < b; ++i)
                if (line[i] == '\\' && i + 1 < b) {
                    ++i;
                    out += line[i] == 'n' ? '\n' : line[i] == 'r' ? '\r' : line[i];
                } else {
                    out += line[i];
                }
            return out;
        };
        Int32 a = 0, b = 0, c = 0;
        const auto after = [&](const char* word) {
            return line.c_str() + line.find(word) + std::char_traits<char>::length(word);
        };
        if (line.rfind("type", 0) == 0) {
            std::sscanf(after(" over "), "%d+%d", &a, &b);
            return Type(a, b, quoted());
        }
        if (line.rfind("paste", 0) == 0) {
            std::sscanf(after(" over "), "%d+%d", &a, &b);
            return Paste(a, b, quoted());
        }
        if (line.rfind("forward Delete", 0) == 0 || line.rfind("Backspace", 0) == 0) {
            std::sscanf(after(" over "), "%d+%d x%d", &a, &b, &c);
            return Delete(a, b, line[0] == 'f', c);
        }
        if (line.rfind("Add Link", 0) == 0 || line.rfind("no link to add over", 0) == 0) {
            std::sscanf(after(" over "), "%d+%d", &a, &b);
            return AddLink(a, b);
        }
        if (line.rfind("Remove Link", 0) == 0 || line.rfind("Edit Link", 0) == 0) {
            std::sscanf(after(" at "), "%d", &a);
            return LinkCommand(a, line[0] == 'R');
        }
        if (line == "Undo" || line == "Redo")
            return UndoRedo(line == "Undo");
        return line;
    }

    void Run(const std::string& said) {
        steps += "\n  " + said + " [" + std::to_string(host->us.index() + 1) + "/" +
                 std::to_string(host->us.actions().size()) + "]";
        if (std::getenv("SCRIBLET_ORACLE_TRACE")) // each step's state, for shrinking by hand
            std::printf("%s\n  shown: %s\n  model:%s\n", said.c_str(),
                        testing::PrintToString(StateOf(Editor().Text(), note->Links)).c_str(),
                        model.Said().c_str());
        Compare("after \"" + said + "\"");
        reversed.reset();
    }

    std::mt19937 rng;
    // Set by an undo or redo for the comparison after it: where it took out `in`
    // characters and put in `out`, and each character's links before it.
    std::optional<std::tuple<Int32, Int32, Int32>> reversed;
    std::vector<std::vector<String>> carriedBefore;
    std::string shownBefore;
    Model model;
    std::vector<MRecord> undos;
    std::vector<MRecord> redos;
    int made = 0;
    rb::Ref<iPodNote> note;
    std::optional<ScratchFiles> scratch;
    std::string body;
    std::string seedText;
    std::string steps;
};

// Replays the steps of a file (its first line the seed, which picks the note; then a
// step a line as a failure names them), for shrinking a failure by hand.
TEST_F(NoteLinkOracle, ReplaysTheGivenSteps) {
    const char* path = std::getenv("SCRIBLET_ORACLE_REPLAY");
    if (!path)
        GTEST_SKIP() << "SCRIBLET_ORACLE_REPLAY names no file of steps";
    std::ifstream in(path);
    std::string seed;
    std::getline(in, seed);
    ASSERT_NO_FATAL_FAILURE(
        Begin(kBodies[static_cast<std::size_t>(std::stoi(seed)) % kBodies.size()], seed));
    for (std::string line; std::getline(in, line) && !HasFailure();) {
        line.erase(0, line.find_first_not_of(' '));
        line.erase(std::min(line.size(), line.find(" [")));
        if (!line.empty())
            Run(Replay(line));
    }
}

TEST_F(NoteLinkOracle, EachCharacterCarriesWhatTheRulesGiveIt) {
    const int sequences = FromEnvironment("SCRIBLET_ORACLE_SEQUENCES", 200);
    const int firstSeed = FromEnvironment("SCRIBLET_ORACLE_SEED", 1);
    const int steps = FromEnvironment("SCRIBLET_ORACLE_STEPS", 10);
    for (int i = 0; i < sequences && !HasFailure(); ++i) {
        const int seed = firstSeed + i;
        rng.seed(static_cast<std::mt19937::result_type>(seed));
        ASSERT_NO_FATAL_FAILURE(
            Begin(kBodies[static_cast<std::size_t>(seed) % kBodies.size()], std::to_string(seed)));
        try {
            for (int s = 0; s < steps && !HasFailure(); ++s)
                Run(Step());
            while (!undos.empty() && !HasFailure())
                Run(UndoRedo(true));
            while (!redos.empty() && !HasFailure())
                Run(UndoRedo(false));
        } catch (const std::exception& e) {
            FAIL() << e.what() << " in the step after these; " << Where();
        }
    }
}

} // namespace
