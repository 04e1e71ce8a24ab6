// The preferences window's frame: its controls, the pane buttons and the page they
// show, InitWithPane, activation and closing.
#include "preferences/PrefsWindow.h"

#include "rbframework/Keyboard.h"
#include "rbframework/Text.h"
#include "resources/PictureResources.h"
#include "settings/AppSettings.h"
#include "window_bases/WindowExtensions.h"

// --- Building -------------------------------------------------------------------------

namespace {

// Font name given to AddToPage for the small explanatory texts; every other page control takes the
// default "System" declared with AddToPage.
constexpr const char* kSmallSystem = "SmallSystem";
// Codes compared with rb::Asc(key) in PaneKeyDown; a key that matches none of them leaves the step
// at 0, so PaneKeyDown declines it.
constexpr rb::UInt32 kTabKey = 9;
constexpr rb::UInt32 kPageUpKey = 11;
constexpr rb::UInt32 kPageDownKey = 12;

} // namespace

// Each page control is added with PrefsTab as its container, and its panel index picks the page
// that shows it. This is what the constructor's KeyDown loop later tests through Parent() to
// choose the controls that get the pane keys.
void PrefsWindow::AddToPage(const rb::Ref<rb::RectControl>& control, const char* name,
                            rb::Int32 left, rb::Int32 top, rb::Int32 width, rb::Int32 height,
                            rb::Int32 page, const char* font) {
    control->SetName(name);
    control->SetBounds(left, top, width, height);
    control->SetPanelIndex(page);
    control->SetTextFont(font);
    AddControl(control, PrefsTab.get());
}

// Pane buttons sit inside the 51-high PrefsBkgd strip, not in PrefsTab, so the KeyDown loop skips
// them. Their lefts abut: 4 + 65 = 69, and 69 + 65 = 134.
void PrefsWindow::AddPaneButton(const rb::Ref<PrefButton>& button, const char* name, rb::Int32 left,
                                rb::Int32 width) {
    button->SetName(name);
    button->SetBounds(left, 0, width, 50);
    AddControl(button, PrefsBkgd.get());
}

// Texts first, then the places and values, and the handlers last: building raises
// nothing in the window. The Open handlers then load the General page.
PrefsWindow::PrefsWindow(rb::WeakRef<PrefsHost> host) : mHost(std::move(host)) {
    SetTitle(kTitle());
    SetFrame(Frame::Document);
    SetResizable(false);
    SetMinWidth(64);
    SetMinHeight(64);
    SetMaxWidth(32000);
    SetMaxHeight(32000);
    SetCloseBox(true);
    SetMinimizeBox(true);
    SetZoomBox(false);
    // Only the size is set here; Left() and Top() are kept, and the stored place is applied later
    // by InitWithPane.
    SetBounds(Left(), Top(), kWidth, kHeight);

    PrefsBkgd->SetName("PrefsBkgd");
    PrefsBkgd->SetBounds(0, 0, kWidth, 51);
    AddControl(PrefsBkgd);
    AddPaneButton(GeneralButton, "GeneralButton", 4, 65);
    AddPaneButton(iPodButton, "iPodButton", 69, 65);
    AddPaneButton(UpdatesButton, "UpdatesButton", 134, 75);
    PrefsTab->SetName("PrefsTab");
    PrefsTab->SetBounds(3, 58, 595, 261);
    // Three pages, indices 0, 1 and 2, matching kGeneralPage, kPlayerPage and kUpdatesPage.
    for (int page = 0; page < 3; ++page)
        PrefsTab->Append();
    AddControl(PrefsTab);

    // Several-line texts wrap; the others stay on one line.
    for (const auto& text :
         {AcceptTabTip1, VersionCheckInfo, CheckStatusInfo, StaticText2, IconizedWIndowSizeCaption})
        text->SetMultiline(true);
    DefaultFontCaption->SetText(kFontCaption());
    DefaultFontSizeCaption->SetText(kFontSizeCaption());
    DefaultFontSizeCaption->SetTextAlign(rb::StaticText::Alignment::Right);
    AcceptTabCheckBox->SetCaption(kAcceptTabCheckBox());
    AcceptTabCheckBox->SetHelpTag(kAcceptTabsHELPTAG());
    AcceptTabTip1->SetText(kAcceptTabTip());
    ScribletModeCheckBox->SetCaption(kScribletModeCheckBox());
    EnableVersionCheckBox->SetCaption(kEnableVersionCheckCaption());
    VersionCheckInfo->SetText(kUpdateVersionCheckINFO());
    CheckVersionButton->SetCaption(kCheckVersionButton());
    // Reached by Tab, as the framework's bevel buttons are here: without it the check
    // could not be started by keys.
    CheckVersionButton->SetButtonType(rb::BevelButton::Behavior::Button);
    CheckStatusInfo->SetText(kStatusTEXT());
    // Hidden until CheckVersionButton_Action shows it; the check's report hides it again.
    CheckVersionWheel->SetVisible(false);
    NotesTitleLabel->SetText(kNotesTitleLabel());
    StaticText2->SetText(kNotesTitleExplanation());
    ScribletNowPlayingCheckBox->SetCaption(kScribletNowPlayingCheckBox());
    IconizedWIndowSizeCaption->SetText(kIconizedWIndowSizeCaption());
    SmallIconizedWinRadio->SetCaption(kSmall());
    SmallIconizedWinRadio->SetValue(true);
    BigIconizedWinRadio->SetCaption(kBig());
    for (const rb::String& size : FontSizes())
        SizeField1->AddRow(size);
    // The first offered size is selected before the Open handlers run.
    SizeField1->SetListIndex(0);

    AddToPage(DefaultFontCaption, "DefaultFontCaption", 83, 103, 99, 20, kGeneralPage);
    AddToPage(FontPop, "FontPop", 186, 103, 170, 19, kGeneralPage);
    AddToPage(DefaultFontSizeCaption, "DefaultFontSizeCaption", 361, 103, 51, 20, kGeneralPage);
    AddToPage(AcceptTabCheckBox, "AcceptTabCheckBox", 74, 157, 440, 25, kGeneralPage);
    AddToPage(AcceptTabTip1, "AcceptTabTip1", 102, 184, 396, 25, kGeneralPage, kSmallSystem);
    AddToPage(ScribletModeCheckBox, "ScribletModeCheckBox", 80, 96, 440, 25, kPlayerPage);
    AddToPage(EnableVersionCheckBox, "EnableVersionCheckBox", 100, 110, 256, 20, kUpdatesPage);
    AddToPage(VersionCheckInfo, "VersionCheckInfo", 119, 136, 381, 69, kUpdatesPage, kSmallSystem);
    AddToPage(CheckVersionButton, "CheckVersionButton", 100, 211, 150, 30, kUpdatesPage);
    AddToPage(CheckStatusInfo, "CheckStatusInfo", 262, 211, 238, 39, kUpdatesPage, kSmallSystem);
    AddToPage(CheckVersionWheel, "CheckVersionWheel", 234, 250, 16, 16, kUpdatesPage);
    AddToPage(NotesTitleField, "NotesTitleField", 80, 219, 440, 22, kPlayerPage);
    AddToPage(NotesTitleLabel, "NotesTitleLabel", 80, 195, 273, 20, kPlayerPage);
    AddToPage(StaticText2, "StaticText2", 80, 245, 440, 36, kPlayerPage, kSmallSystem);
    AddToPage(ScribletNowPlayingCheckBox, "ScribletNowPlayingCheckBox", 80, 133, 440, 50,
              kPlayerPage);
    AddToPage(IconizedWIndowSizeCaption, "IconizedWIndowSizeCaption", 83, 225, 165, 50,
              kGeneralPage);
    AddToPage(SmallIconizedWinRadio, "SmallIconizedWinRadio", 260, 224, 72, 20, kGeneralPage);
    AddToPage(BigIconizedWinRadio, "BigIconizedWinRadio", 260, 251, 69, 20, kGeneralPage);
    AddToPage(SizeField1, "SizeField1", 434, 102, 80, 20, kGeneralPage);
    // Tab follows the screen: top to bottom, and left to right along a line.
    SetTabOrder({FontPop.get(), SizeField1.get(), AcceptTabCheckBox.get(),
                 SmallIconizedWinRadio.get(), BigIconizedWinRadio.get(), ScribletModeCheckBox.get(),
                 ScribletNowPlayingCheckBox.get(), NotesTitleField.get(),
                 EnableVersionCheckBox.get(), CheckVersionButton.get()});
    // Named by the labels beside them, not by the value they show.
    FontPop->SetAccessibleLabel(DefaultFontCaption.get());
    // The combo box's own text is a size value, so its name comes from the caption text instead.
    SizeField1->SetAccessibleName(kFontSizeCaption());
    SizeField1->SetAccessibleLabel(DefaultFontSizeCaption.get());
    NotesTitleField->SetAccessibleName(kNotesTitleLabel());

    // Raw pointers are captured, which is valid because the window's const Ref members keep each
    // button alive for as long as the handlers can run.
    for (PrefButton* button : {GeneralButton.get(), iPodButton.get(), UpdatesButton.get()}) {
        button->Open = [this, button] { PaneButton_Open(*button); };
        button->Action = [this, button] { PaneButton_Action(*button); };
    }
    FontPop->Open = [this] { FontPop_Open(); };
    FontPop->Change = [this] { FontPop_Change(); };
    AcceptTabCheckBox->Action = [this] { AcceptTabCheckBox_Action(); };
    AcceptTabCheckBox->Open = [this] { AcceptTabCheckBox_Open(); };
    ScribletModeCheckBox->Action = [this] { ScribletModeCheckBox_Action(); };
    EnableVersionCheckBox->Action = [this] { EnableVersionCheckBox_Action(); };
    CheckVersionButton->Action = [this] { CheckVersionButton_Action(); };
    // The field binds its own Edit-menu handlers when it is made.
    NotesTitleField->KeyDown = [this](const rb::String& key) {
        return NotesTitleField_KeyDown(key);
    };
    NotesTitleField->LostFocus = [this] { NotesTitleField_LostFocus(); };
    ScribletNowPlayingCheckBox->Action = [this] { ScribletNowPlayingCheckBox_Action(); };
    SmallIconizedWinRadio->Action = [this] { SmallIconizedWinRadio_Action(); };
    BigIconizedWinRadio->Action = [this] { BigIconizedWinRadio_Action(); };
    BigIconizedWinRadio->Open = [this] { BigIconizedWinRadio_Open(); };
    SizeField1->Change = [this] { SizeField1_Change(); };
    SizeField1->Open = [this] { SizeField1_Open(); };

    // The pane keys come first, before the focused control's own handling (a pop-up
    // menu would take Ctrl+PageDown as a move to another row).
    for (rb::Int32 i = 0; i < ControlCount(); ++i) {
        const rb::Ref<rb::RectControl> control = Control(i);
        // Only controls inside PrefsTab are wrapped; PrefsBkgd, the pane buttons and PrefsTab
        // itself are left alone.
        if (control->Parent() != PrefsTab.get())
            continue;
        // The handler already set is moved into the wrapper, and it runs only when PaneKeyDown
        // declines. This loop must come after every KeyDown assignment above (NotesTitleField's
        // included); a later assignment would replace the wrapper and lose the pane keys for that
        // control.
        control->KeyDown = [this, own = std::move(control->KeyDown)](const rb::String& key) {
            return PaneKeyDown(key) || (own && own(key));
        };
    }

    MenuCommands().Add("MenuFileClose", [this] { return MenuFileClose_Action(); });
}

PrefsWindow::~PrefsWindow() = default;

// --- Pane buttons ---------------------------------------------------------------------

void PrefsWindow::PaneButton_Open(PrefButton& button) {
    // Buttons are told apart by address; any button that is neither General nor iPod gets the
    // Updates values.
    if (&button == GeneralButton.get()) {
        // prfIndex is the page + 1. For example, Updates gets 3, and PaneButton_Action turns that
        // back into page 3 - 1 = 2.
        button.prfIndex = kGeneralPage + 1;
        button.Icon = GeneralPreferences();
        button.IconMask = GeneralPreferencesMask();
        button.caption = kGeneralButtonCaption();
    } else if (&button == iPodButton.get()) {
        button.prfIndex = kPlayerPage + 1;
        button.Icon = iPodPrefs();
        button.IconMask = iPodPrefsMask();
        // A fixed text, not a looked-up one like the other two captions.
        button.caption = kPlayerButtonCaption;
    } else {
        button.prfIndex = kUpdatesPage + 1;
        button.Icon = PrefsVCIcon();
        button.IconMask = PrefsVCMask();
        button.caption = kUpdatesButtonCaption();
    }
}

void PrefsWindow::PaneButton_Action(PrefButton& button) {
    // Converts prfIndex back to the page index and shows that page; the window title follows the
    // button's caption.
    PrefsTab->SetValue(button.prfIndex - 1);
    SetTitle(button.caption);
}

bool PrefsWindow::PaneKeyDown(const rb::String& key) {
    // The framework's Command key is Ctrl here; Option (Alt) and Control (Meta) are not
    // part of these keys.
    if (!rb::Keyboard::CommandKey() || rb::Keyboard::OptionKey() || rb::Keyboard::ControlKey())
        return false;
    const bool shift = rb::Keyboard::ShiftKey();
    rb::Int32 step = 0;
    // Tab steps both ways, with Shift meaning back. PageDown and PageUp with Shift give step 0 and
    // are declined.
    switch (rb::Asc(key)) {
    case kTabKey:
        step = shift ? -1 : 1;
        break;
    case kPageDownKey:
        step = shift ? 0 : 1;
        break;
    case kPageUpKey:
        step = shift ? 0 : -1;
        break;
    default:
        break;
    }
    if (step == 0)
        return false;
    const rb::Ref<PrefButton> buttons[] = {GeneralButton, iPodButton, UpdatesButton};
    constexpr rb::Int32 count = 3;
    // Adding count keeps the left side non-negative when stepping back. From page 0 with step -1:
    // (0 - 1 + 3) % 3 = 2, UpdatesButton. From page 2 with step 1: (2 + 1 + 3) % 3 = 0,
    // GeneralButton.
    PrefButton& button = *buttons[(PrefsTab->Value() + step + count) % count];
    // Pane buttons are disabled while a check runs; the key is still consumed so the focused
    // control does not act on it.
    if (!button.Enabled())
        return true; // as a press on it, during a check: nothing
    // The press yields to the run loop, which may close the window meanwhile.
    const std::shared_ptr<rb::Window> keepAlive = shared_from_this();
    button.Press();
    // Focus moves to the first control of the shown page only if the window survived the press.
    if (!Closed())
        PrefsTab->FocusShownPage();
    return true;
}

bool PrefsWindow::Event_KeyDown(const rb::String& key) {
    // Reached when no control has the focus; keys that are not pane keys go on to MenuWindow's
    // handling.
    return PaneKeyDown(key) || MenuWindow::Event_KeyDown(key);
}

// --- Life -----------------------------------------------------------------------------

void PrefsWindow::InitWithPane(rb::Int32 pane) {
    // Opening raises the controls' Open handlers, which fill each pane button's prfIndex. That is
    // why the button search below must come after this call. inited is still false here, so the
    // guarded handlers write nothing back.
    Open();
    AppSettings& settings = Settings();
    // Moves the window to the stored PrefsWinLeft and PrefsWinTop, passing its size to
    // ValidatePosition.
    WindowExtensions::ValidatePosition(*this, settings.PrefsWinLeft, settings.PrefsWinTop, Width(),
                                       Height());
    EnableVersionCheckBox->SetValue(settings.AutoCheckForUpdates());
    SetupiPodPane();
    RefreshControls();
    // The first button whose prfIndex equals pane + 1 is selected. A pane outside 0 .. 2 matches
    // none, and the loop ends with nothing selected.
    for (rb::Int32 i = 0; i < ControlCount(); ++i) {
        if (const auto button = std::dynamic_pointer_cast<PrefButton>(Control(i));
            button && button->prfIndex == pane + 1) {
            button->SetSelected(true);
            button->Invalidate(true);
            break;
        }
    }
    // Set last, so everything loaded above counts as loading for Loading().
    inited = true;
}

void PrefsWindow::Event_Activate() {
    // Activations before InitWithPane ends do nothing, so the player page is not loaded before the
    // window is set up.
    if (!inited)
        return;
    RefreshControls();
    ReloadPlayerPage();
}

void PrefsWindow::Event_MenuWindowClose() {
    // A pending title is stored while mPageRoot still names its source; mPageRoot is cleared
    // further down.
    if (NotesTitlePending())
        SetNotesTitle(NotesTitleField->Text());
    AppSettings& settings = Settings();
    settings.PrefsWinPane = PrefsTab->Value();
    settings.PrefsWinLeft = Left();
    settings.PrefsWinTop = Top();
    // A check still running reports to no one; nothing written after this.
    PrefsCVEvent->Detach();
    mPageRoot = nullptr;
    // Optional; it is raised only if the application set it.
    if (WindowClosed)
        WindowClosed();
}
