/*
 * Installs itself as the dialog service and records each call as a Record. Modal calls take
 * answers from button and folder queues filled by AnswerNext and AnswerNextFolder. WaitFor decides
 * whether a call returns at once or, with Hold on, pumps the run loop until an answer is queued or
 * the bound runs out.
 */
#include "support/RecordingDialogService.h"

#include <gtest/gtest.h>

#include "rbframework/RunLoop.h"

namespace testsupport {

// Keeps the service InstallDialogService returns, for the destructor to put back.
RecordingDialogService::RecordingDialogService() : previous_(rb::InstallDialogService(this)) {}

RecordingDialogService::~RecordingDialogService() { rb::InstallDialogService(previous_); }

void RecordingDialogService::AnswerNext(int button) { buttons_.push_back(button); }

void RecordingDialogService::AnswerNextFolder(rb::Ref<rb::FolderItem> folder) {
    folders_.push_back(std::move(folder));
}

void RecordingDialogService::Hold(bool on, int boundMilliseconds) {
    hold_ = on;
    holdBound_ = boundMilliseconds;
}

std::size_t RecordingDialogService::Count(Kind kind) const {
    std::size_t n = 0;
    // Each matching record adds 1, since a bool converts to 0 or 1.
    for (const Record& r : records_)
        n += r.kind == kind;
    return n;
}

const RecordingDialogService::Record& RecordingDialogService::Last(Kind kind) const {
    for (auto it = records_.rbegin(); it != records_.rend(); ++it)
        if (it->kind == kind)
            return *it;
    ADD_FAILURE() << "no dialog of the kind asked for was recorded";
    // A static empty record, so the returned reference stays valid after the failure is reported.
    static const Record none;
    return none;
}

std::vector<rb::String> RecordingDialogService::Messages() const {
    std::vector<rb::String> texts;
    for (const Record& r : records_)
        if (r.kind == Kind::MsgBox || r.kind == Kind::MessageDialog)
            texts.push_back(r.message);
    return texts;
}

bool RecordingDialogService::WaitFor(const std::function<bool()>& ready) {
    // An answer already queued is taken even when not held; without hold or an answer the call
    // returns false at once.
    if (ready() || !hold_)
        return ready();
    ++waiting_;
    const bool answered = rb::RunLoop::RunUntil(ready, holdBound_);
    --waiting_;
    if (!answered)
        ++timedOut_;
    return answered;
}

void RecordingDialogService::MsgBox(const rb::String& message) {
    Record record;
    record.kind = Kind::MsgBox;
    record.message = message;
    records_.push_back(record);
    // A held MsgBox waits to be dismissed by a scripted answer; otherwise it is
    // dismissed at once and leaves the script to the dialogs.
    if (hold_ && WaitFor([this] { return !buttons_.empty(); }))
        buttons_.pop_front();
}

int RecordingDialogService::ShowMessageDialog(const rb::MessageDialog& dialog, rb::Window* parent) {
    // The record is stored before waiting, so a test sees the dialog while it is up;
    // it is found again by position since more records may come meanwhile.
    const std::size_t index = records_.size();
    Record record;
    record.kind = Kind::MessageDialog;
    record.message = dialog.Message;
    record.dialog = dialog;
    record.sheet = parent != nullptr;
    records_.push_back(record);
    int answer = dialog.DefaultAnswer();
    // Example: after AnswerNext(1) the dialog returns 1 without waiting; with an empty queue and
    // no hold it returns DefaultAnswer().
    if (WaitFor([this] { return !buttons_.empty(); })) {
        answer = buttons_.front();
        buttons_.pop_front();
    }
    // Clear() during the wait may have removed the record, hence the bound check.
    if (index < records_.size())
        records_[index].answer = answer;
    return answer;
}

rb::Ref<rb::FolderItem> RecordingDialogService::SelectFolder(const rb::String& prompt,
                                                             rb::Ref<rb::FolderItem> initial) {
    Record record;
    record.kind = Kind::SelectFolder;
    record.message = prompt;
    record.initial = std::move(initial);
    records_.push_back(record);
    rb::Ref<rb::FolderItem> answer;
    // With no folder queued and no hold the answer is a null Ref, meaning cancelled.
    if (WaitFor([this] { return !folders_.empty(); })) {
        answer = folders_.front();
        folders_.pop_front();
    }
    return answer;
}

void RecordingDialogService::FolderAccepted(const rb::Ref<rb::FolderItem>& folder) {
    accepted_.push_back(folder);
}

void RecordingDialogService::Beep() {
    Record record;
    record.kind = Kind::Beep;
    records_.push_back(record);
}

} // namespace testsupport
