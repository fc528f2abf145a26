#include "platform/Application.h"

#include "platform/Dispatch.h"
#include "platform/Interaction.h"
#include "platform/Window.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {
std::shared_ptr<Application>& appObject() {
    static std::shared_ptr<Application> app;
    return app;
}
bool quitting = false;
// The program ends: its loop was told to end, and from here on no window opens and nobody is
// asked anything.
bool quitRequested = false;

std::vector<std::function<void()>>& releasers() {
    static std::vector<std::function<void()>> list;
    return list;
}

// Starting the window system. Qt ends the process (abort, with advice to reinstall) when
// it finds no display; a person needs one line that says what is missing instead. Qt's
// messages of the start are held back meanwhile and passed on once it has succeeded.
struct HeldMessage {
    QtMsgType type;
    // Qt's own static texts.
    const char *file, *function, *category;
    int line;
    QString text;
};
std::vector<HeldMessage>* heldMessages = nullptr;

bool NoDisplayFound() {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return true;
    // A display named but not there.
    return std::any_of(heldMessages->begin(), heldMessages->end(), [](const HeldMessage& m) {
        return m.text.contains("could not connect to display", Qt::CaseInsensitive) ||
               m.text.contains("failed to create wl_display", Qt::CaseInsensitive);
    });
}

void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        heldMessages->push_back({type, context.file, context.function, context.category, context.line, text});
        return;
    }
    const std::string line =
        NoDisplayFound()
            ? "Pennyloft needs a graphical display and none was found: start it in a desktop session, "
              "where DISPLAY or WAYLAND_DISPLAY names the display."
            : "Pennyloft could not start the window system: " + text.simplified().toStdString();
    std::fputs((line + "\n").c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

void StartWindowSystem(int& argc, char** argv) {
    std::vector<HeldMessage> held;
    heldMessages = &held;
    const QtMessageHandler previous = qInstallMessageHandler(HoldStartMessage);
    // Lives for the process; Qt's objects refer to it until the very end.
    new QApplication(argc, argv);
    qInstallMessageHandler(previous);
    heldMessages = nullptr;
    for (const HeldMessage& m : held)
        qt_message_output(m.type, QMessageLogContext(m.file, m.line, m.function, m.category), m.text);
}

// The self-pipe of the ending signals: the handler only writes a byte to it, and the
// event loop, woken by that, quits.
int endSignalPipe[2] = {-1, -1};

extern "C" void WakeLoopToQuit(int) {
    const int saved = errno;
    const char byte = 0;
    (void)!::write(endSignalPipe[1], &byte, 1);
    errno = saved;
}

void QuitOnEndSignal() {
    char bytes[64];
    while (::read(endSignalPipe[0], bytes, sizeof bytes) > 0) {
    }
    EndSession();
}

class EndOnQuitEvent : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (object != qApp || event->type() != QEvent::Quit) return false;
        EndSession();
        return true;
    }
};

// Closes the open windows, front first, each as Quit closes it. With `refusable`, a window
// that refuses (or fails to decide) stops the closing: false then. A window whose Close
// handler fails is closed all the same, so the program still ends.
bool CloseOpenWindows(bool refusable) {
    for (auto& w : OpenWindows()) {
        bool agreed = false;
        Dispatch([&] { agreed = w->CloseForQuit(refusable); });
        if (!agreed && !w->IsClosed()) return false;
    }
    return true;
}

// The window system's connection lost (the X server or the compositor gone): Qt says so in a
// warning and ends the process right after it (exit or _exit, from inside its event
// handling), with no Quit and no way to keep it going. Before that, the windows close as at
// the end of a session, so that the edits being typed are settled and saved; then the
// process ends at once, before anything would be destroyed over the dead connection.
QtMessageHandler qtMessages = nullptr;

bool DisplayLost(const QString& text) {
    return text.startsWith(QLatin1String("The X11 connection broke")) ||
           text.startsWith(QLatin1String("The Wayland connection broke")) ||
           text.startsWith(QLatin1String("The Wayland connection experienced a fatal error"));
}

void EndOnDisplayLoss(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    qtMessages(type, context, text);
    static bool ending = false;
    if (ending || !DisplayLost(text)) return;
    ending = true;
    quitRequested = true;
    CloseOpenWindows(false);
    std::_Exit(1);
}

// After the loop: what a session's end left open is closed as Quit closes it, unrefused, and
// nothing of ours is left for the process's own end, which comes after Qt's.
void EndRun() {
    quitRequested = true;
    CloseOpenWindows(false);
    DiscardAllWindows();
    ReleaseModuleState();
    RegisterApplicationObject(nullptr);
    InstallResponder(nullptr);
}
} // namespace

Application::Application() = default;
Application::~Application() = default;

void Application::AddMenuHandler(const std::string& itemName, std::function<bool()> handler) {
    menuHandlers_.Add(itemName, std::move(handler));
}

bool Application::HasMenuHandler(const std::string& itemName) const { return menuHandlers_.Has(itemName); }

bool Application::HandleMenu(const std::string& itemName) { return menuHandlers_.Handle(itemName); }

Application* ApplicationObject() { return appObject().get(); }

void RegisterApplicationObject(std::shared_ptr<Application> app) { appObject() = std::move(app); }

bool DispatchMenuCommand(const std::string& itemName) {
    bool handled = false;
    Dispatch([&] {
        // A command settles the edits of the window in front first; an item that only its
        // default action handles (Cut, Copy, Paste in the text being typed) leaves them.
        auto front = FrontWindow();
        auto* app = ApplicationObject();
        const bool windowHandles = front && front->HasMenuHandler(itemName);
        if (!windowHandles && !(app && app->HasMenuHandler(itemName))) return;
        if (front) front->SettleEdits();
        if (windowHandles) {
            handled = front->HandleMenu(itemName);
            return;
        }
        handled = app->HandleMenu(itemName);
    });
    return handled;
}

void InitFramework(int& argc, char** argv) {
    if (QCoreApplication::instance()) return;
    StartWindowSystem(argc, argv);
    auto* app = qApp;
    app->setQuitOnLastWindowClosed(false);
    // The window system's own request to end (the session manager's end of the session):
    // the program ends as on a logout's signal, never through Qt's closing of the windows,
    // which a window could refuse.
    app->installEventFilter(new EndOnQuitEvent(app));
    QObject::connect(app, &QGuiApplication::applicationStateChanged, app, [](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) RaiseApplicationActivate();
    });
}

void RaiseApplicationOpen() {
    Dispatch([] {
        if (auto* app = ApplicationObject()) app->Event_Open();
    });
}

void RaiseApplicationActivate() {
    Dispatch([] {
        if (auto* app = ApplicationObject()) app->Event_Activate();
    });
}

void QuitOnEndSignals() {
    if (endSignalPipe[0] >= 0) return;
    if (::pipe2(endSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(endSignalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { QuitOnEndSignal(); });
    struct sigaction action = {};
    action.sa_handler = WakeLoopToQuit;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

int RunApplication(int argc, char** argv, const std::function<void()>& startup) {
    InitFramework(argc, argv);
    QuitOnEndSignals();
    Dispatch(startup);
    QTimer::singleShot(0, [] { RaiseApplicationOpen(); });
    qtMessages = qInstallMessageHandler(EndOnDisplayLoss);
    int code = QApplication::exec();
    qInstallMessageHandler(qtMessages);
    EndRun();
    return code;
}

void Quit() {
    if (quitting || quitRequested) return;
    quitting = true;
    // However the closing ends, a later Quit is heard again.
    struct Reset {
        ~Reset() { quitting = false; }
    } reset;
    if (!CloseOpenWindows(true)) return;
    quitRequested = true;
    QCoreApplication::exit(0);
}

void EndSession() {
    if (quitRequested) return;
    quitRequested = true;
    // Every loop ends, the nested ones of message boxes and modal windows included, and a
    // loop begun later returns at once: the handlers that waited go on to their end, and
    // then RunApplication closes the windows.
    QCoreApplication::exit(0);
}

bool QuitRequested() { return quitRequested; }

void OnReleaseModuleState(std::function<void()> release) { releasers().push_back(std::move(release)); }

void ReleaseModuleState() {
    RunWorkWaitingForNoHandler();
    for (auto& r : releasers()) r();
    quitting = false;
    quitRequested = false;
}
