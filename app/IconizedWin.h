#pragma once
// The iconized view: a small floating window showing the application icon that
// stands for the whole application while its windows are hidden (App's
// ToggleIconizedView). A click inside it brings the windows back; closing it with its
// close box quits. Where the user leaves it is kept in App().MiniWinLeft/MiniWinTop.
//
// One instance at most: the accessor IconizedWin() returns the open one or makes and
// opens a new one (opened, not shown: the caller shows it). The accessor shares its
// name with the class, as App() does; where the type is needed, write
// `class IconizedWin`.
#include "rbframework/Screen.h"
#include "rbframework/Window.h"

namespace rb {
class Picture;
}
class App;

class IconizedWin : public rb::Window {
public:
    IconizedWin();
    ~IconizedWin() override;

    // Whether closing the window quits the application: true from its opening; the
    // toggle clears it before it closes the window itself.
    bool doQuit = false;

    // The window's sides: 128 with the big view (App().IconizeBigWin), else 64.
    static constexpr rb::Int32 kBigSize = 128;
    static constexpr rb::Int32 kSmallSize = 64;
    // The title of the big view (the product's name; not localised).
    static constexpr const char* kBigTitle = "Scriblet";

    // Where a window of `size` pixels square opens on `screen`, given the saved
    // position (App::kNeverPlaced in both: never placed) and the menu bar's height:
    // never placed, 5 pixels from the right and 25 from the bottom of the screen's
    // available width and height; else the saved position kept within
    // 0 .. available width - 5 across and menu bar .. available height - 5 down (the
    // lower bounds win). Both are measured from the screen's own left and top.
    struct Position {
        rb::Int32 Left = 0;
        rb::Int32 Top = 0;
        bool operator==(const Position&) const = default;
    };
    static Position PlaceOn(const rb::Screen& screen, rb::Int32 size, rb::Int32 menuBarHeight,
                            rb::Int32 savedLeft, rb::Int32 savedTop);

    // The icon the window shows (nullptr before it opens).
    const rb::Ref<rb::Picture>& Backdrop() const { return backdrop_; }

protected:
    // Takes the size, icon, title and position (see PlaceOn) from App's settings and
    // the window's screen; then doQuit is true.
    void Event_Open() override;
    // Takes every press, so that its release comes here.
    bool Event_MouseDown(rb::Int32 x, rb::Int32 y) override;
    // A release strictly inside the window leaves the iconized view.
    void Event_MouseUp(rb::Int32 x, rb::Int32 y) override;
    // Stores the position in App().MiniWinTop and MiniWinLeft; quits when doQuit.
    void Event_Close() override;
    void Event_Paint(rb::Graphics& g) override;

private:
    void Layout();

    rb::Ref<rb::Picture> backdrop_;
};

// The open iconized view, made and opened when there is none.
rb::Ref<IconizedWin> IconizedWin();

// The body of App::ToggleIconizedView (which a click on the view calls). Entering
// (App().AppIconized was false): every shown window, back-most first, goes to app.WinStack and is
// hidden; the iconized view is shown. Leaving: the application comes to the front, the iconized
// view is hidden and closed without quitting, the windows of app.WinStack are shown again in order
// (so the one that was in front ends in front) and the stack is emptied. Both loops give the run
// loop a turn after each window.
void ToggleIconizedView(class App& app);
