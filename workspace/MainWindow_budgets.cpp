// The budget list: which budget is open, renaming in place, reordering;
// the budget buttons beside it, and the window's spare menu and timers.
//
// The list's row 0 is the header "BUDGETS"; every other row holds a budget key, two blanks
// and the budget's name. The key names all of the budget's files, so it stays unique.

#include "workspace/MainWindow.h"

#include "dialogs/newBudgetWindow.h"
#include "platform/FolderItem.h"
#include "platform/Interaction.h"
#include "platform/MessageDialog.h"
#include "platform/Text.h"
#include "platform/TextStream.h"
#include "shell/Pictures.h"
#include "storage/ListboxManager.h"
#include "storage/StoredText.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

namespace {
const char* const kHeader = "BUDGETS";
const char* const kNameInUse = "That budget name is already in use. Please enter a different name.";

std::string NameOf(const std::string& key) {
    return Mid(key, 3);
}

// A name refused in a budget's row: why, and below it what becomes of the rename: it stays
// open on that row for the user to correct when the edit was ended from within it (Return),
// and is given up when a command or a click elsewhere ended it (quitting too).
void TellRefusedName(const std::string& why, const std::string& oldKey) {
    MessageDialog dialog;
    dialog.Message = why;
    dialog.Explanation =
        MainWindow()->budgetList->RefusalReopens()
            ? "The budget keeps the name \"" + NameOf(oldKey) +
                  "\" until you enter another one; press Escape to keep it."
            : "The budget keeps the name \"" + NameOf(oldKey) + "\": the new name was given up.";
    dialog.ShowModal();
}

// The files of a renamed budget under their new names, with the texts they take along
// (kept here while the change, which only refers to them, is written).
struct Carried {
    std::vector<ListboxManager::FolderFileText> files;
    std::deque<std::string> texts;
    void Add(const Ref<FolderItem>& folder, const std::string& name, std::string text) {
        files.push_back({folder, name, texts.emplace_back(std::move(text))});
    }
};

// Reads the file `from` of `folder`, when there is one, to go under the name `to`; a file
// that the new name already reaches (a rename in another case where names fold) stays as it
// is. False when it is there but cannot be read (the user is told): the budget keeps its
// name, for its new side would lack that file.
bool Carry(Carried& out, const Ref<FolderItem>& folder, const std::string& from, const std::string& to) {
    auto source = folder ? folder->Child(from) : nullptr;
    if (!source) return true;
    if (auto target = folder->Child(to);
        target && target->Exists() && source->Exists() && target->FileIdentity() == source->FileIdentity())
        return true;
    const FolderItem::TextRead read = source->ReadTextFile();
    if (read.state == FolderItem::TextRead::State::Absent) return true;
    if (read.state == FolderItem::TextRead::State::Failed) {
        MsgBox(ListboxManager::UnreadChangeRefusal(ListboxManager::UnreadableWhy(source, read.error)));
        return false;
    }
    out.Add(folder, to, read.stream->ReadAll());
    read.stream->Close();
    return true;
}

// A list file of the data folder, from where the reader finds it.
bool CarryList(Carried& out, const Ref<FolderItem>& data, const std::string& from, const std::string& to) {
    return Carry(out, data, BudgetFileNames::FoundName(from), to);
}

// What the user is told of a rename that did not reach its commit: which file could not be
// written and why, and what became of what the rename had written.
void TellRenameFailed(const std::string& oldKey, const std::string& newKey, const Ref<FolderItem>& folder,
                      const std::string& name, int error, const std::string& standing) {
    std::string text = "Pennyloft could not rename the budget \"" + NameOf(oldKey) + "\" to \"" +
                       NameOf(newKey) + "\": it could not save \"" + Trim(name) + "\" in " +
                       (folder ? folder->NativePath() : std::string("(no folder)")) + ".";
    if (error != 0) text += " The system says: " + std::string(std::strerror(error)) + ".";
    text += " The budget keeps its name and every file";
    MsgBox(text + (standing.empty() ? ": nothing of the new name was left."
                                    : ". " + standing +
                                          " What the rename wrote under the new name goes when "
                                          "Pennyloft can remove it, at the latest at a start."));
}

} // namespace

// --- filling and the header ---------------------------------------------------------------

// Fills the list below its "BUDGETS" row from the budget-list file of the support
// folder, one budget key a line; a missing file leaves the list as it is.
void MainWindow::budgetList_Open() {
    std::vector<std::string> keys;
    if (const std::string why = BudgetFileNames::ReadBudgetList(keys); !why.empty()) {
        booksStored.reset();
        ListboxManager::TellUnreadable(why);
        return;
    }
    FillBudgetList(keys);
    // A rename cut short leaves a note of the files one side of it is to lose.
    TellStandingRename();
}

void MainWindow::FillBudgetList(const std::vector<std::string>& keys) {
    bool shortened = false;
    for (const std::string& key : keys) {
        budgetList->InsertRow(budgetList->ListCount(), "", 1);
        SetShownCell(*budgetList, budgetList->LastIndex(), 0, key, shortened);
        budgetList->SetRowPicture(budgetList->LastIndex(), chart20());
    }
    booksStored = BookListText();
    if (shortened)
        TellShownShortened(
            ListboxManager::SupportFolder()->Child(BudgetFileNames::kBudgetListFile)->NativePath());
}

// A list that could not be read shows none of its budgets: writing it would drop them all.
// It is read once more before each change, so a passing failure heals.
bool MainWindow::BudgetListKnown() {
    if (booksStored) return true;
    std::vector<std::string> keys;
    if (const std::string why = BudgetFileNames::ReadBudgetList(keys); !why.empty()) {
        MsgBox(ListboxManager::UnreadChangeRefusal(why));
        return false;
    }
    FillBudgetList(keys);
    return true;
}

// Row 0 is the list's header: it reads "BUDGETS" once the window has settled, whatever
// happened to it while the window opened.
void MainWindow::Timer1_Action() {
    budgetList->SetCell(0, 0, kHeader);
}

// --- selecting a budget ---------------------------------------------------------------------

void MainWindow::budgetList_Change() {
    if (removingBudget || keepingBudget) return;
    // A text typed into a row of the window is taken or given up (the user is told) before
    // another budget opens: a click or a command did so already, a new budget does it here.
    SettleEdits();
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
    } else {
        ShowNoBudget();
    }
    drawPieChart();
    RedrawShadows();
}

// Up, Page Up and Home stop at the first budget, as Down, Page Down and End stop at the
// last: a key that would reach the header selects the first budget instead, so the open
// budget is never closed by a key. Other moves are the list's own.
bool MainWindow::budgetList_KeyDown(const std::string& key) {
    const bool home = key == Chr(1), pageUp = key == Chr(11), up = key == Chr(30);
    if (!home && !pageUp && !up) return false;
    const int count = budgetList->ListCount(), row = budgetList->ListIndex();
    if (count < 2) return true;
    // With nothing selected the list moves up from below its last row.
    const int from = row >= 1 ? row : count;
    const int step = home ? count : pageUp ? budgetList->RowsPerPage() : 1;
    if (from - step >= 1) return false;
    if (row != 1) budgetList->SetListIndex(1);
    budgetList->SetScrollPosition(0);
    return true;
}

// One change: the category totals and the items they sum are on disk together or not at all.
void MainWindow::SaveOpenLists() {
    std::vector<std::pair<Ref<Listbox>, std::string>> lists;
    if (expenseBox->ListCount() > 0) lists.emplace_back(expenseBox, theBudget + theCategory + "ExpenseData");
    if (categoryBox->ListCount() > 0) lists.emplace_back(categoryBox, theBudget + "CategoryData");
    if (!lists.empty()) ListboxManager::saveListBoxes(lists);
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

// Names are compared whole, blanks included: a name is kept as typed.
bool MainWindow::budgetNameInUse(const std::string& name, int exceptRow) const {
    for (int row = 1; row < budgetList->ListCount(); ++row)
        if (row != exceptRow && SameText(budgetList->Cell(row, 0), "  " + name)) return true;
    return false;
}

// --- renaming in place ------------------------------------------------------------------------

// Only a budget row is renamed: the header is never selected.
void MainWindow::budgetList_DoubleClick() {
    if (budgetList->ListIndex() > 0 && BudgetListKnown()) budgetList->SetColumnType(0, Listbox::TypeEditable);
}

// The rename is of this row's budget, by the key its row holds, whatever opens meanwhile.
void MainWindow::budgetList_CellGotFocus(int row, int) {
    oldBudget = budgetList->Cell(row, 0);
}

// The open budget keeps its key until the new name is accepted when the edit ends, so
// that a save meanwhile (quitting in mid-edit) goes to the files the budget list names.
void MainWindow::budgetList_CellTextChange(int, int) {}

void MainWindow::budgetList_CellLostFocus(int row, int column) {
    budgetList->SetColumnType(0, Listbox::TypeDefault);
    if (row <= 0 || column != 0 || oldBudget.empty()) return;
    // The budget list names the files the budget is kept under: the cell keeps the old name
    // whatever fails, and the new one goes in only with its files. A refused name stays only
    // in the edit that opens again on it, for the user to correct (Escape gives up).
    const std::string typed = budgetList->EndingText();
    if (RenameBudget(row, typed) == RenameResult::Refused) budgetList->KeepRefusedEdit(row, 0, typed);
}

// The name is taken exactly as typed, blanks included: the edit began on the key, and its
// two leading blanks are put back where they were typed away.
MainWindow::RenameResult MainWindow::RenameBudget(int row, const std::string& typed) {
    if (typed == oldBudget) return RenameResult::Renamed;
    const std::string key = typed.rfind("  ", 0) == 0 ? typed : "  " + typed;
    const std::string name = Mid(key, 3);
    if (key == oldBudget) return RenameResult::Renamed;
    // An emptied name, or one of blanks alone (which the dialogs do not take either), is
    // taken back as Escape would.
    if (Trim(name).empty()) return RenameResult::NotRenamed;
    // Only the open budget's files are known here (its categories on show).
    if (oldBudget != theBudget) return RenameResult::NotRenamed;
    // One rename at a time: a note an earlier one left is settled first, for the files it
    // names may be those this one would write.
    if (const std::string standing = SettleRename(); !standing.empty()) {
        MsgBox("The budget \"" + NameOf(oldBudget) +
               "\" cannot be renamed now: an earlier rename is not settled. " + standing);
        return RenameResult::NotRenamed;
    }
    if (budgetNameInUse(name, row)) {
        TellRefusedName(kNameInUse, oldBudget);
        return RenameResult::Refused;
    }
    const BudgetFileNames::Budget renamed{key, BudgetFileNames::CategoryNamesOf(*categoryBox)};
    if (auto refusal = BudgetFileNames::NameRefusal(name, {renamed, false, oldBudget}, knownBudgets(row));
        !refusal.empty()) {
        TellRefusedName(refusal, oldBudget);
        return RenameResult::Refused;
    }

    if (!MoveBudgetFiles(row, oldBudget, key)) return RenameResult::NotRenamed;
    if (notesKey == oldBudget) notesKey = key;
    StaticText2->SetText(name + " Categories");
    return RenameResult::Renamed;
}

// The note of the rename first, then every file under its new name (which no file holds:
// see NameRefusal), each durably through the writer, then the budget list with the new key:
// its one atomic rename is the commit. Cut short before it, the budget is whole under its
// old name; after it, under its new one; and the note names the other side, which goes
// then, or at the next start (SettleRename).
bool MainWindow::MoveBudgetFiles(int row, const std::string& oldKey, const std::string& newKey) {
    // The lists on show go to the old files first, so that what is read is current. Edits
    // that could not be saved there (the user was told) would be left behind by the new name,
    // and the lists counted as saved under it: the budget keeps its name instead.
    SaveOpenLists();
    if (!ListboxManager::IsSaved(categoryBox, oldKey + "CategoryData") ||
        (categoryOnShow() && !ListboxManager::IsSaved(expenseBox, oldKey + theCategory + "ExpenseData"))) {
        MsgBox("The budget \"" + NameOf(oldKey) +
               "\" keeps its name: your latest changes to it are not on "
               "disk yet, and the new name would leave them behind. Rename it once they are saved.");
        return false;
    }
    saveNotes(oldKey);
    auto data = ListboxManager::ProgramDataFolder;
    auto support = ListboxManager::SupportFolder();
    const std::vector<std::string> categories = BudgetFileNames::CategoryNamesOf(*categoryBox);

    Carried carried;
    bool read = CarryList(carried, data, oldKey + "CategoryData", newKey + "CategoryData") &&
                CarryList(carried, data, oldKey + "ExpenseData", newKey + "ExpenseData");
    for (size_t i = 0; read && i < categories.size(); ++i)
        read = CarryList(carried, data, oldKey + categories[i] + "ExpenseData",
                         newKey + categories[i] + "ExpenseData");
    read = read && Carry(carried, ListboxManager::NotesFolder(), oldKey + "Notes", newKey + "Notes") &&
           Carry(carried, ListboxManager::LinksFolder(), oldKey + "Resources", newKey + "Resources");
    if (!read) return false;

    const std::string note = BudgetFileNames::RenameNoteText({{oldKey, categories}, newKey});
    const std::string books = BookListText(row, newKey);
    // Each step is a write of its own: the note, the budget's files, the budget list.
    const std::vector<std::vector<ListboxManager::FolderFileText>> steps = {
        {{support, BudgetFileNames::kFormerNamesFile, note}},
        carried.files,
        {{support, BudgetFileNames::kBudgetListFile, books}}};
    for (const auto& step : steps) {
        size_t failed = 0;
        int error = 0;
        if (step.empty() || ListboxManager::WriteFilesUntold(step, failed, error)) continue;
        // Nothing to settle where the note itself was not written.
        const std::string standing = &step == &steps.front() ? "" : SettleRename();
        TellRenameFailed(oldKey, newKey, step[failed].folder, step[failed].name, error, standing);
        return false;
    }
    budgetList->SetCell(row, 0, newKey);
    booksStored = books;
    // The lists on show were saved before they were carried: their new files hold them.
    ListboxManager::MarkSaved(categoryBox, newKey + "CategoryData");
    if (!theCategory.empty()) ListboxManager::MarkSaved(expenseBox, newKey + theCategory + "ExpenseData");
    theBudget = newKey;
    // The rename is made: old files that stay for now go at a later settling.
    SettleRename();
    return true;
}

namespace {
std::string NoteWhere() {
    return "The note of that rename, \"" + std::string(BudgetFileNames::kFormerNamesFile) + "\" in " +
           ListboxManager::SupportFolder()->NativePath();
}
} // namespace

// The note of a rename names both sides of it; the budget list says which is the budget's:
// the files of the other side go (but none that a budget names, nor that is one file with a
// kept one), then the note. Nothing goes while the list names neither key or cannot be read,
// while a save is pending (an old file may be one it has still to replace), nor while a
// budget's categories cannot be read (its files are not known): the note then stays. Where
// the list names both (a new budget took the name a failed rename had written), both are
// budgets and nothing is the other side. "" once no note stands, else why one does.
std::string MainWindow::SettleRename() {
    BudgetFileNames::RenameNote note;
    switch (BudgetFileNames::ReadRenameNote(note)) {
    case BudgetFileNames::FormerNamesRead::Absent:
        return "";
    case BudgetFileNames::FormerNamesRead::Unreadable:
        return NoteWhere() + ", cannot be read now; Pennyloft deletes nothing by it until it can.";
    case BudgetFileNames::FormerNamesRead::NotARecord:
        break;
    case BudgetFileNames::FormerNamesRead::Read: {
        if (TextOutputStream::AnyChangePending())
            return NoteWhere() + ", waits for an earlier change of your budgets to be finished.";
        std::vector<std::string> keys;
        const bool listed = BudgetFileNames::ReadBudgetList(keys).empty();
        const bool hasOld = std::find(keys.begin(), keys.end(), note.former.key) != keys.end();
        const bool hasNew = std::find(keys.begin(), keys.end(), note.newKey) != keys.end();
        if (!listed || (!hasOld && !hasNew))
            return NoteWhere() + ", names the budgets \"" + NameOf(note.former.key) + "\" and \"" +
                   NameOf(note.newKey) + "\", and the budget list " +
                   (listed ? "names neither" : "cannot be read") +
                   ": Pennyloft cannot tell which files are the budget's, and deletes none. Check both "
                   "names' files (by a new budget of that name), then delete the note.";
        if (hasOld != hasNew) {
            const std::vector<BudgetFileNames::Budget> known = knownBudgets();
            if (const std::string why = BudgetFileNames::UnknownCategoriesWhy(known); !why.empty())
                return NoteWhere() + ", waits until it can tell every budget's files: " + why + ".";
            const std::string& gone = hasNew ? note.former.key : note.newKey;
            BudgetFileNames::DeleteUnlessNamed(BudgetFileNames::FilesOf({gone, note.former.categories}),
                                               known);
        }
        break;
    }
    }
    auto file = ListboxManager::SupportFolder()->Child(BudgetFileNames::kFormerNamesFile);
    if (file->Delete() || !file->Exists()) return "";
    return NoteWhere() + ", could not be removed." +
           (file->LastErrorCode() != 0
                ? " The system says: " + std::string(std::strerror(file->LastErrorCode())) + "."
                : std::string());
}

// A rename cut short leaves its other side to go, as the budget list tells; a note that
// must stay is told at every start.
void MainWindow::TellStandingRename() {
    if (const std::string standing = SettleRename(); !standing.empty()) MsgBox(standing);
}

// --- reordering --------------------------------------------------------------------------------

// The header stays in row 0: nothing is dropped above it and it is never dragged away.
bool MainWindow::budgetList_DragReorderRows(int newPosition, int) {
    if (!BudgetListKnown()) return true;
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
    if (!BudgetListKnown()) return;
    // Files of the budgets are only known where their category lists could be read.
    if (const std::string why = BudgetFileNames::UnknownCategoriesWhy(knownBudgets()); !why.empty()) {
        MsgBox(ListboxManager::UnreadChangeRefusal(why));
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
