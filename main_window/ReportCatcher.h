#pragma once
// Holds back what an operation reports to the user, to be said in a box of the
// caller's own: while it lives, the messages and message dialogs that come through the
// dialog service are kept (a dialog's message and explanation, an empty line between)
// instead of shown, and a dialog answers its default button. Folder choices and beeps
// go on to the service it replaced, which it puts back when it goes.
//
// The main window writes its note under one: a write that fails is said in the one box
// that tells what becomes of the changes, never in a box of its own besides.
#include <utility>

#include "main_window/MainWindowTold.h"
#include "rbframework/Dialogs.h"
#include "rbframework/Text.h"

class ReportCatcher : public rb::DialogService {
public:
    ReportCatcher() : mUnder(rb::Dialogs()), mReplaced(rb::InstallDialogService(this)) {}
    ~ReportCatcher() override { rb::InstallDialogService(mReplaced); }
    ReportCatcher(const ReportCatcher&) = delete;
    ReportCatcher& operator=(const ReportCatcher&) = delete;

    // What was reported, the reports an empty line apart; "" for nothing.
    const rb::String& Caught() const { return mCaught; }

    void MsgBox(const rb::String& message) override { Keep(message); }
    int ShowMessageDialog(const rb::MessageDialog& dialog, rb::Window*) override {
        Keep(Paragraphs({dialog.Message, dialog.Explanation}));
        return dialog.DefaultAnswer();
    }
    rb::Ref<rb::FolderItem> SelectFolder(const rb::String& prompt,
                                         rb::Ref<rb::FolderItem> initial) override {
        return mUnder.SelectFolder(prompt, std::move(initial));
    }
    void Beep() override { mUnder.Beep(); }

private:
    void Keep(const rb::String& report) { mCaught = Paragraphs({mCaught, report}); }

    rb::DialogService& mUnder; // the service in use before, whatever its form
    rb::DialogService* mReplaced;
    rb::String mCaught;
};
