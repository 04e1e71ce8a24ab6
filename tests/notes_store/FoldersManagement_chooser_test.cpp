// The notes folder chooser with the windowed dialogs: the folder chosen, its refusal,
// and where the next chooser opens.
#include <gtest/gtest.h>

#include "notes_store/FoldersManagement.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Timer.h"
#include "rbframework/Volumes.h"
#include "rbframework/WidgetDialogs.h"
#include "support/RunLoopPump.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace {

namespace DialogTest = rb::DialogTest;
namespace fm = FoldersManagement;

class NotesFolderChooser : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        environment.UseHome(temp.MakeFolder("home"));
        ASSERT_TRUE(rb::InstallWidgetDialogService());
        DialogTest::ForgetChosenFolder();
    }
    void TearDown() override {
        DialogTest::PressEscape();
        rb::InstallDialogService(nullptr);
        rb::testhooks::ClearExtraVolumes();
        DialogTest::ForgetChosenFolder();
    }

    // Runs fm::SelectFolder, choosing `path` in its chooser ("" cancels) and answering
    // any refusal box with OK. Tells where the chooser opened and the refusal's text.
    struct Round {
        rb::Ref<rb::FolderItem> taken;
        std::string openedOn;
        std::string refusal;
    };
    Round Choose(const std::string& path) {
        Round round;
        bool chosen = false;
        timer.SetPeriod(0);
        timer.Action = [&](rb::Timer&) {
            if (!DialogTest::DialogOpen())
                return;
            if (!DialogTest::OpenFolderChooserFolder().empty()) {
                if (chosen)
                    return; // closing
                chosen = true;
                round.openedOn = DialogTest::OpenFolderChooserFolder();
                if (path.empty())
                    DialogTest::CancelFolderChoice();
                else
                    DialogTest::ChooseFolder(path);
            } else if (DialogTest::OpenDialogButton(0) == "OK") {
                round.refusal = DialogTest::OpenDialogText();
                DialogTest::PressButton(0);
            }
        };
        timer.SetMode(rb::Timer::ModeMultiple);
        round.taken = fm::SelectFolder("Choose the folder of your notes:");
        timer.SetMode(rb::Timer::ModeOff);
        return round;
    }

    testsupport::TempFolder temp;
    testsupport::ScopedEnvironment environment;
    rb::Timer timer;
};

// A refused folder (a volume, as /proc is) is never where the next chooser opens: that is
// the folder the program last took.
TEST_F(NotesFolderChooser, OpensOnTheFolderLastAcceptedNeverOnARefusedOne) {
    const std::string notes = temp.MakeFolder("work/Notes");
    const std::string volume = temp.MakeFolder("work/Volume");
    rb::testhooks::AddVolumeRoot(volume);

    const Round accepted = Choose(notes);
    ASSERT_NE(accepted.taken, nullptr);
    EXPECT_EQ(accepted.taken->NativePath(), notes);

    const Round refused = Choose(volume);
    EXPECT_EQ(refused.taken, nullptr);
    EXPECT_EQ(refused.openedOn, notes);
    // The box says "Please select a folder." once.
    EXPECT_EQ(refused.refusal,
              "Can't use a volume as a source for your Scriblet.\nPlease select a folder.");

    const Round next = Choose("");
    EXPECT_EQ(next.openedOn, notes);
    EXPECT_EQ(next.taken, nullptr);
}

} // namespace
