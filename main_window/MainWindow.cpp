#include "main_window/MainWindow.h"

#include "app/App.h"
#include "app/WindowExtensions.h"
#include "rbframework/Fonts.h"

MainWindow::MainWindow() {
    SetFrame(Frame::Document);
    SetTitle("Scriblet");
    SetBounds(kDefaultLeft, kDefaultTop, kDefaultWidth, kDefaultHeight);
    MenuCommands().Add("MenuFileClose", [this] { return MenuFileClose_Action(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::InitWin() {
    class App& app = App();
    EditorFont = rb::InstalledFontFamily(app.NoteFont);
    EditorFontSize = app.NoteFontSize;
    EditorAcceptsTabs = app.AcceptTabs;
    if (app.PrefsFound) {
        ListWidth = app.SplitterValue;
        WindowExtensions::ValidatePosition(*this, app.winLeft, app.winTop, app.winWidth, app.winHeight);
    }
}

void MainWindow::SavePrefs() {
    class App& app = App();
    app.winLeft = Left();
    app.winTop = Top();
    app.winWidth = Width();
    app.winHeight = Height();
    app.SplitterValue = ListWidth;
    app.Quit();
}

void MainWindow::Close() {
    Open();
    rb::Window::Close();
}

void MainWindow::Event_MenuWindowClose() { SavePrefs(); }
