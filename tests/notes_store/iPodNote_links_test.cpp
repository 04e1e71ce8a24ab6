// The links a note read makes: they share one piece of memory with the text their
// values are ranges of, which stays as long as any of them is held, by the note or by
// anyone else; a value set or copied is a text of its own.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "notes_store/iPodLink.h"
#include "notes_store/iPodNote.h"

namespace {

constexpr std::size_t kLinks = 100;

std::string NoteText() {
    std::string text;
    for (std::size_t i = 0; i < kLinks; ++i)
        text += "<A HREF=\"/n" + std::to_string(i) + ".txt\">v" + std::to_string(i) + "</A> ";
    return text;
}

// Whether two Refs share one ownership.
bool SameOwner(const rb::Ref<iPodLink>& a, const rb::Ref<iPodLink>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

TEST(NoteLinks, LinksOfOneReadOutliveTheReadAndTheNote) {
    const std::string text = NoteText();
    auto note = rb::New<iPodNote>(nullptr, nullptr);
    note->StripTags(text);
    ASSERT_EQ(note->Links.size(), kLinks);
    EXPECT_TRUE(SameOwner(note->Links.front(), note->Links.back()));
    const std::weak_ptr<iPodLink> firstRead = note->Links.front();

    // A link held past the next read (the editor's current link) keeps its read.
    rb::Ref<iPodLink> old = note->Links[7];
    const std::string plain = note->StripTags(text);
    EXPECT_NE(note->Links[7], old);
    EXPECT_FALSE(SameOwner(note->Links[7], old));
    EXPECT_FALSE(firstRead.expired());
    EXPECT_EQ(old->Value, "v7");
    EXPECT_EQ(old->Link, "HREF=\"/n7.txt\"");
    EXPECT_EQ(plain.substr(static_cast<std::size_t>(old->Start), 2), "v7");
    EXPECT_EQ(old->OwnerNote(), note);

    rb::Ref<iPodLink> last = note->Links.back();
    const std::weak_ptr<iPodLink> secondRead = last;
    note.reset();
    EXPECT_FALSE(secondRead.expired());
    EXPECT_EQ(last->OwnerNote(), nullptr) << "the note is gone";
    EXPECT_EQ(last->Value, "v" + std::to_string(kLinks - 1));
    EXPECT_EQ(last->Tag, "A");
    EXPECT_TRUE(last->ParseLink());
    EXPECT_EQ(last->FileName(), "n" + std::to_string(kLinks - 1) + ".txt");

    // Each read goes with the last of its links.
    last.reset();
    EXPECT_TRUE(secondRead.expired());
    old.reset();
    EXPECT_TRUE(firstRead.expired());
}

TEST(NoteLinks, AValueSetOrCopiedIsItsOwn) {
    auto note = rb::New<iPodNote>(nullptr, nullptr);
    note->StripTags("<A>x<B>yz</B></A>");
    ASSERT_EQ(note->Links.size(), 2u);
    rb::Ref<iPodLink> outer = note->Links[0];
    rb::Ref<iPodLink> inner = note->Links[1];
    EXPECT_EQ(outer->Value, "xyz");
    EXPECT_EQ(inner->Value, "yz");

    inner->Value = "changed";
    EXPECT_EQ(inner->Value, "changed");
    EXPECT_EQ(outer->Value, "xyz") << "the other links keep their text";

    const LinkValue copied = outer->Value;
    const rb::String asString = outer->Value;
    note.reset();
    outer.reset();
    inner.reset(); // the read is gone
    EXPECT_EQ(copied, "xyz");
    EXPECT_EQ(asString, "xyz");
}

} // namespace
