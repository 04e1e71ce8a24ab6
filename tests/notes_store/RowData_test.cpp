// The payloads that list rows carry for the items of the notes tree.
#include <filesystem>

#include <gtest/gtest.h>

#include "notes_store/ScribletClass.h"
#include "notes_store/iPodTypes.h"
#include "notes_store/myRowData.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Variant.h"
#include "support/TempFolder.h"

namespace {

class RowPayload : public testsupport::TempFolderTest {
protected:
    void SetUp() override { iPodTypes::Initialize(); }
};

TEST_F(RowPayload, StartsEmptyAndComesBackFromARowTag) {
    auto payload = rb::New<myRowData>();
    EXPECT_EQ(payload->Indent, 0);
    EXPECT_EQ(payload->iPodNote, nullptr);

    payload->Indent = 2;
    const rb::Variant tag(payload); // a row's tag
    EXPECT_EQ(tag.ObjectValue<myRowData>(), payload);
    EXPECT_EQ(tag.ObjectValue<RowData>()->Indent, 2);
}

TEST_F(RowPayload, KeepsItsItemAliveAfterTheScanAndTheFileAreGone) {
    temp.WriteFile("Notes/Sub/n.txt", "<TITLE>Kept</TITLE>");
    auto root = rb::New<ScribletClass>(temp.ItemOf("Notes"), nullptr);
    auto sub = std::dynamic_pointer_cast<ScribletClass>(root->Item(0));

    // Rows as a list adds them: the children of a folder row one level deeper.
    auto folderRow = rb::New<myRowData>();
    folderRow->iPodNote = sub;
    auto noteRow = rb::New<myRowData>();
    noteRow->Indent = folderRow->Indent + 1;
    noteRow->iPodNote = sub->Item(0);
    const rb::WeakRef<ScribletInterface> watched = noteRow->iPodNote;

    root->RefreshNotesArray();
    sub->RefreshNotesArray(); // the scans that made the items are replaced
    std::filesystem::remove_all(temp.PathOf("Notes/Sub"));
    sub.reset();

    ASSERT_FALSE(watched.expired());
    EXPECT_EQ(noteRow->Indent, 1);
    EXPECT_FALSE(noteRow->iPodNote->Valid());
    EXPECT_EQ(noteRow->iPodNote->ParentPod(), folderRow->iPodNote) << "the parent row's item";
    EXPECT_EQ(noteRow->iPodNote->RootPod(), root);

    noteRow.reset();
    EXPECT_TRUE(watched.expired()) << "only the row held the item";
}

} // namespace
