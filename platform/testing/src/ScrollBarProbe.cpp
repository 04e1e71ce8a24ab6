#include "rbframework/ScrollBarProbe.h"

#include <filesystem>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include "rbframework/Application.h"

namespace rb::testhooks {

namespace {

Int32 ThreadCount() {
    Int32 count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

QImage Drawn(QScrollBar& bar) {
    // A colour no part of the bar has, so that a part left undrawn shows.
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(40, 200, 90));
    bar.render(&image);
    return image;
}

// Holds the mouse down on `part` of the bar, which keeps it shown pressed.
void Press(QScrollBar& bar, QStyle::SubControl part) {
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
    QMouseEvent press(QEvent::MouseButtonPress, at, bar.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &press);
}

Int32 DifferingPixels(const QImage& a, const QImage& b) {
    Int32 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

} // namespace

ScrollBarDrawing DrawScrollBarBothWays(Int32 height, Int32 value, Int32 maximum,
                                       ScrollBarState state) {
    InitializeFramework();
    ScrollBarDrawing drawing;
    auto* application = qobject_cast<QProxyStyle*>(QApplication::style());
    if (!application || !application->baseStyle())
        return drawing;
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, maximum);
    bar.setPageStep(std::max(1, maximum / 5));
    bar.setValue(value);
    bar.resize(16, height);
    bar.setEnabled(state != ScrollBarState::Disabled);
    if (state == ScrollBarState::SliderPressed)
        Press(bar, QStyle::SC_ScrollBarSlider);
    else if (state == ScrollBarState::DownArrowPressed)
        Press(bar, QStyle::SC_ScrollBarAddLine);
    const Int32 before = ThreadCount();
    const QImage ours = Drawn(bar);
    drawing.threadsStarted = ThreadCount() - before;
    bar.setStyle(application->baseStyle());
    const QImage platform = Drawn(bar);
    drawing.differingPixels = DifferingPixels(ours, platform);
    QScrollBar plain(Qt::Vertical);
    plain.setStyle(application->baseStyle());
    plain.setRange(0, maximum);
    plain.setPageStep(bar.pageStep());
    plain.setValue(bar.value());
    plain.resize(bar.size());
    drawing.pixelsUnlikePlain = DifferingPixels(platform, Drawn(plain));
    return drawing;
}

} // namespace rb::testhooks
