#pragma once
// The main window, as far as the application object drives it: made hidden at
// launch, initialised from the settings (InitWin), shown, and at its close writing
// its state back into the settings (SavePrefs) and asking the framework to quit.
// The window itself, its notes list, editor and commands grow here.
#include "rbframework/Types.h"

class ScribletClass;

class MainWindow {
public:
    MainWindow();
    virtual ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The root folder node of the open notes source; nil while none is open.
    rb::Ref<ScribletClass> Scriblet;

    // Applies the settings (the editor's font, size and Tab handling; the saved frame
    // and notes-list width when the preferences file held settings) and opens the
    // notes source. Called once, after the settings are read.
    void InitWin();
    // Stores the open source, the frame and the notes-list width in the settings and
    // asks the framework to quit. Run when the window closes.
    void SavePrefs();

    void Show() { visible_ = true; }
    void Hide() { visible_ = false; }
    // Closes the window (its state goes to the settings, see SavePrefs); closing a
    // closed window does nothing.
    void Close();
    bool Visible() const { return visible_; }
    bool Closed() const { return closed_; }

    // Frame in screen pixels, and the width of the notes list.
    rb::Int32 Left = 40;
    rb::Int32 Top = 60;
    rb::Int32 Width = 720;
    rb::Int32 Height = 520;
    rb::Int32 ListWidth = 220;

    // The editor's settings as applied: the family the text is shown in (an installed
    // face standing in for a stored font that is not installed), size in points.
    rb::String EditorFont;
    rb::Int32 EditorFontSize = 0;
    bool EditorAcceptsTabs = false;

private:
    bool visible_ = false;
    bool closed_ = false;
};
