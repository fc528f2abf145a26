#pragma once
// The application object and the event loop.

#include "platform/FolderItem.h"
#include "platform/MenuHandlers.h"
#include "platform/Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class MenuBar;

class Application {
public:
    Application();
    virtual ~Application();

    virtual void Event_Open() {}
    virtual void Event_Activate() {}

    Ref<::MenuBar> MenuBar;

    void AddMenuHandler(const std::string& itemName, std::function<bool()> handler);
    bool HasMenuHandler(const std::string& itemName) const;
    bool HandleMenu(const std::string& itemName);

    static Ref<FolderItem> ExecutableFile() { return ::ExecutableFile(); }

private:
    MenuHandlers menuHandlers_;
};

// The registered application object (nullptr before start-up made it).
Application* ApplicationObject();
void RegisterApplicationObject(std::shared_ptr<Application> app);

// A menu command by item name: the front window's handler first, then the
// application's. True when a handler took it.
bool DispatchMenuCommand(const std::string& itemName);

// Sets up Qt, runs `startup`, raises the application's Open event and
// runs the event loop until the program quits. Returns the process's exit code.
int RunApplication(int argc, char** argv, const std::function<void()>& startup);
// From here on SIGTERM, SIGHUP and SIGINT (a logout or shutdown, a closed terminal,
// Ctrl+C) end the program as Quit does, from the event loop: the windows save as they
// close. RunApplication calls it before the start-up.
void QuitOnEndSignals();
// Sets up Qt without running a loop (tests).
void InitFramework(int& argc, char** argv);
// Raises the application's Open event (RunApplication does it when the loop starts).
void RaiseApplicationOpen();
// Raises the application's Activate event, as when the user switches to the program.
void RaiseApplicationActivate();

// Closes the open windows (each may refuse through CancelClose, which stops the quit),
// then ends the event loop. A second Quit while quitting does nothing.
void Quit();
// The end of a session (an ending signal, the session manager): Quit from anywhere, that
// nothing refuses and nobody is asked about. Every loop ends at once, a message box or a
// modal window open in a handler included; once the handlers have returned, RunApplication
// closes the open windows as Quit does, their edits settled (a text that cannot be stored is
// given up) and their refusals not heard.
void EndSession();
// True once the program ends (a Quit that every window agreed to, or the end of a session):
// no window is shown any more and nobody is asked anything.
bool QuitRequested();

// Module state that lives for the run and is released when the loop returns (and
// between tests): each module registers how to release its own.
void OnReleaseModuleState(std::function<void()> release);
void ReleaseModuleState();
