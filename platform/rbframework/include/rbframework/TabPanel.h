#pragma once
// The framework's TabPanel: pages chosen by a row of tabs along the panel's top, drawn
// by the platform over a framed pane. A new panel has no tabs. Paging, Value and
// Change: PagingPanel.h.
#include "rbframework/PagingPanel.h"

namespace rb {

class RB_EXPORT TabPanel : public PagingPanel {
public:
    TabPanel();
    ~TabPanel() override;

    // A new last tab (and page).
    void Append(const String& caption);
    // A new tab at `index`, 0 .. PanelCount(); OutOfBoundsException otherwise.
    void Insert(Int32 index, const String& caption);
    // OutOfBoundsException outside 0 .. PanelCount() - 1.
    void Remove(Int32 index);
    const String& Caption(Int32 index) const;
    void SetCaption(Int32 index, const String& caption);
};

} // namespace rb
