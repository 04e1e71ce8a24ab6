/*
 * Checks the Variant value kinds and their conversions, the Dictionary keyed by Variants, and the
 * one-based Collection. Variant equality compares numbers by value across kinds, text ignoring
 * case and objects by identity, and the Dictionary tests rely on that same equality for keys.
 * Dictionary tests also cover insertion order, keeping a key's first spelling, and behaviour on
 * both sides of kSmall; a long randomized run checks it step by step against a plain list.
 */
#include <gtest/gtest.h>

#include "rbframework/Collection.h"
#include "rbframework/Dictionary.h"
#include "rbframework/Exceptions.h"
#include "rbframework/Variant.h"

namespace {

using namespace rb;

// Shape has a virtual destructor, so it is polymorphic; a Square stored in a Variant comes back as
// Square or as Shape, while Unrelated shares no base with it.
struct Shape {
    virtual ~Shape() = default;
    int sides = 0;
};
struct Square : Shape {
    Square() { sides = 4; }
};
struct Unrelated {};

TEST(Variant, HoldsEachKindAndConvertsNumbers) {
    EXPECT_TRUE(Variant().IsNil());
    EXPECT_EQ(Variant(true).VarType(), Variant::Type::Boolean);
    EXPECT_EQ(Variant(7).VarType(), Variant::Type::Int32);
    // 1 << 40 does not fit in Int32, so it is held as Int64; a std::size_t is held as Int64 even
    // when it is small, as 3 is here.
    EXPECT_EQ(Variant(Int64(1) << 40).VarType(), Variant::Type::Int64);
    EXPECT_EQ(Variant(std::size_t(3)).VarType(), Variant::Type::Int64);
    EXPECT_EQ(Variant(2.5).VarType(), Variant::Type::Double);
    EXPECT_EQ(Variant("text").VarType(), Variant::Type::String);
    EXPECT_EQ(Variant(Bytes("\0\1", 2)).VarType(), Variant::Type::Bytes);

    // 2.9 becomes 2 with the fraction dropped; text that reads as a number converts, and a
    // Boolean's text is True.
    EXPECT_EQ(Variant(2.9).IntegerValue(), 2);
    EXPECT_DOUBLE_EQ(Variant(3).DoubleValue(), 3.0);
    EXPECT_EQ(Variant(42).StringValue(), "42");
    EXPECT_EQ(Variant(true).StringValue(), "True");
    EXPECT_EQ(Variant("12").IntegerValue(), 12);
    EXPECT_EQ(Variant(Bytes("\0\1", 2)).BytesValue(), Bytes("\0\1", 2));
    // Nil gives each kind's empty value.
    EXPECT_EQ(Variant().StringValue(), "");
    EXPECT_EQ(Variant().IntegerValue(), 0);
    EXPECT_EQ(Variant().ObjectValue<Shape>(), nullptr);
}

TEST(Variant, WrongKindRaisesTypeMismatch) {
    const Variant object(New<Square>());
    // An object has no text or number form, and asking for an object as a class it does not derive
    // from also raises rather than giving nil.
    EXPECT_THROW(object.StringValue(), TypeMismatchException);
    EXPECT_THROW(object.IntegerValue(), TypeMismatchException);
    EXPECT_THROW(Variant("text").ObjectValue<Shape>(), TypeMismatchException);
    EXPECT_THROW(Variant(Bytes("x")).DoubleValue(), TypeMismatchException);
    EXPECT_THROW(object.ObjectValue<Unrelated>(), TypeMismatchException);
}

TEST(Variant, ObjectsComeBackAsTheirClassOrABaseAndCompareByIdentity) {
    auto sq = New<Square>();
    const Variant v(sq);
    EXPECT_EQ(v.ObjectValue<Square>(), sq);
    const Ref<Shape> asShape = v.ObjectValue<Shape>();
    ASSERT_TRUE(asShape);
    EXPECT_EQ(asShape->sides, 4);
    // Equal use counts show that the Shape reference shares ownership of the same Square.
    EXPECT_EQ(asShape.use_count(), sq.use_count()); // shares ownership
    EXPECT_TRUE(Variant(Ref<Shape>(sq)) == v);      // same object, stored as its base
    EXPECT_FALSE(Variant(New<Square>()) == v);
    // Numbers compare by value across Int32 and Double, and text ignores case, but a text never
    // equals a number, even one it reads as.
    EXPECT_TRUE(Variant(1) == Variant(1.0));
    EXPECT_TRUE(Variant("Song") == Variant("SONG"));
    EXPECT_FALSE(Variant("1") == Variant(1));
}

TEST(Dictionary, TextKeysIgnoreCaseAndKeepInsertionOrder) {
    Dictionary d;
    d.Value("song", "a");
    d.Value("Artist", "b");
    d.Value("album", "c");
    d.Value("SONG", "d"); // the same key: value replaced in place, first spelling kept
    ASSERT_EQ(d.Count(), 3);
    EXPECT_EQ(d.Key(0).StringValue(), "song");
    EXPECT_EQ(d.Key(1).StringValue(), "Artist");
    EXPECT_EQ(d.Key(2).StringValue(), "album");
    EXPECT_EQ(d.Value("Song").StringValue(), "d");
    EXPECT_TRUE(d.HasKey("ARTIST"));
    EXPECT_FALSE(d.HasKey("genre"));
    // Lookup gives the fallback for a missing key rather than raising.
    EXPECT_EQ(d.Lookup("genre", "none").StringValue(), "none");
    EXPECT_EQ(d.Lookup("ALBUM", "none").StringValue(), "c");

    // Removing shifts the later keys down one place, so album moves from index 2 to index 1.
    d.Remove("artist");
    ASSERT_EQ(d.Count(), 2);
    EXPECT_EQ(d.Key(1).StringValue(), "album");
    EXPECT_EQ(d.Value("album").StringValue(), "c"); // index still right after removal
    d.Value("genre", 1);
    EXPECT_EQ(d.Key(2).StringValue(), "genre");
    EXPECT_EQ(d.Keys().size(), 3u);
    EXPECT_EQ(d.Values()[0].StringValue(), "d");
}

TEST(Dictionary, NonTextKeysAndMissingKeys) {
    Dictionary d;
    auto a = New<Square>(), b = New<Square>();
    d.Value(a, "first");
    d.Value(b, "second");
    // 1 and "1" are two separate keys, because a number never matches a text.
    d.Value(1, "one");
    d.Value("1", "text one");
    EXPECT_EQ(d.Count(), 4);
    EXPECT_EQ(d.Value(a).StringValue(), "first");
    // Object keys match by identity, whatever class the reference is held as; 1.0 finds the Int32
    // key 1.
    EXPECT_EQ(d.Value(Ref<Shape>(b)).StringValue(), "second");
    EXPECT_EQ(d.Value(1.0).StringValue(), "one");
    EXPECT_EQ(d.Value("1").StringValue(), "text one");
    EXPECT_EQ(d.Key(0).ObjectValue<Square>(), a);

    // A missing key raises on both Value and Remove, and Key accepts only 0 to Count() - 1.
    EXPECT_THROW(d.Value("absent"), KeyNotFoundException);
    EXPECT_THROW(d.Remove("absent"), KeyNotFoundException);
    EXPECT_THROW(d.Key(4), OutOfBoundsException);
    EXPECT_THROW(d.Key(-1), OutOfBoundsException);
    d.Clear();
    EXPECT_EQ(d.Count(), 0);
    EXPECT_FALSE(d.HasKey(a));
}

// Pairs of keys that are one key, and pairs that are not, each tried in a dictionary
// searched one by one and in one past kSmall, which looks keys up by hash.
TEST(Dictionary, KeysMatchTheSameWayWhetherSmallOrIndexed) {
    // added is the key stored, asked is the one looked up, and same says whether the dictionary
    // must treat them as one key.
    struct Pair {
        const char* name;
        Variant added, asked;
        bool same;
    };
    auto object = New<Square>();
    const Pair pairs[] = {
        {"ASCII case", "Track Length", "TRACK length", true},
        {"ASCII differs", "Title", "Titel", false},
        {"accented capital", "Café Ölund", "CAFÉ ölund", true},
        {"accent is not its base letter", "Cafe", "Café", false},
        {"Kelvin sign folds to k", "\u212Aelvin", "kelvin", true},
        {"ASCII text asked by a folded sign", "kelvin", "\u212AELVIN", true},
        {"long texts (not held in place)", "Playlist Item 123456789 of the Library",
         "playlist item 123456789 OF THE LIBRARY", true},
        {"prefix only", "Artist", "Artists", false},
        {"Int32 and Int64", 7, Int64(7), true},
        {"whole double", 7, 7.0, true},
        {"fraction", 7.5, 7.5, true},
        {"fraction is not the whole", 7, 7.5, false},
        {"number is not its text", 7, "7", false},
        {"Boolean is not a number", true, 1, false},
        {"bytes keep case", Bytes("ab"), Bytes("AB"), false},
        {"bytes are not text", Bytes("ab"), "ab", false},
        {"same object", object, Ref<Shape>(object), true},
        {"another object", object, New<Square>(), false},
        {"nil", Variant(), Variant(), true},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        for (const std::size_t others : {std::size_t(0), Dictionary::kSmall + 5}) {
            Dictionary d;
            // Filler keys are texts that match none of the pairs, so they only set the
            // dictionary's size.
            for (std::size_t i = 0; i < others; ++i)
                d.Value("filler " + std::to_string(i), -1);
            d.Value(p.added, "value");
            EXPECT_EQ(d.HasKey(p.asked), p.same);
            EXPECT_EQ(d.Lookup(p.asked, "none").StringValue(), p.same ? "value" : "none");
            d.Value(p.asked, "again"); // replaces in place or adds after
            // With no filler and a pair that is the same key, Count is 0 + 1; a different pair
            // adds a second key, giving 2.
            EXPECT_EQ(static_cast<std::size_t>(d.Count()), others + (p.same ? 1 : 2));
            // For one key, the value set through asked has replaced it; otherwise added still
            // holds its own value.
            EXPECT_EQ(d.Value(p.added).StringValue(), p.same ? "again" : "value");
        }
    }
}

TEST(Dictionary, GrowingPastTheSmallSizeKeepsOrderValuesAndFirstSpelling) {
    Dictionary d;
    // n is forty times kSmall, far past the size at which the index is built.
    const int n = static_cast<int>(Dictionary::kSmall) * 40;
    for (int i = 0; i < n; ++i)
        d.Value("Key " + std::to_string(i), i);
    // Set again under another spelling, before and after the index was built.
    d.Value("KEY 0", "first");
    d.Value("key " + std::to_string(n - 1), "last");
    ASSERT_EQ(d.Count(), n);
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(d.Key(i).StringValue(), "Key " + std::to_string(i));
        // Keys 0 and n - 1 now hold text, so only the others are checked as numbers.
        if (i != 0 && i != n - 1) {
            ASSERT_EQ(d.Value("kEy " + std::to_string(i)).IntegerValue(), i);
        }
    }
    EXPECT_EQ(d.Value("key 0").StringValue(), "first");
    EXPECT_EQ(d.Value("Key " + std::to_string(n - 1)).StringValue(), "last");
    EXPECT_FALSE(d.HasKey("Key " + std::to_string(n)));

    // A copy has its own index.
    Dictionary copy = d;
    // Removing from the copy leaves the original alone, and the copy's later keys, shifted down,
    // are still found.
    copy.Remove("key 5");
    EXPECT_TRUE(d.HasKey("Key 5"));
    EXPECT_FALSE(copy.HasKey("Key 5"));
    EXPECT_EQ(copy.Value("Key 6").IntegerValue(), 6);

    d.Clear();
    EXPECT_EQ(d.Count(), 0);
    EXPECT_FALSE(d.HasKey("Key 1"));
    d.Value("again", 1);
    EXPECT_EQ(d.Key(0).StringValue(), "again");
}

// Adds, replacements and removals in a long pseudo-random run, the dictionary crossing
// kSmall both ways, checked at every step against a plain list searched with
// Variant::Equals.
TEST(Dictionary, AgreesWithAPlainListThroughAddsAndRemovals) {
    // 84 keys in all: 40 texts and 40 numbers, every third of them a Double, then an accented
    // text, the Kelvin sign, an object and bytes.
    std::vector<Variant> pool;
    for (int i = 0; i < 40; ++i) {
        pool.emplace_back("Name " + std::to_string(i));
        pool.emplace_back(i % 3 == 0 ? Variant(double(i)) : Variant(i));
    }
    pool.emplace_back("Ölund");
    pool.emplace_back("\u212A");
    pool.emplace_back(New<Square>());
    pool.emplace_back(Bytes("\0\1", 2));
    // Other spellings of keys in the pool: the same keys.
    auto spelling = [](const Variant& key, unsigned r) -> Variant {
        if (key.VarType() == Variant::Type::String) {
            String s = key.StringValue();
            if (s == "Ölund")
                return r % 2 ? "öLUND" : s;
            if (s == "\u212A")
                return r % 2 ? "k" : "K";
            // Only the bytes a to z change, so the bytes of other characters pass through
            // untouched.
            for (char& c : s)
                if (r % 2 && c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - 32);
            return s;
        }
        if (key.VarType() == Variant::Type::Int32 && r % 2)
            return double(key.IntegerValue());
        return key;
    };

    Dictionary d;
    std::vector<std::pair<Variant, int>> model;
    // The model's own search is a plain scan with Variant::Equals, the reference that the
    // dictionary's lookups must agree with.
    auto find = [&](const Variant& key) {
        for (std::size_t i = 0; i < model.size(); ++i)
            if (model[i].first.Equals(key))
                return static_cast<int>(i);
        return -1;
    };
    unsigned state = 12345;
    // A linear congruential generator with a fixed seed, so every run takes the same steps; it
    // returns bits 8 to 31 of the state.
    auto next = [&] { return state = state * 1103515245u + 12345u, (state >> 8) & 0xFFFFFF; };
    for (int step = 0; step < 6000; ++step) {
        const Variant& base = pool[next() % pool.size()];
        const Variant key = spelling(base, next());
        const int at = find(key);
        // Mostly adds early on, mostly removals later, so the size goes up and down.
        const bool remove = next() % 100 < (step % 2000 < 1000 ? 25u : 75u);
        if (remove) {
            if (at < 0) {
                EXPECT_THROW(d.Remove(key), KeyNotFoundException);
            } else {
                d.Remove(key);
                model.erase(model.begin() + at);
            }
        } else {
            d.Value(key, step);
            // A replaced key keeps its place in the model, matching the dictionary's replacement
            // in place.
            if (at < 0)
                model.emplace_back(key, step);
            else
                model[static_cast<std::size_t>(at)].second = step;
        }
        ASSERT_EQ(d.Count(), static_cast<Int32>(model.size())) << "step " << step;
        for (std::size_t i = 0; i < model.size(); ++i) {
            // The key as first added, in its first spelling and kind.
            const Variant kept = d.Key(static_cast<Int32>(i));
            // The kept key keeps its first kind: an Int32 key later set through its Double
            // spelling is still an Int32.
            ASSERT_EQ(kept.VarType(), model[i].first.VarType()) << "step " << step;
            ASSERT_TRUE(kept.VarType() == Variant::Type::String
                            ? kept.StringValue() == model[i].first.StringValue()
                            : kept.Equals(model[i].first))
                << "step " << step;
            // Using step as r switches between spellings from one step to the next.
            ASSERT_EQ(d.Lookup(spelling(model[i].first, step), -1).IntegerValue(), model[i].second)
                << "step " << step;
        }
    }
}

// Items count from 1 and a text key matches ignoring case; a missing key gives nil from Item and
// is ignored by Remove, while a bad index raises.
TEST(Collection, OneBasedItemsWithOptionalKeys) {
    Collection c;
    c.Add("a");
    c.Add("b", "Second");
    c.Add(3, "third");
    ASSERT_EQ(c.Count(), 3);
    EXPECT_EQ(c.Item(1).StringValue(), "a");
    EXPECT_EQ(c.Item("SECOND").StringValue(), "b");
    EXPECT_TRUE(c.Item("missing").IsNil());
    EXPECT_THROW(c.Item(0), OutOfBoundsException);
    EXPECT_THROW(c.Item(4), OutOfBoundsException);
    c.Remove(1);
    EXPECT_EQ(c.Item(1).StringValue(), "b");
    c.Remove("THIRD");
    c.Remove("missing");
    EXPECT_EQ(c.Count(), 1);
    EXPECT_THROW(c.Remove(2), OutOfBoundsException);
}

} // namespace
