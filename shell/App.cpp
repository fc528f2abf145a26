#include "shell/App.h"

#include "platform/ChangeJournal.h"
#include "platform/DataFolderLock.h"
#include "platform/FileSystem.h"
#include "platform/Interaction.h"
#include "shell/Settings.h"
#include "shell/Startup.h"
#include "shell/smartWindowsGlobals.h"
#include "storage/ListboxManager.h"
#include "workspace/MainWindow.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

class App* App() {
    return dynamic_cast<class App*>(ApplicationObject());
}

namespace {
const char* const kAlreadyRunning =
    "Pennyloft is already running. Use the copy that is open: two copies at once "
    "would overwrite each other's changes to your budgets.";

// Why the last OpenDataFolder refused the data, in words for the user.
std::string& Refusal() {
    static std::string refusal;
    return refusal;
}

// A folder of the program inside its data folder, and whether it and every folder on the
// way to it is a real folder, not a link: only those are made when missing, so that nothing
// outside the data folder is made at start-up.
struct DataSubfolder {
    Ref<FolderItem> folder;
    bool own = false;
};

bool IsRealFolder(const Ref<FolderItem>& folder) {
    return folder && folder->Directory() && !folder->Alias();
}

// The subfolder `name` of `parent`, made when missing for the start that `claim` holds the
// data for, which removes it again if the start is refused.
DataSubfolder Subfolder(const DataSubfolder& parent, const char* name, DataFolderLock::Claim& claim) {
    DataSubfolder sub{parent.folder ? parent.folder->Child(name) : nullptr, false};
    if (!sub.folder) return sub;
    if (parent.own && !sub.folder->Exists() && !sub.folder->Alias()) {
        if (sub.folder->CreateAsFolder()) claim.Made(sub.folder->NativePath());
    }
    sub.own = parent.own && IsRealFolder(sub.folder);
    return sub;
}

std::string CannotLock(const std::string& whatToDo) {
    return "Pennyloft cannot lock the folder where it keeps your budgets, so it will quit: without its "
           "lock a second copy of Pennyloft could overwrite your changes. " +
           whatToDo;
}

bool IsOneOf(int error, std::initializer_list<int> errors) {
    return std::find(errors.begin(), errors.end(), error) != errors.end();
}

// What keeps the lock from being held, and what the user can do about it.
std::string WhatStandsInTheWay(const DataFolderLock::Result& refused) {
    using Step = DataFolderLock::Step;
    const std::string& lockFile = refused.lockFile;
    const std::string folder = FileSystem::FolderOf(lockFile);
    const std::string again = ", then start Pennyloft again.";
    const bool notAllowed = IsOneOf(refused.error, {EACCES, EPERM});
    switch (refused.step) {
    case Step::OpenFolder:
        if (notAllowed)
            return "The folder " + folder + " is not yours to use. Make it yours again, or move it away " +
                   "so that Pennyloft makes a new one" + again;
        if (refused.error == ENOTDIR) return folder + " is not a folder. Move it away" + again;
        break;
    case Step::NotPlainFile:
        return "Its lock file " + lockFile + " is not a plain file but a link, a folder or a device. " +
               "Remove it (Pennyloft makes a new one)" + again;
    case Step::OpenLockFile:
        if (notAllowed)
            return "Pennyloft may not open or make its lock file " + lockFile +
                   ". Make that file and its folder yours again, or delete the file" + again;
        if (refused.error == EROFS)
            return "The disk that holds " + folder + " can only be read. Make it writable, or keep " +
                   "Pennyloft's data on another disk by starting Pennyloft with XDG_DATA_HOME set to a " +
                   "folder of yours there.";
        break;
    case Step::Lock:
        // A file open for reading only is refused its lock where locks need a descriptor
        // open for writing (NFS).
        if (refused.lockFileReadOnly && refused.error == EBADF)
            return "On this disk (a network folder) Pennyloft needs to write its lock file " + lockFile +
                   " to lock it, and may not: the file belongs to another user or is read-only, perhaps " +
                   "left by a start with administrator rights. Delete that file, or make it yours" + again;
        if (IsOneOf(refused.error, {ENOLCK, EOPNOTSUPP, ENOSYS, EBADF, EINVAL}))
            return "The disk that holds " + folder + " does not lock files (a network folder whose lock " +
                   "service is off, or a file system without locks). Ask whoever looks after your " +
                   "computer to turn file locking on for it, or keep Pennyloft's data on a local disk " +
                   "by starting Pennyloft with XDG_DATA_HOME set to a folder there.";
        break;
    case Step::KeptChanging:
        return "Its lock file " + lockFile + " kept being replaced while Pennyloft started. Stop " +
               "whatever deletes files in that folder" + again;
    }
    return "The system says: " + std::string(std::strerror(refused.error)) + " (lock file " + lockFile +
           "). Check that this folder and its lock file are yours and can be read" + again;
}

// Whether the lock is held; when not, Refusal says why.
bool Holds(const DataFolderLock::Result& result) {
    if (result.state == DataFolderLock::State::Held) return true;
    Refusal() = result.state == DataFolderLock::State::HeldElsewhere ? kAlreadyRunning
                                                                     : CannotLock(WhatStandsInTheWay(result));
    return false;
}

// The folders the program writes in that exist now: "Preferences", the support folder, then
// its Books, Notes and Resources, each the folder it is, wherever a link leads (another data
// home may reach the same files through a linked "Application Support"). The lock holds
// them so, and the writer, the change record and the start's tidy all reach them as it holds
// them.
std::vector<Ref<FolderItem>> DataFolderItems(const Ref<FolderItem>& library) {
    std::vector<Ref<FolderItem>> folders;
    if (auto preferences = library->Child("Preferences"); preferences && preferences->Directory())
        folders.push_back(preferences);
    auto parent = library->Child("Application Support");
    auto support = parent ? parent->Child("Pennyloft") : nullptr;
    if (!support || !support->Directory()) return folders;
    folders.push_back(support);
    for (const char* name : {"Books", "Notes", "Resources"})
        if (auto folder = support->Child(name); folder && folder->Directory()) folders.push_back(folder);
    return folders;
}

std::vector<DataFolderLock::Folder> DataFolders(const Ref<FolderItem>& library) {
    std::vector<DataFolderLock::Folder> folders;
    for (const auto& folder : DataFolderItems(library))
        folders.push_back({.path = folder->NativePath()});
    return folders;
}

// A save killed before it ended leaves its temporary files behind, and a change of several
// files killed between two renames leaves its record: the recorded changes are finished
// first, then the temporaries nothing will rename are removed, and the user hears, at once,
// of every change that could not be finished. The folders tidied are the data folders as the
// lock holds them (a linked "Application Support", "Pennyloft", "Books" or "Preferences"
// too), so that a change cut short in one is finished there. Within each, no link is
// followed and only the writer's own names are touched.
void TidyInterruptedSaves(const Ref<FolderItem>& library) {
    std::vector<std::string> paths;
    for (const auto& folder : DataFolderItems(library))
        paths.push_back(folder->NativePath());
    ListboxManager::TellUnfinishedChanges(ChangeJournal::TidyAtStart(paths));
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
    // The session may have ended while a notice of the start was open: the start stops there.
    if (QuitRequested()) return;
    InstallUserGuide();
    smartWindowsGlobals::getWindowSpecs();
    ShowSplash();
}

const std::string& App::DataFolderRefusal() {
    return Refusal();
}

bool App::OpenDataFolder() {
    Refusal().clear();
    auto library = SpecialFolder::UserLibrary();
    if (!library) {
        Refusal() =
            CannotLock("Pennyloft cannot find your home folder: set HOME to it, then start Pennyloft again.");
        return false;
    }
    // Two copies on the same budgets would overwrite each other's saves, and one would
    // sweep away the other's files in the middle of a save. Every folder the data is written
    // in is held before anything of it is made or touched, so a refused start leaves it as
    // it was: the claim gives back every lock and removes what was made for the start.
    // The folders in it are found once it is held: one replaced before would hold no others.
    DataFolderLock::Claim claim;
    if (!Holds(claim.Hold({{.path = library->NativePath(), .lockFileAlways = true, .makeMissing = true}})) ||
        !Holds(claim.Hold(DataFolders(library))))
        return false;
    // The data folder itself may be a link the user made; below it, no link is followed.
    const DataSubfolder data{library, true};
    Subfolder(data, "Preferences", claim);
    const DataSubfolder support =
        Subfolder(Subfolder(data, "Application Support", claim), "Pennyloft", claim);
    const DataSubfolder books = Subfolder(support, "Books", claim);
    // The folders made just now are held as well.
    if (!Holds(claim.Hold(DataFolders(library)))) return false;
    claim.Keep();
    if (books.folder) ListboxManager::ProgramDataFolder = books.folder;
    TidyInterruptedSaves(library);
    // Without the data folder every save would fail; say so once instead of silently.
    if (!books.folder || !books.folder->Directory()) {
        MsgBox(
            "Pennyloft could not create the folder where it keeps your budgets, so budgets cannot be saved "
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
    if (guide->Exists())
        guide->Launch();
    else
        MsgBox("User's Guide not found.");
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
