#pragma once
// The application's style: the platform's own, with scroll bars drawn so that Qt's
// painting keeps to the painting thread (ScrollBarStyle.cpp), and the focus mark of the
// control that has the keyboard shown in every window from the start, not only after
// the first Tab.
#include "rbframework/Export.h"

class QStyle;

namespace rb::detail {

// A new style over the platform's default style, for QApplication::setStyle (tests set
// another style beneath it).
RB_EXPORT QStyle* NewApplicationStyle();

// The most lines a fill may have for Qt's raster painting to do it on the painting
// thread itself; it hands a longer one to its thread pool in pieces.
constexpr int kUnsplitFillLines = 95;

} // namespace rb::detail
