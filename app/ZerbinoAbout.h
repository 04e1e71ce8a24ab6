#pragma once
// The about box: a frameless window whose visible shape is the about-box artwork
// (ZerbinoAboutBox with its mask) drawn with its transparency over the desktop. On the
// artwork sit the application icon, the product's name, the version line, the
// copyright notice with a "Credits…" line that opens the credits window, a link to the
// maker's home page and an OK button. Not modal; moved by dragging its background
// (DragWin), closed with OK or File > Close. Each About command makes a new box.
#include "rbframework/Canvas.h"
#include "rbframework/PushButton.h"
#include "rbframework/StaticText.h"
#include "window_bases/DragWin.h"

namespace mbs {
class CGImageMBS;
}
namespace rb {
class Picture;
}

class ZerbinoAbout : public DragWin {
public:
    // splash: a box without its OK button (the application always passes false).
    explicit ZerbinoAbout(bool splash);
    ~ZerbinoAbout() override;

    // The version line for a version number given as major * 100 + minor * 10 + fix
    // (200 is 2.0): ZerbinoAbout.kVersion ("Version"), a blank, major "." minor, and
    // "." fix when fix is not 0.
    static rb::String VersionLine(rb::Int32 version);

    bool Splash = false;
    // The artwork with its mask, and the image with that mask as its transparency that
    // every paint draws; both set at open.
    rb::Ref<rb::Picture> p;
    rb::Ref<mbs::CGImageMBS> pic;

    rb::Ref<rb::PushButton> OkButton = rb::New<rb::PushButton>();
    rb::Ref<rb::StaticText> AppNameText = rb::New<rb::StaticText>();
    rb::Ref<rb::StaticText> AppVersionText = rb::New<rb::StaticText>();
    rb::Ref<rb::StaticText> AppCopyrightText = rb::New<rb::StaticText>();
    // The hot spot over the "Credits…" line, inside AppCopyrightText.
    rb::Ref<rb::Canvas> CreditsButton = rb::New<rb::Canvas>();
    rb::Ref<rb::StaticText> AppHomeText = rb::New<rb::StaticText>();
    rb::Ref<rb::Canvas> AppIconCanvas = rb::New<rb::Canvas>();

    // --- Texts (ZerbinoAboutTexts.cpp) ------------------------------------------------
    // Localisable, key "ZerbinoAbout.kVersion".
    static rb::String kVersion(); // "Version"
    // Fixed, never looked up. The copyright notice's lines are separated by carriage
    // returns; its last line is the credits line.
    static const char* const kWindowTitle; // "About"
    static const char* const kProductName;
    static const char* const kCopyright;
    static const char* const kHomeAddress;
    static const char* const kDesignedVersionLine; // "Version 1.0"

protected:
    // Hides OK for a splash, makes the window transparent, loads the artwork and its
    // image, takes the artwork's size and gives the window the outline of its mask.
    void Event_DragTrackWindowOpen() override;
    // Clears the window to full transparency and draws the image; should that fail,
    // draws the artwork through the window's graphics.
    void Event_Paint(rb::Graphics& g) override;

private:
    void Layout();
    void CreateControls();
    void AddMenuHandlers();
    void OkButton_Action();
    void AppVersionText_Open();
    bool CreditsButton_MouseDown(rb::Int32 x, rb::Int32 y);
    void CreditsButton_MouseUp(rb::Int32 x, rb::Int32 y);
    bool AppHomeText_MouseDown(rb::Int32 x, rb::Int32 y);
    void AppHomeText_MouseUp(rb::Int32 x, rb::Int32 y);
    void AppHomeText_MouseEnter();
    void AppIconCanvas_Paint(rb::Graphics& g);
};
