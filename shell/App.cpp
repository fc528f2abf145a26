#include "shell/App.h"

#include "platform/Interaction.h"
#include "shell/Settings.h"
#include "shell/Startup.h"
#include "shell/smartWindowsGlobals.h"
#include "storage/ListboxManager.h"
#include "workspace/MainWindow.h"

class App* App() { return dynamic_cast<class App*>(ApplicationObject()); }

namespace {
void CreateIfMissing(const Ref<FolderItem>& folder) {
    if (folder && !folder->Exists()) folder->CreateAsFolder();
}

// A save killed before it ended leaves its temporary file behind; nothing else would ever
// remove it. Only the program's own folders are swept, and only of the writer's own names.
void RemoveLeftoverTemporaries(const Ref<FolderItem>& preferences, const Ref<FolderItem>& support) {
    if (preferences) preferences->DeleteLeftoverTemporaries();
    if (!support) return;
    support->DeleteLeftoverTemporaries();
    for (const char* name : {"Books", "Notes", "Resources"})
        if (auto folder = support->Child(name); folder && folder->Directory()) folder->DeleteLeftoverTemporaries();
}
} // namespace

void App::Event_Open() {
    appOpening = true;
    auto prefs = SpecialFolder::Preferences();
    Ref<FolderItem> library = prefs ? prefs->Parent() : nullptr;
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
    RemoveLeftoverTemporaries(prefs, pennyloft && pennyloft->Directory() ? pennyloft : nullptr);
    // Without the data folder every save would fail; say so once instead of silently.
    if (!books || !books->Directory()) {
        MsgBox("Pennyloft could not create the folder where it keeps your budgets, so budgets cannot be saved "
               "in this session.");
    }
    InstallUserGuide();
    smartWindowsGlobals::getWindowSpecs();
    ShowSplash();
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
