#pragma once
// The main window, as far as the application object drives it: made hidden at
// launch, initialised from the settings (InitWin), shown, and at its close writing
// its state back into the settings (SavePrefs) and asking the framework to quit.
// For now an empty window titled "Scriblet" with the menu bar; its notes list, editor
// and commands grow here.
#include "window_bases/DragWin.h"
#include "rbframework/Types.h"

class ScribletClass;

class MainWindow : public DragWin {
public:
    // Made with rb::New, as every window.
    MainWindow();
    ~MainWindow() override;

    // The root folder node of the open notes source; nil while none is open.
    rb::Ref<ScribletClass> Scriblet;

    // Applies the settings (the editor's font, size and Tab handling; the saved frame,
    // kept on screen, and notes-list width when the preferences file held settings)
    // and opens the notes source. Called once, after the settings are read.
    void InitWin();
    // Stores the frame and the notes-list width in the settings and asks the
    // framework to quit. Runs when the window closes.
    void SavePrefs();

    // Closes the window (its state goes to the settings, see SavePrefs); a window that
    // has not opened yet opens first, so a close right after it was made saves too.
    // Closing a closed window does nothing.
    void Close();

    // The width of the notes list, in pixels.
    rb::Int32 ListWidth = 220;

    // The editor's settings as applied: the family the text is shown in (an installed
    // face standing in for a stored font that is not installed), size in points.
    rb::String EditorFont;
    rb::Int32 EditorFontSize = 0;
    bool EditorAcceptsTabs = false;

    // The frame a new main window takes before any setting applies.
    static constexpr rb::Int32 kDefaultLeft = 40;
    static constexpr rb::Int32 kDefaultTop = 60;
    static constexpr rb::Int32 kDefaultWidth = 720;
    static constexpr rb::Int32 kDefaultHeight = 520;

protected:
    // Runs SavePrefs.
    void Event_MenuWindowClose() override;
};
