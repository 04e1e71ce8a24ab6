#pragma once
// The framework's StyledTextPrinter: a styled text (StyledText.h) laid out to a
// width and drawn on a Graphics a block at a time, a printer's page after page:
//
//     StyledTextPrinter stp(field.StyledText(), g, g->Width() - 30);
//     stp.DrawBlock(15, 15, g->Height() - 30);
//     while (!stp.EndOfFile()) {
//         g->NextPage();
//         stp.DrawBlock(15, 15, g->Height() - 30);
//     }
//
// Layout, once, when made: each run in its own font, size, bold, italic and
// underline; line ends ("\r", "\n", "\r\n", also one split between two runs) start a
// new paragraph; paragraphs wrap at word boundaries within Width (a word wider than
// that is broken). Text is measured as the Graphics's surface measures it (points on
// a printer), so the lines drawn are the lines laid out. Empty lines keep their
// height.
//
// The printer keeps its Graphics: a printer's document ends when both are gone.
//
// DrawBlock(x, y, height) draws, from where the last block ended, the whole lines
// that fit in `height`, the top of the first at y, in the Graphics's ForeColor;
// lines never straddle two blocks. A first line taller than the whole block is drawn
// all the same, running past the block's bottom: every block moves on, so a loop
// like the one above ends, and no text is left out.
#include <memory>

#include "rbframework/StyledText.h"
#include "rbframework/Types.h"

namespace rb {

class Graphics;

class RB_EXPORT StyledTextPrinter {
public:
    // A nil Graphics raises NilObjectException. A width below 1 counts as 1.
    StyledTextPrinter(const StyledText& text, Ref<Graphics> graphics, Int32 width);
    ~StyledTextPrinter();
    StyledTextPrinter(const StyledTextPrinter&) = delete;
    StyledTextPrinter& operator=(const StyledTextPrinter&) = delete;

    Int32 Width() const;
    void DrawBlock(Int32 x, Int32 y, Int32 height);
    // The framework's EOF (a name the C library keeps as a macro): no line remains
    // to be drawn. True from the start for an empty text.
    bool EndOfFile() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace rb
