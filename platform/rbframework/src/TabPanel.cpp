/*
 * A tab panel whose methods forward to the page operations of a PagingPanel built with true;
 * Append inserts at PanelCount(), the position after the last page.
 */
#include "rbframework/TabPanel.h"

namespace rb {

TabPanel::TabPanel() : PagingPanel(true) {}

TabPanel::~TabPanel() = default;

void TabPanel::Append(const String& caption) { InsertPage(PanelCount(), caption); }

void TabPanel::Insert(Int32 index, const String& caption) { InsertPage(index, caption); }

void TabPanel::Remove(Int32 index) { RemovePage(index); }

const String& TabPanel::Caption(Int32 index) const { return PageCaption(index); }

void TabPanel::SetCaption(Int32 index, const String& caption) { SetPageCaption(index, caption); }

} // namespace rb
