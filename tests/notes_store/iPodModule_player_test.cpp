// scriblet-test: own process (it forks: a child of a process whose Qt threads run may hang)
// Finding players among the mounted volumes, and the places of their notes folder and
// music database.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "notes_store/iPodModule.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Volumes.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace {

using testsupport::TempFolder;

std::vector<std::string> PathsOf(const std::vector<rb::Ref<rb::FolderItem>>& items) {
    std::vector<std::string> paths;
    for (const auto& item : items)
        paths.push_back(item->AbsolutePath());
    return paths;
}

void MakePlayer(const TempFolder& root) {
    root.WriteFile("iPod_Control/Device/SysInfo", "ModelNumStr: xA123\n");
    root.MakeFolder("Notes");
}

// The machine's own mounts are replaced by a table holding only the root file system,
// so only the folders a test adds are candidates.
class PlayerDetection : public ::testing::Test {
protected:
    void SetUp() override {
        mountInfo_ =
            temp_.WriteFile("mountinfo", "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n");
        rb::testhooks::SetMountInfoPath(mountInfo_);
    }
    void TearDown() override {
        rb::testhooks::ClearExtraVolumes();
        rb::testhooks::SetMountInfoPath("");
    }
    // A new folder, listed as a volume root.
    std::unique_ptr<TempFolder> AddVolume() {
        auto volume = std::make_unique<TempFolder>();
        rb::testhooks::AddVolumeRoot(volume->Path());
        return volume;
    }

    TempFolder temp_;
    std::string mountInfo_;
};

TEST_F(PlayerDetection, AVolumeIsAPlayerOnlyWithTheWholeLayout) {
    struct Case {
        const char* name;
        std::vector<const char*> files;
        std::vector<const char*> folders;
        bool player;
    };
    const Case cases[] = {
        {"whole layout", {"iPod_Control/Device/SysInfo"}, {"Notes"}, true},
        // Only existence counts, not whether an entry is a file or a folder.
        {"SysInfo a folder, Notes a file", {"Notes"}, {"iPod_Control/Device/SysInfo"}, true},
        {"no Notes", {"iPod_Control/Device/SysInfo"}, {}, false},
        {"Notes but no SysInfo", {}, {"Notes", "iPod_Control/Device"}, false},
        {"Notes but no Device", {}, {"Notes", "iPod_Control/iTunes"}, false},
        {"Notes but no iPod_Control", {"SysInfo"}, {"Notes"}, false},
        {"empty volume", {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto volume = AddVolume();
        for (const char* f : c.files)
            volume->WriteFile(f, "x");
        for (const char* d : c.folders)
            volume->MakeFolder(d);
        EXPECT_EQ(iPodModule::isiPod(volume->Item()), c.player);
        const auto found = PathsOf(iPodModule::ScanForPod());
        EXPECT_EQ(std::count(found.begin(), found.end(), volume->Path()), c.player ? 1 : 0);
        rb::testhooks::ClearExtraVolumes();
    }
}

TEST_F(PlayerDetection, AFolderWithTheLayoutDeeperDownIsNoPlayer) {
    auto volume = AddVolume();
    volume->WriteFile("Backup/iPod_Control/Device/SysInfo", "x");
    volume->MakeFolder("Backup/Notes");
    EXPECT_FALSE(iPodModule::isiPod(volume->ItemOf("Backup")));
    EXPECT_TRUE(iPodModule::ScanForPod().empty());
}

TEST_F(PlayerDetection, PlayersComeInTheVolumeOrder) {
    auto second = AddVolume();
    auto notAPlayer = AddVolume();
    auto first = AddVolume();
    MakePlayer(*second);
    MakePlayer(*first);
    notAPlayer->MakeFolder("Notes");
    EXPECT_EQ(PathsOf(iPodModule::ScanForPod()),
              (std::vector<std::string>{second->Path(), first->Path()}));
}

TEST_F(PlayerDetection, NoPlayerMountedGivesNone) {
    auto plain = AddVolume();
    plain->MakeFolder("Music");
    EXPECT_TRUE(iPodModule::ScanForPod().empty());
}

TEST_F(PlayerDetection, NotesFolderAndDatabaseOfAPlayer) {
    auto volume = AddVolume();
    MakePlayer(*volume);
    const rb::Ref<rb::FolderItem> root = volume->Item();
    EXPECT_EQ(iPodModule::ScribletFolder(root)->AbsolutePath(), volume->PathOf("Notes"));
    // Named whether or not it exists; nothing is created.
    const rb::Ref<rb::FolderItem> db = iPodModule::iPodDBFile(root);
    EXPECT_EQ(db->AbsolutePath(), volume->PathOf("iPod_Control/iTunes/iTunesDB"));
    EXPECT_FALSE(db->Exists());
    EXPECT_FALSE(testsupport::PathExists(volume->PathOf("iPod_Control/iTunes")));
}

TEST(DiskNotesFolder, KeepsItsDatabaseCopyInside) {
    TempFolder temp;
    temp.MakeFolder("Work");
    const rb::Ref<rb::FolderItem> db = iPodModule::iPodDBFile(temp.ItemOf("Work"));
    EXPECT_EQ(db->AbsolutePath(), temp.PathOf("Work/iTunesDB"));
    EXPECT_FALSE(db->Exists());
}

TEST(NilItems, AreTheFrameworksNilObjectFailure) {
    EXPECT_THROW(iPodModule::isiPod(nullptr), rb::NilObjectException);
    EXPECT_THROW(iPodModule::iPodDBFile(nullptr), rb::NilObjectException);
    EXPECT_THROW(iPodModule::ScribletFolder(nullptr), rb::NilObjectException);
}

// A real mount: a tmpfs in a private mount namespace, found through the system's
// mount table like a plugged-in player.
TEST(MountedPlayer, IsFoundAmongTheSystemsVolumes) {
    EXPECT_CHILD_PASSES(testsupport::RunWithPrivateTmpfs([](const std::string& mountPoint) {
        const rb::Ref<rb::FolderItem> root = rb::New<rb::FolderItem>(mountPoint);
        EXPECT_FALSE(iPodModule::isiPod(root)) << "empty volume";
        const auto before = PathsOf(iPodModule::ScanForPod());
        EXPECT_EQ(std::count(before.begin(), before.end(), mountPoint), 0);

        ASSERT_TRUE(root->Child("iPod_Control")->CreateAsFolder());
        ASSERT_TRUE(root->Child("iPod_Control")->Child("Device")->CreateAsFolder());
        ASSERT_TRUE(
            root->Child("iPod_Control")->Child("Device")->Child("SysInfo")->CreateAsFolder());
        ASSERT_TRUE(root->Child("Notes")->CreateAsFolder());

        EXPECT_TRUE(iPodModule::isiPod(root));
        const auto after = PathsOf(iPodModule::ScanForPod());
        EXPECT_EQ(std::count(after.begin(), after.end(), mountPoint), 1);
        // The folder that holds the mount point is no player, and neither is its Notes folder.
        EXPECT_FALSE(iPodModule::isiPod(root->Child("Notes")));
    }));
}

} // namespace
