#include "rbframework/ScrollBarProbe.h"

#include <filesystem>

#include <QApplication>
#include <QImage>
#include <QProxyStyle>
#include <QScrollBar>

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

} // namespace

ScrollBarDrawing DrawScrollBarBothWays(Int32 height, Int32 value, Int32 maximum) {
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
    const Int32 before = ThreadCount();
    const QImage ours = Drawn(bar);
    drawing.threadsStarted = ThreadCount() - before;
    bar.setStyle(application->baseStyle());
    const QImage platform = Drawn(bar);
    drawing.differingPixels = 0;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x)
            drawing.differingPixels += ours.pixel(x, y) != platform.pixel(x, y);
    return drawing;
}

} // namespace rb::testhooks
