#pragma once
// The pane the main window lays over its note editor while no notes source is open:
// the player picture and three centred grey texts (plug in a player; how to make it
// usable; a folder on the computer serves too). It has no state and takes no clicks:
// every paint lays it out afresh for the pane's size.
//
// The pane is painted white. Layout for a pane W x H (each position and wrap width
// computed in floating point and its fraction dropped; a text's y is the baseline of
// its first line):
//   picture   centred, a quarter of the free height down
//   message   18-point bold System, wrapped at min(its width, W - 40) + 1 and centred
//             on that width; halfway down the free height, but at least 20 pixels
//             below the picture
//   tip       the same at the system size, 20 pixels below the message
//   folder    the same, at 85 % of the free height, but at least 20 pixels below the tip
#include "rbframework/Canvas.h"
#include "rbframework/Color.h"

class iPodWarning : public rb::Canvas {
public:
    iPodWarning();
    ~iPodWarning() override;

    // --- Localisable texts (key "iPodWarning.<name>"; iPodWarningTexts.cpp) ---------------
    static rb::String kPlugMessage();     // "Plug in an iPod to edit its notes."
    static rb::String kPlugTip();         // "Make sure iPod is using Disk Mode. ..."
    static rb::String kChooseFolderTip(); // "If you prefer, you can instead store ..."

    static constexpr rb::Color kTextColour{102, 102, 102};
    static constexpr rb::Color kBackground{255, 255, 255};
    static constexpr rb::Int32 kMessageSize = 18; // points
    static constexpr rb::Int32 kSideRoom = 40;    // a text wider than the pane less this wraps
    static constexpr rb::Int32 kGap = 20;         // between the picture and the texts

    // Where one text goes: its left edge, the baseline of its first line, its wrap
    // width and its height wrapped at that width.
    struct TextPlace {
        rb::Int32 x = 0, y = 0, width = 0, height = 0;
    };
    struct Layout {
        rb::Int32 pictureX = 0, pictureY = 0, pictureBottom = 0;
        TextPlace message, tip, folderTip;
    };
    // The layout for the size of `g`, whose font settings it leaves as the last text's.
    static Layout LayOut(rb::Graphics& g);

protected:
    void Event_Paint(rb::Graphics& g) override;
};
