#include "shell/App.h"

#include "platform/Interaction.h"
#include "shell/Settings.h"
#include "shell/Startup.h"
#include "shell/smartWindowsGlobals.h"
#include "storage/ListboxManager.h"
#include "workspace/MainWindow.h"

#include <cstring>
#include <string>
#include <vector>

class App* App() { return dynamic_cast<class App*>(ApplicationObject()); }

namespace {
const char* const kLockFileName = ".pennyloft.lock";

// Why the last OpenDataFolder refused the data, in words for the user.
std::string& Refusal() {
    static std::string refusal;
    return refusal;
}

// A folder of the program inside its data folder, and whether it and every folder on the
// way to it is a real folder, not a link: only those are made when missing and tidied,
// so that nothing outside the data folder is made, renamed or deleted at start-up.
struct DataSubfolder {
    Ref<FolderItem> folder;
    bool own = false;
};

bool IsRealFolder(const Ref<FolderItem>& folder) {
    return folder && folder->Directory() && !folder->Alias();
}

DataSubfolder Subfolder(const DataSubfolder& parent, const char* name) {
    DataSubfolder sub{parent.folder ? parent.folder->Child(name) : nullptr, false};
    if (!sub.folder) return sub;
    if (parent.own && !sub.folder->Exists() && !sub.folder->Alias()) sub.folder->CreateAsFolder();
    sub.own = parent.own && IsRealFolder(sub.folder);
    return sub;
}

// A save killed before it ended leaves its temporary files behind, and a change of several
// files killed between two renames leaves its record: the recorded changes are finished
// first, then the temporaries nothing will rename are removed. Only the program's own
// folders are tidied (never through a link), and only of the writer's own names.
void TidyInterruptedSaves(const DataSubfolder& preferences, const DataSubfolder& support) {
    std::vector<Ref<FolderItem>> folders;
    if (preferences.own) folders.push_back(preferences.folder);
    if (support.own) {
        folders.push_back(support.folder);
        for (const char* name : {"Books", "Notes", "Resources"})
            if (auto folder = support.folder->Child(name); IsRealFolder(folder)) folders.push_back(folder);
    }
    for (const auto& folder : folders)
        folder->FinishInterruptedChanges();
    for (const auto& folder : folders)
        folder->DeleteLeftoverTemporaries();
}

std::string CannotUse(const std::string& reason, const std::string& lockFile) {
    return "Pennyloft cannot use the folder where it keeps your budgets: " + reason + " (lock file " +
           lockFile +
           "). Without its lock a second copy of Pennyloft could overwrite your changes, so Pennyloft "
           "will quit. Check that this folder and its lock file are yours and can be read, then start "
           "Pennyloft again.";
}
} // namespace

void App::Event_Open() {
    appOpening = true;
    if (!OpenDataFolder()) {
        MsgBox(DataFolderRefusal());
        appOpening = false;
        Quit();
        return;
    }
    InstallUserGuide();
    smartWindowsGlobals::getWindowSpecs();
    ShowSplash();
}

const std::string& App::DataFolderRefusal() {
    return Refusal();
}

bool App::OpenDataFolder() {
    Refusal().clear();
    auto prefs = SpecialFolder::Preferences();
    Ref<FolderItem> library = prefs ? prefs->Parent() : nullptr;
    if (!library) {
        Refusal() = CannotUse("no home folder is set", kLockFileName);
        return false;
    }
    // Two copies on the same budgets would overwrite each other's saves, and one would
    // sweep away the other's files in the middle of a save; without the lock nothing of
    // the data is touched.
    const std::string lockFile = library->NativePath() + "/" + kLockFileName;
    switch (library->LockForLifetime(kLockFileName)) {
    case FolderItem::LockState::Held:
        break;
    case FolderItem::LockState::HeldElsewhere:
        Refusal() = "Pennyloft is already running. Use the copy that is open: two copies at once would "
                    "overwrite each other's changes to your budgets.";
        return false;
    case FolderItem::LockState::Unavailable:
        Refusal() = CannotUse(std::strerror(library->LastErrorCode()), lockFile);
        return false;
    }
    // The data folder itself may be a link the user made; below it, no link is followed.
    const DataSubfolder data{library, true};
    const DataSubfolder preferences{prefs, IsRealFolder(prefs)};
    const DataSubfolder support = Subfolder(Subfolder(data, "Application Support"), "Pennyloft");
    const DataSubfolder books = Subfolder(support, "Books");
    if (books.folder) ListboxManager::ProgramDataFolder = books.folder;
    TidyInterruptedSaves(preferences, support);
    // Without the data folder every save would fail; say so once instead of silently.
    if (!books.folder || !books.folder->Directory()) {
        MsgBox("Pennyloft could not create the folder where it keeps your budgets, so budgets cannot be saved "
               "in this session.");
    }
    return true;
}

void App::Event_Activate() {
    if (appOpening) return;
    MainWindow()->SetVisible(true);
}

bool App::_FileAboutPennyloft_Action() {
    ShowAbout();
    return false;
}

bool App::_HelpUsersGuide_Action() {
    auto resources = BundleResourcesFolder();
    auto guide = resources ? resources->Child("User's Guide.pdf") : nullptr;
    if (!guide) return false;
    if (guide->Exists()) guide->Launch();
    else MsgBox("User's Guide not found.");
    return false;
}

bool App::_HelpSupport_Action() {
    ShowURL(Settings::SupportURL());
    return true;
}

void App::InstallUserGuide() {
    auto resources = BundleResourcesFolder();
    auto contents = resources ? resources->Parent() : nullptr;
    if (!contents || !contents->Exists() || !resources->Exists()) return;
    auto installed = resources->Child("User's Guide.pdf");
    if (!installed || installed->Exists()) return;
    auto source = GetFolderItem("");
    auto guide = source ? source->Child("User's Guide.pdf") : nullptr;
    if (!guide || !guide->Exists()) return;
    guide->CopyFileTo(resources);
}

void App::copyFileOrFolder(const Ref<FolderItem>& source, const Ref<FolderItem>& destination) {
    if (!source || !destination) return;
    if (!source->Directory()) {
        source->CopyFileTo(destination);
        return;
    }
    auto folder = destination->Child(source->Name());
    if (!folder) return;
    folder->CreateAsFolder();
    for (int i = 1; i <= source->Count(); ++i) {
        auto item = source->Item(i);
        // A link to a folder may lead back to where the copy started: it would never end.
        if (item && item->Alias() && item->Directory()) continue;
        copyFileOrFolder(item, folder);
    }
}
