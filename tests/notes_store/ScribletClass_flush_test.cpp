// A mirror of the notes tree (ScribletClass::CopyTo) onto a player: its copies skip
// their own flush to the disk and the destination's file system is flushed once, after
// the last copy; the mirror fails when that flush fails. A note copied on its own
// still flushes its file.
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "notes_store/ScribletClass.h"
#include "notes_store/iPodTypes.h"
#include "rbframework/FolderItem.h"
#include "support/FlushRecorder.h"
#include "support/TempFolder.h"

namespace {

using testsupport::ReadFile;

class MirrorFlushTest : public testsupport::TempFolderTest {
protected:
    void SetUp() override {
        iPodTypes::Initialize();
        temp.WriteFile("Notes/a.txt", "a");
        temp.WriteFile("Notes/Preferences", "prefs");
        temp.WriteFile("Notes/Sub/b.txt", "b");
        temp.WriteFile("Notes/Sub/Deeper/c.txt", "c");
        temp.MakeFolder("Out");
        root = rb::New<ScribletClass>(temp.ItemOf("Notes"), nullptr);
    }

    testsupport::FlushRecorder flushes;
    rb::Ref<ScribletClass> root;
};

TEST_F(MirrorFlushTest, TheMirrorFlushesTheDestinationOnceAfterTheLastCopy) {
    ASSERT_TRUE(root->CopyTo(temp.ItemOf("Out")));
    EXPECT_EQ(flushes.Take(), std::vector<std::string>{"volume " + temp.PathOf("Out")})
        << "no flush per file, one for the whole tree";
    EXPECT_EQ(ReadFile(temp.PathOf("Out/Sub/Deeper/c.txt")), "c");

    const auto note = root->ItemByFileName("a.txt");
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->CopyTo(temp.ItemOf("single.txt")));
    EXPECT_EQ(flushes.Take(), std::vector<std::string>{"file " + temp.PathOf("single.txt")});
}

TEST_F(MirrorFlushTest, AMirrorWhoseFlushFailsFails) {
    flushes.volumeError = EIO;
    EXPECT_FALSE(root->CopyTo(temp.ItemOf("Out")));
    EXPECT_EQ(flushes.Take(), std::vector<std::string>{"volume " + temp.PathOf("Out")});
    EXPECT_EQ(ReadFile(temp.PathOf("Out/Sub/b.txt")), "b") << "what was copied stays";
}

} // namespace
