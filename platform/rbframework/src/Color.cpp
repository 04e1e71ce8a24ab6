/*
 * Colour arithmetic and the desktop's standard colours. HSV turns hue, saturation and value, each
 * in 0..1, into 8-bit channels through Channel, and Hue, Saturation and Value read them back. The
 * named colours come from the application's active palette, each with a fixed fallback when no
 * graphical application runs. The highlight can be replaced through a test hook.
 */
#include "rbframework/Color.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

#include "GraphicsPrivate.h"

namespace rb {

namespace {

// Empty means HighlightColor follows the palette.
std::optional<Color>& HighlightOverride() {
    static std::optional<Color> color;
    return color;
}

UInt8 Channel(double fraction) {
    // The fraction is dropped, after allowing for the error of the conversion's
    // arithmetic (0.7843137 * 255 must give 200, not 199).
    const double v = std::floor(std::clamp(fraction, 0.0, 1.0) * 255.0 + 1e-6);
    return static_cast<UInt8>(std::clamp(v, 0.0, 255.0));
}

// The desktop's colour for `role`, or `fallback` without a graphical application.
Color Palette(QPalette::ColorRole role, Color fallback) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return fallback;
    return detail::FromQColor(QGuiApplication::palette().color(QPalette::Active, role));
}

} // namespace

double Color::Value() const { return std::max({Red, Green, Blue}) / 255.0; }

double Color::Saturation() const {
    const int hi = std::max({Red, Green, Blue});
    const int lo = std::min({Red, Green, Blue});
    // Black has no saturation, and returning 0 here avoids a division by zero.
    return hi == 0 ? 0.0 : static_cast<double>(hi - lo) / hi;
}

double Color::Hue() const {
    const int r = Red, g = Green, b = Blue;
    const int hi = std::max({r, g, b});
    const int lo = std::min({r, g, b});
    // A grey has no hue, and 0 is returned for it.
    if (hi == lo)
        return 0.0;
    const double d = hi - lo;
    double sector;
    // Ties go to red first, then green. Pure blue (0, 0, 255) takes the last branch: sector 4, hue
    // 4/6 ≈ 0.667. Red with more blue than green gives a negative sector, which is wrapped by
    // adding 1.
    if (hi == r)
        sector = (g - b) / d; // -1 .. 1
    else if (hi == g)
        sector = 2.0 + (b - r) / d;
    else
        sector = 4.0 + (r - g) / d;
    double h = sector / 6.0;
    if (h < 0)
        h += 1.0;
    return h;
}

Color RGB(Int32 red, Int32 green, Int32 blue) {
    auto c = [](Int32 v) { return static_cast<UInt8>(std::clamp<Int32>(v, 0, 255)); };
    return Color(c(red), c(green), c(blue));
}

Color HSV(double hue, double saturation, double value) {
    const double s = std::clamp(saturation, 0.0, 1.0);
    const double v = std::clamp(value, 0.0, 1.0);
    // fmod keeps the sign, so hue -0.25 becomes 0.75 after the wrap, and hue 1.0 becomes 0, red
    // again.
    double h = std::fmod(hue, 1.0);
    if (h < 0)
        h += 1.0;
    const double sector = h * 6.0;
    // The % 6 keeps i within the six cases. Tracing HSV(0.5, 1, 1): sector 3, f 0, p 0, q 1, t 0,
    // giving cyan (0, 255, 255).
    const int i = static_cast<int>(std::floor(sector)) % 6;
    const double f = sector - std::floor(sector);
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    double r, g, b;
    switch (i) {
    case 0:
        r = v, g = t, b = p;
        break;
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = t;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = t, g = p, b = v;
        break;
    default:
        r = v, g = p, b = q;
        break;
    }
    return Color(Channel(r), Channel(g), Channel(b));
}

Color HighlightColor() {
    if (HighlightOverride())
        return *HighlightOverride();
    // The fallback colours are used only when no graphical application is running.
    return Palette(QPalette::Highlight, Color(56, 117, 215));
}

Color FillColor() { return Palette(QPalette::Window, Color(239, 239, 239)); }
Color TextColor() { return Palette(QPalette::WindowText, Color(0, 0, 0)); }
Color FrameColor() { return Palette(QPalette::Shadow, Color(118, 118, 118)); }
Color DarkBevelColor() { return Palette(QPalette::Mid, Color(160, 160, 160)); }
Color LightBevelColor() { return Palette(QPalette::Light, Color(255, 255, 255)); }
Color DarkTingeColor() { return Palette(QPalette::Midlight, Color(202, 202, 202)); }
Color LightTingeColor() { return Palette(QPalette::AlternateBase, Color(227, 227, 227)); }

namespace testhooks {
// Passing nullopt makes HighlightColor follow the palette again.
void SetHighlightColor(std::optional<Color> color) { HighlightOverride() = color; }
} // namespace testhooks

} // namespace rb
