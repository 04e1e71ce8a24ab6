// scriblet-test: own process (it forks: a child of a process whose Qt threads run may hang)
// The note's write gives the run loop a turn at each link, so timers, socket replies and
// threads run inside it. What they show is theirs, not the write's: every such box is
// shown and answered by the user, none kept back or answered unseen, and a write that
// fails never tells another part's text as its own. The whole application runs in a
// forked child with the player "Road" on a tmpfs.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/PlayerLaunch.h"
#include "main_window/WindowMenus.h"
#include "rbframework/Dialogs.h"
#include "rbframework/Timer.h"

namespace {

using apptest::PlayerLaunch;
using Kind = testsupport::RecordingDialogService::Kind;

const char* const kForeign = "Another part of the program speaks.";

// A note with three links, so its write turns the loop three times.
const apptest::PlayerSetup kLinked = {
    {{"Linked.txt", "<TITLE>Linked</TITLE>\nSee <A HREF=\"/Todo.txt\">one</A>, <A "
                    "HREF=\"/Todo.txt\">two</A> and <A HREF=\"/Todo.txt\">three</A>."},
     {"Todo.txt", "<TITLE>Todo</TITLE>\nCall"}},
    {},
    "Linked",
    ""};

// A repeating timer that asks a question of its own whenever it fires inside a write.
// It is due at every pass of the loop, so every turn a write gives the loop fires it:
// a timer of even a millisecond would fall due inside a write only by chance (a write
// takes less), and on a loaded machine hundreds of writes could see fewer questions.
struct ForeignQuestions {
    explicit ForeignQuestions(const PlayerLaunch& l) {
        timer.SetPeriod(0);
        timer.Action = [this, &l](rb::Timer&) {
            if (!l.Window().Collecting)
                return;
            ++asked;
            rb::MessageDialog question;
            question.Message = kForeign;
            question.CancelButton.Visible = true;
            question.ShowModal();
        };
        timer.SetMode(rb::Timer::ModeMultiple);
    }
    int asked = 0;
    rb::Timer timer;
};

std::size_t ShownForeign(const PlayerLaunch& l) {
    std::size_t shown = 0;
    for (const auto& r : l.dialogs->Records())
        if (r.kind == Kind::MessageDialog && r.dialog.Message == kForeign)
            ++shown;
    return shown;
}

// Letters typed and Save Now, until the timer has asked `enough` times inside a write.
void WriteUntilAsked(PlayerLaunch& l, const ForeignQuestions& foreign, int enough) {
    for (int i = 0; i < 400 && foreign.asked < enough; ++i) {
        l.User().TypeIntoEditor("x");
        ASSERT_TRUE(mainwindowtest::WindowMenus(l.Window()).Choose("FileMenu", "MenuFileSave"));
    }
    ASSERT_GE(foreign.asked, enough) << "the writes gave the loop no turn";
}

TEST(AWritesReports, ABoxAnotherPartShowsMeanwhileIsShownAndAnsweredByTheUser) {
    EXPECT_CHILD_PASSES(apptest::LaunchInChild(kLinked, [](PlayerLaunch& l) {
        const ForeignQuestions foreign(l);
        WriteUntilAsked(l, foreign, 3);
        EXPECT_EQ(ShownForeign(l), static_cast<std::size_t>(foreign.asked))
            << "every box shown, none answered unseen";
        EXPECT_NE(l.Note("Linked.txt").find("xxx"), std::string::npos) << "the writes went on";
        l.app->Quit();
    }));
}

TEST(AWritesReports, AFailedWriteNeverTellsAnotherPartsTextAsItsOwn) {
    EXPECT_CHILD_PASSES(apptest::LaunchInChild(kLinked, [](PlayerLaunch& l) {
        // The player full: the write composes the note, then cannot put it down.
        {
            std::ofstream filler(l.road + "/filler", std::ios::binary);
            const std::string block(4096, 'f');
            while (filler.write(block.data(), block.size()) && filler.flush()) {
            }
        }
        const ForeignQuestions foreign(l);
        WriteUntilAsked(l, foreign, 3);
        EXPECT_EQ(ShownForeign(l), static_cast<std::size_t>(foreign.asked));
        bool failureTold = false;
        for (const rb::String& message : l.Messages()) {
            if (message == kForeign)
                continue;
            EXPECT_EQ(message.find(kForeign), rb::String::npos) << message;
            failureTold = failureTold || message.find(apptest::kKeptLine) != rb::String::npos;
        }
        EXPECT_TRUE(failureTold) << ::testing::PrintToString(l.Messages());
        l.dialogs->AnswerNext(apptest::kDiscard);
        l.app->Quit();
    }));
}

} // namespace
