/*
 * Refits the button to each new caption around its fixed right edge, then sets the caption.
 */
#include "main_window/FitTextBevelButton.h"

#include "utilities/GraphicModule.h"

void FitTextBevelButton::SetCaption(const rb::String& caption) {
    const rb::Int32 width = GraphicModule::TextWidth(caption, TextFont(), TextSize()) + kPadding;
    SetLeft(Left() + (Width() - width));
    SetWidth(width);
    rb::BevelButton::SetCaption(caption);
}
