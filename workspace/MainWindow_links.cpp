// The links and notes page: the open budget's links to files, folders, web and e-mail
// addresses, and its notes; the two buttons that switch between this page and the
// expense items.
//
// A link row holds the display name (cell 0), the locator (cell 1: a file's or folder's
// saved reference, a web address, or "mailto:" and an address) and the kind (cell 2:
// "web", "email", or empty for a file or folder); its picture shows the kind.

#include "workspace/MainWindow.h"

#include "dialogs/emailAddressWindow.h"
#include "dialogs/webAddressWindow.h"
#include "platform/Dispatch.h"
#include "platform/FileDialogs.h"
#include "platform/Interaction.h"
#include "platform/Text.h"
#include "shell/FileTypes1.h"
#include "shell/Pictures.h"
#include "storage/StoredText.h"
#include "workspace/LinkAddress.h"

namespace {
enum class LinkKind { Item, Web, Email };

// The kind cell decides; a row without one is told by its picture, as rows were before
// the kind was stored.
LinkKind KindOf(const std::string& kind, const Ref<Picture>& picture) {
    if (SameText(kind, "web")) return LinkKind::Web;
    if (SameText(kind, "email")) return LinkKind::Email;
    if (picture && picture == web16()) return LinkKind::Web;
    if (picture && picture == user()) return LinkKind::Email;
    return LinkKind::Item;
}
} // namespace

// --- page switch ---------------------------------------------------------------------------

void MainWindow::BevelButton1_Action() {
    PagePanel1->SetValue(1);
}

void MainWindow::BevelButton2_Action() {
    PagePanel1->SetValue(0);
}

// --- adding links ----------------------------------------------------------------------------

bool MainWindow::BudgetOpenForLinks() {
    if (budgetList->ListIndex() <= 0 || theBudget.empty()) {
        MsgBox("No budget selected.");
        return false;
    }
    // See getResources.
    if (resourceList->Enabled()) return true;
    MsgBox("The links of this budget could not be read, so none can be added or changed now. Pennyloft "
           "reads them again when you next open the budget.");
    return false;
}

bool MainWindow::AppendLinkRow(const std::string& displayName, const std::string& locator,
                               const std::string& kind, const Ref<Picture>& picture) {
    resourceList->AddRow("");
    const int row = resourceList->LastIndex();
    // A locator may be longer than a list shows (a deep path): it is kept whole to be
    // opened and stored.
    bool shortened = false;
    for (const auto& [column, text] : {std::pair{0, &displayName}, {1, &locator}, {2, &kind}})
        SetShownCell(*resourceList, row, column, *text, shortened);
    if (picture) resourceList->SetRowPicture(row, picture);
    return shortened;
}

bool MainWindow::addLink(const std::string& displayName, const std::string& locator, const std::string& kind,
                         const Ref<Picture>& picture) {
    if (!BudgetOpenForLinks()) return false;
    AppendLinkRow(displayName, locator, kind, picture);
    saveresources();
    return true;
}

// The link's name is the item's name as it is: one that could not be stored whole (a
// "###", an "@" or "#" at its end) is refused as a typed one would be.
bool MainWindow::AddItemLink(const Ref<FolderItem>& item) {
    const std::string name = "   " + item->DisplayName();
    if (!AcceptStoredText(name, StoredTextKind::LinkField, "The name of \"" + Trim(name) + "\""))
        return false;
    AppendLinkRow(name, item->GetSaveInfo(item->Parent()), "", getIconSm(item));
    return true;
}

Ref<Picture> MainWindow::LinkPicture(const std::string& locator, const std::string& kind) {
    switch (KindOf(kind, nullptr)) {
    case LinkKind::Web:
        return web16();
    case LinkKind::Email:
        return user();
    case LinkKind::Item:
        break;
    }
    auto item = FolderItem::GetRelative(locator);
    return item && item->Exists() ? getIconSm(item) : nullptr;
}

// The four kinds of link from a pop-up menu; a file or folder is added at once, an
// address by its dialog.
void MainWindow::addResButton_Action() {
    if (!BudgetOpenForLinks()) return;
    auto menu = New<MenuItem>();
    for (const char* text : {"File", "Folder", "Web Address", "Email Address"}) {
        auto item = New<MenuItem>();
        item->Text = text;
        menu->Append(item);
    }
    auto chosen = menu->PopUp();
    if (!chosen) return;
    Ref<FolderItem> target;
    if (chosen->Text == "File") {
        OpenDialog dialog;
        dialog.Title = "Select a resource file";
        dialog.Filter = FileTypes1::pAll;
        target = dialog.ShowModal();
    } else if (chosen->Text == "Folder") {
        SelectFolderDialog dialog;
        dialog.ActionButtonCaption = "Select a Folder";
        target = dialog.ShowModal();
    } else if (chosen->Text == "Web Address") {
        webAddressWindow()->Show();
    } else if (chosen->Text == "Email Address") {
        emailAddressWindow()->Show();
    }
    if (target && AddItemLink(target)) saveresources();
}

void MainWindow::resourceList_Open() {
    resourceList->AcceptFileDrop(FileTypes1::pAll ? FileTypes1::pAll->Name : std::string("all"));
    resourceList->AcceptTextDrop();
}

// Files and folders from the file manager, one row each in the order of the drag, saved
// once after the last. Dropped text adds nothing.
void MainWindow::resourceList_DropObject(DragItem& obj, int) {
    if (!BudgetOpenForLinks()) return;
    if (obj.FolderItemAvailable()) {
        bool added = false;
        do {
            if (auto item = obj.FolderItem()) added |= AddItemLink(item);
        } while (obj.NextItem());
        if (added) saveresources();
    }
    RemoveLinksWithoutLocator();
}

// --- opening and removing links --------------------------------------------------------------

// Addresses go to the desktop's default browser or mail program, files and folders to the
// application the desktop assigns them; a file that has gone away opens nothing. A web
// link that is no web address (a "file:" or "javascript:" one) is not handed on.
void MainWindow::resourceList_DoubleClick() {
    const int row = resourceList->ListIndex();
    if (row < 0) return;
    const std::string& locator = StoredCell(*resourceList, row, 1);
    switch (KindOf(resourceList->Cell(row, 2), resourceList->RowPicture(row))) {
    case LinkKind::Web:
        if (auto refusal = WebAddressRefusal(locator); !refusal.empty())
            MsgBox("This link was not opened. " + refusal);
        else
            ShowURL(WebAddress(locator));
        return;
    case LinkKind::Email:
        ShowURL(MailAddress(locator));
        return;
    case LinkKind::Item:
        break;
    }
    auto item = FolderItem::GetRelative(locator);
    if (item && item->Exists()) item->Launch();
}

void MainWindow::deleteResbutton_Action() {
    const int row = resourceList->ListIndex();
    if (row < 0) return;
    resourceList->RemoveRow(row);
    saveresources();
}

// A link is kept while it has a locator, also when its file is away for now (an unmounted
// disk) or its picture is missing.
void MainWindow::RemoveLinksWithoutLocator() {
    for (int row = resourceList->ListCount() - 1; row >= 0; --row)
        if (resourceList->Cell(row, 1).empty()) resourceList->RemoveRow(row);
}

void MainWindow::resourceList_Change() {
    deleteResbutton->SetEnabled(resourceList->ListIndex() > -1);
    deleteResbutton->mePainted = false;
}

// A row dragged to a new place is stored once the list has moved it, which it does after
// this returns: as soon as no handler runs any more. Picking another budget or closing the
// window before then stores it too (SaveReorderedLinks).
bool MainWindow::resourceList_DragReorderRows(int, int) {
    linksReordered = true;
    std::weak_ptr<Window> self = weak_from_this();
    WhenNoHandlerRuns([self] {
        if (auto window = std::static_pointer_cast<class MainWindow>(self.lock()))
            window->SaveReorderedLinks();
    });
    return false;
}

void MainWindow::resourceList_LostFocus() {
    SaveReorderedLinks();
}

void MainWindow::SaveReorderedLinks() {
    if (linksReordered) saveresources();
}

// --- notes -----------------------------------------------------------------------------------

// A line longer than the notes keep whole is refused where it is typed or pasted: the field
// gets back its text from before, and the window stays where it is. The lines of the file
// follow every other change to where they are shown. Only the lines the change touched are
// looked at, so that a key costs what it changed, however long the notes.
void MainWindow::notesFld_TextChange() {
    if (restoringNotes) return;
    notesChanged = true;
    const TextControl::Change& change = notesFld->LastChange();
    if (LongestNotesLine(notesFld->Text(), change.position, change.position + change.inserted) >
        kShownNotesLineBytes) {
        restoringNotes = true;
        notesFld->SetText(notesFld->TextBeforeLastChange());
        restoringNotes = false;
        MsgBox(NotesLineTooLong());
        return;
    }
    FollowNotesChange(notesWholeLines, change.position, change.removed, change.inserted);
}

void MainWindow::notesFld_LostFocus() {
    saveNotes(theBudget);
}
