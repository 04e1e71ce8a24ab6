// The warning pane's texts: localisable constants under the key "iPodWarning.<name>",
// the English text as default.
#include "main_window/iPodWarning.h"

#include "rbframework/Locale.h"

// Supplies the three texts that iPodWarning reads when it is built, for its accessible caption and
// texts, and again on each paint. There LayOut measures them and Event_Paint draws them, so a
// longer translation changes the wrapping and the spacing of the pane.
rb::String iPodWarning::kPlugMessage() {
    return rb::LocalizedConstant("iPodWarning.kPlugMessage", "Plug in an iPod to edit its notes.");
}

rb::String iPodWarning::kPlugTip() {
    return rb::LocalizedConstant("iPodWarning.kPlugTip",
                                 "Make sure iPod is using Disk Mode. You can access this option "
                                 "through iTunes\u2019 preferences.");
}

rb::String iPodWarning::kChooseFolderTip() {
    return rb::LocalizedConstant("iPodWarning.kChooseFolderTip",
                                 "If you prefer, you can instead store the notes in your computer "
                                 "and sync them with your iPod later.");
}
