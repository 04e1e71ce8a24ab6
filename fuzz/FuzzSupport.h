#pragma once
// What the fuzz targets share: the invariant check, and a dialog service that answers
// at once and counts what the code under test would have shown.
#include "rbframework/Dialogs.h"
#include "rbframework/FolderItem.h"

namespace fuzzsupport {

// An invariant that does not hold stops the run as a crash, so the fuzzer keeps the
// input that broke it.
inline void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

// Install with rb::InstallDialogService; messages answer as cancelled, the folder
// chooser with none.
class CountingDialogs final : public rb::DialogService {
public:
    void MsgBox(const rb::String&) override { ++shown; }
    int ShowMessageDialog(const rb::MessageDialog&, rb::Window*) override {
        ++shown;
        return -1;
    }
    rb::Ref<rb::FolderItem> SelectFolder(const rb::String&, rb::Ref<rb::FolderItem>) override {
        return nullptr;
    }
    void Beep() override { ++beeps; }

    int shown = 0;
    int beeps = 0;
};

} // namespace fuzzsupport
