#pragma once
// The framework's StyledText: a text as a styled field shows it, cut into runs of
// characters that share one style. For printing and for copying a field's look.
//
// Each run carries its style as it is drawn: Font is a font name ("System" the
// user-interface font), Size points (0 the system font's size); a run that has no
// font or size of its own carries the field's TextFont and TextSize, and the field's
// own Bold, Italic and Underline count for every run.
#include <vector>

#include "rbframework/Types.h"

namespace rb {

struct StyleRun {
    String Text;
    String Font = "System";
    Int32 Size = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    bool operator==(const StyleRun&) const = default;
};

struct StyledText {
    // In text order; adjacent runs differ in style; no run is empty.
    std::vector<StyleRun> Runs;

    // The runs' texts, joined.
    String Text() const {
        String text;
        for (const StyleRun& run : Runs)
            text += run.Text;
        return text;
    }
};

} // namespace rb
