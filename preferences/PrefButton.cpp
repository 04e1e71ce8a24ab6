#include "preferences/PrefButton.h"

#include "controls/SkinStrip.h"
#include "rbframework/Application.h"
#include "rbframework/Cursor.h"
#include "rbframework/Dialogs.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Window.h"

namespace {

const rb::Color kWhite(255, 255, 255);
const rb::Color kBlack(0, 0, 0);

// A half as the framework converts it: a real number cut to a whole pixel.
rb::Int32 Half(double length) { return static_cast<rb::Int32>(length / 2); }

// Enabled as the screen shows it: a control inside a disabled container is disabled
// there whatever its own flag says. (The platform repaints a control when its
// container's state changes it, not when its own flag changes under a disabled
// container.)
bool EnabledOnScreen(const rb::RectControl& control) {
    for (const rb::RectControl* c = &control; c; c = c->Parent())
        if (!c->Enabled())
            return false;
    return true;
}

} // namespace

PrefButton::PrefButton() { SetAccessibleRole(AccessibleRole::Button); }
PrefButton::~PrefButton() = default;

void PrefButton::SetSelected(bool on) {
    mSelected = on;
    if (on)
        Event_Action();
}

rb::String PrefButton::MissingPicturesMessage(const rb::String& controlName) {
    return "Button " + controlName +
           " is missing one or all of the following: Icon or IconMask and cannot be drawn.  This "
           "app "
           "will now quit.";
}

void PrefButton::AnnounceCaption() {
    if (caption == mAnnounced)
        return;
    mAnnounced = caption;
    SetAccessibleCaption(caption);
}

void PrefButton::Event_Open() {
    Event_PrefButtonOpen();
    AnnounceCaption();
    if (Icon && IconMask)
        return;
    rb::Beep();
    rb::MsgBox(MissingPicturesMessage(Name()));
    if (rb::Application* app = rb::App())
        app->Quit();
}

bool PrefButton::Event_MouseDown(rb::Int32, rb::Int32) {
    Press();
    return false;
}

void PrefButton::Press() {
    // The walk yields to the run loop, which may close the window meanwhile.
    const rb::Ref<rb::RectControl> keepAlive = shared_from_this();
    SetSelected(true);
    Invalidate(true);
    for (rb::Int32 i = 0; TrueWindow() && i < TrueWindow()->ControlCount(); ++i) {
        const auto other = std::dynamic_pointer_cast<PrefButton>(TrueWindow()->Control(i));
        if (other && other.get() != this) {
            other->SetSelected(false);
            other->Invalidate(true);
        }
        rb::YieldToRunLoop();
    }
}

void PrefButton::Event_MouseEnter() {
    if (Enabled())
        SetMouseCursor(mCursor);
}

void PrefButton::Event_MouseExit() {
    if (Enabled())
        SetMouseCursor(nullptr);
}

void PrefButton::Event_Paint(rb::Graphics& g) {
    AnnounceCaption(); // the holder may have changed it since
    if (mSelected) {
        g.SetForeColor(kSelectedColor);
        g.FillRect(0, 0, Width(), Height());
    }
    if (const rb::Ref<rb::Picture> picture = normal())
        g.DrawPicture(picture, 0, 0);
}

rb::Ref<rb::Picture> PrefButton::normal() const {
    const rb::Int32 w = Width(), h = Height();
    if (w <= 0 || h <= 0)
        return nullptr;
    const rb::Ref<rb::Picture> picture = SkinStrip::NewPicture(w, h);
    rb::Graphics& mask = *picture->Mask()->Graphics();
    rb::Graphics& image = *picture->Graphics();

    // Nothing shows yet; then the icon's mask and the caption's letters open it up.
    mask.SetForeColor(kWhite);
    mask.FillRect(0, 0, w, h);
    // Centred on the icon's own size, above the caption band.
    const rb::Int32 iconX = Half(w - (Icon ? Icon->Width() : 0));
    const rb::Int32 iconY = Half(h - kCaptionBandHeight - (Icon ? Icon->Height() : 0));
    if (IconMask)
        mask.DrawPicture(IconMask, iconX, iconY);
    mask.SetForeColor(kBlack);
    mask.SetTextFont(kCaptionFont);
    mask.SetTextSize(0);
    const rb::Int32 captionWidth = static_cast<rb::Int32>(mask.StringWidth(caption));
    mask.DrawString(caption, Half(w - captionWidth), h - kCaptionBaselineRise);

    // The band gives the letters their colour; the icon brings its own.
    image.SetForeColor(kBlack);
    image.FillRect(0, h - kCaptionBandHeight, w, kCaptionBandHeight);
    if (Icon)
        image.DrawPicture(Icon, iconX, iconY);

    if (!EnabledOnScreen(*this)) {
        // The mask drawn again through a veil of 130/255: every pixel's opacity is
        // multiplied by that much.
        const rb::Ref<rb::Picture> veil = SkinStrip::NewPicture(w, h);
        rb::Graphics& veilMask = *veil->Mask()->Graphics();
        veilMask.SetForeColor(kDisabledMaskLevel);
        veilMask.FillRect(0, 0, w, h);
        veil->Graphics()->DrawPicture(picture->Mask(), 0, 0);
        mask.SetForeColor(kWhite);
        mask.FillRect(0, 0, w, h);
        mask.DrawPicture(veil, 0, 0);
    }
    return picture;
}

void PrefButton::Event_PrefButtonOpen() {
    if (Open)
        Open();
}

void PrefButton::Event_Action() {
    if (Action)
        Action();
}
