#include "update_check/AppAlertIconClass.h"

#include "app/App.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"

void AppAlertIconClass::Event_Paint(rb::Graphics& g) {
    // Without an application object there is no icon to show.
    class App* app = rb::AppAs<class App>();
    if (app && app->Icon)
        g.DrawPicture(app->Icon, 0, 0);
}
