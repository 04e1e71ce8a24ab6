#pragma once
// Holds back what an operation reports to the user, to be said in a box of the
// caller's own: while it lives, the messages and message dialogs that the operation
// itself sends through the dialog service are kept (a dialog's message and explanation,
// an empty line between) instead of shown, and a dialog answers its default button.
// Folder choices and beeps go on to the service it replaced, which it puts back when
// it goes.
//
// Only the operation's own: a long operation gives the run loop turns, and what a
// timer, a socket's reply or a cooperative thread shows meanwhile runs deeper in the
// loop (or in another thread) than the operation; it goes on to the service it
// replaced and is shown, its questions answered by the user.
//
// The main window writes its note under one: a write that fails is said in the one box
// that tells what becomes of the changes, never in a box of its own besides.
#include <utility>

#include "main_window/MainWindowTold.h"
#include "rbframework/Dialogs.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Text.h"
#include "rbframework/Thread.h"

class ReportCatcher : public rb::DialogService {
public:
    ReportCatcher()
        : mUnder(rb::Dialogs()), mReplaced(rb::InstallDialogService(this)),
          mDepth(rb::RunLoop::Depth()), mThread(rb::Thread::Current()) {}
    ~ReportCatcher() override { rb::InstallDialogService(mReplaced); }
    ReportCatcher(const ReportCatcher&) = delete;
    ReportCatcher& operator=(const ReportCatcher&) = delete;

    // What was reported, the reports an empty line apart; "" for nothing.
    const rb::String& Caught() const { return mCaught; }

    void MsgBox(const rb::String& message) override {
        if (Own())
            Keep(message);
        else
            mUnder.MsgBox(message);
    }
    int ShowMessageDialog(const rb::MessageDialog& dialog, rb::Window* parent) override {
        if (!Own())
            return mUnder.ShowMessageDialog(dialog, parent);
        Keep(Paragraphs({dialog.Message, dialog.Explanation}));
        return dialog.DefaultAnswer();
    }
    rb::Ref<rb::FolderItem> SelectFolder(const rb::String& prompt,
                                         rb::Ref<rb::FolderItem> initial) override {
        return mUnder.SelectFolder(prompt, std::move(initial));
    }
    void FolderAccepted(const rb::Ref<rb::FolderItem>& folder) override {
        mUnder.FolderAccepted(folder);
    }
    void Beep() override { mUnder.Beep(); }

private:
    // Sent by the operation, not by something the loop ran inside it.
    bool Own() const {
        if (rb::Thread::Current() != mThread)
            return false;
        // A cooperative thread's own waits nest no loop; it may be resumed at any depth.
        return mThread || rb::RunLoop::Depth() == mDepth;
    }
    void Keep(const rb::String& report) { mCaught = Paragraphs({mCaught, report}); }

    rb::DialogService& mUnder; // the service in use before, whatever its form
    rb::DialogService* mReplaced;
    const rb::Int32 mDepth;
    rb::Thread* const mThread;
    rb::String mCaught;
};
