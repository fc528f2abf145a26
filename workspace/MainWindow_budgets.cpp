// The budget list: which budget is open, renaming in place, reordering;
// the budget buttons beside it, and the window's spare menu and timers.
//
// The list's row 0 is the header "BUDGETS"; every other row holds a budget key, two blanks
// and the budget's name. The key names all of the budget's files, so it stays unique.

#include "workspace/MainWindow.h"

#include "dialogs/newBudgetWindow.h"
#include "platform/Interaction.h"
#include "platform/Text.h"
#include "platform/TextStream.h"
#include "shell/Pictures.h"
#include "storage/ListboxManager.h"
#include "storage/StoredText.h"

#include <vector>

namespace {
const char* const kHeader = "BUDGETS";
const char* const kNameInUse = "That budget name is already in use. Please enter a different name.";

std::string NameOf(const std::string& key) {
    return Mid(key, 3);
}

// One file of a budget to be carried from its old key to its new one.
struct FileMove {
    Ref<FolderItem> folder;
    std::string from, to;
};

// Copies each existing file to its new name, into `made` the copies that are new. False
// when one copy could not be written.
bool CopyAll(const std::vector<FileMove>& moves, std::vector<Ref<FolderItem>>& made) {
    for (const auto& move : moves) {
        auto source = move.folder ? move.folder->Child(move.from) : nullptr;
        auto target = move.folder ? move.folder->Child(move.to) : nullptr;
        if (!source || !source->Exists()) continue;
        auto stream = source->OpenAsTextFile();
        const bool existed = target && target->Exists();
        if (!stream || !target || !ListboxManager::WriteFileContents(move.folder, move.to, stream->ReadAll()))
            return false;
        if (!existed) made.push_back(target);
    }
    return true;
}

void DeleteAll(const std::vector<Ref<FolderItem>>& files) {
    for (const auto& file : files)
        file->Delete();
}

} // namespace

// --- filling and the header ---------------------------------------------------------------

// Fills the list below its "BUDGETS" row from the budget-list file of the support
// folder, one budget key a line; a missing file leaves the list as it is.
void MainWindow::budgetList_Open() {
    Ref<FolderItem> support = ListboxManager::SupportFolder();
    Ref<FolderItem> file = support ? support->Child("BookList") : nullptr;
    if (!file || !file->Exists()) return;
    Ref<TextInputStream> stream = file->OpenAsTextFile();
    if (!stream) return;
    bool shortened = false;
    while (!stream->EndOfFile()) {
        std::string key(ShownPart(stream->ReadLineView(), kShownCellBytes, shortened));
        if (key.empty()) continue;
        // Keys start with two blanks; a hand-edited line may have lost them.
        if (key.compare(0, 2, "  ") != 0) key = "  " + key;
        budgetList->InsertRow(budgetList->ListCount(), key, 1);
        budgetList->SetRowPicture(budgetList->LastIndex(), chart20());
    }
    stream->Close();
    booksStored = BudgetKeys();
    if (shortened) TellShownShortened(file->NativePath());
}

// Row 0 is the list's header: it reads "BUDGETS" once the window has settled, whatever
// happened to it while the window opened.
void MainWindow::Timer1_Action() {
    budgetList->SetCell(0, 0, kHeader);
}

// --- selecting a budget ---------------------------------------------------------------------

void MainWindow::budgetList_Change() {
    if (removingBudget || keepingBudget) return;
    int row = budgetList->ListIndex();
    if (row >= 0 && SameText(budgetList->Cell(row, 0), kHeader)) {
        // The header is never selected; the change this causes shows no budget.
        budgetList->SetListIndex(-1);
        return;
    }
    if (!theBudget.empty()) {
        // The notes field is refilled below: its text goes to the budget it belongs to
        // first. Notes that cannot be stored keep their budget open until they are changed:
        // its row is selected again, then saveNotes tells the user why. Notes as read from
        // their file never hold it up: they are not written.
        const bool notesFit =
            !NotesEdited() || StoredTextRefusal(notesFld->Text(), StoredTextKind::Note).empty();
        if (!notesFit) KeepOpenBudgetSelected();
        saveNotes(theBudget);
        if (!notesFit) return;
        oldBudget = theBudget;
        SaveOpenLists();
        SaveReorderedLinks();
    }
    if (row >= 0) {
        const std::string key = budgetList->Cell(row, 0);
        StaticText2->SetText(NameOf(key) + " Categories");
        openABudget(key);
        theBudget = key;
        EnableBudgetButtons(true);
        notesFld->SetReadOnly(false);
        notesFld->SetText("");
        getNotes(theBudget);
        resourceList->DeleteAllRows();
        getResources();
        resourceList->SetEnabled(true);
    } else {
        ShowNoBudget();
    }
    drawPieChart();
    RedrawShadows();
}

void MainWindow::SaveOpenLists() {
    if (expenseBox->ListCount() > 0)
        ListboxManager::saveListBox(expenseBox, theBudget + theCategory + "ExpenseData");
    if (categoryBox->ListCount() > 0) ListboxManager::saveListBox(categoryBox, theBudget + "CategoryData");
}

// The notes field keeps its text, already saved under the budget it was loaded for, and
// takes no typing: there is no budget for new notes to go to.
void MainWindow::ShowNoBudget() {
    notesFld->SetReadOnly(true);
    resourceList->SetEnabled(false);
    resourceList->DeleteAllRows();
    StaticText2->SetText("Categories");
    categoryBox->DeleteAllRows();
    expenseBox->DeleteAllRows();
    EnableBudgetButtons(false);
    theBudget.clear();
}

void MainWindow::KeepOpenBudgetSelected() {
    for (int row = 1; row < budgetList->ListCount(); ++row) {
        if (budgetList->Cell(row, 0) != theBudget) continue;
        keepingBudget = true;
        budgetList->SetListIndex(row);
        keepingBudget = false;
        return;
    }
}

void MainWindow::EnableBudgetButtons(bool enabled) {
    for (const auto& button : {deletegroupbutton, addResButton}) {
        button->SetEnabled(enabled);
        button->mePainted = false;
    }
}

bool MainWindow::budgetNameInUse(const std::string& name, int exceptRow) const {
    for (int row = 1; row < budgetList->ListCount(); ++row)
        if (row != exceptRow && SameText(budgetList->Cell(row, 0), "  " + name)) return true;
    return false;
}

// --- renaming in place ------------------------------------------------------------------------

// Only a budget row is renamed: the header is never selected.
void MainWindow::budgetList_DoubleClick() {
    if (budgetList->ListIndex() > 0) budgetList->SetColumnType(0, Listbox::TypeEditable);
}

void MainWindow::budgetList_CellGotFocus(int, int) {
    oldBudget = theBudget;
}

// The open budget keeps its key until the new name is accepted when the edit ends, so
// that a save meanwhile (quitting in mid-edit) goes to the files the budget list names.
void MainWindow::budgetList_CellTextChange(int, int) {}

void MainWindow::budgetList_CellLostFocus(int row, int column) {
    budgetList->SetColumnType(0, Listbox::TypeDefault);
    if (row <= 0 || column != 0 || oldBudget.empty()) return;
    if (!RenameBudget(row, budgetList->Cell(row, 0))) budgetList->SetCell(row, 0, oldBudget);
}

bool MainWindow::RenameBudget(int row, const std::string& typed) {
    const std::string key = typed.compare(0, 2, "  ") == 0 ? typed : "  " + typed;
    const std::string name = NameOf(key);
    if (key == oldBudget) {
        budgetList->SetCell(row, 0, key);
        return true;
    }
    // An emptied name is taken back as Escape would.
    if (Trim(name).empty()) return false;
    if (budgetNameInUse(name, row)) {
        MsgBox(kNameInUse);
        return false;
    }
    const BudgetFileNames::Budget renamed{key, BudgetFileNames::CategoryNamesOf(*categoryBox)};
    if (auto refusal =
            BudgetFileNames::NameRefusal(name, BudgetFileNames::FilesOf(renamed), knownBudgets(row));
        !refusal.empty()) {
        MsgBox(refusal);
        return false;
    }

    budgetList->SetCell(row, 0, key);
    if (!MoveBudgetFiles(oldBudget, key)) return false;
    theBudget = key;
    if (notesKey == oldBudget) notesKey = key;
    StaticText2->SetText(name + " Categories");
    return true;
}

// Every new file is written before any old one goes, and the budget list names the new
// key before the old files are deleted: an interruption leaves the budget whole under
// one of its names.
bool MainWindow::MoveBudgetFiles(const std::string& oldKey, const std::string& newKey) {
    // The lists on show go to the old files first, so that the copies are current.
    SaveOpenLists();
    saveNotes(oldKey);
    auto data = ListboxManager::ProgramDataFolder;
    auto support = ListboxManager::SupportFolder();
    // Each list file from where the reader finds it, the older name included.
    std::vector<FileMove> moves;
    auto moveList = [&](const std::string& rest) {
        moves.push_back({data, BudgetFileNames::FoundName(oldKey + rest), newKey + rest});
    };
    moveList("CategoryData");
    moveList("ExpenseData");
    for (const auto& category : BudgetFileNames::CategoryNamesOf(*categoryBox))
        moveList(category + "ExpenseData");
    moves.push_back({support ? support->Child("Notes") : nullptr, oldKey + "Notes", newKey + "Notes"});
    moves.push_back(
        {support ? support->Child("Resources") : nullptr, oldKey + "Resources", newKey + "Resources"});

    std::vector<Ref<FolderItem>> made;
    if (!CopyAll(moves, made) || !saveBooks()) {
        DeleteAll(made);
        return false;
    }
    // removeFiles keeps a file that another budget also names.
    removeFiles(oldKey);
    return true;
}

// --- reordering --------------------------------------------------------------------------------

// The header stays in row 0: nothing is dropped above it and it is never dragged away.
bool MainWindow::budgetList_DragReorderRows(int newPosition, int) {
    if (newPosition == 0 || budgetList->DraggedRow() == 0) {
        Beep();
        return true;
    }
    // The list moves the row after this returns; the new order is saved then.
    Timer7->SetMode(Timer::ModeSingle);
    return false;
}

// A budget dragged to a new place is saved in its new order after the move.
void MainWindow::Timer7_Action() {
    saveBooks();
}

// Links without a locator are left over from a deleted budget's placeholder; they go once
// the links have been read.
void MainWindow::Timer6_Action() {
    RemoveLinksWithoutLocator();
}

// --- budget buttons ----------------------------------------------------------------------------

void MainWindow::addgroupbutton_Action() {
    newBudgetWindow()->Show();
}

void MainWindow::deletegroupbutton_open() {
    deletegroupbutton->SetEnabled(false);
    deletegroupbutton->mePainted = false;
}

void MainWindow::deletegroupbutton_Action() {
    const int row = budgetList->ListIndex();
    if (row < 1) {
        MsgBox("No Budget selected.");
        return;
    }
    if (!ConfirmDeletion("Are you sure you want to delete the Budget and all of it's accounts and expenses?"))
        return;

    removingBudget = true;
    // The lists go without being saved, so that no file of the budget comes back: the
    // expense items first, so that emptying the categories finds none to save.
    expenseBox->DeleteAllRows();
    categoryBox->DeleteAllRows();
    // Its notes and links go with it: a later budget of this name starts without them.
    removeFiles(theBudget);
    notesFld->SetText("");
    notesKey.clear();
    budgetList->RemoveRow(row);
    saveBooks();
    theBudget.clear();
    removingBudget = false;
    ShowNoBudget();
    drawPieChart();
    RedrawShadows();
}

// --- spare menu and timers ---------------------------------------------------------------------

void MainWindow::ContextualMenu1_Open() {
    ContextualMenu1->AddRow("Print/Save Categories");
    ContextualMenu1->AddRow("Print/Save Expenses");
    ContextualMenu1->AddRow("Print/Save Both");
}

void MainWindow::ContextualMenu1_Action(const std::string& item) {
    if (SameText(item, "Print/Save Categories"))
        printRequest = "accounts";
    else if (SameText(item, "Print/Save Expenses"))
        printRequest = "transactions";
    else if (SameText(item, "Print/Save Both"))
        printRequest = "all";
    printAll();
}

void MainWindow::Timer2_Action() {}

// Saves the categories in their order once a drag has moved one.
void MainWindow::Timer5_Action() {
    if (budgetList->ListIndex() >= 0 && categoryBox->ListCount() > 0)
        ListboxManager::saveListBox(categoryBox, theBudget + "CategoryData");
}
