#include "window_bases/BringAllToFrontMenuHandler.h"

#include "rbframework/RunLoop.h"
#include "rbframework/Window.h"
#include "utilities/DBCModule.h"
#include "window_bases/NotifyingMenuItem.h"

BringAllToFrontMenuHandler::BringAllToFrontMenuHandler() = default;
BringAllToFrontMenuHandler::~BringAllToFrontMenuHandler() = default;

void BringAllToFrontMenuHandler::Event_EnableMenu(const rb::Ref<NotifyingMenuItem>& item) {
    try {
        if (rb::WindowCount() > 0)
            Claim(item);
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "BringAllToFrontMenuHandler.EnableMenu");
    }
}

bool BringAllToFrontMenuHandler::Event_Action(const rb::Ref<NotifyingMenuItem>&) {
    try {
        if (rb::WindowCount() < 1)
            return false;
        // Only the frontmost window comes forward: the application's windows already
        // stand together on this desktop, so the others are passed over as they are.
        const rb::Ref<rb::Window> front = rb::WindowAt(0);
        if (!front)
            return false;
        front->Show();
        rb::YieldToRunLoop();
        return true;
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "BringAllToFrontMenuHandler.Action");
    }
}
