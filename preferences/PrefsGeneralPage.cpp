// The General page: the note editor's font, size and Tab handling, and the iconized
// window's size. Each change goes to Settings() at once; font, size and Tab handling
// reach the note editor through the host. The page loads once, when the window opens.
#include <algorithm>
#include <cmath>
#include <limits>

#include "preferences/PrefsHost.h"
#include "preferences/PrefsWindow.h"
#include "rbframework/Fonts.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Text.h"
#include "settings/AppSettings.h"

const std::vector<rb::String>& PrefsWindow::FontSizes() {
    static const std::vector<rb::String> sizes = {"9",  "10", "11", "12", "13", "14",
                                                  "18", "24", "36", "48", "72"};
    return sizes;
}

namespace {

// The leading number of `text` in points: its fraction dropped, kept within the range
// of the setting; a text that does not begin with a number gives 0.
rb::Int32 PointsIn(const rb::String& text) {
    const double value = rb::Val(text);
    if (std::isnan(value))
        return 0;
    constexpr double lowest = std::numeric_limits<rb::Int32>::min();
    constexpr double highest = std::numeric_limits<rb::Int32>::max();
    return static_cast<rb::Int32>(std::clamp(std::trunc(value), lowest, highest));
}

} // namespace

// --- Loading --------------------------------------------------------------------------

void PrefsWindow::FontPop_Open() {
    // A name stored with a font list's foundry suffix still names its family.
    const rb::String wanted = rb::FontFamilyName(Settings().NoteFont);
    bool listed = false;
    for (rb::Int32 i = 0; i < rb::FontCount(); ++i) {
        const rb::String name = rb::Font(i);
        FontPop->AddRow(name);
        // No stop at a match: of a name listed twice the later row stays chosen.
        if (rb::TextEquals(name, wanted)) {
            FontPop->SetListIndex(i);
            listed = true;
        }
        rb::YieldToRunLoop();
    }
    if (listed)
        return;
    // A font this system lacks: the face the editor shows the notes in instead. The
    // setting keeps its name until the user picks a font.
    const rb::String shown = rb::InstalledFontFamily(wanted);
    for (rb::Int32 i = 0; i < FontPop->ListCount(); ++i) {
        if (rb::TextEquals(FontPop->List(i), shown)) {
            FontPop->SetListIndex(i);
            break;
        }
    }
}

void PrefsWindow::SizeField1_Open() {
    const rb::String size = rb::Str(Settings().NoteFontSize);
    SizeField1->SetText(size);
    // A size the list lacks stays shown as text, no row chosen.
    for (rb::Int32 i = 0; i < SizeField1->ListCount(); ++i) {
        if (SizeField1->List(i) == size) {
            SizeField1->SetListIndex(i);
            break;
        }
        rb::YieldToRunLoop();
    }
}

void PrefsWindow::AcceptTabCheckBox_Open() { AcceptTabCheckBox->SetValue(Settings().AcceptTabs); }

void PrefsWindow::BigIconizedWinRadio_Open() {
    // Small is on from the start; the stored size shows.
    if (Settings().IconizeBigWin)
        BigIconizedWinRadio->SetValue(true);
}

// --- Changes --------------------------------------------------------------------------

void PrefsWindow::FontPop_Change() {
    if (Loading())
        return;
    Settings().NoteFont = FontPop->Text();
    ApplyEditorSettings();
}

// Every change of the box's text stores at once, keystroke by keystroke; no range is
// checked (the launch reads a size of 0 or less as the system font's).
void PrefsWindow::SizeField1_Change() {
    if (Loading())
        return;
    Settings().NoteFontSize = PointsIn(SizeField1->Text());
    ApplyEditorSettings();
}

void PrefsWindow::AcceptTabCheckBox_Action() {
    if (Loading())
        return;
    Settings().AcceptTabs = AcceptTabCheckBox->Value();
    ApplyEditorSettings();
}

// Both radio buttons store the Big one's state: the iconized window reads it the next
// time it opens.
void PrefsWindow::SmallIconizedWinRadio_Action() {
    Settings().IconizeBigWin = BigIconizedWinRadio->Value();
}
void PrefsWindow::BigIconizedWinRadio_Action() {
    Settings().IconizeBigWin = BigIconizedWinRadio->Value();
}

void PrefsWindow::ApplyEditorSettings() {
    if (const rb::Ref<PrefsHost> host = mHost.lock())
        host->PrefsApplyEditorSettings();
}
