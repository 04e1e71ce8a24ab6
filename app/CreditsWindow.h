#pragma once
// The credits: a small movable modal dialog listing the people credited for the
// product, shown by the about box's "Credits…" line; OK (or Return) closes it.
//
// One instance at most: the accessor CreditsWindow() returns the open one or makes a
// new one (hidden; the caller shows it with ShowModal). Once closed it is released and
// the next call makes another. The accessor shares its name with the class, as App()
// does; where the type is needed, write `class CreditsWindow`.
#include "rbframework/PushButton.h"
#include "rbframework/StaticText.h"
#include "rbframework/Window.h"

class CreditsWindow : public rb::Window {
public:
    CreditsWindow();
    ~CreditsWindow() override;

    // --- Texts (CreditsWindowTexts.cpp), fixed, never looked up -------------------------
    static const char* const kWindowTitle; // "Credits"
    // Three groups, a heading and its names each, an empty line between groups; lines
    // are separated by carriage returns.
    static const char* const kCredits;

    rb::Ref<rb::StaticText> StaticText1 = rb::New<rb::StaticText>();
    rb::Ref<rb::PushButton> PushButton1 = rb::New<rb::PushButton>();

private:
    void Layout();
    void CreateControls();
    void PushButton1_Action();
};

rb::Ref<CreditsWindow> CreditsWindow();
