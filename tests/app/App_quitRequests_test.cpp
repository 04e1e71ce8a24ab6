// scriblet-test: own process (it forks: a child of a process whose Qt threads run may hang)
// The system asks the program to end: a termination signal (a shutdown, a logout, a
// closed terminal, Ctrl+C, `kill`) or the desktop session's end. Each is File > Quit:
// the note typed into is written, the settings too, and the run ends with status 0.
// Changes that cannot be written are asked about as at Quit; Cancel keeps the program
// running (and stops the logout where the session lets it). Signals that come with the
// first join it; one that comes once the question has been up two seconds ends the
// program at once. The whole application runs in a forked
// child with the player "Road" on a tmpfs; the signals are real, sent to that process.
#include <signal.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/PlayerLaunch.h"
#include "rbframework/Application.h"
#include "rbframework/Dialogs.h"
#include "rbframework/QuitRequestTest.h"
#include "rbframework/RunLoop.h"
#include "rbframework/SessionManagerStandIn.h"
#include "rbframework/Timer.h"

namespace {

using apptest::kCancel;
using apptest::kDiscard;
using apptest::PlayerLaunch;
using Kind = testsupport::RecordingDialogService::Kind;

const apptest::PlayerSetup kShoppingTyped = {
    {{"Shopping.txt", "<TITLE>Shopping</TITLE>\nMilk"}, {"Todo.txt", "<TITLE>Todo</TITLE>\nCall"}},
    {},
    "Shopping",
    " KEEP"};

// The player's loss as the question tells it.
const rb::String kPlayerLost = "Lost connection to the iPod.";

// Steps run in order from the run loop, each once its condition holds: what a test
// does between events of the program (a step may not wait itself, or a signal's quit
// would wait for it).
class Steps {
public:
    using Condition = std::function<bool()>;
    Steps& Then(Condition when, std::function<void()> act) {
        mSteps.emplace_back(std::move(when), std::move(act));
        return *this;
    }
    // One step at most per turn of the timer.
    void Start() {
        mTimer.SetPeriod(5);
        mTimer.Action = [this](rb::Timer& t) {
            if (mNext < mSteps.size() && mSteps[mNext].first()) {
                const auto act = mSteps[mNext++].second;
                act();
            }
            if (mNext == mSteps.size())
                t.SetMode(rb::Timer::ModeOff);
        };
        mTimer.SetMode(rb::Timer::ModeMultiple);
    }
    std::size_t Done() const { return mNext; }

private:
    std::vector<std::pair<Condition, std::function<void()>>> mSteps;
    std::size_t mNext = 0;
    rb::Timer mTimer;
};

// The player gone, so the note cannot be written, and the question held for the steps:
// `steps` made, its first step run once the question is up.
Steps& OnceTheQuestionIsUp(PlayerLaunch& l, std::unique_ptr<Steps>& steps,
                           std::function<void()> act) {
    l.Unplug();
    l.dialogs->Hold();
    steps = std::make_unique<Steps>();
    return steps->Then([&l] { return l.dialogs->Waiting() == 1; }, std::move(act));
}

// Ignored signals stay ignored by the program; the test's own may have been started so.
void SignalsAsTheSystemDefaults() {
    ::signal(SIGHUP, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
}

void ExpectKeptWritten(const PlayerLaunch& l) {
    EXPECT_NE(l.Note("Shopping.txt").find("Milk KEEP"), std::string::npos)
        << l.Note("Shopping.txt");
}

void ExpectSettingsWritten() {
    const char* config = ::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(std::filesystem::exists(std::string(config) + "/Zerbino/Scriblet/Preferences"))
        << "the settings are written as at a quit";
}

// The one question, as at Quit: what failed, then "Discard them?".
void ExpectOneQuestionPerAsk(const PlayerLaunch& l, std::size_t asks) {
    const auto asked = l.Questions();
    ASSERT_EQ(asked.size(), asks) << ::testing::PrintToString(l.Messages());
    for (const auto& q : asked)
        EXPECT_EQ(q.dialog.Message, kPlayerLost + "\n\n" + apptest::kDiscardQuestion);
}

struct SignalCase {
    const char* name;
    int signal;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalIsAQuit : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalIsAQuit, TheNoteAndTheSettingsAreWrittenAndTheRunEndsWithZero) {
    SignalsAsTheSystemDefaults();
    const int signal = GetParam().signal;
    EXPECT_CHILD_PASSES(apptest::LaunchInChild(
        kShoppingTyped, [&](PlayerLaunch&) { ASSERT_EQ(::kill(::getpid(), signal), 0); },
        [](PlayerLaunch& l) {
            ExpectKeptWritten(l);
            ExpectSettingsWritten();
            EXPECT_TRUE(l.Messages().empty()) << ::testing::PrintToString(l.Messages());
        }));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalIsAQuit,
                         ::testing::Values(SignalCase{"Terminate", SIGTERM},
                                           SignalCase{"HangUp", SIGHUP},
                                           SignalCase{"Interrupt", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SignalIsAQuit, ChangesThatCannotBeWrittenAreAskedAboutAsAtQuit) {
    SignalsAsTheSystemDefaults();
    std::unique_ptr<Steps> steps;
    EXPECT_CHILD_PASSES(apptest::LaunchInChild(
        kShoppingTyped,
        [&](PlayerLaunch& l) {
            OnceTheQuestionIsUp(l, steps,
                                [&] {
                                    ExpectOneQuestionPerAsk(l, 1);
                                    l.dialogs->AnswerNext(kCancel);
                                })
                // Cancel: the program goes on, the text in the editor; the next signal
                // asks again.
                .Then([&] { return l.dialogs->Waiting() == 0 && rb::RunLoop::Depth() == 0; },
                      [&] {
                          EXPECT_FALSE(l.app->Quitting());
                          EXPECT_EQ(l.Text(), "Milk KEEP");
                          l.dialogs->AnswerNext(kDiscard);
                          // Past the signals that came with the first.
                          rb::quitrequesttest::AdvanceSignalClock(3000);
                          ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
                      });
            steps->Start();
            ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
        },
        [&](PlayerLaunch& l) {
            EXPECT_EQ(steps->Done(), 2u);
            ExpectOneQuestionPerAsk(l, 2);
            l.ExpectNothingWhereItWas();
            steps.reset();
        }));
}

// systemd's SIGTERM and SIGHUP, a closed terminal's two SIGHUPs: one request, one
// question. Cancel keeps the program running with the text in the editor.
TEST(SignalIsAQuit, SignalsThatComeTogetherAskOnce) {
    SignalsAsTheSystemDefaults();
    std::unique_ptr<Steps> steps;
    EXPECT_CHILD_PASSES(apptest::LaunchInChild(kShoppingTyped, [&](PlayerLaunch& l) {
        OnceTheQuestionIsUp(l, steps,
                            [&] {
                                // Under the question, before it has been up two seconds.
                                rb::quitrequesttest::AdvanceSignalClock(1500);
                                ASSERT_EQ(::kill(::getpid(), SIGHUP), 0);
                            })
            .Then([] { return true; }, [] {})
            .Then([&] { return true; }, [&] { l.dialogs->AnswerNext(kCancel); })
            .Then([&] { return l.dialogs->Waiting() == 0 && rb::RunLoop::Depth() == 0; },
                  [&] {
                      EXPECT_FALSE(l.app->Quitting());
                      EXPECT_EQ(l.Text(), "Milk KEEP");
                      ExpectOneQuestionPerAsk(l, 1);
                      l.dialogs->AnswerNext(kDiscard);
                      l.app->Quit();
                  });
        steps->Start();
        ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
        ASSERT_EQ(::kill(::getpid(), SIGHUP), 0);
    }));
}

// The user can lose nothing more than the answer that waits: the question has been up
// two seconds, and the system asks again.
TEST(SignalIsAQuit, ASignalOnceTheQuestionHasBeenUpTwoSecondsEndsTheProgramAtOnce) {
    SignalsAsTheSystemDefaults();
    std::unique_ptr<Steps> steps;
    const testsupport::ChildResult result =
        apptest::LaunchInChild(kShoppingTyped, [&](PlayerLaunch& l) {
            OnceTheQuestionIsUp(l, steps, [&] {
                ExpectOneQuestionPerAsk(l, 1);
                rb::quitrequesttest::AdvanceSignalClock(2000);
                ::kill(::getpid(), SIGHUP);
            });
            steps->Start();
            ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
        });
    if (result.outcome == testsupport::ChildOutcome::Skipped)
        GTEST_SKIP() << result.message;
    EXPECT_EQ(result.message, "the child died of signal " + std::to_string(SIGHUP));
}

TEST(SignalIsAQuit, ASignalWhileABoxIsUpQuitsOnceTheBoxIsAnswered) {
    SignalsAsTheSystemDefaults();
    std::unique_ptr<Steps> steps;
    EXPECT_CHILD_PASSES(apptest::LaunchInChild(
        kShoppingTyped,
        [&](PlayerLaunch& l) {
            l.dialogs->Hold();
            steps = std::make_unique<Steps>();
            steps
                ->Then([&] { return l.dialogs->Waiting() == 1; },
                       [&] { ASSERT_EQ(::kill(::getpid(), SIGTERM), 0); })
                // The signal's turn of the loop has come and gone under the box.
                .Then([&] { return true; }, [] {})
                .Then([&] { return true; }, [] {})
                .Then([&] { return true; },
                      [&] {
                          EXPECT_FALSE(l.app->Quitting()) << "no quit under the box";
                          ExpectKeptWritten(l); // should the system not wait for the answer
                          l.dialogs->AnswerNext(kCancel);
                      });
            steps->Start();
            rb::MsgBox("Something to read first.");
        },
        [&](PlayerLaunch& l) {
            EXPECT_EQ(steps->Done(), 4u);
            ExpectKeptWritten(l);
            EXPECT_EQ(l.Messages(), std::vector<rb::String>{"Something to read first."});
            steps.reset();
        }));
}

// The session manager's side of a logout, as Qt's QSessionManager gives it to the
// framework (Qt's own object cannot be made outside Qt).
struct Session : rb::SessionEnd {
    bool interaction = true;
    int cancelled = 0;
    bool AllowsInteraction() override { return interaction; }
    void Cancel() override { ++cancelled; }
};

TEST(SessionEndIsAQuit, TheNoteAndTheSettingsAreWritten) {
    EXPECT_CHILD_PASSES(apptest::LaunchInChild(
        kShoppingTyped,
        [](PlayerLaunch& l) {
            Session session;
            l.app->EndSession(session);
            EXPECT_TRUE(l.app->Quitting());
            EXPECT_EQ(session.cancelled, 0);
        },
        [](PlayerLaunch& l) {
            ExpectKeptWritten(l);
            ExpectSettingsWritten();
            EXPECT_TRUE(l.Messages().empty()) << ::testing::PrintToString(l.Messages());
        }));
}

TEST(SessionEndIsAQuit, ChangesThatCannotBeWrittenAskAndCancelStopsTheLogout) {
    EXPECT_CHILD_PASSES(apptest::LaunchInChild(
        kShoppingTyped,
        [](PlayerLaunch& l) {
            l.Unplug();
            Session session;
            l.dialogs->AnswerNext(kCancel);
            l.app->EndSession(session);
            ExpectOneQuestionPerAsk(l, 1);
            EXPECT_EQ(session.cancelled, 1) << "the logout is stopped";
            EXPECT_FALSE(l.app->Quitting());
            EXPECT_EQ(l.Text(), "Milk KEEP");

            Session again;
            l.dialogs->AnswerNext(kDiscard);
            l.app->EndSession(again);
            ExpectOneQuestionPerAsk(l, 2);
            EXPECT_EQ(again.cancelled, 0);
            EXPECT_TRUE(l.app->Quitting());
        },
        [](PlayerLaunch& l) { l.ExpectNothingWhereItWas(); }));
}

TEST(SessionEndIsAQuit, WhileABoxWaitsForTheUserTheLogoutIsStopped) {
    std::unique_ptr<Steps> steps;
    EXPECT_CHILD_PASSES(apptest::LaunchInChild(
        kShoppingTyped,
        [&](PlayerLaunch& l) {
            l.dialogs->Hold();
            steps = std::make_unique<Steps>();
            steps->Then([&] { return l.dialogs->Waiting() == 1; },
                        [&] {
                            Session session;
                            l.app->EndSession(session);
                            EXPECT_EQ(session.cancelled, 1);
                            EXPECT_FALSE(l.app->Quitting()) << "no quit under the box";
                            // Written now: the session may end the program all the same.
                            ExpectKeptWritten(l);
                            l.dialogs->AnswerNext(kCancel);
                        });
            steps->Start();
            rb::MsgBox("Something to read first.");
            EXPECT_EQ(steps->Done(), 1u);
            EXPECT_EQ(l.Text(), "Milk KEEP");
            l.app->Quit();
        },
        [](PlayerLaunch& l) { ExpectKeptWritten(l); }));
}

TEST(SessionEndIsAQuit, WithoutLeaveToAskNothingIsShownAndNothingGivenUp) {
    EXPECT_CHILD_PASSES(apptest::LaunchInChild(kShoppingTyped, [](PlayerLaunch& l) {
        l.Unplug();
        Session session;
        session.interaction = false;
        l.app->EndSession(session);
        EXPECT_TRUE(l.dialogs->Records().empty()) << ::testing::PrintToString(l.Messages());
        EXPECT_FALSE(l.app->Quitting());
        EXPECT_EQ(l.Text(), "Milk KEEP");
        l.dialogs->AnswerNext(kDiscard);
        l.app->Quit();
    }));
}

// The session manager killed: its connection breaks under the program, which goes on as
// when no session manager runs (libICE's own answer ends the program with status 1).
// Nothing is written unasked; a signal afterwards is a quit as ever.
TEST(SessionManagerGone, TheProgramGoesOnAndNothingIsWritten) {
    SignalsAsTheSystemDefaults();
    std::unique_ptr<rb::sessiontest::SessionManagerStandIn> manager;
    std::unique_ptr<Steps> steps;
    EXPECT_CHILD_PASSES(apptest::LaunchInChild(
        kShoppingTyped,
        [&](PlayerLaunch& l) {
            manager = std::make_unique<rb::sessiontest::SessionManagerStandIn>();
            ASSERT_TRUE(manager->Connected()) << manager->Why();
            manager->Vanish();
            ASSERT_TRUE(testsupport::PumpUntil([&] { return manager->FoundBroken(); }));
            const int reads = manager->Reads();
            testsupport::PumpPasses();
            EXPECT_EQ(manager->Reads(), reads) << "the broken connection is read no more";
            EXPECT_FALSE(l.app->Quitting());
            EXPECT_EQ(l.Note("Shopping.txt"), "<TITLE>Shopping</TITLE>\nMilk")
                << "nothing written unasked";
            EXPECT_EQ(l.Text(), "Milk KEEP");
            ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
        },
        [](PlayerLaunch& l) {
            ExpectKeptWritten(l);
            ExpectSettingsWritten();
        }));
}

} // namespace
