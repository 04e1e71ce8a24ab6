#include "update_check/AppAlertIconClass.h"

#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "update_check/UpdateCheckHost.h"

void AppAlertIconClass::Event_Paint(rb::Graphics& g) {
    // Without an application object there is no icon to show.
    const UpdateCheckHost* host = RegisteredUpdateHost();
    if (const rb::Ref<rb::Picture> icon = host ? host->ApplicationIcon() : nullptr)
        g.DrawPicture(icon, 0, 0);
}
