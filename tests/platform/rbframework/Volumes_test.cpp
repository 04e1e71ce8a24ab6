// scriblet-test: own process (it forks: a child of a process whose Qt threads run may hang)
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "rbframework/FolderItem.h"
#include "rbframework/SpecialFolder.h"
#include "rbframework/Volumes.h"
#include "support/ChildProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "support/TestData.h"

namespace {

using namespace rb;

// Lists each volume's native path in index order, from 0 to VolumeCount - 1.
std::vector<String> VolumePaths() {
    std::vector<String> paths;
    for (Int32 i = 0; i < VolumeCount(); ++i)
        paths.push_back(Volume(i)->NativePath());
    return paths;
}

// Reads the file line by line and drops empty lines, so a trailing newline adds no entry.
std::vector<String> Lines(const std::string& path) {
    std::vector<String> lines;
    std::ifstream in(path);
    for (String line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

class Volumes : public ::testing::Test {
protected:
    // Undoes every hook the tests set, so one test's mount table, label folder or extra roots do
    // not reach the next test.
    void TearDown() override {
        testhooks::SetMountInfoPath({});
        testhooks::SetLabelFolderPath({});
        testhooks::ClearExtraVolumes();
    }
};

// Each case folder holds a mount table and the volumes expected from it, in order.
TEST_F(Volumes, ListedFromTheMountTable) {
    for (const char* name : {"desktop", "container"}) {
        SCOPED_TRACE(name);
        const std::string folder = testsupport::DataPath(std::string("mountinfo/") + name);
        testhooks::SetMountInfoPath(folder + "/mountinfo");
        EXPECT_EQ(VolumePaths(), Lines(folder + "/volumes.txt"));
        // Indexes at VolumeCount or below 0 return nullptr.
        EXPECT_EQ(Volume(VolumeCount()), nullptr);
        EXPECT_EQ(Volume(-1), nullptr);
    }
}

TEST_F(Volumes, TheRootAloneWhenTheTableCannotBeRead) {
    // When the table cannot be read, the root is still listed as the one volume.
    testhooks::SetMountInfoPath("/no/such/mountinfo");
    EXPECT_EQ(VolumePaths(), std::vector<String>{"/"});
}

TEST_F(Volumes, AVolumeIsShownByItsLabelElseByItsFolderName) {
    testsupport::TempFolder labels;
    // The link name uses the \x20 escape, and DisplayName is expected to show it as a plain space.
    ASSERT_EQ(::symlink("/dev/sdb1", labels.PathOf("IPOD\\x20NANO").c_str()), 0);
    ASSERT_EQ(::symlink("../../sdz9", labels.PathOf("ELSEWHERE").c_str()), 0);
    testhooks::SetLabelFolderPath(labels.Path());
    testhooks::SetMountInfoPath(testsupport::DataPath("mountinfo/desktop/mountinfo"));

    const auto pod = New<FolderItem>("/run/media/anna/IPOD");
    EXPECT_EQ(pod->DisplayName(), "IPOD NANO");
    // DisplayName takes the label while Name keeps the mount folder's name, and a volume root has
    // no Parent.
    EXPECT_EQ(pod->Name(), "IPOD");
    EXPECT_EQ(pod->Parent(), nullptr);
    // A mount with no matching label is shown by its folder name.
    EXPECT_EQ(New<FolderItem>("/media/anna/My Disk")->DisplayName(), "My Disk");
    // A folder on a labelled volume is shown by its own name.
    EXPECT_EQ(pod->Child("Notes")->DisplayName(), "Notes");
}

TEST_F(Volumes, TestRootsComeAfterTheMountedVolumes) {
    testsupport::TempFolder fakePlayer;
    testhooks::SetMountInfoPath(testsupport::DataPath("mountinfo/container/mountinfo"));
    // Roots added by the hook come after the table's volumes and have no Parent. Clearing them
    // brings the count back to 2.
    testhooks::AddVolumeRoot(fakePlayer.Path());
    EXPECT_EQ(VolumePaths(), (std::vector<String>{"/", "/data", fakePlayer.Path()}));
    EXPECT_EQ(fakePlayer.Item()->Parent(), nullptr);
    testhooks::ClearExtraVolumes();
    EXPECT_EQ(VolumeCount(), 2);
}

TEST_F(Volumes, AMountedTmpfsIsAVolume) {
    // The check runs in a forked child that has a private tmpfs mounted, and the child's results
    // decide the outcome.
    EXPECT_CHILD_PASSES(testsupport::RunWithPrivateTmpfs([](const std::string& mountPoint) {
        const auto paths = VolumePaths();
        ASSERT_FALSE(paths.empty());
        EXPECT_EQ(paths[0], "/");
        const auto found = std::find(paths.begin(), paths.end(), mountPoint);
        ASSERT_NE(found, paths.end()) << mountPoint;
        const auto volume = Volume(static_cast<Int32>(found - paths.begin()));
        EXPECT_EQ(volume->Parent(), nullptr);
        // Without a label, DisplayName equals Name.
        EXPECT_EQ(volume->DisplayName(), volume->Name());
        // Nothing of the system's own areas is listed.
        for (const auto& path : paths)
            EXPECT_TRUE(path.rfind("/proc", 0) != 0 && path.rfind("/sys", 0) != 0) << path;
    }));
}

// The list follows what is mounted and unmounted, also right after a look at it, and a
// process in a mount namespace of its own sees its own mounts.
TEST_F(Volumes, FollowWhatIsMountedAndUnmounted) {
    // Taken in the parent, before the child makes its own mounts, so it can be compared
    // afterwards.
    const auto before = VolumePaths(); // a look before the child's namespace exists
    ASSERT_FALSE(before.empty());
    EXPECT_CHILD_PASSES(testsupport::RunWithPrivateTmpfs([](const std::string& mountPoint) {
        const auto listed = [](const std::string& path) {
            const auto paths = VolumePaths();
            return std::find(paths.begin(), paths.end(), path) != paths.end();
        };
        ASSERT_TRUE(listed(mountPoint));
        const std::string inner = mountPoint + "/inner";
        ASSERT_EQ(::mkdir(inner.c_str(), 0700), 0);
        // A plain folder inside a volume is not a volume, and its Parent is the mount point.
        EXPECT_FALSE(listed(inner));
        EXPECT_EQ(New<FolderItem>(inner)->Parent()->NativePath(), mountPoint);
        ASSERT_EQ(::mount("tmpfs", inner.c_str(), "tmpfs", 0, "size=1m"), 0) << errno;
        // The list is read anew each time: a tmpfs mounted after the previous look appears at once
        // and disappears once unmounted.
        EXPECT_TRUE(listed(inner));
        ASSERT_EQ(::umount2(inner.c_str(), 0), 0) << errno;
        EXPECT_FALSE(listed(inner));
        EXPECT_TRUE(listed(mountPoint));
        // A bind mount keeps its device: only the table tells that it is a volume.
        ASSERT_EQ(::mount(mountPoint.c_str(), inner.c_str(), nullptr, MS_BIND, nullptr), 0)
            << errno;
        // Only the bind mount's entry in the table makes inner a volume root with no Parent. After
        // the unmount it has a Parent again.
        EXPECT_EQ(New<FolderItem>(inner)->Parent(), nullptr);
        ASSERT_EQ(::umount2(inner.c_str(), 0), 0) << errno;
        EXPECT_NE(New<FolderItem>(inner)->Parent(), nullptr);
    }));
    EXPECT_EQ(VolumePaths(), before) << "the child's mounts stay in the child";
}

TEST(SpecialFolders, FollowTheXdgVariables) {
    testsupport::TempFolder home;
    // $HOME in the user-dirs file is expanded from HOME and an absolute path is kept as written.
    // Pictures, which is absent from the file, falls back to HOME/Pictures.
    home.WriteFile(".config/user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                             "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                                             "XDG_MUSIC_DIR=\"/srv/music\"\n");
    testsupport::ScopedEnvironment environment;
    environment.Set("HOME", home.Path());
    // Unset so the test machine's own settings cannot change the results.
    environment.Unset("XDG_CONFIG_HOME");
    environment.Unset("XDG_DOCUMENTS_DIR");
    environment.Set("TMPDIR", home.Path());

    EXPECT_EQ(SpecialFolder::Home()->NativePath(), home.Path());
    EXPECT_EQ(PreferencesFolder()->NativePath(), home.PathOf(".config"));
    EXPECT_EQ(DocumentsFolder()->NativePath(), home.PathOf("Dokumente"));
    EXPECT_EQ(SpecialFolder::Music()->NativePath(), "/srv/music");
    EXPECT_EQ(SpecialFolder::Pictures()->NativePath(), home.PathOf("Pictures"));
    // The temporary folder follows TMPDIR.
    EXPECT_EQ(TemporaryFolder()->NativePath(), home.Path());
    // Once set, XDG_CONFIG_HOME replaces HOME/.config, and it is read again on each call.
    environment.Set("XDG_CONFIG_HOME", "/etc/elsewhere");
    EXPECT_EQ(PreferencesFolder()->NativePath(), "/etc/elsewhere");

    const auto scratch = GetTemporaryFolderItem();
    ASSERT_NE(scratch, nullptr);
    EXPECT_TRUE(scratch->Exists());
    EXPECT_EQ(scratch->Parent()->NativePath(), home.Path());
    // GetTemporaryFolderItem creates a new item that exists inside TMPDIR, and a second call
    // returns a different path.
    EXPECT_NE(GetTemporaryFolderItem()->NativePath(), scratch->NativePath());
}

} // namespace
