#include "platform/Application.h"

#include "platform/Dispatch.h"
#include "platform/Window.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>

namespace {
std::shared_ptr<Application>& appObject() {
    static std::shared_ptr<Application> app;
    return app;
}
bool quitting = false;
bool quitRequested = false;

std::vector<std::function<void()>>& releasers() {
    static std::vector<std::function<void()>> list;
    return list;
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
        if (auto front = FrontWindow(); front && front->HasMenuHandler(itemName)) {
            handled = front->HandleMenu(itemName);
            return;
        }
        if (auto* app = ApplicationObject(); app && app->HasMenuHandler(itemName)) handled = app->HandleMenu(itemName);
    });
    return handled;
}

void InitFramework(int& argc, char** argv) {
    if (QCoreApplication::instance()) return;
    // Lives for the process; Qt's objects refer to it until the very end.
    auto* app = new QApplication(argc, argv);
    app->setQuitOnLastWindowClosed(false);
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

int RunApplication(int argc, char** argv, const std::function<void()>& startup) {
    InitFramework(argc, argv);
    Dispatch(startup);
    QTimer::singleShot(0, [] { RaiseApplicationOpen(); });
    int code = QApplication::exec();
    ReleaseModuleState();
    RegisterApplicationObject(nullptr);
    return code;
}

void Quit() {
    if (quitting || quitRequested) return;
    quitting = true;
    // However the closing ends, a later Quit is heard again.
    struct Reset {
        ~Reset() { quitting = false; }
    } reset;
    for (auto& w : OpenWindows()) {
        // An error in a window's handlers is reported like any other. A window that
        // refuses (or fails to decide) stops the quit; one whose Close handler fails is
        // closed all the same, so the program still ends.
        bool agreed = false;
        Dispatch([&] { agreed = w->CloseForQuit(); });
        if (!agreed && !w->IsClosed()) return;
    }
    quitRequested = true;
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
