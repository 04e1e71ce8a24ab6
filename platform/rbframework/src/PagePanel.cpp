/*
 * A paging panel without tabs whose pages carry empty captions and are added, inserted or removed
 * through PagingPanel.
 */
#include "rbframework/PagePanel.h"

namespace rb {

PagePanel::PagePanel() : PagingPanel(false) {}

PagePanel::~PagePanel() = default;

void PagePanel::Append() { InsertPage(PanelCount(), String()); }

void PagePanel::Insert(Int32 index) { InsertPage(index, String()); }

void PagePanel::Remove(Int32 index) { RemovePage(index); }

} // namespace rb
