// The mirror (ScribletClass::CopyTo) reads the whole source before it deletes anything
// in the destination: a part of the source that cannot be read fails the mirror and
// leaves the destination's copy whole. Deleting in the destination never follows a
// link out of it.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "notes_store/ScribletClass.h"
#include "notes_store/iPodTypes.h"
#include "rbframework/FolderItem.h"
#include "support/ReadOverride.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;

// Every path below `folder` with the contents of its files, sorted; links listed,
// never followed.
std::vector<std::string> Snapshot(const std::string& folder) {
    std::vector<std::string> out;
    for (auto it = fs::recursive_directory_iterator(folder);
         it != fs::recursive_directory_iterator(); ++it) {
        std::string line = fs::relative(it->path(), folder).string();
        if (it->is_symlink())
            line += " -> " + fs::read_symlink(it->path()).string();
        else if (it->is_regular_file())
            line += " = " + ReadFile(it->path().string());
        out.push_back(line);
    }
    std::sort(out.begin(), out.end());
    return out;
}

class MirrorReadFirstTest : public testsupport::TempFolderTest {
protected:
    void SetUp() override {
        iPodTypes::Initialize();
        temp.WriteFile("Notes/a.txt", "a");
        temp.WriteFile("Notes/Preferences", "prefs");
        temp.WriteFile("Notes/Work/b.txt", "b");
        temp.WriteFile("Notes/Work/Deeper/c.txt", "c");
        temp.WriteFile("Notes/Zed/z.txt", "z");
        // The destination holds the last backup, another folder of the same notes.
        temp.WriteFile("Backup/a.txt", "old a");
        temp.WriteFile("Backup/Work/b.txt", "old b");
        temp.WriteFile("Backup/Work/Deeper/c.txt", "old c");
        temp.WriteFile("Backup/Zed/z.txt", "old z");
        root = rb::New<ScribletClass>(temp.ItemOf("Notes"), nullptr);
    }

    rb::Ref<ScribletClass> root;
};

TEST_F(MirrorReadFirstTest, ASourceThatCannotBeReadLeavesTheDestinationWhole) {
    // Each case spoils one part of the source; the mirror runs without the power to
    // read past the mode bits, root or not.
    struct Case {
        const char* what;
        std::function<void(testsupport::TempFolder&)> spoil;
    };
    const std::vector<Case> cases = {
        {"a folder that cannot be listed",
         [](auto& t) { ::chmod(t.PathOf("Notes/Work/Deeper").c_str(), 0); }},
        {"a folder listed but whose entries cannot be looked at",
         [](auto& t) { ::chmod(t.PathOf("Notes/Work").c_str(), 0444); }},
        {"a note that cannot be read",
         [](auto& t) { ::chmod(t.PathOf("Notes/Zed/z.txt").c_str(), 0); }},
        {"another file that cannot be read",
         [](auto& t) { ::chmod(t.PathOf("Notes/Preferences").c_str(), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempFolder scene(temp.Path());
        fs::copy(temp.PathOf("Notes"), scene.PathOf("Notes"), fs::copy_options::recursive);
        fs::copy(temp.PathOf("Backup"), scene.PathOf("Backup"), fs::copy_options::recursive);
        const auto before = Snapshot(scene.PathOf("Backup"));
        c.spoil(scene);
        const auto source = rb::New<ScribletClass>(scene.ItemOf("Notes"), nullptr);
        const auto destination = scene.ItemOf("Backup");
        {
            const testsupport::WithoutReadOverride unprivileged;
            ASSERT_TRUE(unprivileged.Dropped());
            EXPECT_FALSE(source->CopyTo(destination));
        }
        EXPECT_EQ(Snapshot(scene.PathOf("Backup")), before);
        for (const char* path : {"Notes/Work/Deeper", "Notes/Work"})
            ::chmod(scene.PathOf(path).c_str(), 0755);
    }
}

TEST_F(MirrorReadFirstTest, AnythingButAPlainFileFailsTheMirrorWithoutWaiting) {
    // A pipe would block a plain open until someone writes to it.
    for (const char* name : {"pipe.txt", "pipe", "Work/Deeper/pipe.txt"}) {
        SCOPED_TRACE(name);
        const std::string pipe = temp.PathOf(std::string("Notes/") + name);
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
        const auto before = Snapshot(temp.PathOf("Backup"));
        EXPECT_FALSE(root->CopyTo(temp.ItemOf("Backup")));
        EXPECT_EQ(Snapshot(temp.PathOf("Backup")), before);
        fs::remove(pipe);
    }
    EXPECT_TRUE(root->CopyTo(temp.ItemOf("Backup")));
    EXPECT_EQ(ReadFile(temp.PathOf("Backup/Work/Deeper/c.txt")), "c");
}

TEST_F(MirrorReadFirstTest, DeletingInTheDestinationNeverFollowsALink) {
    temp.WriteFile("Victim/keep.txt", "keep");
    temp.WriteFile("Victim/Work/b.txt", "victim b");
    fs::remove_all(temp.PathOf("Backup/Work"));
    fs::remove(temp.PathOf("Backup/a.txt"));
    // Links named as the source's folder and note, and one more.
    fs::create_directory_symlink("../Victim/Work", temp.PathOf("Backup/Work"));
    fs::create_symlink("../Victim/keep.txt", temp.PathOf("Backup/a.txt"));
    fs::create_directory_symlink("../Victim", temp.PathOf("Backup/all"));

    ASSERT_TRUE(root->CopyTo(temp.ItemOf("Backup")));
    EXPECT_EQ(Snapshot(temp.PathOf("Victim")),
              (std::vector<std::string>{"Work", "Work/b.txt = victim b", "keep.txt = keep"}));
    EXPECT_EQ(Snapshot(temp.PathOf("Backup")),
              (std::vector<std::string>{"Preferences = prefs", "Work", "Work/Deeper",
                                        "Work/Deeper/c.txt = c", "Work/b.txt = b", "Zed",
                                        "Zed/z.txt = z", "a.txt = a"}));
}

} // namespace
