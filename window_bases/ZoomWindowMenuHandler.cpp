#include "window_bases/ZoomWindowMenuHandler.h"

#include <algorithm>

#include "mbs/WindowsMBS.h"
#include "rbframework/Exceptions.h"
#include "rbframework/Screen.h"
#include "rbframework/Window.h"
#include "utilities/DBCModule.h"
#include "window_bases/MenuWindow.h"
#include "window_bases/NotifyingMenuItem.h"

ZoomWindowMenuHandler::ZoomWindowMenuHandler(const rb::Ref<rb::Window>& w) {
    try {
        DBCModule::Require(w != nullptr);
        window = w;
        DBCModule::Ensure(window != nullptr);
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "ZoomWindowMenuHandler.Constructor");
    }
}

ZoomWindowMenuHandler::~ZoomWindowMenuHandler() = default;

bool ZoomWindowMenuHandler::HasZoomBox(const rb::Window& window) {
    using Frame = rb::Window::Frame;
    const Frame frame = window.FrameType();
    const bool document =
        frame == Frame::Document || frame == Frame::Rounded || frame == Frame::Metal;
    return document && !window.Frameless() && window.Resizable();
}

void ZoomWindowMenuHandler::Event_EnableMenu(const rb::Ref<NotifyingMenuItem>& item) {
    try {
        const rb::Ref<MenuWindow> front = FrontmostWindow();
        if (front && front.get() == window.get() && HasZoomBox(*window))
            Claim(item);
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "ZoomWindowMenuHandler.EnableMenu");
    }
}

bool ZoomWindowMenuHandler::Event_Action(const rb::Ref<NotifyingMenuItem>&) {
    try {
        // Each value goes to the window as soon as it is known; a failure part way keeps
        // what was done and the state as it was.
        if (!IsZoomed) {
            oldLeft = window->Left();
            oldTop = window->Top();
            oldWidth = window->Width();
            oldHeight = window->Height();
            // Always the main screen, the one that holds the menus.
            const rb::Ref<rb::Screen> screen = rb::ScreenAt(0);
            if (!screen)
                throw rb::NilObjectException("There is no main screen.");
            // The desktop's borders beside the content area stay on the main screen too;
            // without them the zoomed window would reach onto a neighbouring screen.
            const rb::Ref<mbs::WindowRectMBS> titleBar = mbs::WindowTitleBarRectMBS(*window);
            const rb::Int32 leftBorder = titleBar ? window->Left() - titleBar->Left : 0;
            const rb::Int32 sideBorders = titleBar ? titleBar->Width - window->Width() : 0;
            window->SetLeft(screen->AvailableLeft() + leftBorder);
            const rb::Int32 titleHeight = titleBar ? titleBar->Height : 0;
            window->SetTop(screen->AvailableTop() + titleHeight);
            window->SetWidth(std::min(window->MaxWidth(), screen->AvailableWidth() - sideBorders));
            window->SetHeight(
                std::min(window->MaxHeight(), screen->AvailableHeight() - titleHeight));
        } else {
            window->SetLeft(oldLeft);
            window->SetTop(oldTop);
            window->SetWidth(oldWidth);
            window->SetHeight(oldHeight);
        }
        IsZoomed = !IsZoomed;
        return true;
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "ZoomWindowMenuHandler.Action");
    }
}
