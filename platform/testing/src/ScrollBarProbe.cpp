/*
 * Renders a vertical scroll bar offscreen twice, once with the application's style and once with
 * the style it wraps. It reports how many pixels differ between the two, how the wrapped drawing
 * differs from a bar in no state, and how many threads the first drawing started.
 * DrawScrollBarBothWays uses the installed application style and can draw the bar disabled or with
 * a part held pressed. The see-through variants put a fresh application style over a Fusion proxy
 * that skips the groove, so any spot left to the base shows the fill colour, and they count how
 * often the base drew.
 */
#include "rbframework/ScrollBarProbe.h"

#include <filesystem>
#include <memory>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include "ScrollBarStyle.h"
#include "rbframework/Application.h"

namespace rb::testhooks {

namespace {

// This width is used for every bar and for the exposed band.
constexpr int kBarWidth = 16;

// Counts entries in /proc/self/task, one per thread of this process. directory_iterator throws
// filesystem_error if the directory cannot be read.
Int32 ThreadCount() {
    Int32 count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// The bar drawn, all of it or only `exposed`.
QImage Drawn(QScrollBar& bar, const QRegion& exposed = QRegion()) {
    // A colour no part of the bar has, so that a part left undrawn shows.
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(40, 200, 90));
    // An empty exposed region renders the whole bar over the fill colour.
    bar.render(&image, QPoint(), exposed);
    return image;
}

// Holds the mouse down on `part` of the bar, which keeps it shown pressed.
void Press(QScrollBar& bar, QStyle::SubControl part) {
    // Fills the option as the bar would be drawn, so subControlRect gives the part where it
    // actually appears.
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.pageStep = bar.pageStep();
    option.singleStep = bar.singleStep();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.subControls = QStyle::SC_All;
    const QPointF at =
        bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar).center();
    // Only a press is sent, with no release, so the bar stays in its pressed state.
    QMouseEvent press(QEvent::MouseButtonPress, at, bar.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &press);
}

// Compares two images of the same size pixel by pixel; both come from bar.size().
Int32 DifferingPixels(const QImage& a, const QImage& b) {
    Int32 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

// `bar` drawn by `ours`, then by `platform`, and a bar in no state by `platform`.
ScrollBarDrawing DrawBothWays(QScrollBar& bar, QStyle* ours, QStyle* platform,
                              const QRegion& exposed = QRegion()) {
    ScrollBarDrawing drawing;
    bar.setStyle(ours);
    // Threads are counted around the first drawing only.
    const Int32 before = ThreadCount();
    const QImage drawnByOurs = Drawn(bar, exposed);
    drawing.threadsStarted = ThreadCount() - before;
    bar.setStyle(platform);
    const QImage drawnByPlatform = Drawn(bar, exposed);
    drawing.differingPixels = DifferingPixels(drawnByOurs, drawnByPlatform);
    // The plain bar copies the range, page step, value and size, but not the enabled or pressed
    // state, so pixelsUnlikePlain shows what that state changes.
    QScrollBar plain(Qt::Vertical);
    plain.setStyle(platform);
    plain.setRange(bar.minimum(), bar.maximum());
    plain.setPageStep(bar.pageStep());
    plain.setValue(bar.value());
    plain.resize(bar.size());
    drawing.pixelsUnlikePlain = DifferingPixels(drawnByPlatform, Drawn(plain, exposed));
    return drawing;
}

void SetUp(QScrollBar& bar, Int32 height, Int32 value, Int32 maximum) {
    bar.setRange(0, maximum);
    // The page step is a fifth of the maximum and at least 1: a maximum of 100 gives 20, and a
    // maximum of 3 gives 1.
    bar.setPageStep(std::max(1, maximum / 5));
    bar.setValue(value);
    bar.resize(kBarWidth, height);
}

// Fusion with every scroll bar's groove left undrawn.
class SeeThroughGrooveStyle final : public QProxyStyle {
public:
    SeeThroughGrooveStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("fusion"))) {}

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        if (control != CC_ScrollBar || !option) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // Counts every scroll bar drawing that reaches this style, including those the outer style
        // passes down.
        ++draws;
        QStyleOptionSlider bare(*qstyleoption_cast<const QStyleOptionSlider*>(option));
        // Clears only the groove bit from a copy of the option, so the other parts draw as usual.
        bare.subControls &= ~SC_ScrollBarGroove;
        QProxyStyle::drawComplexControl(control, &bare, painter, widget);
    }

    mutable Int32 draws = 0;
};

// A bar drawn by the application's style over the see-through one, then by that one.
ScrollBarDrawing DrawOverASeeThroughStyle(Int32 height, Int32 value, Int32 maximum,
                                          const QRegion& exposed) {
    InitializeFramework();
    // The application's style over the see-through one, which it then owns.
    const std::unique_ptr<QProxyStyle> ours(
        qobject_cast<QProxyStyle*>(detail::NewApplicationStyle()));
    // If the new style is not a QProxyStyle, the result is an empty ScrollBarDrawing.
    if (!ours)
        return {};
    auto* seeThrough = new SeeThroughGrooveStyle;
    ours->setBaseStyle(seeThrough);
    QScrollBar bar(Qt::Vertical);
    SetUp(bar, height, value, maximum);
    ScrollBarDrawing drawing = DrawBothWays(bar, ours.get(), seeThrough, exposed);
    // The two drawings subtracted are the bar and the plain bar that DrawBothWays draws with
    // seeThrough directly, leaving only the draws reached through ours.
    drawing.styleDraws = seeThrough->draws - 2; // less its own two drawings
    return drawing;
}

} // namespace

ScrollBarDrawing DrawScrollBarBothWays(Int32 height, Int32 value, Int32 maximum,
                                       ScrollBarState state) {
    InitializeFramework();
    auto* application = qobject_cast<QProxyStyle*>(QApplication::style());
    // Needs the application style to be a proxy with a base style; otherwise an empty
    // ScrollBarDrawing is returned.
    if (!application || !application->baseStyle())
        return {};
    QScrollBar bar(Qt::Vertical);
    SetUp(bar, height, value, maximum);
    // The pressed states are only ever applied to an enabled bar, since Disabled excludes them.
    bar.setEnabled(state != ScrollBarState::Disabled);
    if (state == ScrollBarState::SliderPressed)
        Press(bar, QStyle::SC_ScrollBarSlider);
    else if (state == ScrollBarState::DownArrowPressed)
        Press(bar, QStyle::SC_ScrollBarAddLine);
    return DrawBothWays(bar, application, application->baseStyle());
}

ScrollBarDrawing DrawScrollBarOverASeeThroughStyle(Int32 height, Int32 value, Int32 maximum) {
    return DrawOverASeeThroughStyle(height, value, maximum, QRegion());
}

ScrollBarDrawing DrawPartOfABarOverASeeThroughStyle(Int32 height, Int32 exposedTop,
                                                    Int32 exposedHeight) {
    // Uses a fixed value of 20 out of 100 and renders only a full-width band starting at
    // exposedTop.
    return DrawOverASeeThroughStyle(height, 20, 100,
                                    QRegion(0, exposedTop, kBarWidth, exposedHeight));
}

} // namespace rb::testhooks
