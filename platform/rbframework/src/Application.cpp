#include "rbframework/Application.h"

#include "rbframework/WidgetDialogs.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QThreadPool>

#include "AllocatorPolicy.h"
#include "KeyboardFocus.h"
#include "MenuPrivate.h"
#include "QuitRequests.h"
#include "Scheduler.h"
#include "ScrollBarStyle.h"
#include "WindowImpl.h"
#include "rbframework/Exceptions.h"
#include "rbframework/Window.h"

namespace rb {

namespace detail {
struct ApplicationAccess {
    static bool Unhandled(Application& app, const RuntimeException& error) {
        return app.Event_UnhandledException(error);
    }
    static void EnableMenuItems(Application& app) { app.Event_EnableMenuItems(); }
    static void QuitRequested(Application& app, QuitRequest why) { app.Event_QuitRequested(why); }
    static void QuitRequestWaits(Application& app) { app.Event_QuitRequestWaits(); }
};

void RaiseQuitRequestWaits(Application& app) { ApplicationAccess::QuitRequestWaits(app); }

void RaiseQuitRequested(Application& app, QuitRequest why) {
    ApplicationAccess::QuitRequested(app, why);
}
} // namespace detail

namespace {
Application* g_app = nullptr;

// Without a desktop the program cannot be used, and drawn offscreen it would run on
// unseen, taking the next launch's hand-over: it says so in one line and ends. The
// offscreen platform is had only by asking for it (QT_QPA_PLATFORM=offscreen).
[[noreturn]] void EndWithoutDesktop(const std::string& why) {
    std::fprintf(stderr, "Scriblet needs a graphical desktop: %s\n", why.c_str());
    std::fflush(stderr);
    // Inside Qt's constructor, where neither its teardown nor the program's may run.
    std::_Exit(EXIT_FAILURE);
}

// What Qt says while it connects to the display, held back until it has connected:
// where it cannot, its own lines and its abort give way to the one line above.
struct HeldMessage {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};
std::vector<HeldMessage> g_heldMessages;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
        const QByteArray display = qgetenv("DISPLAY");
        const QByteArray named = display.isEmpty() ? wayland : display;
        EndWithoutDesktop(named.isEmpty()
                              ? std::string("no display can be reached.")
                              : "the display \"" + named.toStdString() + "\" cannot be reached.");
    }
    g_heldMessages.push_back(
        {type, context.file, context.line, context.function, context.category, text});
}

QApplication* ConnectToTheDesktop(int& argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        EndWithoutDesktop("neither DISPLAY nor WAYLAND_DISPLAY is set.");
    const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
    auto* app = new QApplication(argc, argv);
    qInstallMessageHandler(previous);
    for (const HeldMessage& m : std::exchange(g_heldMessages, {})) {
        const QMessageLogContext context(m.file, m.line, m.function, m.category);
        if (previous)
            previous(m.type, context, m.text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(m.type, context, m.text)));
    }
    return app;
}
} // namespace

void InitializeFramework() {
    if (QCoreApplication::instance())
        return;
    detail::SetAllocatorPolicy();
    // Qt keeps references to argc and argv for the life of its application object,
    // which lives until the process ends (never destroyed: its teardown would race the
    // static destructors of the program).
    static int argc = 1;
    static char name[] = "scriblet";
    static char* argv[] = {name, nullptr};
    static QApplication* platformApp = ConnectToTheDesktop(argc, argv);
    // The name the desktop shows for the program: the title of its message boxes and
    // the class of its windows (WM_CLASS). Qt's default is the binary's, "scriblet". The
    // application's name, not Qt's display name: a display name set on its own is added
    // to the title of every window on X11.
    QApplication::setApplicationName(QStringLiteral("Scriblet"));
    QApplication::setStyle(detail::NewApplicationStyle());
    // The program quits when it asks to (Application::Quit), not when its last
    // window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    (void)platformApp;
    detail::WatchDesktopActivation();
    // Qt's raster painting hands a fill of many lines to the shared thread pool in
    // pieces and waits for them. The scroll bars, which drew the most of them, are drawn
    // in bands that keep their fills on the painting thread (ScrollBarStyle.cpp); for
    // the rest, one worker keeps the hand-overs to a single thread.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    detail::Scheduler::Instance().Arm(); // work armed before the loop existed
}

Application::Application() {
    if (g_app)
        throw RuntimeException("An application object exists already.");
    InitializeFramework();
    g_app = this;
    detail::SetApplicationMenuEnabler(
        [](Application& app) { detail::ApplicationAccess::EnableMenuItems(app); });
}

Application::~Application() {
    if (g_app == this)
        g_app = nullptr;
}

Application* App() { return g_app; }

namespace {
// The open windows, front to back, held while their events run.
std::vector<Ref<Window>> WindowsFrontToBack() {
    std::vector<Ref<Window>> out;
    for (Window* window : detail::OpenWindowList())
        if (Ref<Window> ref = window->weak_from_this().lock())
            out.push_back(std::move(ref));
    return out;
}
} // namespace

int Application::Run() {
    running_ = true;
    // Signals and the session's end ask to quit while the loop runs; from the quit on
    // they join it, up to the process's end.
    const detail::QuitRequestWatch quitRequests;
    // Messages from here on are real dialogs (unless a test installed its recorder).
    InstallWidgetDialogService();
    Event_Open();
    // A launch without documents to open.
    if (!quitting_)
        Event_NewDocument();
    if (!quitting_)
        QCoreApplication::exec();
    // The quit was agreed to: the windows close without being asked again.
    for (const Ref<Window>& window : WindowsFrontToBack())
        detail::WindowAccess::Impl(*window).Close(false, true);
    Event_Close();
    detail::Scheduler::Instance().KillAll();
    running_ = false;
    quitting_ = false;
    return 0;
}

void Application::Quit() {
    if (quitting_)
        return;
    if (Event_CancelClose())
        return;
    for (const Ref<Window>& window : WindowsFrontToBack()) {
        detail::WindowImpl& impl = detail::WindowAccess::Impl(*window);
        if (impl.opened && !impl.closed && detail::WindowAccess::CancelClose(*window, true))
            return;
    }
    quitting_ = true;
    QCoreApplication::exit(0);
}

void Application::Event_Open() {}
void Application::Event_NewDocument() {}
void Application::Event_Close() {}
bool Application::Event_CancelClose() { return false; }
void Application::Event_QuitRequested(QuitRequest) { Quit(); }
void Application::Event_QuitRequestWaits() {}
bool Application::Event_HandleAppleEvent(const String&, const String&) { return false; }
void Application::Event_EnableMenuItems() {}

bool Application::HandleAppleEvent(const String& eventClass, const String& eventID) {
    if (Event_HandleAppleEvent(eventClass, eventID))
        return true;
    // The framework's own answer to an unhandled re-open request: with no window on
    // screen, a new document.
    if (eventClass == "tvea" && eventID == "ppar") {
        for (Window* window : detail::OpenWindowList())
            if (window->Visible())
                return false;
        Event_NewDocument();
    }
    return false;
}
bool Application::Event_UnhandledException(const RuntimeException&) { return false; }

void ReportUnhandledException(std::exception_ptr error, const char* where) {
    auto report = [where](const RuntimeException& e) {
        bool handled = false;
        if (g_app) {
            try {
                handled = detail::ApplicationAccess::Unhandled(*g_app, e);
            } catch (...) {
            }
        }
        if (!handled)
            std::cerr << "Unhandled exception in " << where << ": " << e.Message() << std::endl;
    };
    try {
        std::rethrow_exception(error);
    } catch (const RuntimeException& e) {
        report(e);
    } catch (const std::exception& e) {
        report(RuntimeException(e.what()));
    } catch (...) {
        report(RuntimeException("An exception of unknown type."));
    }
}

} // namespace rb
