/*
 * Draws a busy indicator: a widget that paints twelve spokes round its centre. Their fade steps on
 * by one spoke at each 80 ms tick of a timer that runs only while the widget is shown. The
 * ProgressWheel constructor just attaches this bridge.
 */
#include "rbframework/ProgressWheel.h"

#include <QPainter>
#include <QTimer>

#include "ControlImpl.h"
#include "GraphicsPrivate.h"
#include "rbframework/Color.h"

namespace rb {

namespace {

// Twelve spokes, the brightest one stepping round at every tick of its timer while
// the wheel is on screen.
class WheelBridge final : public detail::ControlBridge<QWidget> {
public:
    WheelBridge() {
        accessibleRole = QAccessible::Animation; // the platform's busy indicator
        timer_.setInterval(kStepMilliseconds);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            // step_ cycles through 0..11; update() schedules a repaint with the new step.
            step_ = (step_ + 1) % kSpokes;
            update();
        });
    }

protected:
    void showEvent(QShowEvent* event) override {
        ControlBridge::showEvent(event);
        // The timer runs only between show and hide, so a hidden wheel schedules no repaints.
        timer_.start();
    }
    void hideEvent(QHideEvent* event) override {
        ControlBridge::hideEvent(event);
        timer_.stop();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // side is the smaller dimension, so spokes run from side/4.5 to side/2.2 out from the
        // centre and fit either shape.
        const double side = std::min(width(), height());
        painter.translate(width() / 2.0, height() / 2.0);
        const QColor base = detail::ToQColor(rb::TextColor());
        for (int i = 0; i < kSpokes; ++i) {
            QColor c = base;
            // Spoke i's distance behind the step sets its alpha from 0.15 to 1.0. With step_ 3,
            // spoke 3 gives (0) and is faintest, and spoke 2 gives (11) and is fully opaque. A
            // disabled wheel draws every spoke at 0.3.
            c.setAlphaF(isEnabled()
                            ? 0.15 + 0.85 * ((i - step_ + kSpokes) % kSpokes) / (kSpokes - 1.0)
                            : 0.3);
            painter.setPen(QPen(c, std::max(1.0, side / 10.0), Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(0, side / 4.5), QPointF(0, side / 2.2));
            // Rotations accumulate, so each spoke lies 30 degrees past the previous one.
            painter.rotate(360.0 / kSpokes);
        }
    }

private:
    static constexpr int kSpokes = 12;
    static constexpr int kStepMilliseconds = 80;
    QTimer timer_;
    int step_ = 0;
};

} // namespace

ProgressWheel::ProgressWheel() { detail::ControlAccess::Impl(*this).Attach(new WheelBridge); }

ProgressWheel::~ProgressWheel() = default;

} // namespace rb
