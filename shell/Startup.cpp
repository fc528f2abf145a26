/*
 * Starts the program. RunApplication is handed _Startup, which makes the file types, then the
 * registered App with its menu bar, then the menu handlers.
 */
#include "shell/Startup.h"

#include "platform/Application.h"
#include "shell/App.h"
#include "shell/FileTypes1.h"
#include "shell/MenuBar1.h"
#include "shell/SplashWindow.h"
#include "shell/aboutWindow.h"

int _Main(int argc, char** argv) { return RunApplication(argc, argv, _Startup); }

void _Startup() {
    _InitFileTypes();
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
}

void _InitFileTypes() { FileTypes1::_Initialize(); }

void _NewAppInstance() {
    auto app = std::make_shared<class App>();
    app->MenuBar = MenuBar1();
    RegisterApplicationObject(app);
}

// Runs after _NewAppInstance because App() returns the object that call registered.
void _ApplicationAddMenuHandlers() {
    auto* app = App();
    app->AddMenuHandler("FileAboutPennyloft", [app] { return app->_FileAboutPennyloft_Action(); });
    app->AddMenuHandler("HelpUsersGuide", [app] { return app->_HelpUsersGuide_Action(); });
    app->AddMenuHandler("HelpSupport", [app] { return app->_HelpSupport_Action(); });
}

void ShowSplash() { SplashWindow()->Show(); }

void ShowAbout() { aboutWindow()->Show(); }
