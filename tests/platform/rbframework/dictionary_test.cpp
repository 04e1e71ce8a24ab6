/*
 * Checks the framework's value and container types through their public calls only. Variant is
 * tested as a tagged value that converts between numeric, text and byte kinds, and that raises
 * TypeMismatchException when asked for a kind it cannot give. Dictionary is tested as an
 * insertion-ordered map whose text keys match without regard to case. Collection is tested as a
 * one-based list with optional case-insensitive keys. Each test builds its own objects, so no
 * state passes between tests.
 */
#include <gtest/gtest.h>

#include "rbframework/Collection.h"
#include "rbframework/Dictionary.h"
#include "rbframework/Exceptions.h"
#include "rbframework/Variant.h"

namespace {

using namespace rb;

// The virtual destructor makes Shape polymorphic, and sides lets a test confirm that a pointer
// retrieved as the base still reaches the Square's data.
struct Shape {
    virtual ~Shape() = default;
    int sides = 0;
};
struct Square : Shape {
    Square() { sides = 4; }
};
// Unrelated shares no base with Square, so asking a Square-holding Variant for it must fail.
struct Unrelated {};

TEST(Variant, HoldsEachKindAndConvertsNumbers) {
    EXPECT_TRUE(Variant().IsNil());
    EXPECT_EQ(Variant(true).VarType(), Variant::Type::Boolean);
    EXPECT_EQ(Variant(7).VarType(), Variant::Type::Int32);
    EXPECT_EQ(Variant(Int64(1) << 40).VarType(), Variant::Type::Int64);
    // A size_t becomes Int64 even for a small value like 3, while a plain int 7 stays Int32.
    EXPECT_EQ(Variant(std::size_t(3)).VarType(), Variant::Type::Int64);
    EXPECT_EQ(Variant(2.5).VarType(), Variant::Type::Double);
    EXPECT_EQ(Variant("text").VarType(), Variant::Type::String);
    EXPECT_EQ(Variant(Bytes("\0\1", 2)).VarType(), Variant::Type::Bytes);

    // The fraction is dropped, so 2.9 gives 2, not 3.
    EXPECT_EQ(Variant(2.9).IntegerValue(), 2);
    EXPECT_DOUBLE_EQ(Variant(3).DoubleValue(), 3.0);
    EXPECT_EQ(Variant(42).StringValue(), "42");
    // Booleans render as the capitalised word "True".
    EXPECT_EQ(Variant(true).StringValue(), "True");
    // Text that reads as a number converts to it, so "12" gives 12.
    EXPECT_EQ(Variant("12").IntegerValue(), 12);
    EXPECT_EQ(Variant(Bytes("\0\1", 2)).BytesValue(), Bytes("\0\1", 2));
    // Nil gives each kind's empty value.
    EXPECT_EQ(Variant().StringValue(), "");
    EXPECT_EQ(Variant().IntegerValue(), 0);
    // Asking nil for an object gives a null reference rather than throwing.
    EXPECT_EQ(Variant().ObjectValue<Shape>(), nullptr);
}

TEST(Variant, WrongKindRaisesTypeMismatch) {
    // The Variant holds an object, so every non-object accessor on it throws.
    const Variant object(New<Square>());
    EXPECT_THROW(object.StringValue(), TypeMismatchException);
    EXPECT_THROW(object.IntegerValue(), TypeMismatchException);
    EXPECT_THROW(Variant("text").ObjectValue<Shape>(), TypeMismatchException);
    EXPECT_THROW(Variant(Bytes("x")).DoubleValue(), TypeMismatchException);
    // Even the object accessor throws when the requested class is neither the held class nor one
    // of its bases.
    EXPECT_THROW(object.ObjectValue<Unrelated>(), TypeMismatchException);
}

TEST(Variant, ObjectsComeBackAsTheirClassOrABaseAndCompareByIdentity) {
    auto sq = New<Square>();
    const Variant v(sq);
    EXPECT_EQ(v.ObjectValue<Square>(), sq);
    const Ref<Shape> asShape = v.ObjectValue<Shape>();
    ASSERT_TRUE(asShape);
    EXPECT_EQ(asShape->sides, 4);
    EXPECT_EQ(asShape.use_count(), sq.use_count()); // shares ownership
    EXPECT_TRUE(Variant(Ref<Shape>(sq)) == v);      // same object, stored as its base
    EXPECT_FALSE(Variant(New<Square>()) == v);
    // Numbers compare by value across Int32 and Double, and text compares without case. Text never
    // equals a number, even when it reads as one.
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
    // Any spelling of the key finds the value that replaced the first one.
    EXPECT_EQ(d.Value("Song").StringValue(), "d");
    EXPECT_TRUE(d.HasKey("ARTIST"));
    EXPECT_FALSE(d.HasKey("genre"));
    EXPECT_EQ(d.Lookup("genre", "none").StringValue(), "none");
    EXPECT_EQ(d.Lookup("ALBUM", "none").StringValue(), "c");

    // Removal also ignores case, and every later key shifts down one index.
    d.Remove("artist");
    ASSERT_EQ(d.Count(), 2);
    EXPECT_EQ(d.Key(1).StringValue(), "album");
    EXPECT_EQ(d.Value("album").StringValue(), "c"); // index still right after removal
    // A new key is appended after the existing ones.
    d.Value("genre", 1);
    EXPECT_EQ(d.Key(2).StringValue(), "genre");
    EXPECT_EQ(d.Keys().size(), 3u);
    // Values follows key order, so index 0 holds "song" with its replacement value "d".
    EXPECT_EQ(d.Values()[0].StringValue(), "d");
}

TEST(Dictionary, NonTextKeysAndMissingKeys) {
    Dictionary d;
    auto a = New<Square>(), b = New<Square>();
    d.Value(a, "first");
    d.Value(b, "second");
    // The number 1 and the text "1" are separate keys because they never compare equal, which is
    // why Count is 4.
    d.Value(1, "one");
    d.Value("1", "text one");
    EXPECT_EQ(d.Count(), 4);
    EXPECT_EQ(d.Value(a).StringValue(), "first");
    // Object keys match by identity, so the same Square looked up through a base reference still
    // finds its value.
    EXPECT_EQ(d.Value(Ref<Shape>(b)).StringValue(), "second");
    // The key 1.0 finds the Int32 key 1 because the two compare equal.
    EXPECT_EQ(d.Value(1.0).StringValue(), "one");
    EXPECT_EQ(d.Value("1").StringValue(), "text one");
    EXPECT_EQ(d.Key(0).ObjectValue<Square>(), a);

    // Value on a missing key throws, where Lookup hands back its default instead.
    EXPECT_THROW(d.Value("absent"), KeyNotFoundException);
    EXPECT_THROW(d.Remove("absent"), KeyNotFoundException);
    EXPECT_THROW(d.Key(4), OutOfBoundsException);
    // A negative index is out of bounds just as an index equal to Count is.
    EXPECT_THROW(d.Key(-1), OutOfBoundsException);
    d.Clear();
    EXPECT_EQ(d.Count(), 0);
    EXPECT_FALSE(d.HasKey(a));
}

TEST(Collection, OneBasedItemsWithOptionalKeys) {
    Collection c;
    c.Add("a");
    c.Add("b", "Second");
    c.Add(3, "third");
    ASSERT_EQ(c.Count(), 3);
    EXPECT_EQ(c.Item(1).StringValue(), "a");
    EXPECT_EQ(c.Item("SECOND").StringValue(), "b");
    // A missing text key gives nil rather than throwing.
    EXPECT_TRUE(c.Item("missing").IsNil());
    EXPECT_THROW(c.Item(0), OutOfBoundsException);
    EXPECT_THROW(c.Item(4), OutOfBoundsException);
    // Removing item 1 shifts every later item down, so "b" becomes item 1.
    c.Remove(1);
    EXPECT_EQ(c.Item(1).StringValue(), "b");
    c.Remove("THIRD");
    // Removing a missing key is silent, but removing an index past Count throws.
    c.Remove("missing");
    EXPECT_EQ(c.Count(), 1);
    EXPECT_THROW(c.Remove(2), OutOfBoundsException);
}

} // namespace
