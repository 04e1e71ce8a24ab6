#pragma once
// The framework's colour: red, green and blue from 0 to 255, as a value.
//
// Hue, saturation and value are fractions from 0 to 1 (hue 0 and 1 are both red),
// as the framework's HSV function takes them. The named system colours come from
// the desktop's palette once the graphical application object exists; before that
// (a test or tool without windows) they are the fixed defaults documented below.
#include <optional>

#include "rbframework/Types.h"

namespace rb {

struct RB_EXPORT Color {
    UInt8 Red = 0;
    UInt8 Green = 0;
    UInt8 Blue = 0;

    constexpr Color() = default;
    constexpr Color(UInt8 red, UInt8 green, UInt8 blue) : Red(red), Green(green), Blue(blue) {}

    double Hue() const;
    double Saturation() const;
    double Value() const;

    constexpr bool operator==(const Color&) const = default;
};

// Channels outside 0..255 are clamped.
RB_EXPORT Color RGB(Int32 red, Int32 green, Int32 blue);
// h, s and v from 0 to 1 (outside values are clamped; h is taken modulo 1). Each
// channel's fraction is dropped once floating-point error is allowed for, so that
// HSV(c.Hue(), c.Saturation(), c.Value()) gives c back.
RB_EXPORT Color HSV(double hue, double saturation, double value);

// The desktop's selection colour (default: 56, 117, 215).
RB_EXPORT Color HighlightColor();
// The window background (default: 239, 239, 239).
RB_EXPORT Color FillColor();
// The text colour (default: black).
RB_EXPORT Color TextColor();
// Frames and outlines (default: 118, 118, 118).
RB_EXPORT Color FrameColor();
// The shadowed and the lit edge of a bevel (defaults: 160, 160, 160 and white).
RB_EXPORT Color DarkBevelColor();
RB_EXPORT Color LightBevelColor();
// Faint shades of the window background (defaults: 202, 202, 202 and 227, 227, 227).
RB_EXPORT Color DarkTingeColor();
RB_EXPORT Color LightTingeColor();

namespace testhooks {
// Makes HighlightColor answer `color` (std::nullopt puts the desktop's back).
RB_EXPORT void SetHighlightColor(std::optional<Color> color);
} // namespace testhooks

} // namespace rb
