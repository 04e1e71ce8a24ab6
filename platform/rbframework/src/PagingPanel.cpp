#include "rbframework/PagingPanel.h"

#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

#include "ControlImpl.h"
#include "QtConvert.h"
#include "WindowControls.h"
#include "WindowPrivate.h"
#include "rbframework/Exceptions.h"

namespace rb {

namespace detail {

// The panel's widget. Each page is a widget of its own, as large as the panel, that
// holds the widgets of the controls on that page; only the shown page's widget is
// visible, so the controls of the other pages are hidden on screen whatever their own
// Visible. The page widgets stay below the panel's other children (the tab bar, the
// controls on every page), which the mouse must reach through them.
class PagingBridge final : public ControlBridge<QWidget> {
public:
    explicit PagingBridge(bool withTabs) {
        accessibleRole = withTabs ? QAccessible::PageTabList : QAccessible::Pane;
        if (!withTabs)
            return;
        tabs = new QTabBar(this);
        tabs->setDrawBase(false);
        tabs->setExpanding(false);
        tabs->setFocusPolicy(Qt::TabFocus);
    }

    QTabBar* tabs = nullptr;
    std::vector<QWidget*> pages;

    void InsertPage(int index, const String& caption) {
        auto* page = new QWidget(this);
        page->setGeometry(rect());
        page->hide();
        page->lower();
        pages.insert(pages.begin() + index, page);
        if (tabs) {
            const QSignalBlocker quiet(tabs);
            tabs->insertTab(index, ToQt(caption));
            LayOutTabs();
        }
    }

    void RemovePage(int index) {
        // Its controls have left it: the widget is empty.
        delete pages[static_cast<std::size_t>(index)];
        pages.erase(pages.begin() + index);
        if (tabs) {
            const QSignalBlocker quiet(tabs);
            tabs->removeTab(index);
            LayOutTabs();
        }
    }

    // The keyboard never stays on a hidden page: when it is on a page other than the
    // one shown now, it moves to that page's first control in Tab order before the old
    // page hides (nowhere when the page has none). Qt, left to itself, hands it to the
    // next widget of the focus chain when a page hides, or, finding no visible one
    // (the new page not shown yet), leaves it on the hidden control, which would go on
    // taking the keys unseen.
    void Show(int value) {
        QWidget* shown = value >= 0 && static_cast<std::size_t>(value) < pages.size()
                             ? pages[static_cast<std::size_t>(value)]
                             : nullptr;
        if (shown)
            shown->setVisible(true);
        QWidget* focus = window()->focusWidget();
        const QWidget* from = PageHolding(focus);
        if (from && from != shown && !FocusFirstOf(shown))
            focus->clearFocus();
        for (QWidget* page : pages)
            if (page != shown)
                page->setVisible(false);
        if (tabs) {
            const QSignalBlocker quiet(tabs);
            tabs->setCurrentIndex(value);
        }
    }

    // The page `widget` lies on, or nullptr.
    QWidget* PageHolding(const QWidget* widget) const {
        for (QWidget* page : pages)
            if (widget && page->isAncestorOf(widget))
                return page;
        return nullptr;
    }

    // Gives the keyboard to the first widget of `page` in the window's Tab order that
    // takes it by Tab; false when there is none (or no page).
    static bool FocusFirstOf(QWidget* page) {
        if (!page)
            return false;
        QWidget* top = page->window();
        for (QWidget* w = top->nextInFocusChain(); w && w != top; w = w->nextInFocusChain()) {
            if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
                !w->focusProxy() && w->isEnabled() && w->isVisibleTo(top)) {
                w->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return false;
    }

    void LayOutTabs() {
        if (tabs)
            tabs->setGeometry(0, 0, std::min(tabs->sizeHint().width(), width()),
                              tabs->sizeHint().height());
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        ControlBridge<QWidget>::resizeEvent(event);
        for (QWidget* page : pages)
            page->setGeometry(rect());
        LayOutTabs();
    }

    // The pane under the tabs, as the platform's tab widgets draw it.
    void paintEvent(QPaintEvent*) override {
        if (!tabs)
            return;
        QStylePainter painter(this);
        QStyleOptionTabWidgetFrame frame;
        frame.initFrom(this);
        const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
        const int top = std::max(tabs->height() - overlap, 0);
        frame.rect = QRect(0, top, width(), height() - top);
        frame.shape = QTabBar::RoundedNorth;
        frame.tabBarSize = tabs->size();
        frame.tabBarRect = tabs->geometry();
        frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
        painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
    }
};

namespace {

PagingBridge* BridgeOf(PagingPanel& panel) {
    return static_cast<PagingBridge*>(ControlWidget(panel));
}

void CheckPage(Int32 index, std::size_t count) {
    if (index < 0 || static_cast<std::size_t>(index) >= count)
        throw OutOfBoundsException("The panel has no page " + std::to_string(index) + ".");
}

// The controls sitting directly in the panel, as they are now.
std::vector<RectControl*> Members(PagingPanel& panel) {
    return ControlAccess::Impl(panel).children;
}

} // namespace

} // namespace detail

using detail::ControlAccess;

PagingPanel::PagingPanel(bool withTabs) {
    detail::ControlImpl& impl = ControlAccess::Impl(*this);
    auto* bridge = impl.Attach(new detail::PagingBridge(withTabs));
    impl.childHost = [this](const RectControl& child) -> QWidget* {
        detail::PagingBridge* b = detail::BridgeOf(*this);
        const Int32 page = child.PanelIndex();
        if (!b || page < 0 || static_cast<std::size_t>(page) >= b->pages.size())
            return nullptr;
        return b->pages[static_cast<std::size_t>(page)];
    };
    if (bridge->tabs) {
        // The user's choice of a tab: the value follows, with Change. Checked as every
        // signal of a control (ConnectChecked), the tab bar being a widget of the bridge.
        QObject::connect(bridge->tabs, &QTabBar::currentChanged, bridge, [bridge, this](int index) {
            if (!bridge->impl || index < 0)
                return;
            detail::Guarded("TabPanel.Change", [&] { SetValue(index); });
        });
    }
}

PagingPanel::~PagingPanel() = default;

Int32 PagingPanel::PanelCount() const { return static_cast<Int32>(captions_.size()); }

Int32 PagingPanel::Value() const { return value_; }

void PagingPanel::SetValue(Int32 value) {
    detail::CheckPage(value, captions_.size());
    MoveValue(value);
}

void PagingPanel::MoveValue(Int32 value) {
    const bool changed = value != value_;
    value_ = value;
    ShowCurrent();
    if (changed)
        Event_Change();
}

void PagingPanel::ShowCurrent() {
    if (detail::PagingBridge* bridge = detail::BridgeOf(*this))
        bridge->Show(value_);
}

bool PagingPanel::FocusShownPage() {
    detail::PagingBridge* bridge = detail::BridgeOf(*this);
    if (!bridge || value_ < 0)
        return false;
    return detail::PagingBridge::FocusFirstOf(bridge->pages[static_cast<std::size_t>(value_)]);
}

void PagingPanel::InsertPage(Int32 index, const String& caption) {
    if (index < 0 || index > PanelCount())
        throw OutOfBoundsException("A page cannot go at " + std::to_string(index) + ".");
    for (RectControl* member : detail::Members(*this)) {
        detail::ControlImpl& m = ControlAccess::Impl(*member);
        if (m.panelIndex >= index && m.panelIndex < PanelCount())
            ++m.panelIndex; // its page widget moves up with it
    }
    captions_.insert(captions_.begin() + index, caption);
    if (detail::PagingBridge* bridge = detail::BridgeOf(*this))
        bridge->InsertPage(index, caption);
    MoveValue(value_ < 0 ? 0 : value_ >= index ? value_ + 1 : value_);
}

void PagingPanel::RemovePage(Int32 index) {
    detail::CheckPage(index, captions_.size());
    for (RectControl* member : detail::Members(*this)) {
        detail::ControlImpl& m = ControlAccess::Impl(*member);
        if (m.panelIndex == index)
            detail::TakeOut(*member);
    }
    for (RectControl* member : detail::Members(*this)) {
        detail::ControlImpl& m = ControlAccess::Impl(*member);
        if (m.panelIndex > index && m.panelIndex < PanelCount())
            --m.panelIndex;
    }
    captions_.erase(captions_.begin() + index);
    if (detail::PagingBridge* bridge = detail::BridgeOf(*this))
        bridge->RemovePage(index);
    const Int32 count = PanelCount();
    if (value_ > index || value_ == count)
        MoveValue(value_ - 1);
    else
        MoveValue(value_); // the page shown now is the one after the removed one
}

const String& PagingPanel::PageCaption(Int32 index) const {
    detail::CheckPage(index, captions_.size());
    return captions_[static_cast<std::size_t>(index)];
}

void PagingPanel::SetPageCaption(Int32 index, const String& caption) {
    detail::CheckPage(index, captions_.size());
    captions_[static_cast<std::size_t>(index)] = caption;
    detail::PagingBridge* bridge = detail::BridgeOf(*this);
    if (bridge && bridge->tabs) {
        bridge->tabs->setTabText(index, detail::ToQt(caption));
        bridge->LayOutTabs();
    }
}

void PagingPanel::Event_Change() {
    if (Change)
        Change();
}

} // namespace rb
