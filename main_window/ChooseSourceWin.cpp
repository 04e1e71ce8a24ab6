/*
 * A modal window that lists source folders with big icons and lets the user pick one; ChooseSource
 * fills and shows it. The constructor lays out the list, the OK button and the prompt, and wires
 * their events. A double click and the OK button both end in OkAction, which stores the list's row
 * index in Result and closes the window. ChooseSource reads Result once ShowModal returns and maps
 * it back to a source.
 */
#include "main_window/ChooseSourceWin.h"

#include "controls/BigIconList.h"
#include "rbframework/FolderItem.h"
#include "rbframework/PushButton.h"
#include "rbframework/RunLoop.h"
#include "rbframework/StaticText.h"
#include "utilities/GlobalLocales.h"
#include "utilities/IconGetter.h"

ChooseSourceWin::ChooseSourceWin()
    : SourceList(rb::New<BigIconList>()), OkButton(rb::New<rb::PushButton>()),
      PromptText(rb::New<rb::StaticText>()) {
    SetFrame(Frame::MovableModal);
    SetPlacement(Placement::MainScreen);
    SetTitle(kWindowTitle);
    SetResizable(false);
    SetZoomBox(false);
    SetBounds(Left(), Top(), 437, 257);

    SourceList->SetName("SourceList");
    SourceList->SetBounds(20, 41, 397, 155);
    SourceList->SetColumnCount(1);
    SourceList->SetHasHeading(false);
    SourceList->SetScrollBarVertical(true);
    SourceList->SetScrollBarHorizontal(false);
    SourceList->SetSelection(rb::ListBox::SelectionType::Single);
    SourceList->SetRequiresSelection(false);
    SourceList->SetTextFont("System");
    SourceList->SetDefaultRowHeight(kRowHeight);
    AddControl(SourceList);
    SourceList->Open = [this] { SourceList_Open(); };
    SourceList->DoubleClick = [this](rb::Int32 modifiers) { SourceList_DoubleClick(modifiers); };

    OkButton->SetName("OkButton");
    OkButton->SetBounds(178, 217, 80, 20);
    OkButton->SetCaption(GlobalLocales::kOK());
    OkButton->SetDefault(true);
    AddControl(OkButton);
    OkButton->Action = [this] { OkButton_Action(); };

    PromptText->SetName("PromptText");
    PromptText->SetBounds(20, 14, 397, 20);
    PromptText->SetTextAlign(rb::StaticText::Alignment::Left);
    PromptText->SetTextFont("System");
    // The window's own prompt is set here; ChooseSource replaces it when the caller passes a
    // non-empty one.
    SetPrompt(kPromptText());
    AddControl(PromptText);
}

void ChooseSourceWin::SetPrompt(const rb::String& prompt) {
    PromptText->SetText(prompt);
    // The list's label is the prompt above it.
    SourceList->SetAccessibleName(prompt);
}

ChooseSourceWin::~ChooseSourceWin() = default;

void ChooseSourceWin::OkAction() {
    // Result must be stored before Close, because ChooseSource reads it only after the modal loop
    // ends.
    Result = SourceList->ListIndex();
    Close();
}

void ChooseSourceWin::SourceList_Open() { SourceList->SetDefaultRowHeight(kRowHeight); }

void ChooseSourceWin::SourceList_DoubleClick(rb::Int32) { OkAction(); }

void ChooseSourceWin::OkButton_Action() { OkAction(); }

namespace iPodModule {

rb::Ref<rb::FolderItem> ChooseSource(const std::vector<rb::Ref<rb::FolderItem>>& sources,
                                     const rb::String& prompt) {
    // With no sources there is nothing to choose, so the window is never shown.
    if (sources.empty())
        return nullptr;
    // A lone source is returned at once, without asking the user.
    if (sources.size() == 1)
        return sources.front();
    const auto window = rb::New<ChooseSourceWin>();
    IconGetter icons;
    for (const rb::Ref<rb::FolderItem>& source : sources) {
        window->SourceList->AddRow(source->DisplayName());
        window->SourceList->SetBigIcon(window->SourceList->LastIndex(),
                                       icons.BigIcon(source, true));
        // Selects row 0 on every pass, so pressing OK without a click returns the first source.
        window->SourceList->SetListIndex(0);
        rb::YieldToRunLoop();
    }
    if (!prompt.empty())
        window->SetPrompt(prompt);
    window->ShowModal();
    const rb::Int32 chosen = window->Result;
    // An index outside the sources, such as a negative ListIndex, gives nullptr rather than a
    // source.
    if (chosen < 0 || chosen >= static_cast<rb::Int32>(sources.size()))
        return nullptr;
    return sources[static_cast<std::size_t>(chosen)];
}

} // namespace iPodModule
