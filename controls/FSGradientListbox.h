#pragma once
// The root of the program's own list boxes: a selected row is painted with a vertical
// two-colour gradient and white text in place of the platform's highlight. The strong
// blue shows only in the focused list of the active window while the list is enabled;
// any other selected row is pale, decided afresh at every paint.
//
// Events: the list takes the framework's CellBackgroundPaint, CellTextPaint, GotFocus
// and LostFocus (final here) and raises its own, whose defaults call the ListBox
// handlers of the same names:
//   Event_FSGradientListboxCellBackgroundPaint  for the cells of unselected rows only
//                                               (a selected row's gradient is drawn and
//                                               answers true);
//   Event_FSGradientListboxCellTextPaint        for every cell, with the Graphics' fore
//                                               colour set first: white on a selected
//                                               row, black elsewhere (false: the list
//                                               draws the text in it);
//   Event_FSGradientListboxGotFocus / LostFocus after Focused changed.
#include "rbframework/Color.h"
#include "rbframework/ListBox.h"

class FSGradientListbox : public rb::ListBox {
public:
    struct Shades {
        rb::Color top;
        rb::Color bottom;
        rb::Color rule;
    };
    // Focused, active and enabled; any other case.
    static constexpr Shades kStrong{{117, 150, 214}, {70, 102, 202}, {96, 126, 210}};
    static constexpr Shades kPale{{173, 187, 208}, {152, 170, 196}, {140, 152, 176}};

    // True from the list's GotFocus until its LostFocus.
    bool Focused = false;

    // The shades a selected row is painted with now.
    const Shades& CurrentShades() const;

protected:
    bool Event_CellBackgroundPaint(rb::Graphics& g, rb::Int32 row, rb::Int32 column) final;
    bool Event_CellTextPaint(rb::Graphics& g, rb::Int32 row, rb::Int32 column, rb::Int32 x,
                             rb::Int32 y) final;
    void Event_GotFocus() final;
    void Event_LostFocus() final;

    virtual bool Event_FSGradientListboxCellBackgroundPaint(rb::Graphics& g, rb::Int32 row,
                                                            rb::Int32 column);
    virtual bool Event_FSGradientListboxCellTextPaint(rb::Graphics& g, rb::Int32 row,
                                                      rb::Int32 column, rb::Int32 x, rb::Int32 y);
    virtual void Event_FSGradientListboxGotFocus();
    virtual void Event_FSGradientListboxLostFocus();

private:
    // The gradient over the whole cell, lines 0 to Height, then the rule on line
    // Height (just below the cell's last row of pixels, where the cell's clip leaves
    // it unseen).
    void PaintSelection(rb::Graphics& g) const;
};
