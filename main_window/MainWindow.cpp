#include "main_window/MainWindow.h"

#include "app/App.h"
#include "rbframework/Fonts.h"

MainWindow::MainWindow() = default;

MainWindow::~MainWindow() = default;

void MainWindow::InitWin() {
    class App& app = App();
    EditorFont = rb::InstalledFontFamily(app.NoteFont);
    EditorFontSize = app.NoteFontSize;
    EditorAcceptsTabs = app.AcceptTabs;
    if (app.PrefsFound) {
        ListWidth = app.SplitterValue;
        Left = app.winLeft;
        Top = app.winTop;
        Width = app.winWidth;
        Height = app.winHeight;
    }
}

void MainWindow::SavePrefs() {
    class App& app = App();
    app.winLeft = Left;
    app.winTop = Top;
    app.winWidth = Width;
    app.winHeight = Height;
    app.SplitterValue = ListWidth;
    app.Quit();
}

void MainWindow::Close() {
    if (closed_)
        return;
    closed_ = true;
    visible_ = false;
    SavePrefs();
}
