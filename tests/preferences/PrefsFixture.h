#pragma once
// What the preferences window's tests share: a host standing for the main window (a
// plain document window, the open notes source, counts of what the window asks of
// it), an update-check host that records the checks started, the application's menu
// bar with its Window and File menus, the settings, the recording dialog service, and
// notes folders in a temporary folder.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "notes_store/ScribletClass.h"
#include "preferences/PrefsHost.h"
#include "preferences/PrefsWindow.h"
#include "rbframework/MenuBar.h"
#include "rbframework/MenuItem.h"
#include "rbframework/TestInput.h"
#include "rbframework/Window.h"
#include "settings/AppSettings.h"
#include "support/RecordingDialogService.h"
#include "support/RunLoopPump.h"
#include "support/TempFolder.h"
#include "update_check/UpdateCheckHost.h"
#include "update_check/VersionCheckEventNotifier.h"
#include "window_bases/WindowMenuItem.h"

namespace prefstest {

class FakeHost : public PrefsHost {
public:
    FakeHost() {
        window->SetFrame(rb::Window::Frame::Document);
        window->SetTitle("Main");
        window->SetBounds(40, 60, 500, 300);
    }
    ~FakeHost() override {
        if (!window->Closed())
            window->Close();
    }

    rb::Ref<ScribletClass> PrefsNotesRoot() override { return root; }
    void PrefsApplyEditorSettings() override { ++applied; }
    void PrefsShowNotesTitle(const rb::String& title) override { headers.push_back(title); }

    const rb::Ref<rb::Window> window = rb::New<rb::Window>();
    rb::Ref<ScribletClass> root;
    int applied = 0;
    std::vector<rb::String> headers;
};

class FakeUpdateHost : public UpdateCheckHost {
public:
    struct Check {
        rb::Ref<VersionCheckEventNotifier> notifier;
        bool background = false;
    };
    void CheckVersion(rb::Ref<VersionCheckEventNotifier> notifier, bool background) override {
        updateCheckinProgress = true;
        checks.push_back({std::move(notifier), background});
    }
    rb::Ref<rb::Picture> ApplicationIcon() const override { return nullptr; }

    // Reports the last check's outcome as the checker does.
    void Report(const rb::String& name, rb::Int32 code) {
        updateCheckinProgress = false;
        const rb::Ref<VersionCheckEventNotifier> notifier = checks.back().notifier;
        notifier->Error = code;
        notifier->FireEvent(name);
    }

    std::vector<Check> checks;
};

class PrefsWindowTest : public testsupport::TempFolderTest {
protected:
    void SetUp() override {
        testsupport::EnsureEventLoop();
        const auto windowMenu = rb::New<WindowMenuItem>();
        windowMenu->SetName("WindowMenu");
        const auto fileMenu = rb::New<rb::MenuItem>("File");
        fileMenu->SetName("FileMenu");
        fileMenu->SetAutoEnable(true);
        fileClose = rb::New<rb::MenuItem>("Close");
        fileClose->SetName("MENUFileClose");
        fileClose->SetAutoEnable(true);
        fileMenu->Append(fileClose);
        bar->Append(fileMenu);
        bar->Append(windowMenu);
        rb::SetApplicationMenuBar(bar);
        settings.ResetToDefaults();
    }
    void TearDown() override {
        if (window && !window->Closed())
            window->Close();
        if (!host->window->Closed())
            host->window->Close();
        testsupport::PumpPasses();
        rb::SetApplicationMenuBar(nullptr);
    }

    // A new window set up on `pane`, as the application makes it (not shown).
    rb::Ref<PrefsWindow> NewWindow(rb::Int32 pane = PrefsWindow::kGeneralPage) {
        window = rb::New<PrefsWindow>(host);
        window->InitWithPane(pane);
        return window;
    }
    // Shows the window and waits until it is the active one.
    void ShowWindow() {
        window->Show();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return window->IsActive(); }));
    }
    // Brings the main window to the front, then the preferences window again: one
    // activation.
    void Reactivate() {
        host->window->Show();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return host->window->IsActive(); }));
        ShowWindow();
    }

    // Clicks a control of the page shown, near its left end and halfway down.
    void ClickOn(const rb::Ref<rb::RectControl>& control) {
        rb::testinput::Click(*window, control->Left() + 8, control->Top() + control->Height() / 2);
    }

    // A notes folder at `relative` in the temporary folder, with a settings file of
    // `contents` unless that is empty; opened as the host's source.
    rb::Ref<ScribletClass> OpenNotes(const std::string& relative,
                                     const std::string& contents = {}) {
        temp.MakeFolder(relative);
        if (!contents.empty())
            temp.WriteFile(relative + "/Preferences", contents);
        host->root = rb::New<ScribletClass>(temp.ItemOf(relative), nullptr);
        return host->root;
    }
    std::string SettingsFile(const std::string& relative) const {
        return testsupport::ReadFile(temp.PathOf(relative + "/Preferences"));
    }

    AppSettings settings;
    FakeUpdateHost updates;
    testsupport::RecordingDialogService dialogs;
    const rb::Ref<rb::MenuBar> bar = rb::New<rb::MenuBar>();
    rb::Ref<rb::MenuItem> fileClose;
    const rb::Ref<FakeHost> host = rb::New<FakeHost>();
    rb::Ref<PrefsWindow> window;
};

} // namespace prefstest
