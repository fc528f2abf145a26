#include "shell/App.h"

#include "platform/Interaction.h"
#include "shell/Settings.h"
#include "shell/Startup.h"
#include "shell/smartWindowsGlobals.h"
#include "storage/ListboxManager.h"
#include "workspace/MainWindow.h"

#include <vector>

class App* App() { return dynamic_cast<class App*>(ApplicationObject()); }

namespace {
void CreateIfMissing(const Ref<FolderItem>& folder) {
    if (folder && !folder->Exists()) folder->CreateAsFolder();
}

// A save killed before it ended leaves its temporary files behind, and a change of several
// files killed between two renames leaves its record: the recorded changes are finished
// first, then the temporaries nothing will rename are removed. Only the program's own
// folders are tidied, and only of the writer's own names.
void TidyInterruptedSaves(const Ref<FolderItem>& preferences, const Ref<FolderItem>& support) {
    std::vector<Ref<FolderItem>> folders = {preferences};
    if (support) {
        folders.push_back(support);
        for (const char* name : {"Books", "Notes", "Resources"})
            if (auto folder = support->Child(name); folder && folder->Directory()) folders.push_back(folder);
    }
    for (const auto& folder : folders)
        if (folder) folder->FinishInterruptedChanges();
    for (const auto& folder : folders)
        if (folder) folder->DeleteLeftoverTemporaries();
}

// The lock of the program's data ($XDG_DATA_HOME/pennyloft), held for the rest of the run:
// one running copy per data folder.
FolderItem::LockState HoldLibrary(const Ref<FolderItem>& library) {
    auto lockFile = library ? library->Child(".pennyloft.lock") : nullptr;
    return lockFile ? lockFile->LockForLifetime() : FolderItem::LockState::Unavailable;
}
} // namespace

void App::Event_Open() {
    appOpening = true;
    if (!OpenDataFolder()) {
        MsgBox("Pennyloft is already running. Use the copy that is open: two copies at once would overwrite "
               "each other's changes to your budgets.");
        appOpening = false;
        Quit();
        return;
    }
    InstallUserGuide();
    smartWindowsGlobals::getWindowSpecs();
    ShowSplash();
}

bool App::OpenDataFolder() {
    auto prefs = SpecialFolder::Preferences();
    Ref<FolderItem> library = prefs ? prefs->Parent() : nullptr;
    // Two copies on the same budgets would overwrite each other's saves, and one would
    // sweep away the other's files in the middle of a save.
    const auto lock = HoldLibrary(library);
    if (lock == FolderItem::LockState::HeldElsewhere) return false;
    Ref<FolderItem> pennyloft, books;
    if (auto support = library ? library->Child("Application Support") : nullptr) {
        CreateIfMissing(support);
        if ((pennyloft = support->Child("Pennyloft"))) {
            CreateIfMissing(pennyloft);
            books = pennyloft->Child("Books");
            CreateIfMissing(books);
        }
    }
    if (books) ListboxManager::ProgramDataFolder = books;
    if (lock == FolderItem::LockState::Held)
        TidyInterruptedSaves(prefs, pennyloft && pennyloft->Directory() ? pennyloft : nullptr);
    // Without the data folder every save would fail; say so once instead of silently.
    if (!books || !books->Directory()) {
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
