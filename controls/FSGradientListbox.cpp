/*
 * Paints a selected row's cells with a top-to-bottom blend of two shades plus a rule line, sets
 * the text colour by selection, and tracks focus so that the shades can follow it. Each of the
 * four framework events does its own work first and then raises the list's own event, whose
 * default hands back to ListBox.
 */
#include "controls/FSGradientListbox.h"

#include "rbframework/Graphics.h"
#include "rbframework/Window.h"

// Worked out afresh on every call: a list with no window, in an inactive window, or disabled gets
// kPale even while it has focus.
const FSGradientListbox::Shades& FSGradientListbox::CurrentShades() const {
    const rb::Window* window = TrueWindow();
    const bool active = window && window->IsActive();
    return Focused && active && Enabled() ? kStrong : kPale;
}

void FSGradientListbox::PaintSelection(rb::Graphics& g) const {
    const Shades& shades = CurrentShades();
    const rb::Int32 h = g.Height();
    const rb::Int32 w = g.Width();
    const auto mix = [](rb::UInt8 bottom, rb::UInt8 top, double a, double b) {
        return static_cast<rb::Int32>(bottom * b + top * a); // the fraction is dropped
    };
    for (rb::Int32 y = 0; y <= h; ++y) {
        const double a = h > 0 ? static_cast<double>(h - y) / h : 1.0;
        const double b = h > 0 ? static_cast<double>(y) / h : 0.0;
        g.SetForeColor(rb::RGB(mix(shades.bottom.Red, shades.top.Red, a, b),
                               mix(shades.bottom.Green, shades.top.Green, a, b),
                               mix(shades.bottom.Blue, shades.top.Blue, a, b)));
        g.DrawLine(0, y, w, y);
    }
    // Paints over gradient line h in the rule colour.
    g.SetForeColor(shades.rule);
    g.DrawLine(0, h, w, h);
}

bool FSGradientListbox::Event_CellBackgroundPaint(rb::Graphics& g, rb::Int32 row,
                                                  rb::Int32 column) {
    // A selected row never reaches the list's own background event.
    if (Selected(row)) {
        PaintSelection(g);
        return true;
    }
    return Event_FSGradientListboxCellBackgroundPaint(g, row, column);
}

bool FSGradientListbox::Event_CellTextPaint(rb::Graphics& g, rb::Int32 row, rb::Int32 column,
                                            rb::Int32 x, rb::Int32 y) {
    g.SetForeColor(Selected(row) ? rb::RGB(255, 255, 255) : rb::RGB(0, 0, 0));
    return Event_FSGradientListboxCellTextPaint(g, row, column, x, y);
}

void FSGradientListbox::Event_GotFocus() {
    Focused = true;
    Event_FSGradientListboxGotFocus();
}

void FSGradientListbox::Event_LostFocus() {
    Focused = false;
    Event_FSGradientListboxLostFocus();
}

bool FSGradientListbox::Event_FSGradientListboxCellBackgroundPaint(rb::Graphics& g, rb::Int32 row,
                                                                   rb::Int32 column) {
    return ListBox::Event_CellBackgroundPaint(g, row, column);
}

bool FSGradientListbox::Event_FSGradientListboxCellTextPaint(rb::Graphics& g, rb::Int32 row,
                                                             rb::Int32 column, rb::Int32 x,
                                                             rb::Int32 y) {
    return ListBox::Event_CellTextPaint(g, row, column, x, y);
}

void FSGradientListbox::Event_FSGradientListboxGotFocus() { ListBox::Event_GotFocus(); }

void FSGradientListbox::Event_FSGradientListboxLostFocus() { ListBox::Event_LostFocus(); }
