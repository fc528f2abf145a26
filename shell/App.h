#pragma once
// The application object.

#include "platform/Application.h"
#include "platform/FolderItem.h"

class App : public Application {
public:
    // True from the start of Open until the main window has opened; while it is set,
    // Activate does nothing.
    bool appOpening = false;

    void Event_Open() override;
    void Event_Activate() override;
    bool _FileAboutPennyloft_Action();
    bool _HelpUsersGuide_Action();
    bool _HelpSupport_Action();
    void InstallUserGuide();
    void copyFileOrFolder(const Ref<FolderItem>& source, const Ref<FolderItem>& destination);
};

// The registered application object.
class App* App();
