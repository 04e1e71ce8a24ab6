#include "app/ZerbinoAbout.h"

#include "app/App.h"
#include "app/CreditsWindow.h"
#include "mbs/Pictures.h"
#include "mbs/WindowsMBS.h"
#include "rbframework/Cursor.h"
#include "rbframework/Exceptions.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/Text.h"
#include "rbframework/WindowShape.h"
#include "resources/PictureResources.h"
#include "update_check/myVersionCheck.h"
#include "utilities/GlobalLocales.h"

namespace {

// The grey of the box's texts and the blue of its link.
const rb::Color kTextGrey(153, 153, 153);
const rb::Color kLinkBlue(102, 153, 255);

// The copyright notice's designed size. The layout was drawn for points of one pixel
// each; where points are larger (96 dots per inch: a third larger) four lines of 10
// points do not fit the label's 50 pixels and the credits line would be cut off.
constexpr rb::Int32 kCopyrightPoints = 10;

// The largest size up to `points` (at least 6) at which `lines` lines of the system
// font fit `height` pixels.
rb::Int32 FittingTextSize(rb::Int32 points, rb::Int32 lines, rb::Int32 height) {
    rb::Picture probe(1, 1);
    rb::Graphics& g = *probe.Graphics();
    g.SetTextFont("System");
    rb::Int32 size = points;
    for (; size > 6; --size) {
        g.SetTextSize(size);
        if (g.TextHeight() * lines <= height)
            break;
    }
    return size;
}

} // namespace

ZerbinoAbout::ZerbinoAbout(bool splash) : Splash(splash) {
    Layout();
    CreateControls();
    AddMenuHandlers();
}

ZerbinoAbout::~ZerbinoAbout() = default;

void ZerbinoAbout::Layout() {
    SetTitle(kWindowTitle);
    SetPlacement(Placement::ParentWindowScreen);
    SetFrame(Frame::Rounded);
    SetFrameless(true);
    SetResizable(false);
    SetMinWidth(64);
    SetMinHeight(64);
    SetMaxWidth(32000);
    SetMaxHeight(32000);
    // Designed for the artwork's size; the open takes the artwork's real size.
    SetWidth(398);
    SetHeight(300);
}

void ZerbinoAbout::CreateControls() {
    OkButton->SetName("OkButton");
    OkButton->SetCaption(GlobalLocales::kOK());
    OkButton->SetBounds(280, 250, 90, 22);
    OkButton->SetDefault(true);
    OkButton->SetLockLeft(false);
    OkButton->SetLockTop(false);
    OkButton->SetLockRight(true);
    OkButton->SetLockBottom(true);
    AddControl(OkButton);
    OkButton->Action = [this] { OkButton_Action(); };

    AppNameText->SetName("AppNameText");
    AppNameText->SetBounds(168, 105, 180, 24);
    AppNameText->SetTextFont("System");
    AppNameText->SetTextSize(18);
    AppNameText->SetTextColor(kTextGrey);
    AppNameText->SetTextAlign(rb::StaticText::Alignment::Left);
    AppNameText->SetText(kProductName);
    AddControl(AppNameText);

    AppVersionText->SetName("AppVersionText");
    AppVersionText->SetBounds(168, 127, 177, 20);
    AppVersionText->SetTextFont("System");
    AppVersionText->SetTextSize(0);
    AppVersionText->SetTextColor(kTextGrey);
    AppVersionText->SetText(kDesignedVersionLine);
    AddControl(AppVersionText);
    AppVersionText->Open = [this] { AppVersionText_Open(); };

    AppCopyrightText->SetName("AppCopyrightText");
    AppCopyrightText->SetBounds(168, 150, 210, 50);
    AppCopyrightText->SetTextFont("System");
    AppCopyrightText->SetTextSize(FittingTextSize(kCopyrightPoints, 4, 50));
    AppCopyrightText->SetTextColor(kTextGrey);
    AppCopyrightText->SetMultiline(true);
    AppCopyrightText->SetText(kCopyright);
    AddControl(AppCopyrightText);

    CreditsButton->SetName("CreditsButton");
    CreditsButton->SetBounds(168, 185, 48, 13);
    CreditsButton->SetEraseBackground(true);
    CreditsButton->SetAcceptFocus(false);
    CreditsButton->SetAcceptTabs(false);
    // A hot spot over drawn text, the notice's last line: screen readers are told it is
    // the button it acts as, named by that line.
    CreditsButton->SetAccessibleRole(rb::Canvas::AccessibleRole::Button);
    CreditsButton->SetAccessibleCaption(
        rb::NthField(kCopyright, "\r", rb::CountFields(kCopyright, "\r")));
    AddControl(CreditsButton, AppCopyrightText.get());
    CreditsButton->MouseDown = [this](rb::Int32 x, rb::Int32 y) {
        return CreditsButton_MouseDown(x, y);
    };
    CreditsButton->MouseUp = [this](rb::Int32 x, rb::Int32 y) { CreditsButton_MouseUp(x, y); };

    AppHomeText->SetName("AppHomeText");
    AppHomeText->SetBounds(168, 213, 121, 20);
    AppHomeText->SetTextFont("System");
    AppHomeText->SetTextSize(0);
    AppHomeText->SetUnderline(true);
    AppHomeText->SetTextColor(kLinkBlue);
    AppHomeText->SetMultiline(true);
    AppHomeText->SetText(kHomeAddress);
    AddControl(AppHomeText);
    AppHomeText->MouseDown = [this](rb::Int32 x, rb::Int32 y) {
        return AppHomeText_MouseDown(x, y);
    };
    AppHomeText->MouseUp = [this](rb::Int32 x, rb::Int32 y) { AppHomeText_MouseUp(x, y); };
    AppHomeText->MouseEnter = [this] { AppHomeText_MouseEnter(); };

    AppIconCanvas->SetName("AppIconCanvas");
    AppIconCanvas->SetBounds(28, 105, 128, 128);
    AppIconCanvas->SetEraseBackground(true);
    AppIconCanvas->SetAcceptFocus(false);
    AppIconCanvas->SetAcceptTabs(false);
    AddControl(AppIconCanvas);
    AppIconCanvas->Paint = [this](rb::Graphics& g) { AppIconCanvas_Paint(g); };
}

void ZerbinoAbout::AddMenuHandlers() {
    MenuCommands().Add("MenuFileClose", [this] { return MenuFileClose_Action(); });
}

rb::String ZerbinoAbout::VersionLine(rb::Int32 version) {
    const rb::Int32 major = version / 100;
    const rb::Int32 minor = (version - 100 * major) / 10;
    const rb::Int32 fix = version - 100 * major - 10 * minor;
    rb::String number = rb::Format(major, "##") + "." + rb::Format(minor, "#");
    if (fix != 0)
        number += "." + rb::Format(fix, "#");
    return kVersion() + " " + number;
}

void ZerbinoAbout::Event_DragTrackWindowOpen() {
    if (Splash)
        OkButton->SetVisible(false);
    mbs::MakeTransparentMBS(*this);
    p = ZerbinoAboutBox();
    if (!p)
        throw rb::NilObjectException("The about box's artwork is missing.");
    pic = mbs::CGCreateImageMBS(mbs::BitmapMBS(p), mbs::BitmapMBS(p->Mask()));
    SetWidth(p->Width());
    SetHeight(p->Height());
    // The transparency shows what lies beneath only on a desktop that composites its
    // windows; the outline cuts the rounded corners away on every desktop.
    rb::SetWindowShape(*this, p->Mask());
}

void ZerbinoAbout::Event_Paint(rb::Graphics& g) {
    try {
        g.ClearRect(0, 0, g.Width(), g.Height());
        if (!pic)
            throw rb::NilObjectException("The about box has no image to draw.");
        g.DrawPicture(pic->Picture(), 0, 0, pic->Width(), pic->Height());
    } catch (...) {
        if (p)
            g.DrawPicture(p, 0, 0);
    }
}

void ZerbinoAbout::OkButton_Action() { Close(); }

void ZerbinoAbout::AppVersionText_Open() {
    AppVersionText->SetText(VersionLine(myVersionCheck::kProductVersion));
}

bool ZerbinoAbout::CreditsButton_MouseDown(rb::Int32, rb::Int32) { return true; }

void ZerbinoAbout::CreditsButton_MouseUp(rb::Int32, rb::Int32) { CreditsWindow()->ShowModal(); }

bool ZerbinoAbout::AppHomeText_MouseDown(rb::Int32, rb::Int32) { return true; }

void ZerbinoAbout::AppHomeText_MouseUp(rb::Int32, rb::Int32) { App().GoHome(false); }

void ZerbinoAbout::AppHomeText_MouseEnter() {
    AppHomeText->SetMouseCursor(rb::Cursors::FingerPointer());
}

void ZerbinoAbout::AppIconCanvas_Paint(rb::Graphics& g) { g.DrawPicture(AppIconThumbnail(), 0, 0); }
