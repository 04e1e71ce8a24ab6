#pragma once
// The framework's PagePanel: pages without any chrome of their own, switched by code
// (the preferences window's pane buttons set its Value). A new panel has no pages.
// Paging, Value and Change: PagingPanel.h.
#include "rbframework/PagingPanel.h"

namespace rb {

class RB_EXPORT PagePanel : public PagingPanel {
public:
    PagePanel();
    ~PagePanel() override;

    // A new last page.
    void Append();
    // A new page at `index`, 0 .. PanelCount(); OutOfBoundsException otherwise.
    void Insert(Int32 index);
    // OutOfBoundsException outside 0 .. PanelCount() - 1.
    void Remove(Int32 index);
};

} // namespace rb
