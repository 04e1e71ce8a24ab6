// The links a note read makes: many of them share one block of memory, which stays as
// long as any of them is held, by the note or by anyone else.
#include <string>

#include <gtest/gtest.h>

#include "notes_store/iPodLink.h"
#include "notes_store/iPodNote.h"
#include "rbframework/Batch.h"

namespace {

// Enough links for the read to make them in one block.
const std::size_t kMany = rb::batch::kBlockMinimum / sizeof(iPodLink) + 1;

std::string NoteText() {
    std::string text;
    for (std::size_t i = 0; i < kMany; ++i)
        text += "<A HREF=\"/n" + std::to_string(i) + ".txt\">v" + std::to_string(i) + "</A> ";
    return text;
}

TEST(NoteLinks, LinksOfOneReadOutliveTheReadAndTheNote) {
    const std::size_t before = rb::batch::LiveBlocks();
    const std::string text = NoteText();
    auto note = rb::New<iPodNote>(nullptr, nullptr);
    note->StripTags(text);
    ASSERT_EQ(note->Links.size(), kMany);
    EXPECT_EQ(rb::batch::LiveBlocks(), before + 1);

    // A link held past the next read (the editor's current link) keeps its read's block.
    rb::Ref<iPodLink> old = note->Links[7];
    const std::string plain = note->StripTags(text);
    EXPECT_NE(note->Links[7], old);
    EXPECT_EQ(rb::batch::LiveBlocks(), before + 2);
    EXPECT_EQ(old->Value, "v7");
    EXPECT_EQ(old->Link, "HREF=\"/n7.txt\"");
    EXPECT_EQ(plain.substr(static_cast<std::size_t>(old->Start), 2), "v7");
    EXPECT_EQ(old->OwnerNote(), note);

    rb::Ref<iPodLink> last = note->Links.back();
    note.reset();
    EXPECT_EQ(rb::batch::LiveBlocks(), before + 2);
    EXPECT_EQ(last->OwnerNote(), nullptr) << "the note is gone";
    EXPECT_EQ(last->Value, "v" + std::to_string(kMany - 1));
    EXPECT_EQ(last->Tag, "A");
    EXPECT_TRUE(last->ParseLink());
    EXPECT_EQ(last->FileName, "n" + std::to_string(kMany - 1) + ".txt");

    // Each block goes with the last link of its read.
    last.reset();
    EXPECT_EQ(rb::batch::LiveBlocks(), before + 1);
    old.reset();
    EXPECT_EQ(rb::batch::LiveBlocks(), before);
}

} // namespace
