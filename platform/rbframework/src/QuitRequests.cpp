// Termination signals and the session manager's request, turned into a quit on the
// run loop. A signal handler may do almost nothing: it writes the signal's number to a
// pipe that the run loop watches (QSocketNotifier), and the quit runs there.
//
// The system rarely sends one signal: systemd stops a session with SIGTERM and then
// SIGHUP, a closed terminal sends SIGHUP from the kernel and again from the shell.
// Signals that come together are one request: any signal while a request is under way
// (from its signal until the program ends, or until the user's Cancel refused it), or
// within kJoinNs of its first signal, joins it and changes nothing. The one exception:
// a signal while the signal's quit waits on its own question (the note cannot be
// written) that has been up for kQuestionNs ends the program at once without writing,
// since the user can lose nothing more by it than by the answer that waits.
#include "QuitRequests.h"

#include "RunLoopDepth.h"
#include "SessionManagerLoss.h"
#include "TemporaryFiles.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <unistd.h>

#include <QGuiApplication>
#include <QMetaObject>
#include <QSessionManager>
#include <QSocketNotifier>

#include "rbframework/Dialogs.h"
#include "rbframework/RunLoop.h"

namespace rb {

SessionEnd::~SessionEnd() = default;

namespace detail {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGHUP, SIGINT};
constexpr std::int64_t kMillisecond = 1000 * 1000;
constexpr std::int64_t kJoinNs = 3000 * kMillisecond;
constexpr std::int64_t kQuestionNs = 2000 * kMillisecond;

// What the handler reads and writes: lock-free atomics only.
std::atomic<int> g_underWay{0};           // a request is under way: signals join it
std::atomic<std::int64_t> g_requestAt{0}; // the first signal of the last request
std::atomic<std::int64_t> g_askedAt{0};   // the signal's quit waits on its question
std::atomic<std::int64_t> g_clockAhead{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free, "used in a signal handler");
int g_pipe[2] = {-1, -1};

// A signal read from the pipe, waiting for an event of the outermost loop.
bool g_pending = false;
bool g_posted = false;
// The application was told that the pending signal waits.
bool g_toldWaiting = false;
// Between the arming of a run and its end.
bool g_armed = false;

std::int64_t Now() noexcept {
    timespec now = {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000 * kMillisecond + now.tv_nsec + g_clockAhead.load();
}

// The program ends as the system meant it to, at once: the temporary file of a write
// under way goes first.
void EndAtOnce(int signal) {
    RemoveTemporaryFilesOfWrites();
    struct sigaction system = {};
    system.sa_handler = SIG_DFL;
    sigemptyset(&system.sa_mask);
    sigaction(signal, &system, nullptr);
    raise(signal); // delivered as the handler returns
}

void OnSignal(int signal) {
    const int saved = errno;
    const std::int64_t now = Now();
    const std::int64_t asked = g_askedAt.load();
    const std::int64_t first = g_requestAt.load();
    int idle = 0;
    if (asked != 0 && now - asked >= kQuestionNs) {
        EndAtOnce(signal);
    } else if ((first == 0 || now - first >= kJoinNs) &&
               g_underWay.compare_exchange_strong(idle, 1)) {
        g_requestAt.store(now);
        const auto byte = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
    }
    errno = saved;
}

// While a signal's quit runs: a question it asks (a box with a Cancel button) is the
// quit waiting on the user, from the moment it shows until it is answered.
class QuestionClock : public DialogService {
public:
    QuestionClock() : beneath_(InstallDialogService(this)) {}
    ~QuestionClock() override { InstallDialogService(beneath_); }
    QuestionClock(const QuestionClock&) = delete;
    QuestionClock& operator=(const QuestionClock&) = delete;

    void MsgBox(const String& message) override { Beneath().MsgBox(message); }
    int ShowMessageDialog(const MessageDialog& dialog, Window* parent) override {
        if (!dialog.CancelButton.Visible)
            return Beneath().ShowMessageDialog(dialog, parent);
        g_askedAt.store(Now());
        struct Answered {
            ~Answered() { g_askedAt.store(0); }
        } answered;
        return Beneath().ShowMessageDialog(dialog, parent);
    }
    Ref<FolderItem> SelectFolder(const String& prompt, Ref<FolderItem> initial) override {
        return Beneath().SelectFolder(prompt, std::move(initial));
    }
    void FolderAccepted(const Ref<FolderItem>& folder) override {
        Beneath().FolderAccepted(folder);
    }
    void Beep() override { Beneath().Beep(); }

private:
    DialogService& Beneath() { return *beneath_; }
    DialogService* beneath_;
};

void HandlePending() {
    g_posted = false;
    if (!g_pending || !g_armed)
        return;
    if (RunLoop::Depth() > 0) { // BackAtOutermostLoop brings it back
        if (!g_toldWaiting)
            if (Application* app = App()) {
                g_toldWaiting = true;
                RaiseQuitRequestWaits(*app);
            }
        return;
    }
    g_pending = false;
    g_toldWaiting = false;
    if (Application* app = App()) {
        {
            // The console form answers at once: no question waits there.
            std::unique_ptr<QuestionClock> question;
            if (!UsingConsoleDialogs())
                question = std::make_unique<QuestionClock>();
            RaiseQuitRequested(*app, QuitRequest::Signal);
        }
        if (!app->Quitting())
            QuitRequestEnded();
    }
}

void PostPending() {
    if (!g_pending || g_posted || !QCoreApplication::instance())
        return;
    g_posted = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), &HandlePending, Qt::QueuedConnection);
}

// Without the session manager's leave to interact: nothing is shown, and a question
// takes its cancel button (the answer that gives nothing up).
class UnseenAnswers : public DialogService {
public:
    UnseenAnswers() : replaced_(InstallDialogService(this)) {}
    ~UnseenAnswers() override { InstallDialogService(replaced_); }
    UnseenAnswers(const UnseenAnswers&) = delete;
    UnseenAnswers& operator=(const UnseenAnswers&) = delete;

    void MsgBox(const String& message) override { std::cerr << message << std::endl; }
    int ShowMessageDialog(const MessageDialog& dialog, Window*) override {
        std::cerr << dialog.Message << std::endl;
        return dialog.CancelButton.Visible ? 2 : dialog.DefaultAnswer();
    }
    Ref<FolderItem> SelectFolder(const String&, Ref<FolderItem>) override { return nullptr; }
    void Beep() override {}

private:
    DialogService* replaced_;
};

class QtSessionEnd : public SessionEnd {
public:
    explicit QtSessionEnd(QSessionManager& manager) : manager_(manager) {}
    bool AllowsInteraction() override { return manager_.allowsInteraction(); }
    void Cancel() override { manager_.cancel(); }

private:
    QSessionManager& manager_;
};

void OnPlumbing(int) {}

// Once per process: the pipe, its reader, the session manager's request and the
// handlers. Nothing of it is ever taken down.
bool InstallOnce() {
    static const bool installed = [] {
        if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return false;
        auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read);
        QObject::connect(notifier, &QSocketNotifier::activated, [] {
            unsigned char byte = 0;
            while (read(g_pipe[0], &byte, 1) == 1)
                g_pending = true;
            HandlePending();
        });
        if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QObject::connect(
                gui, &QGuiApplication::commitDataRequest, gui,
                [](QSessionManager& manager) {
                    QtSessionEnd session(manager);
                    if (Application* app = App())
                        app->EndSession(session);
                },
                Qt::DirectConnection);
        struct sigaction ours = {};
        ours.sa_handler = &OnSignal;
        sigemptyset(&ours.sa_mask);
        for (const int signal : kSignals) // one handler at a time per thread
            sigaddset(&ours.sa_mask, signal);
        ours.sa_flags = SA_RESTART;
        for (const int signal : kSignals) {
            struct sigaction current = {};
            sigaction(signal, nullptr, &current);
            // A signal the program was told to ignore (nohup, a background job's
            // Ctrl+C) stays ignored; SIGTERM is always a request.
            if (signal != SIGTERM && current.sa_handler == SIG_IGN)
                continue;
            sigaction(signal, &ours, nullptr);
        }
        // Output to a terminal or a pipe that went (a closed terminal, a reader that
        // ended) fails with EIO or EPIPE and the program goes on. A handler rather than
        // SIG_IGN: the programs it starts get the system's default back at exec.
        struct sigaction pipeGone = {};
        pipeGone.sa_handler = &OnPlumbing;
        sigemptyset(&pipeGone.sa_mask);
        pipeGone.sa_flags = SA_RESTART;
        sigaction(SIGPIPE, &pipeGone, nullptr);
        return true;
    }();
    return installed;
}

} // namespace

QuitRequestWatch::QuitRequestWatch() {
    if (!InstallOnce())
        return;
    SurviveSessionManagerLoss();
    g_armed = true;
    g_pending = false;
    g_toldWaiting = false;
    g_askedAt = 0;
    g_requestAt = 0;
    g_underWay = 0;
}

QuitRequestWatch::~QuitRequestWatch() {
    // The run's quit is under way until the process ends; a later Run arms again.
    g_underWay = 1;
    g_armed = false;
    g_pending = false;
}

void BackAtOutermostLoop() { PostPending(); }

void QuitRequestEnded() {
    if (!g_pending) // a signal read meanwhile is still to be asked about
        g_underWay = 0;
}

void AdvanceQuitRequestClock(int milliseconds) {
    g_clockAhead.fetch_add(std::int64_t{milliseconds} * kMillisecond);
}

} // namespace detail

void Application::EndSession(SessionEnd& session) {
    if (quitting_)
        return;
    // Signals meanwhile join this request.
    detail::g_underWay = 1;
    bool mayAsk = false;
    {
        // Asking the manager for its leave turns a loop of Qt's own.
        detail::NestedTurn turn;
        mayAsk = session.AllowsInteraction();
    }
    if (RunLoop::Depth() > 0) {
        // A box waits for the user, or the note is being written: the program cannot
        // end from here. What can be written is written now, in case the session ends
        // it all the same.
        Event_QuitRequestWaits();
        if (mayAsk)
            session.Cancel();
        detail::QuitRequestEnded();
        return;
    }
    {
        std::unique_ptr<detail::UnseenAnswers> unseen;
        if (!mayAsk)
            unseen = std::make_unique<detail::UnseenAnswers>();
        Event_QuitRequested(QuitRequest::SessionEnd);
    }
    if (!quitting_) {
        if (mayAsk)
            session.Cancel();
        detail::QuitRequestEnded();
    }
}

} // namespace rb
