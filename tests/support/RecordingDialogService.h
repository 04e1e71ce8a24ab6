#pragma once
// A dialog service for tests: records every MsgBox, message dialog, folder choice and
// beep, and answers from a script. It installs itself for its lifetime and puts the
// previous service back when it goes.
//
// Answers: each modal call takes the next scripted answer of its kind (message dialogs
// and MsgBox share the button queue, folder choices have their own). Without a
// scripted answer a message dialog answers its DefaultAnswer(), a MsgBox is dismissed
// and a folder choice is cancelled (nullptr) -- unless Hold() is on: then the call
// waits, with RunLoop::RunUntil, until the test scripts an answer. From inside a
// cooperative thread that wait lets the run loop go on, so a test can watch a thread
// wait on a dialog and then answer it.
#include <deque>
#include <functional>
#include <vector>

#include "rbframework/Dialogs.h"

namespace testsupport {

class RecordingDialogService : public rb::DialogService {
public:
    enum class Kind { MsgBox, MessageDialog, SelectFolder, Beep };
    struct Record {
        Kind kind = Kind::MsgBox;
        rb::String message;              // MsgBox text, dialog message or folder prompt
        rb::MessageDialog dialog;        // the dialog as shown (MessageDialog only)
        bool sheet = false;              // shown within a parent window
        rb::Ref<rb::FolderItem> initial; // SelectFolder only
        int answer = -1;                 // button index given (MessageDialog), -1 otherwise
    };

    RecordingDialogService();
    ~RecordingDialogService() override;
    RecordingDialogService(const RecordingDialogService&) = delete;
    RecordingDialogService& operator=(const RecordingDialogService&) = delete;

    // Script: the next message dialog (or held MsgBox) answers `button` (0 action,
    // 1 alternate, 2 cancel, -1 could not be shown).
    void AnswerNext(int button);
    // Script: the next folder choice answers `folder` (nullptr: cancelled).
    void AnswerNextFolder(rb::Ref<rb::FolderItem> folder);
    // Whether a scripted button answer waits; forgetting the ones left.
    bool AnswerScripted() const { return !buttons_.empty(); }
    void ForgetAnswers() { buttons_.clear(); }
    // Held calls wait for a scripted answer (bounded by `boundMilliseconds` of real
    // time; a call that times out answers as unscripted and counts in TimedOut()).
    void Hold(bool on = true, int boundMilliseconds = 10000);
    // Number of calls waiting for an answer right now.
    int Waiting() const { return waiting_; }
    int TimedOut() const { return timedOut_; }

    const std::vector<Record>& Records() const { return records_; }
    std::size_t Count(Kind kind) const;
    // The last record of `kind`; fails the test (and returns an empty record) when none.
    const Record& Last(Kind kind) const;
    // The texts of every MsgBox and message dialog, in order.
    std::vector<rb::String> Messages() const;
    void Clear() { records_.clear(); }

    // rb::DialogService
    void MsgBox(const rb::String& message) override;
    int ShowMessageDialog(const rb::MessageDialog& dialog, rb::Window* parent) override;
    rb::Ref<rb::FolderItem> SelectFolder(const rb::String& prompt,
                                         rb::Ref<rb::FolderItem> initial) override;
    void FolderAccepted(const rb::Ref<rb::FolderItem>& folder) override;
    void Beep() override;

    // The folders told accepted (where a later chooser may open), in order.
    const std::vector<rb::Ref<rb::FolderItem>>& Accepted() const { return accepted_; }

private:
    bool WaitFor(const std::function<bool()>& ready);

    rb::DialogService* previous_ = nullptr;
    std::vector<Record> records_;
    std::deque<int> buttons_;
    std::deque<rb::Ref<rb::FolderItem>> folders_;
    std::vector<rb::Ref<rb::FolderItem>> accepted_;
    bool hold_ = false;
    int holdBound_ = 10000;
    int waiting_ = 0;
    int timedOut_ = 0;
};

} // namespace testsupport
