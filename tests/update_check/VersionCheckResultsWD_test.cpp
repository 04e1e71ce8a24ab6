// The update results window under the platform: what it shows, what each way of
// closing it does, the download address it hands to the browser (only http and https),
// Disable Checking with the checking-disabled window, and a real check against a
// loopback server that shows it. Clicks and keys go through the platform's event
// delivery while the window's modal wait runs (ModalSteps.h).
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/App.h"
#include "rbframework/ShowURL.h"
#include "rbframework/TestInput.h"
#include "support/HookGuard.h"
#include "support/LoopbackHttpServer.h"
#include "support/RecordingDialogService.h"
#include "support/RunLoopPump.h"
#include "update_check/Cron.h"
#include "update_check/ModalSteps.h"
#include "update_check/UpdateResultsDisplay.h"
#include "update_check/VersionCheckClass.h"
#include "update_check/VersionCheckDisableWD.h"
#include "update_check/VersionCheckResultsWD.h"

namespace {

using ResultsWindow = class VersionCheckResultsWD;
using DisabledWindow = class VersionCheckDisableWD;
using rb::String;
using testsupport::ClickOn;
using testsupport::ModalSteps;
using testsupport::ShownWindow;
namespace input = rb::testinput;

const String kURL = "https://example.com/get";
// Info text with CR line breaks, shown unchanged in the multi-line field.
const String kInfo = "What is new:\r- faster\r- smaller";

class ResultsWindowTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        app_.checkTimer = rb::New<Cron>();
        app_.checkTimer->SetPeriod(App::kCheckTimerPeriod);
        // Automatic checks start on, which enables Disable Checking and keeps the check timer
        // repeating.
        app_.SetAutoCheckForUpdates(true);
    }
    void TearDown() override {
        // No window outlives its test (the checking-disabled one closes by its button).
        for (rb::Int32 i = rb::WindowCount() - 1; i >= 0; --i) {
            // Goes from the last window down, since closing one can change the list.
            rb::Ref<rb::Window> w = rb::WindowAt(i);
            if (auto disabled = std::dynamic_pointer_cast<DisabledWindow>(w))
                disabled->VersCheckDisableWDokBTN->Push();
            else if (w)
                w->Close();
        }
        testsupport::PumpPasses();
        EXPECT_EQ(rb::WindowCount(), 0);
    }

    // Shows a result through the checker's display, running `steps` meanwhile.
    void Show(ModalSteps& steps, const String& title, const String& text, const String& url) {
        // Shows the result through the checker's display and returns only after every window it
        // leads to has closed; the steps run inside that wait.
        UpdateResultsWindow().ShowModal(title, text, url, true);
        EXPECT_TRUE(steps.Done()) << "the window closed before the test's steps ran";
        EXPECT_FALSE(steps.TimedOut());
    }
    std::function<bool()> Shown(rb::Ref<ResultsWindow>& into) {
        // The condition also stores the window it finds in `into`, so later actions use that
        // object; `into` is captured by reference and must outlive the steps.
        return [&into] { return (into = ShownWindow<ResultsWindow>()) != nullptr; };
    }

    class App app_;
    testsupport::RecordingDialogService dialogs_;
    std::vector<String> opened_;
    testsupport::HookGuard opener_{rb::InstallURLOpener,
                                   [this](const String& url) { opened_.push_back(url); }};
};

TEST_F(ResultsWindowTest, ShowsTheResultInAWindowTheUserCannotEdit) {
    rb::Ref<ResultsWindow> w;
    ModalSteps steps;
    steps
        .Then(Shown(w),
              [&] {
                  EXPECT_EQ(w->Title(), "");
                  EXPECT_EQ(w->FrameType(), rb::Window::Frame::MovableModal);
                  EXPECT_FALSE(w->Resizable());
                  EXPECT_EQ(w->Width(), 455);
                  EXPECT_EQ(w->Height(), 348);
                  EXPECT_EQ(w->TitleText->Text(), "Scriblet 3.0");
                  EXPECT_TRUE(w->TitleText->Bold());
                  EXPECT_EQ(w->TitleText->TextSize(), 14);
                  EXPECT_EQ(w->UpdateText->Text(), kInfo);
                  EXPECT_TRUE(w->UpdateText->ReadOnly());
                  EXPECT_TRUE(w->UpdateText->MultiLine());
                  EXPECT_EQ(w->updateURL(), kURL);
                  EXPECT_EQ(w->VersChecResWDdisableBTN->Caption(), "Disable Checking");
                  EXPECT_EQ(w->VersChecResWDcancBTN->Caption(), "Later");
                  EXPECT_EQ(w->VersChecResWDokBTN->Caption(), "Download");
                  EXPECT_TRUE(w->VersChecResWDokBTN->Enabled());
                  EXPECT_TRUE(w->VersChecResWDdisableBTN->Enabled());
                  EXPECT_EQ(w->Canvas1->Width(), 64);
                  // The first step only moves focus; the second waits until the field really has
                  // it before typing.
                  w->UpdateText->SetFocus();
              })
        .Then([&] { return w->UpdateText->HasFocus(); },
              [&] {
                  input::KeyPress(*w, "x");
                  // A letter and a backspace must both leave the read-only text as it was.
                  input::KeyPress(*w, "\x08");
                  EXPECT_EQ(w->UpdateText->Text(), kInfo) << "read-only";
                  EXPECT_TRUE(w->Visible());
                  // Later closes the window without opening the address.
                  ClickOn(*w, *w->VersChecResWDcancBTN);
              });
    Show(steps, "Scriblet 3.0", kInfo, kURL);
    EXPECT_TRUE(w->Closed());
    EXPECT_TRUE(opened_.empty());
    EXPECT_TRUE(app_.AutoCheckForUpdates());
    EXPECT_EQ(app_.checkTimer->Mode(), rb::Timer::ModeMultiple);
}

TEST_F(ResultsWindowTest, EachWayOfClosingDoesWhatItsButtonDoes) {
    struct Case {
        const char* name;
        std::function<void(ResultsWindow&)> close;
        bool downloads;
    };
    // Return acts as Download, the default button; Escape and the close box act as Later.
    const Case cases[] = {
        {"Download", [](ResultsWindow& w) { ClickOn(w, *w.VersChecResWDokBTN); }, true},
        {"Return", [](ResultsWindow& w) { input::KeyPress(w, "\r"); }, true},
        {"Later", [](ResultsWindow& w) { ClickOn(w, *w.VersChecResWDcancBTN); }, false},
        {"Escape", [](ResultsWindow& w) { input::KeyPress(w, "\x1b"); }, false},
        {"close box", [](ResultsWindow& w) { input::ClickCloseBox(w); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened_.clear();
        rb::Ref<ResultsWindow> w;
        ModalSteps steps;
        steps.Then(Shown(w), [&] { c.close(*w); });
        Show(steps, "Scriblet 3.0", kInfo, kURL);
        EXPECT_TRUE(w->Closed());
        // Only the Download-like ways hand the address to the browser hook, once each.
        EXPECT_EQ(opened_, c.downloads ? std::vector<String>{kURL} : std::vector<String>{});
        // No way of closing changes the automatic-check setting or the timer.
        EXPECT_TRUE(app_.AutoCheckForUpdates());
        EXPECT_EQ(app_.checkTimer->Mode(), rb::Timer::ModeMultiple);
    }
}

TEST_F(ResultsWindowTest, OnlyAnHttpOrHttpsAddressCanBeDownloaded) {
    struct Case {
        const char* name;
        String url;
        String opened; // "": Download is disabled
    };
    const Case cases[] = {
        {"https", kURL, kURL},
        {"http, blanks around", "  http://example.com/x?y=1\r\n", "http://example.com/x?y=1"},
        {"upper-case scheme", "HTTPS://EXAMPLE.COM/GET", "HTTPS://EXAMPLE.COM/GET"},
        {"none", "", ""},
        {"ftp", "ftp://example.com/x", ""},
        {"file", "file:///etc/passwd", ""},
        {"script", "javascript:alert(1)", ""},
        {"a program", "/usr/bin/xterm", ""},
        {"no scheme", "www.example.com/get", ""},
        {"no host", "https:///get", ""},
        {"a blank inside", "https://example.com/a b", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened_.clear();
        rb::Ref<ResultsWindow> w;
        ModalSteps steps;
        // For an acceptable address Download is enabled and the click opens the trimmed address.
        if (!c.opened.empty()) {
            steps.Then(Shown(w), [&] {
                EXPECT_TRUE(w->VersChecResWDokBTN->Enabled());
                ClickOn(*w, *w->VersChecResWDokBTN);
            });
        } else {
            // For an unacceptable address Download is dimmed: its click and Return must do
            // nothing, and the second step only matches if the window is still shown after them.
            steps
                .Then(Shown(w),
                      [&] {
                          EXPECT_FALSE(w->VersChecResWDokBTN->Enabled());
                          ClickOn(*w, *w->VersChecResWDokBTN);
                          input::KeyPress(*w, "\r");
                      })
                .Then(Shown(w), [&] {
                    EXPECT_TRUE(opened_.empty());
                    input::KeyPress(*w, "\x1b"); // Later still closes it
                });
        }
        Show(steps, "Scriblet 3.0", kInfo, c.url);
        EXPECT_TRUE(w->Closed());
        EXPECT_EQ(opened_,
                  c.opened.empty() ? std::vector<String>{} : std::vector<String>{c.opened});
    }
}

TEST_F(ResultsWindowTest, DisableCheckingTurnsChecksOffThenShowsTheCheckingDisabledWindow) {
    struct Case {
        const char* name;
        bool enableAgain;
    };
    // Each case is a copy; OK keeps checks off, Enable Checking turns them back on.
    for (const Case c : {Case{"OK", false}, Case{"Enable Checking", true}}) {
        SCOPED_TRACE(c.name);
        app_.SetAutoCheckForUpdates(true);
        rb::Ref<ResultsWindow> w;
        rb::Ref<DisabledWindow> d;
        // Set only after Show returns, so seeing it still false inside the step proves the
        // checking-disabled window runs inside the checker's call.
        bool returned = false;
        ModalSteps steps;
        steps.Then(Shown(w), [&] { ClickOn(*w, *w->VersChecResWDdisableBTN); })
            .Then([&] { return (d = ShownWindow<DisabledWindow>()) != nullptr; },
                  [&] {
                      // Disable Checking closes the results window first, turns automatic checks
                      // off and stops the timer before the second window appears.
                      EXPECT_TRUE(w->Closed()) << "the results window has gone first";
                      EXPECT_FALSE(app_.AutoCheckForUpdates());
                      EXPECT_EQ(app_.checkTimer->Mode(), rb::Timer::ModeOff);
                      EXPECT_FALSE(returned);
                      ClickOn(*d, c.enableAgain ? *d->VersCheckDisableWDEnableBTN
                                                : *d->VersCheckDisableWDokBTN);
                  });
        Show(steps, "Scriblet 3.0", kInfo, kURL);
        returned = true;
        // The checker's call returns only after both windows have closed.
        EXPECT_TRUE(d->Closed()) << "the checker's call returns after both windows";
        EXPECT_EQ(app_.AutoCheckForUpdates(), c.enableAgain);
        EXPECT_EQ(app_.checkTimer->Mode(),
                  c.enableAgain ? rb::Timer::ModeMultiple : rb::Timer::ModeOff);
        EXPECT_TRUE(opened_.empty());
    }
}

TEST_F(ResultsWindowTest, DisableCheckingIsDimmedWhenChecksAreOffAlready) {
    app_.SetAutoCheckForUpdates(false);
    rb::Ref<ResultsWindow> w;
    ModalSteps steps;
    // With automatic checks off the button is dimmed, so its click leaves the window shown and
    // opens no second window; Download then closes it normally.
    steps.Then(Shown(w), [&] {
        EXPECT_FALSE(w->VersChecResWDdisableBTN->Enabled());
        ClickOn(*w, *w->VersChecResWDdisableBTN);
        EXPECT_TRUE(w->Visible()) << "a dimmed button does nothing";
        ClickOn(*w, *w->VersChecResWDokBTN);
    });
    Show(steps, "Scriblet 3.0", kInfo, kURL);
    EXPECT_EQ(opened_, std::vector<String>{kURL});
    EXPECT_EQ(ShownWindow<DisabledWindow>(), nullptr);
    EXPECT_FALSE(app_.AutoCheckForUpdates());
}

TEST_F(ResultsWindowTest, EachResultGetsAFreshWindow) {
    rb::Ref<ResultsWindow> first;
    ModalSteps one;
    one.Then(Shown(first), [&] { ClickOn(*first, *first->VersChecResWDcancBTN); });
    Show(one, "One", "first text", kURL);
    // A weak reference, so the test can tell whether the second window is a new object without
    // keeping the first one alive.
    const rb::WeakRef<ResultsWindow> firstWindow = first;
    first.reset();

    rb::Ref<ResultsWindow> second;
    ModalSteps two;
    two.Then(Shown(second), [&] {
        // The first window is either freed or a different object from the second.
        EXPECT_TRUE(firstWindow.expired() || firstWindow.lock() != second);
        EXPECT_EQ(second->TitleText->Text(), "");
        EXPECT_EQ(second->UpdateText->Text(), "");
        EXPECT_EQ(second->updateURL(), "");
        // An empty result shows blank fields, and Download is dimmed because an empty address is
        // not acceptable.
        EXPECT_FALSE(second->VersChecResWDokBTN->Enabled()) << "no address of the first result";
        input::KeyPress(*second, "\x1b");
    });
    Show(two, "", "", "");
}

// --- A real check
// ---------------------------------------------------------------------------------

std::string NewerVersionReply(const std::string& url) {
    // Offers version 300 against the product's 200, so the check finds an update.
    return testsupport::LoopbackHttpServer::HttpReply(
        "<scriblet><english><lastversion>300</lastversion><downloadurl>" + url +
        "</downloadurl><titletext>Scriblet 3.0</titletext><infotext>What is new."
        "</infotext></english></scriblet>");
}

TEST_F(ResultsWindowTest, ACheckThatFindsAnUpdateShowsTheWindowOnceInstalled) {
    // Installs the results window as the display, so the check's update outcome opens it.
    testsupport::HookGuard display(InstallUpdateResultsDisplay, &UpdateResultsWindow());
    testsupport::LoopbackHttpServer server(
        testsupport::LoopbackHttpServer::Script().ReadRequest().Send(NewerVersionReply(kURL)));
    // Points the default server at the loopback server for the length of this test.
    testsupport::HookGuard defaultServer(VersionCheckClass::SetDefaultServer,
                                         {testsupport::LoopbackHttpServer::Host(), server.Port()});

    rb::Ref<ResultsWindow> w;
    ModalSteps steps;
    steps.Then(Shown(w), [&] {
        EXPECT_EQ(w->TitleText->Text(), "Scriblet 3.0");
        EXPECT_EQ(w->UpdateText->Text(), "What is new.");
        // The check stays in progress while its result window is shown.
        EXPECT_TRUE(app_.updateCheckinProgress) << "the check runs until the window closes";
        ClickOn(*w, *w->VersChecResWDokBTN);
    });
    app_.CheckVersion(nullptr, true); // a background check shows it by itself too
    // Waits up to 10000 ms for the check to end; it ends only after the window has closed.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !app_.updateCheckinProgress; }, 10000));
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(opened_, std::vector<String>{kURL});
    // The update is reported only through the results window, never with a message dialog.
    EXPECT_EQ(dialogs_.Count(testsupport::RecordingDialogService::Kind::MessageDialog), 0u);
}

} // namespace
