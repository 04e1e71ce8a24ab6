// Termination signals and the session manager's request, turned into a quit on the
// run loop. A signal handler may do almost nothing: it writes the signal's number to a
// pipe that the run loop watches (QSocketNotifier), and the quit runs there. A second
// signal while the first one's quit is still under way (its question up, its write
// turning the loop) means "now": the handler puts the system's action back and raises
// the signal again, so the program ends even when its loop is stuck.
#include "QuitRequests.h"

#include "RunLoopDepth.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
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

// Set by the handler at the first signal, cleared when its quit was refused.
std::atomic<int> g_requested{0};
static_assert(std::atomic<int>::is_always_lock_free, "used in a signal handler");
int g_pipe[2] = {-1, -1};

// A signal read from the pipe, waiting for an event of the outermost loop.
bool g_pending = false;
bool g_posted = false;
// The application was told that the pending signal waits.
bool g_toldWaiting = false;

void OnSignal(int signal) {
    if (g_requested.exchange(1) != 0) {
        struct sigaction system = {};
        system.sa_handler = SIG_DFL;
        sigemptyset(&system.sa_mask);
        sigaction(signal, &system, nullptr);
        raise(signal); // delivered as the handler returns
        return;
    }
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
    errno = saved;
}

void HandlePending() {
    g_posted = false;
    if (!g_pending)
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
        RaiseQuitRequested(*app, QuitRequest::Signal);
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

struct Watch {
    std::array<struct sigaction, kSignals.size()> previous = {};
    std::array<bool, kSignals.size()> installed = {};
    QSocketNotifier* notifier = nullptr;
    QMetaObject::Connection session;
};
Watch* g_watch = nullptr;

} // namespace

QuitRequestWatch::QuitRequestWatch() {
    if (g_watch || pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_watch = new Watch;
    g_requested = 0;
    g_pending = false;
    g_toldWaiting = false;
    g_watch->notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(g_watch->notifier, &QSocketNotifier::activated, [] {
        unsigned char byte = 0;
        while (read(g_pipe[0], &byte, 1) == 1)
            g_pending = true;
        HandlePending();
    });
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        g_watch->session = QObject::connect(
            gui, &QGuiApplication::commitDataRequest, gui,
            [](QSessionManager& manager) {
                QtSessionEnd session(manager);
                if (Application* app = App())
                    app->EndSession(session);
            },
            Qt::DirectConnection);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction current = {};
        sigaction(kSignals[i], nullptr, &current);
        // A signal the program was told to ignore (nohup, a background job's Ctrl+C)
        // stays ignored; SIGTERM is always a request.
        if (kSignals[i] != SIGTERM && current.sa_handler == SIG_IGN)
            continue;
        struct sigaction ours = {};
        ours.sa_handler = &OnSignal;
        sigemptyset(&ours.sa_mask);
        ours.sa_flags = SA_RESTART;
        g_watch->installed[i] = sigaction(kSignals[i], &ours, &g_watch->previous[i]) == 0;
    }
}

QuitRequestWatch::~QuitRequestWatch() {
    if (!g_watch)
        return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        if (g_watch->installed[i])
            sigaction(kSignals[i], &g_watch->previous[i], nullptr);
    QObject::disconnect(g_watch->session);
    delete g_watch->notifier;
    delete g_watch;
    g_watch = nullptr;
    close(g_pipe[0]);
    close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
    g_requested = 0;
    g_pending = false;
    g_toldWaiting = false;
}

void BackAtOutermostLoop() { PostPending(); }

void QuitRequestEnded() {
    if (!g_pending) // a signal read meanwhile is still to be asked about
        g_requested = 0;
}

} // namespace detail

void Application::EndSession(SessionEnd& session) {
    if (quitting_)
        return;
    // A signal meanwhile ends the program at once, as during a signal's own quit.
    detail::g_requested = 1;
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
