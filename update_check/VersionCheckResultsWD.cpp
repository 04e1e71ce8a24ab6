#include "update_check/VersionCheckResultsWD.h"

#include "rbframework/Color.h"
#include "rbframework/ShowURL.h"
#include "settings/AppSettings.h"
#include "update_check/Cron.h"
#include "update_check/UpdateResultsDisplay.h"
#include "update_check/VCLocales.h"
#include "update_check/VersionCheckClass.h"
#include "update_check/VersionCheckDisableWD.h"

VersionCheckResultsWD::VersionCheckResultsWD() {
    SetFrame(Frame::MovableModal);
    SetTitle("");
    SetResizable(false);
    SetBounds(0, 0, 455, 348);
    SetPlacement(Placement::ParentWindowScreen);
    SetHasBackColor(true);
    SetBackColor(rb::Color(255, 255, 255));

    VersChecResWDdisableBTN->SetName("VersChecResWDdisableBTN");
    VersChecResWDdisableBTN->SetBounds(20, 306, 160, 20);
    VersChecResWDdisableBTN->SetCaption(VCLocales::kVersChecResWDdisableBTN());
    AddControl(VersChecResWDdisableBTN);

    VersChecResWDcancBTN->SetName("VersChecResWDcancBTN");
    VersChecResWDcancBTN->SetBounds(224, 306, 100, 20);
    VersChecResWDcancBTN->SetCaption(VCLocales::kVersChecResWDcancBTN());
    AddControl(VersChecResWDcancBTN);
    VersChecResWDcancBTN->SetCancel(true);

    VersChecResWDokBTN->SetName("VersChecResWDokBTN");
    VersChecResWDokBTN->SetBounds(335, 306, 100, 20);
    VersChecResWDokBTN->SetCaption(VCLocales::kVersChecResWDokBTN());
    AddControl(VersChecResWDokBTN);
    VersChecResWDokBTN->SetDefault(true);

    TitleText->SetName("TitleText");
    TitleText->SetBounds(96, 35, 339, 56);
    TitleText->SetMultiline(true);
    TitleText->SetTextSize(14);
    TitleText->SetBold(true);
    TitleText->SetTextColor(rb::Color(0, 0, 0));
    TitleText->SetTextAlign(rb::StaticText::Alignment::Left);
    AddControl(TitleText);

    UpdateText->SetName("UpdateText");
    UpdateText->SetBounds(20, 97, 415, 190);
    UpdateText->SetReadOnly(true);
    UpdateText->SetMultiLine(true);
    UpdateText->SetScrollbarVertical(true);
    UpdateText->SetBorder(true);
    AddControl(UpdateText);

    Canvas1->SetName("Canvas1");
    Canvas1->SetBounds(20, 15, 64, 64);
    Canvas1->SetAcceptFocus(false);
    Canvas1->SetEraseBackground(true);
    AddControl(Canvas1);

    // No address yet: nothing to download.
    SetUpdateURL("");

    VersChecResWDdisableBTN->Open = [this] { VersChecResWDdisableBTN_Open(); };
    VersChecResWDdisableBTN->Action = [this] { VersChecResWDdisableBTN_Action(); };
    VersChecResWDcancBTN->Action = [this] { VersChecResWDcancBTN_Action(); };
    VersChecResWDokBTN->Action = [this] { VersChecResWDokBTN_Action(); };
}

void VersionCheckResultsWD::SetUpdateURL(const rb::String& url) {
    updateURL_ = url;
    VersChecResWDokBTN->SetEnabled(VersionCheckClass::IsAcceptableDownloadURL(url));
}

void VersionCheckResultsWD::VersChecResWDdisableBTN_Open() {
    VersChecResWDdisableBTN->SetEnabled(Settings().AutoCheckForUpdates());
}

void VersionCheckResultsWD::VersChecResWDdisableBTN_Action() {
    // The checking-disabled window is shown from inside this button's action, after
    // this window has closed: keep this window and its controls (the button whose
    // click is still being delivered) until the action returns.
    const rb::Ref<rb::Window> self = shared_from_this();
    // The setter switches the weekly timer off as well.
    Settings().SetAutoCheckForUpdates(false);
    Close();
    VersionCheckDisableWD()->ShowModal();
}

void VersionCheckResultsWD::VersChecResWDcancBTN_Action() { Close(); }

void VersionCheckResultsWD::VersChecResWDokBTN_Action() {
    // Only an address that passed the check reaches the browser; the button is
    // disabled for any other, but Push works on a disabled button too.
    const rb::String url = VersionCheckClass::AcceptableDownloadURL(updateURL_);
    if (!url.empty())
        rb::ShowURL(url);
    Close();
}

namespace {

rb::WeakRef<class VersionCheckResultsWD>& Instance() {
    static rb::WeakRef<class VersionCheckResultsWD> instance;
    return instance;
}

class ResultsWindowDisplay : public UpdateResultsDisplay {
public:
    void ShowModal(const rb::String& title, const rb::String& text, const rb::String& downloadURL,
                   bool askedByUser) override {
        const rb::Ref<class VersionCheckResultsWD> window = VersionCheckResultsWD();
        window->TitleText->SetText(title);
        window->UpdateText->SetText(text);
        // The heading above the notes is what a screen reader names them by.
        window->UpdateText->SetAccessibleName(title);
        window->SetUpdateURL(downloadURL);
        if (askedByUser)
            window->ShowModal();
        else
            window->ShowModalByItself();
    }
};

} // namespace

rb::Ref<class VersionCheckResultsWD> VersionCheckResultsWD() {
    rb::Ref<class VersionCheckResultsWD> window = Instance().lock();
    if (!window || window->Closed()) {
        window = rb::New<class VersionCheckResultsWD>();
        Instance() = window;
        // From its opening on, the framework holds the window until it closes.
        window->Open();
    }
    return window;
}

UpdateResultsDisplay& UpdateResultsWindow() {
    static ResultsWindowDisplay display;
    return display;
}
