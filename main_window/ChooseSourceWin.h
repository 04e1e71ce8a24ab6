#pragma once
// The source chooser: a small modal window listing the candidate notes sources (mounted
// players, and the remembered disk folder) by name with their 32-pixel icons, made
// anew for each question. iPodModule::ChooseSource asks it.
#include <vector>

#include "rbframework/Window.h"

namespace rb {
class FolderItem;
class PushButton;
class StaticText;
} // namespace rb
class BigIconList;

class ChooseSourceWin : public rb::Window {
public:
    ChooseSourceWin();
    ~ChooseSourceWin() override;

    // --- Texts (ChooseSourceWinTexts.cpp) ----------------------------------------------
    // Localisable, key "ChooseSourceWin.kPromptText".
    static rb::String kPromptText(); // "Choose the source for the notes to edit:"
    // Fixed, never looked up.
    static const char* const kWindowTitle; // "Scriblet"

    static constexpr rb::Int32 kRowHeight = 45;

    // The row chosen: 0 when the window is made, the selected row (-1 for none) once
    // OK or a double click ended the question.
    rb::Int32 Result = 0;

    const rb::Ref<BigIconList> SourceList;
    const rb::Ref<rb::PushButton> OkButton;
    const rb::Ref<rb::StaticText> PromptText;

    // Shows `prompt` above the list, which it also names for screen readers.
    void SetPrompt(const rb::String& prompt);
    // Takes the selected row as the Result and closes the window.
    void OkAction();

    void SourceList_Open();
    void SourceList_DoubleClick(rb::Int32 modifiers);
    void OkButton_Action();
};

namespace iPodModule {

// The source to open among `sources`: nil for none, the only one without a question,
// else the one the user picks in a ChooseSourceWin (the first row preselected;
// `prompt`, when not empty, in place of the window's own). Nil when the question ends
// with no row selected.
rb::Ref<rb::FolderItem> ChooseSource(const std::vector<rb::Ref<rb::FolderItem>>& sources,
                                     const rb::String& prompt);

} // namespace iPodModule
