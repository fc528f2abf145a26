#pragma once
// The application object.

#include "platform/Application.h"
#include "platform/FolderItem.h"

#include <string>

class App : public Application {
  public:
    // True from the start of Open until the main window has opened; while it is set,
    // Activate does nothing.
    bool appOpening = false;

    // Opens the program, unless its data cannot be taken (another running copy holds the
    // same budgets, or the lock cannot be held): it then says why and quits, before any
    // window opens.
    void Event_Open() override;
    // Takes the program's data for this run: its lock (on every folder the budget files are
    // written in, wherever the paths to them lead), its folders (made when missing) and the
    // data folder; finishes the saves a killed run left half-way and sweeps their
    // temporaries. False, with nothing made or changed, while another running copy holds
    // the data or when its lock cannot be held for any other reason: DataFolderRefusal then
    // says why and what the user can do.
    static bool OpenDataFolder();
    static const std::string& DataFolderRefusal();
    void Event_Activate() override;
    bool _FileAboutPennyloft_Action();
    bool _HelpUsersGuide_Action();
    bool _HelpSupport_Action();
    void InstallUserGuide();
    void copyFileOrFolder(const Ref<FolderItem>& source, const Ref<FolderItem>& destination);
};

// The registered application object.
class App* App();
