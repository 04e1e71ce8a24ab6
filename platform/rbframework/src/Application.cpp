#include "rbframework/Application.h"

#include <iostream>

#include <QCoreApplication>

#include "Scheduler.h"
#include "rbframework/Exceptions.h"

namespace rb {

namespace detail {
struct ApplicationAccess {
    static bool Unhandled(Application& app, const RuntimeException& error) {
        return app.Event_UnhandledException(error);
    }
};
} // namespace detail

namespace {
Application* g_app = nullptr;
}

void InitializeFramework() {
    if (QCoreApplication::instance())
        return;
    // Qt keeps references to argc and argv for the life of its application object,
    // which lives until the process ends (never destroyed: its teardown would race the
    // static destructors of the program).
    static int argc = 1;
    static char name[] = "scriblet";
    static char* argv[] = {name, nullptr};
    // The windows issue replaces this with the widget application.
    static QCoreApplication* platformApp = new QCoreApplication(argc, argv);
    (void)platformApp;
    detail::Scheduler::Instance().Arm(); // work armed before the loop existed
}

Application::Application() {
    if (g_app)
        throw RuntimeException("An application object exists already.");
    InitializeFramework();
    g_app = this;
}

Application::~Application() {
    if (g_app == this)
        g_app = nullptr;
}

Application* App() { return g_app; }

int Application::Run() {
    running_ = true;
    Event_Open();
    if (!quitting_)
        QCoreApplication::exec();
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
    quitting_ = true;
    QCoreApplication::exit(0);
}

void Application::Event_Open() {}
void Application::Event_NewDocument() {}
void Application::Event_Close() {}
bool Application::Event_CancelClose() { return false; }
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
