/*
 * Builds the checking-disabled dialog and manages its single shared instance. The constructor lays
 * out and wires the controls; both buttons close through CloseByButton, whose flag lets
 * Event_CancelClose tell a button close from any other. The free function of the same name hands
 * out the live instance, building and opening a new one once the last has closed, and holds the
 * window only weakly.
 */
#include "update_check/VersionCheckDisableWD.h"

#include "rbframework/Color.h"
#include "settings/AppSettings.h"
#include "update_check/Cron.h"
#include "update_check/VCLocales.h"

namespace {
// The icon canvas has no size of its own in the layout; it holds the 64-pixel icon.
constexpr rb::Int32 kIconSize = 64;
} // namespace

VersionCheckDisableWD::VersionCheckDisableWD() {
    SetFrame(Frame::MovableModal);
    SetTitle("");
    SetResizable(false);
    SetBounds(0, 0, 400, 130);
    SetPlacement(Placement::ParentWindowScreen);

    VersCheckDisableWDokBTN->SetName("VersCheckDisableWDokBTN");
    VersCheckDisableWDokBTN->SetBounds(300, 90, 80, 20);
    VersCheckDisableWDokBTN->SetCaption(VCLocales::kVersCheckDisableWDokBTN());
    AddControl(VersCheckDisableWDokBTN);
    VersCheckDisableWDokBTN->SetDefault(true);

    Canvas1->SetName("Canvas1");
    Canvas1->SetBounds(20, 13, kIconSize, kIconSize);
    AddControl(Canvas1);

    VersCheckDisableWDInfo1TEXT->SetName("VersCheckDisableWDInfo1TEXT");
    VersCheckDisableWDInfo1TEXT->SetBounds(105, 13, 275, 30);
    VersCheckDisableWDInfo1TEXT->SetMultiline(true);
    VersCheckDisableWDInfo1TEXT->SetTextColor(rb::Color(0, 0, 0));
    VersCheckDisableWDInfo1TEXT->SetTextAlign(rb::StaticText::Alignment::Left);
    VersCheckDisableWDInfo1TEXT->SetText(VCLocales::kVersCheckDisableWDInfo1TEXT());
    AddControl(VersCheckDisableWDInfo1TEXT);

    ersCheckDisableWDInfo2TEXT->SetName("ersCheckDisableWDInfo2TEXT");
    ersCheckDisableWDInfo2TEXT->SetBounds(105, 39, 275, 39);
    ersCheckDisableWDInfo2TEXT->SetMultiline(true);
    ersCheckDisableWDInfo2TEXT->SetTextFont("Geneva");
    ersCheckDisableWDInfo2TEXT->SetTextSize(10);
    ersCheckDisableWDInfo2TEXT->SetTextColor(rb::Color(0, 0, 0));
    ersCheckDisableWDInfo2TEXT->SetTextAlign(rb::StaticText::Alignment::Left);
    ersCheckDisableWDInfo2TEXT->SetText(VCLocales::kVersCheckDisableWDInfo2TEXT());
    AddControl(ersCheckDisableWDInfo2TEXT);

    VersCheckDisableWDEnableBTN->SetName("VersCheckDisableWDEnableBTN");
    VersCheckDisableWDEnableBTN->SetBounds(128, 90, 160, 20);
    VersCheckDisableWDEnableBTN->SetCaption(VCLocales::kVersCheckDisableWDEnableBTN());
    AddControl(VersCheckDisableWDEnableBTN);

    // The handlers capture this unowned; they reach the window through the buttons it holds.
    VersCheckDisableWDokBTN->Action = [this] { VersCheckDisableWDokBTN_Action(); };
    VersCheckDisableWDEnableBTN->Action = [this] { VersCheckDisableWDEnableBTN_Action(); };
}

// Returns true to cancel: for a close box click both closingByButton_ and appQuitting are false,
// so the close is refused; during CloseByButton or a quit it returns false.
bool VersionCheckDisableWD::Event_CancelClose(bool appQuitting) {
    // The window has no close box: only its buttons (and a quit) close it.
    return !closingByButton_ && !appQuitting;
}

void VersionCheckDisableWD::VersCheckDisableWDokBTN_Action() { CloseByButton(); }

void VersionCheckDisableWD::VersCheckDisableWDEnableBTN_Action() {
    // The setter switches the weekly timer on as well.
    Settings().SetAutoCheckForUpdates(true);
    CloseByButton();
}

// The flag is true only while Close runs and false again for any later close attempt.
void VersionCheckDisableWD::CloseByButton() {
    closingByButton_ = true;
    Close();
    closingByButton_ = false;
}

namespace {

// A weak reference: it finds the open window without keeping a closed one alive.
rb::WeakRef<class VersionCheckDisableWD>& Instance() {
    static rb::WeakRef<class VersionCheckDisableWD> instance;
    return instance;
}

} // namespace

// The function shares the class's name and hides it, hence the class keyword wherever the type is
// named.
rb::Ref<class VersionCheckDisableWD> VersionCheckDisableWD() {
    rb::Ref<class VersionCheckDisableWD> window = Instance().lock();
    // A closed window is replaced rather than reopened, so each showing starts from freshly built
    // controls.
    if (!window || window->Closed()) {
        window = rb::New<class VersionCheckDisableWD>();
        Instance() = window;
        // From its opening on, the framework holds the window until it closes.
        window->Open();
    }
    return window;
}
