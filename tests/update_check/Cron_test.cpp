// The weekly update check end to end, on the test clock: the update timer, set up as
// launch sets it up, fires; it starts the background thread, which starts a real check
// against a loopback server; the outcome is recorded in the application's update state,
// and an offered update opens the results window by itself. Only the clock and the
// server stand in for the world.
#include <string>

#include <gtest/gtest.h>

#include "app/App.h"
#include "rbframework/Clock.h"
#include "rbframework/Date.h"
#include "support/HostWindow.h"
#include "support/LoopbackHttpServer.h"
#include "support/RecordingDialogService.h"
#include "support/RunLoopPump.h"
#include "update_check/Cron.h"
#include "update_check/ModalSteps.h"
#include "update_check/VersionCheckClass.h"
#include "update_check/VersionCheckResultsWD.h"

namespace {

using ResultsWindow = class VersionCheckResultsWD;
using testsupport::LoopbackHttpServer;
using testsupport::PumpPasses;
using testsupport::PumpUntil;

constexpr rb::Int64 kWeekMs = static_cast<rb::Int64>(Cron::kCheckIntervalSeconds) * 1000;

class WeeklyCheckTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        // As the launch leaves them without saved settings: never checked, the timer on.
        app_.lastUpdateCheck = rb::New<rb::Date>(rb::Date::FromTotalSeconds(0));
        app_.checkTimer = rb::New<Cron>();
        app_.checkTimer->SetPeriod(App::kCheckTimerPeriod);
        app_.SetAutoCheckForUpdates(true);
    }
    void TearDown() override {
        app_.SetAutoCheckForUpdates(false);
        VersionCheckClass::SetDefaultServer({});
        testsupport::CloseOpenWindows();
        PumpPasses();
    }

    // Points every check at a loopback server that offers `version`.
    LoopbackHttpServer& Serve(const std::string& version) {
        server_ = std::make_unique<LoopbackHttpServer>(
            LoopbackHttpServer::Script().ReadRequest().Send(LoopbackHttpServer::HttpReply(
                "<scriblet><english><lastversion>" + version +
                "</lastversion><downloadurl>https://example.com/get</"
                "downloadurl><titletext>Scriblet " +
                version + "</titletext><infotext>What is new.</infotext></english></scriblet>")));
        VersionCheckClass::SetDefaultServer({LoopbackHttpServer::Host(), server_->Port()});
        return *server_;
    }

    bool CheckedNow() const {
        return !app_.updateCheckinProgress &&
               app_.lastUpdateCheck->TotalSeconds() == clock_.LocalTotalSeconds();
    }

    rb::TestClock clock_;
    class App app_;
    testsupport::RecordingDialogService dialogs_;
    std::unique_ptr<LoopbackHttpServer> server_;
};

TEST_F(WeeklyCheckTest, TheTimerChecksInTheBackgroundWhenTheLastCheckIsOverAWeekOld) {
    LoopbackHttpServer& server = Serve("200");
    clock_.Advance(App::kCheckTimerPeriod - 1);
    PumpPasses(10);
    EXPECT_EQ(server.Connections(), 0) << "nothing before the timer's period";

    clock_.Advance(1);
    ASSERT_TRUE(PumpUntil([&] { return server.Connections() == 1 && CheckedNow(); }));
    EXPECT_EQ(server.Received(0), "GET /version_checking/versions.txt HTTP/1.1\r\n"
                                  "Host: 127.0.0.1\r\n"
                                  "User-Agent: Scriblet/200 (English)\r\n"
                                  "\r\n");
    EXPECT_TRUE(dialogs_.Records().empty()) << "a background check says nothing of no update";

    // From then on the timer's ticks start nothing until the outcome is over a week old:
    // not at the next tick, not at exactly a week, but at the tick after that.
    clock_.Advance(App::kCheckTimerPeriod);
    PumpPasses(10);
    clock_.Advance(kWeekMs - App::kCheckTimerPeriod);
    PumpPasses(10);
    EXPECT_EQ(server.Connections(), 1);
    clock_.Advance(App::kCheckTimerPeriod);
    ASSERT_TRUE(PumpUntil([&] { return server.Connections() == 2 && CheckedNow(); }));
    EXPECT_TRUE(dialogs_.Records().empty());
}

TEST_F(WeeklyCheckTest, AnOfferedUpdateOpensTheResultsWindowByItself) {
    Serve("201");
    clock_.Advance(App::kCheckTimerPeriod);
    rb::Ref<ResultsWindow> w;
    testsupport::ModalSteps steps;
    steps.Then([&] { return (w = testsupport::ShownWindow<ResultsWindow>()) != nullptr; },
               [&] {
                   EXPECT_EQ(w->TitleText->Text(), "Scriblet 201");
                   EXPECT_EQ(w->UpdateText->Text(), "What is new.");
                   EXPECT_TRUE(app_.updateCheckinProgress) << "running until the window closes";
                   testsupport::ClickOn(*w, *w->VersChecResWDcancBTN); // Later
               });
    ASSERT_TRUE(PumpUntil([&] { return steps.Done() && CheckedNow(); }, 10000));
    EXPECT_TRUE(w->Closed());
    EXPECT_TRUE(app_.AutoCheckForUpdates()) << "Later leaves the weekly check on";
    EXPECT_TRUE(dialogs_.Records().empty());
}

} // namespace
