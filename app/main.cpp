// Scriblet's entry point: one running copy per user, then the application's run.
#include "app/App.h"
#include "rbframework/Application.h"
#include "rbframework/SingleInstance.h"
#include "rbframework/WidgetDialogs.h"
#include "resources/PictureResources.h"

int main() {
    rb::InitializeFramework();
    // A second launch re-opens the copy that runs (the system's re-open event there)
    // and ends here.
    rb::SingleInstance instance("scriblet");
    if (instance.Claim() == rb::SingleInstance::Outcome::HandedOver)
        return 0;
    rb::InstallWidgetDialogService();
    const int code = Main();
    ReleasePictureResources();
    return code;
}
