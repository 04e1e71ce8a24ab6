/*
 * Builds the credits dialog. The constructor lays out a fixed, white, 298 by 306 window, then adds
 * a centred multi-line text holding kCredits and a default OK button whose action closes the
 * window. The accessor keeps only a weak reference to the last window it made. A window that has
 * been closed or released is therefore replaced by a new one, opened at once, on the next call.
 */
#include "app/CreditsWindow.h"

#include "utilities/GlobalLocales.h"

namespace {

// Weak, so the slot never keeps a closed window alive; the function-local static is built on first
// use.
rb::WeakRef<class CreditsWindow>& Current() {
    static rb::WeakRef<class CreditsWindow> current;
    return current;
}

} // namespace

CreditsWindow::CreditsWindow() {
    Layout();
    CreateControls();
}

CreditsWindow::~CreditsWindow() = default;

void CreditsWindow::Layout() {
    SetFrame(Frame::MovableModal);
    SetTitle(kWindowTitle);
    SetPlacement(Placement::Default);
    SetResizable(false);
    SetMinWidth(64);
    SetMinHeight(64);
    SetMaxWidth(32000);
    SetMaxHeight(32000);
    SetWidth(298);
    SetHeight(306);
    SetHasBackColor(true);
    SetBackColor(rb::Color(255, 255, 255));
}

void CreditsWindow::CreateControls() {
    StaticText1->SetName("StaticText1");
    StaticText1->SetBounds(20, 16, 258, 227);
    StaticText1->SetMultiline(true);
    StaticText1->SetTextAlign(rb::StaticText::Alignment::Center);
    StaticText1->SetTextFont("System");
    StaticText1->SetTextSize(12);
    StaticText1->SetTextColor(rb::Color(0, 0, 0));
    StaticText1->SetText(kCredits);
    AddControl(StaticText1);

    PushButton1->SetName("PushButton1");
    PushButton1->SetCaption(GlobalLocales::kOK());
    PushButton1->SetBounds(188, 266, 90, 20);
    PushButton1->SetDefault(true);
    AddControl(PushButton1);
    PushButton1->Action = [this] { PushButton1_Action(); };
}

void CreditsWindow::PushButton1_Action() { Close(); }

rb::Ref<class CreditsWindow> CreditsWindow() {
    rb::Ref<class CreditsWindow> window = Current().lock();
    // A window still referenced but already closed counts as gone, so a call after OK makes a
    // fresh one.
    if (!window || window->Closed()) {
        window = rb::New<class CreditsWindow>();
        Current() = window;
        // Opened now, so the framework holds it until it closes.
        window->Open();
    }
    return window;
}
