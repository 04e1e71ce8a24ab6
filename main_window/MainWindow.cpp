#include "main_window/MainWindow.h"

#include "window_bases/WindowExtensions.h"
#include "rbframework/Application.h"
#include "rbframework/Fonts.h"
#include "settings/AppSettings.h"

MainWindow::MainWindow() {
    SetFrame(Frame::Document);
    SetTitle("Scriblet");
    SetBounds(kDefaultLeft, kDefaultTop, kDefaultWidth, kDefaultHeight);
    MenuCommands().Add("MenuFileClose", [this] { return MenuFileClose_Action(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::InitWin() {
    const AppSettings& app = Settings();
    EditorFont = rb::InstalledFontFamily(app.NoteFont);
    EditorFontSize = app.NoteFontSize;
    EditorAcceptsTabs = app.AcceptTabs;
    if (app.PrefsFound) {
        ListWidth = app.SplitterValue;
        WindowExtensions::ValidatePosition(*this, app.winLeft, app.winTop, app.winWidth, app.winHeight);
    }
}

void MainWindow::SavePrefs() {
    AppSettings& app = Settings();
    app.winLeft = Left();
    app.winTop = Top();
    app.winWidth = Width();
    app.winHeight = Height();
    app.SplitterValue = ListWidth;
    if (rb::Application* application = rb::App())
        application->Quit();
}

void MainWindow::Close() {
    Open();
    rb::Window::Close();
}

void MainWindow::Event_MenuWindowClose() { SavePrefs(); }
