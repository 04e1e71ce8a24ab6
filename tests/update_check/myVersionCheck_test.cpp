// The application's update checks end to end against loopback servers: what each kind
// of check shows (dialog, results, notifier), the update state recorded in App, the
// weekly decision of the update timer (test clock) and the checker's texts.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/App.h"
#include "rbframework/Clock.h"
#include "rbframework/Date.h"
#include "rbframework/Locale.h"
#include "rbframework/RunLoop.h"
#include "support/HookGuard.h"
#include "support/LoopbackHttpServer.h"
#include "support/RecordingDialogService.h"
#include "support/RunLoopPump.h"
#include "update_check/Cron.h"
#include "update_check/UpdateResultsDisplay.h"
#include "update_check/VCLocales.h"
#include "update_check/VersionCheckEventNotifier.h"
#include "update_check/myVersionCheck.h"

namespace {

using testsupport::LoopbackHttpServer;
using testsupport::PumpPasses;
using testsupport::PumpUntil;
using testsupport::RecordingDialogService;
using Script = LoopbackHttpServer::Script;

// Builds the reply the checker parses. The version fills both lastversion and the title, so a
// reply of "201" is shown as "Scriblet 201". The product itself reports 200 in its User-Agent, so
// replies of 199 and 200 mean no update, while 201 and 300 mean one.
std::string VersionReply(const std::string& version) {
    return LoopbackHttpServer::HttpReply(
        "<scriblet><english><lastversion>" + version +
        "</lastversion><downloadurl>https://example.com/get</downloadurl>"
        "<titletext>Scriblet " +
        version +
        "</titletext><infotext>What is new.</infotext>"
        "</english></scriblet>");
}

// Stands in for the update results window: records what it was given and whether the
// check still counted as running while it was shown.
class RecordingResults : public UpdateResultsDisplay {
public:
    // One entry per ShowModal call. checkRunning is taken at the moment of showing, so a test can
    // tell whether the check still counted as running while the results were up.
    struct Shown {
        rb::String title, text, url;
        bool checkRunning = false;
        bool askedByUser = false;
    };
    void ShowModal(const rb::String& title, const rb::String& text, const rb::String& url,
                   bool askedByUser) override {
        // Reads App().updateCheckinProgress during the call itself, not after the results return.
        shown.push_back({title, text, url, App().updateCheckinProgress, askedByUser});
        // log is optional. When set, it puts the showing of results into the same ordered vector
        // as the notifier's events, so a test can check which came first.
        if (log)
            log->push_back("results shown");
    }

    std::vector<Shown> shown;
    std::vector<std::string>* log = nullptr;

private:
    // The checker shows its results here while the object lives.
    testsupport::HookGuard installed_{InstallUpdateResultsDisplay, this};
};

// A window that asked for a check and listens to its notifier.
class AskingWindow {
public:
    explicit AskingWindow(std::vector<std::string>* log) : log_(log) {}
    // Logs "name:Error" with the notifier's Error at firing time, for example "Error:-1" after a
    // refused connection.
    void EventFired(VersionCheckEventNotifier& sender, const rb::String& name) {
        log_->push_back(name + ":" + std::to_string(sender.Error));
    }

private:
    // Not owned: the vector must outlive the window.
    std::vector<std::string>* log_;
};

class UpdateCheckerTest : public testsupport::RunLoopTest {
protected:
    // Seeds the last check at 0 seconds, so a later comparison with Now() proves that a check
    // wrote the current time.
    UpdateCheckerTest() { app_.lastUpdateCheck = rb::New<rb::Date>(rb::Date::FromTotalSeconds(0)); }
    // Clears the default server so a later test cannot reach this test's server, which is freed
    // along with the fixture.
    ~UpdateCheckerTest() override { VersionCheckClass::SetDefaultServer({}); }

    // Points every check at a loopback server running `script`.
    LoopbackHttpServer& Serve(Script script) {
        // The new server is built before the old one is destroyed by the assignment. Only then
        // does the default point at the new port.
        server_ = std::make_unique<LoopbackHttpServer>(std::move(script));
        VersionCheckClass::SetDefaultServer({LoopbackHttpServer::Host(), server_->Port()});
        return *server_;
    }
    // Points every check at a port where nothing listens.
    void ServeNothing() {
        // Connections are refused here. The tests show that a refused connection reaches a
        // notifier as error -1.
        VersionCheckClass::SetDefaultServer(
            {LoopbackHttpServer::Host(), LoopbackHttpServer::UnusedPort()});
    }

    void CheckVersion(rb::Ref<VersionCheckEventNotifier> notifier, bool background) {
        app_.CheckVersion(std::move(notifier), background);
    }
    // Pumps the run loop until the in-progress flag drops. It returns false if PumpUntil gives up,
    // which is why callers wrap it in ASSERT_TRUE.
    bool CheckEnded() {
        return PumpUntil([&] { return !app_.updateCheckinProgress; });
    }
    // Local seconds of the test clock, the same scale in which lastUpdateCheck is compared.
    double Now() const { return clock_.LocalTotalSeconds(); }

    rb::TestClock clock_;
    class App app_;
    RecordingDialogService dialogs_;
    RecordingResults results_;
    std::unique_ptr<LoopbackHttpServer> server_;
};

TEST_F(UpdateCheckerTest, AMenuCheckThatFindsNoUpdateSaysSo) {
    // Version 200 equals the product's own, so nothing new is found.
    auto& server = Serve(Script().ReadRequest().Send(VersionReply("200")));
    // Moves the clock away from the seeded 0, so the lastUpdateCheck check below proves a write.
    clock_.Advance(5000);
    // A null notifier with background false is a menu check: the outcome goes to a message dialog,
    // not to the results window.
    CheckVersion(nullptr, false);
    ASSERT_TRUE(CheckEnded());

    ASSERT_EQ(dialogs_.Count(RecordingDialogService::Kind::MessageDialog), 1u);
    const rb::MessageDialog& dialog =
        dialogs_.Last(RecordingDialogService::Kind::MessageDialog).dialog;
    EXPECT_EQ(dialog.Message, "No new software update is available.");
    EXPECT_EQ(dialog.Explanation, "You have the latest available version of Scriblet.");
    EXPECT_EQ(dialog.ActionButton.Caption, "OK");
    EXPECT_EQ(dialog.Title, "");
    EXPECT_FALSE(dialog.AlternateActionButton.Visible);
    EXPECT_FALSE(dialog.CancelButton.Visible);
    EXPECT_TRUE(results_.shown.empty());
    EXPECT_EQ(app_.lastUpdateCheck->TotalSeconds(), Now());

    // The product's values as the server sees them.
    ASSERT_TRUE(PumpUntil([&] { return server.FinishedConnections() == 1; }));
    // The request line, a Host without a port, and a User-Agent made of product name, version and
    // language.
    EXPECT_EQ(server.Received(), "GET /version_checking/versions.txt HTTP/1.1\r\n"
                                 "Host: 127.0.0.1\r\n"
                                 "User-Agent: Scriblet/200 (English)\r\n"
                                 "\r\n");
}

// Codes 102 and 105 have no text of their own and fall back to "Unknown error (n).". The dialog's
// message must equal VCLocales::ErrorMessage for every code.
TEST_F(UpdateCheckerTest, TheDialogNamesEachCode) {
    struct Case {
        rb::Int32 code;
        const char* message;
    };
    const Case cases[] = {
        {-1, "You are not connected to the Internet."},
        {0, "No new software update is available."},
        {1, "An error occurred: remote version file error."},
        {100, "An error occurred: networking is not available."},
        {101, "An error occurred while opening connection."},
        {103, "An error occurred: server not found."},
        {104, "Connection dropped."},
        {105, "Unknown error (105)."},
        {102, "Unknown error (102)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        dialogs_.Clear();
        // A fresh checker with no notifier reports straight to a dialog. No server is involved.
        rb::New<myVersionCheck>(nullptr, false)->FireError(c.code);
        ASSERT_EQ(dialogs_.Count(RecordingDialogService::Kind::MessageDialog), 1u);
        const auto& dialog = dialogs_.Last(RecordingDialogService::Kind::MessageDialog).dialog;
        EXPECT_EQ(dialog.Message, c.message);
        // Only code 0 carries an explanation.
        EXPECT_EQ(dialog.Explanation.empty(), c.code != 0);
        EXPECT_EQ(VCLocales::ErrorMessage(c.code), c.message);
    }
}

TEST_F(UpdateCheckerTest, BackgroundChecksWithoutAnUpdateShowNothingButCountAsChecks) {
    {
        SCOPED_TRACE("no newer version");
        Serve(Script().ReadRequest().Send(VersionReply("199")));
        CheckVersion(nullptr, true);
        ASSERT_TRUE(CheckEnded());
    }
    EXPECT_EQ(app_.lastUpdateCheck->TotalSeconds(), Now());
    // Moves the clock so the second Now() differs from the first, which shows the failed check
    // wrote the time again.
    clock_.Advance(60000);
    {
        SCOPED_TRACE("no server");
        ServeNothing();
        CheckVersion(nullptr, true);
        ASSERT_TRUE(CheckEnded());
    }
    EXPECT_EQ(app_.lastUpdateCheck->TotalSeconds(), Now())
        << "a failure postpones the next check too";
    EXPECT_TRUE(dialogs_.Records().empty());
    EXPECT_TRUE(results_.shown.empty());
}

TEST_F(UpdateCheckerTest, ABackgroundCheckThatFindsAnUpdateShowsTheResultsByItself) {
    // 201 is newer than the product's 200, so a background check shows the results without a
    // dialog.
    Serve(Script().ReadRequest().Send(VersionReply("201")));
    CheckVersion(nullptr, true);
    ASSERT_TRUE(CheckEnded());
    ASSERT_EQ(results_.shown.size(), 1u);
    EXPECT_EQ(results_.shown[0].title, "Scriblet 201");
    EXPECT_EQ(results_.shown[0].text, "What is new.");
    EXPECT_EQ(results_.shown[0].url, "https://example.com/get");
    EXPECT_TRUE(results_.shown[0].checkRunning) << "the check runs until the results close";
    EXPECT_FALSE(results_.shown[0].askedByUser) << "the results come by themselves";
    EXPECT_EQ(app_.lastUpdateCheck->TotalSeconds(), Now());
    EXPECT_TRUE(dialogs_.Records().empty());
}

TEST_F(UpdateCheckerTest, ANotifierGetsTheOutcomeInPlaceOfADialog) {
    std::vector<std::string> log;
    auto window = std::make_shared<AskingWindow>(&log);
    auto notifier = rb::New<VersionCheckEventNotifier>();
    notifier->AttachEventFired(window, &AskingWindow::EventFired);
    // Shares one log between the results window and the notifier, so the expected order covers
    // both.
    results_.log = &log;

    ServeNothing();
    CheckVersion(notifier, false);
    ASSERT_TRUE(CheckEnded());
    // The refused connection reaches the window as error -1, and no dialog is shown.
    EXPECT_EQ(log, std::vector<std::string>{"Error:-1"});
    EXPECT_TRUE(dialogs_.Records().empty());

    log.clear();
    Serve(Script().ReadRequest().Send(VersionReply("300")));
    CheckVersion(notifier, false);
    ASSERT_TRUE(CheckEnded());
    // The results are shown first and the notifier fires after they return.
    EXPECT_EQ(log, (std::vector<std::string>{"results shown", "UpdateAvailable:0"}))
        << "the window hears of the update only after the results have closed";
    EXPECT_EQ(notifier->Error, 0);
    ASSERT_EQ(results_.shown.size(), 1u);
    EXPECT_TRUE(results_.shown[0].askedByUser)
        << "Check Version asks: the results take the keyboard";
}

TEST_F(UpdateCheckerTest, AResultAfterTheAskingWindowClosedReachesNoOne) {
    std::vector<std::string> log;
    auto window = std::make_shared<AskingWindow>(&log);
    auto notifier = rb::New<VersionCheckEventNotifier>();
    notifier->AttachEventFired(window, &AskingWindow::EventFired);

    // WaitForRelease holds the reply until Release, which leaves time to close the window
    // mid-check.
    auto& server = Serve(Script().ReadRequest().WaitForRelease().Send(VersionReply("200")));
    CheckVersion(notifier, false);
    // The blank line at the end means the whole request has arrived.
    ASSERT_TRUE(PumpUntil([&] { return server.Received().ends_with("\r\n\r\n"); }));
    window.reset(); // the window closes while the check runs
    server.Release();
    ASSERT_TRUE(CheckEnded());

    // An empty log requires that AttachEventFired did not keep the window alive after reset.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(dialogs_.Records().empty()) << "the check was the window's: no dialog of its own";
    EXPECT_EQ(app_.lastUpdateCheck->TotalSeconds(), Now());
}

// Starts a second check while the first may still run. The test only requires that each call ends
// in its own message dialog and that the flag clears.
TEST_F(UpdateCheckerTest, TwoMenuChecksInQuickSuccessionBothReport) {
    Serve(Script().ReadRequest().Send(VersionReply("200")));
    CheckVersion(nullptr, false);
    CheckVersion(nullptr, false);
    ASSERT_TRUE(PumpUntil(
        [&] { return dialogs_.Count(RecordingDialogService::Kind::MessageDialog) == 2; }));
    EXPECT_FALSE(app_.updateCheckinProgress);
}

// An App whose CheckVersion only records its calls.
class RecordingApp : public App {
public:
    // Records how the timer called CheckVersion, so the cron tests can check the notifier, the
    // mode and the thread.
    struct Call {
        bool hasNotifier;
        bool background;
        bool onCooperativeThread;
    };
    std::vector<Call> calls;

    void CheckVersion(rb::Ref<VersionCheckEventNotifier> notifier, bool background) override {
        // The thread the call arrived on is checked below: the timer must start the check on the
        // cooperative thread.
        calls.push_back({notifier != nullptr, background, rb::RunLoop::InCooperativeThread()});
    }
};

class CronTest : public testsupport::RunLoopTest {
protected:
    // The timer repeats at App::kCheckTimerPeriod on the test clock, so ticks happen only when the
    // test advances it.
    CronTest() {
        cron_->SetPeriod(App::kCheckTimerPeriod);
        cron_->SetMode(rb::Timer::ModeMultiple);
    }
    // Stops the timer in the destructor body, before app_ and the other members are destroyed.
    ~CronTest() override { cron_->SetMode(rb::Timer::ModeOff); }

    rb::TestClock clock_;
    RecordingApp app_;
    rb::Ref<Cron> cron_ = rb::New<Cron>();
};

TEST_F(CronTest, StartsABackgroundCheckWhenTheLastOutcomeIsMoreThanAWeekOld) {
    // One Date object serves every case, and each case overwrites its seconds.
    app_.lastUpdateCheck = rb::New<rb::Date>();
    struct Case {
        const char* name;
        double age; // seconds since the last outcome at the tick; -1: none recorded (0 seconds)
        bool running;
        bool starts;
    };
    // 604800 seconds, exactly one week, is not yet due, while 604801 is: the age must be strictly
    // greater. A running check blocks a start at any age.
    const Case cases[] = {
        {"an hour", 3600, false, false},
        {"exactly a week", 604800, false, false},
        {"a week and a second", 604801, false, true},
        {"never checked", -1, false, true},
        {"a check is running", 604801, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app_.calls.clear();
        app_.updateCheckinProgress = c.running;
        // Drains pending work before the clock moves.
        PumpPasses(3);
        clock_.Advance(App::kCheckTimerPeriod - 1);
        // Sets the last check far back, so a tick firing one second early would start a check and
        // fail the assert below.
        app_.lastUpdateCheck->SetTotalSeconds(0);
        PumpPasses(5);
        ASSERT_TRUE(app_.calls.empty()) << "not before its period";
        // This final second completes the period, so the tick is now due.
        clock_.Advance(1);
        // Both times lie in one binary order of magnitude, so the difference is exact.
        app_.lastUpdateCheck->SetTotalSeconds(c.age < 0 ? 0 : clock_.LocalTotalSeconds() - c.age);
        if (c.starts) {
            // After the first call, five more passes make sure there is no second call.
            ASSERT_TRUE(PumpUntil([&] { return !app_.calls.empty(); }));
            PumpPasses(5);
            ASSERT_EQ(app_.calls.size(), 1u);
            EXPECT_FALSE(app_.calls[0].hasNotifier);
            EXPECT_TRUE(app_.calls[0].background);
            EXPECT_TRUE(app_.calls[0].onCooperativeThread);
        } else {
            // Ten passes give a due tick the chance to run before the empty check.
            PumpPasses(10);
            EXPECT_TRUE(app_.calls.empty());
        }
    }
}

TEST_F(CronTest, NoRecordedCheckAtAllIsDue) {
    // A null lastUpdateCheck counts as due once a full period has passed.
    app_.lastUpdateCheck = nullptr;
    clock_.Advance(App::kCheckTimerPeriod);
    ASSERT_TRUE(PumpUntil([&] { return !app_.calls.empty(); }));
    EXPECT_TRUE(app_.calls[0].background);
}

TEST(VCLocales, TextsHaveEnglishDefaultsAndFollowTheLanguage) {
    EXPECT_EQ(VCLocales::kVersCheckDisableWDInfo1TEXT(), "Version checking disabled.");
    EXPECT_EQ(VCLocales::kVersCheckDisableWDInfo2TEXT(),
              "You can enable version checking at any time in the preferences.");
    EXPECT_EQ(VCLocales::kVersCheckDisableWDEnableBTN(), "Enable Checking");
    EXPECT_EQ(VCLocales::kVersCheckDisableWDokBTN(), "OK");
    EXPECT_EQ(VCLocales::kVersChecResWDokBTN(), "Download");
    EXPECT_EQ(VCLocales::kVersChecResWDcancBTN(), "Later");
    EXPECT_EQ(VCLocales::kVersChecResWDdisableBTN(), "Disable Checking");
    EXPECT_EQ(VCLocales::kPreferencesWDErrMsg8TEXT(), "Unknown error");
    EXPECT_EQ(VCLocales::kPreferencesWDErrMsg2TEXTSmall(),
              "You have the latest available version of <?\?\?\?>.");
    EXPECT_EQ(VCLocales::kPreferencesWDUpdateFoundTEXT(), "a new version is available!");

    // Translations are keyed as "VCLocales.<name>". ErrorMessage(7) builds its text from the
    // ErrMsg8 text plus " (7).", which is the same fallback as "Unknown error (105).".
    testsupport::HookGuard french(rb::InstallTranslations,
                                  {{"VCLocales.kPreferencesWDErrMsg1TEXT", "Pas de connexion."},
                                   {"VCLocales.kPreferencesWDErrMsg8TEXT", "Erreur"}});
    EXPECT_EQ(VCLocales::ErrorMessage(-1), "Pas de connexion.");
    EXPECT_EQ(VCLocales::ErrorMessage(7), "Erreur (7).");
    // Restore puts the earlier translations back before the guard ends, so the English text
    // returns.
    french.Restore();
    EXPECT_EQ(VCLocales::ErrorMessage(-1), "You are not connected to the Internet.");
}

} // namespace
