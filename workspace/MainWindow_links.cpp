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
#include "platform/FileDialogs.h"
#include "platform/Interaction.h"
#include "platform/Text.h"
#include "shell/FileTypes1.h"
#include "shell/Pictures.h"

#include <cctype>

namespace {
enum class LinkKind { Item, Web, Email };

// A scheme as addresses begin with it: a letter, then letters, digits, "+", "-" or ".",
// then ":".
bool HasScheme(const std::string& address) {
    if (address.empty() || !std::isalpha(static_cast<unsigned char>(address[0]))) return false;
    for (char c : address) {
        if (c == ':') return true;
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    return false;
}

// A web address as typed. One without a scheme ("www.example.com") is a web page, never a
// path or an option of the program that opens it.
std::string WebAddress(const std::string& typed) {
    const std::string address = Trim(typed);
    return HasScheme(address) ? address : "http://" + address;
}

// The e-mail address alone, percent-encoded: a "?" or "&" in it cannot add a subject, a
// body or further recipients to the message.
std::string MailAddress(const std::string& locator) {
    std::string address = Trim(locator);
    if (SameText(address.substr(0, 7), "mailto:")) address = address.substr(7);
    static const char* const kHex = "0123456789ABCDEF";
    std::string encoded = "mailto:";
    for (unsigned char c : address) {
        if (std::isalnum(c) || c == '@' || c == '.' || c == '-' || c == '_' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0xF];
        }
    }
    return encoded;
}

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
    if (budgetList->ListIndex() > 0 && !theBudget.empty()) return true;
    MsgBox("No budget selected.");
    return false;
}

void MainWindow::AppendLinkRow(const std::string& displayName, const std::string& locator,
                               const std::string& kind, const Ref<Picture>& picture) {
    resourceList->AddRow(displayName);
    const int row = resourceList->LastIndex();
    resourceList->SetCell(row, 1, locator);
    resourceList->SetCell(row, 2, kind);
    if (picture) resourceList->SetRowPicture(row, picture);
}

bool MainWindow::addLink(const std::string& displayName, const std::string& locator, const std::string& kind,
                         const Ref<Picture>& picture) {
    if (!BudgetOpenForLinks()) return false;
    AppendLinkRow(displayName, locator, kind, picture);
    saveresources();
    return true;
}

void MainWindow::AddItemLink(const Ref<FolderItem>& item) {
    AppendLinkRow("   " + item->DisplayName(), item->GetSaveInfo(item->Parent()), "", getIconSm(item));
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
    if (!target) return;
    AddItemLink(target);
    saveresources();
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
        do {
            if (auto item = obj.FolderItem()) AddItemLink(item);
        } while (obj.NextItem());
        saveresources();
    }
    RemoveLinksWithoutLocator();
}

// --- opening and removing links --------------------------------------------------------------

std::string MainWindow::LinkAddress(int row) const {
    const std::string& locator = resourceList->Cell(row, 1);
    switch (KindOf(resourceList->Cell(row, 2), resourceList->RowPicture(row))) {
    case LinkKind::Web:
        return WebAddress(locator);
    case LinkKind::Email:
        return MailAddress(locator);
    case LinkKind::Item:
        break;
    }
    return "";
}

// Addresses go to the desktop's default browser or mail program, files and folders to the
// application the desktop assigns them; a file that has gone away opens nothing.
void MainWindow::resourceList_DoubleClick() {
    const int row = resourceList->ListIndex();
    if (row < 0) return;
    const std::string address = LinkAddress(row);
    if (!address.empty()) {
        ShowURL(address);
        return;
    }
    auto item = FolderItem::GetRelative(resourceList->Cell(row, 1));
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

// Stores an order changed by dragging rows.
void MainWindow::resourceList_LostFocus() {
    saveresources();
}

// --- notes -----------------------------------------------------------------------------------

void MainWindow::notesFld_TextChange() {
    notesChanged = true;
}

void MainWindow::notesFld_LostFocus() {
    saveNotes(theBudget);
}
