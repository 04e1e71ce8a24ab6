#pragma once
// Zoom for one window listed in the Window menu: claims the item while its window is
// the frontmost visible MenuWindow and has a zoom box. Zooming fills the main screen's
// available area with the window, title bar and side borders included (within the
// window's maximum size), and remembers the frame it left; the next Zoom puts that
// frame back.
//
// A zoom box: on this platform the maximise button, which the desktop gives a
// resizable document window (frame Document, Rounded or Metal, not frameless).
#include "window_bases/AbstractMenuHandler.h"

class ZoomWindowMenuHandler : public AbstractMenuHandler {
public:
    // A nil window raises RequireException.
    explicit ZoomWindowMenuHandler(const rb::Ref<rb::Window>& window);
    ~ZoomWindowMenuHandler() override;

    rb::Ref<rb::Window> window;
    // The frame before the latest zoom, content area in global pixels.
    rb::Int32 oldLeft = 0;
    rb::Int32 oldWidth = 0;
    rb::Int32 oldTop = 0;
    rb::Int32 oldHeight = 0;
    bool IsZoomed = false;

    static bool HasZoomBox(const rb::Window& window);

protected:
    void Event_EnableMenu(const rb::Ref<NotifyingMenuItem>& item) override;
    // Zooms or unzooms; answers true.
    bool Event_Action(const rb::Ref<NotifyingMenuItem>& item) override;
};
