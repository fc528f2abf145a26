// The main window's budget files beside the category and expense lists: the budget list,
// links, notes and the window frame, and the deletion of a budget's files.

#include "workspace/MainWindow.h"

#include "platform/Dispatch.h"
#include "platform/Interaction.h"
#include "platform/Text.h"
#include "platform/TextStream.h"
#include "storage/BudgetFileNames.h"
#include "storage/ListboxManager.h"
#include "storage/StoredText.h"

#include <optional>

namespace {
// One click can take the focus from the notes and pick another budget: notes that cannot
// be stored are told about once for it, not once for each. The notes last told about are
// remembered until the handlers of that event have run.
std::optional<std::string> notesTold;

// The notes as the field shows them: each line of the file, whatever ends it, and each
// "@@@" in it ends a line of the notes. A line too long to show is shortened; it, and every
// line that a shortened one may show alike, is kept whole in `wholeLines`.
std::string NotesAsShown(TextInputStream& stream, const std::string& path,
                         std::vector<WholeNotesLine>& wholeLines) {
    std::string notes;
    bool shortened = false;
    for (bool first = true; !stream.EndOfFile(); first = false) {
        const std::string_view line = stream.ReadLineView();
        if (!first) notes += '\r';
        for (size_t begin = 0;;) {
            const size_t end = line.find("@@@", begin);
            const std::string_view part =
                line.substr(begin, end == std::string_view::npos ? end : end - begin);
            const std::string_view shown = ShownPart(part, kShownNotesLineBytes, shortened);
            if (AsLongAsShortenedLine(part)) wholeLines.push_back({std::string(part), notes.size()});
            notes += shown;
            if (end == std::string_view::npos) break;
            notes += '\r';
            begin = end + 3;
        }
    }
    if (shortened) TellShownShortened(path);
    return notes;
}

bool NotesCanBeStored(const std::string& notes) {
    const std::string refusal = StoredTextRefusal(notes, StoredTextKind::Note);
    if (refusal.empty()) return true;
    if (notesTold != notes) {
        if (!notesTold) WhenNoHandlerRuns([] { notesTold.reset(); });
        notesTold = notes;
        MsgBox(refusal);
    }
    return false;
}
} // namespace

// An unchanged list is not written: names read from the file stay there as they are, also
// those that could not be written (a NUL, a line shown shortened).
bool MainWindow::saveBooks() {
    if (!booksStored) return false;
    std::string text = BookListText();
    if (text == booksStored) return true;
    if (!ListboxManager::WriteFileContents(ListboxManager::SupportFolder(), BudgetFileNames::kBudgetListFile,
                                           text))
        return false;
    booksStored = std::move(text);
    return true;
}

std::string MainWindow::BookListText(int renamedRow, const std::string& newKey) const {
    std::string text;
    for (int row = 1; row < budgetList->ListCount(); ++row) {
        text += row == renamedRow ? newKey : StoredCell(*budgetList, row, 0);
        text += '\n';
    }
    return text;
}

void MainWindow::saveBudgetLists() {
    if (budgetList->ListIndex() < 0 || theBudget.empty()) return;
    // One change: the category totals and the items they sum are on disk together or not at
    // all. With no category on show the expense list is empty and no file's.
    std::vector<std::pair<Ref<Listbox>, std::string>> lists = {{categoryBox, theBudget + "CategoryData"}};
    if (categoryOnShow()) lists.emplace_back(expenseBox, theBudget + theCategory + "ExpenseData");
    ListboxManager::saveListBoxes(lists);
}

void MainWindow::openABudget(const std::string&) {
    if (budgetList->ListIndex() < 0) return;
    categoryBox->DeleteAllRows();
    expenseBox->DeleteAllRows();
    std::string key = budgetList->Cell(budgetList->ListIndex(), 0);
    ListboxManager::loadListBox(categoryBox, key + "CategoryData");
    if (categoryBox->ListCount() > 0) {
        categoryBox->SetListIndex(0);
        categoryBox->SetListIndex(-1);
    }
}

// The budget's category file, its expense files and its notes and links go, under every
// name the readers know, but none that another budget names: keys and category names are
// joined with nothing between them, so budget "A" with a category "BC" and budget "AB"
// with a category "C" name the same expense file.
void MainWindow::removeFiles(const std::string& key) {
    if (key.empty() || !ListboxManager::ProgramDataFolder) return;
    BudgetFileNames::Budget doomed{key, {}};
    doomed.categories = BudgetFileNames::StoredCategoryNames(key, &doomed.unknownWhy);
    // Files that cannot be read are not known to be this budget's to delete.
    if (!doomed.unknownWhy.empty()) return;
    std::vector<BudgetFileNames::Budget> others = knownBudgets();
    std::erase_if(others, [&](const auto& budget) { return budget.key == key; });
    BudgetFileNames::DeleteUnlessNamed(BudgetFileNames::FilesOf(doomed), others);
}

std::vector<BudgetFileNames::Budget> MainWindow::knownBudgets(int exceptRow, int exceptCategory) const {
    std::vector<BudgetFileNames::Budget> budgets;
    for (int row = 1; row < budgetList->ListCount(); ++row) {
        if (row == exceptRow) continue;
        BudgetFileNames::Budget& budget =
            budgets.emplace_back(BudgetFileNames::Budget{budgetList->Cell(row, 0), {}});
        // The Totals row keeps no items: its name makes no file.
        if (row == budgetList->ListIndex() && budget.key == theBudget) {
            budget.categories = BudgetFileNames::CategoryNamesOf(*categoryBox, exceptCategory);
            budget.unknownWhy = ListboxManager::UnreadWhy(categoryBox);
        } else {
            budget.categories = BudgetFileNames::StoredCategoryNames(budget.key, &budget.unknownWhy);
            if (!budget.categories.empty()) budget.categories.erase(budget.categories.begin());
        }
    }
    return budgets;
}

void MainWindow::removeCategoryFiles(const std::string& category) {
    if (theBudget.empty()) return;
    BudgetFileNames::DeleteUnlessNamed(BudgetFileNames::CategoryFiles(theBudget, category), knownBudgets());
}

void MainWindow::saveresources() {
    // A list of links that could not be read takes no change (see getResources).
    if (theBudget.empty() || !resourceList->Enabled()) return;
    auto folder = ListboxManager::LinksFolder(true);
    std::string line;
    for (int row = 0; row < resourceList->ListCount(); ++row)
        for (int column = 0; column < 3; ++column)
            AppendStorableCell(line, StoredCell(*resourceList, row, column), column < 2 ? "@@@" : "###",
                               StoredTextKind::LinkField);
    if (ListboxManager::WriteTextFile(folder, theBudget + "Resources", {line})) linksReordered = false;
}

void MainWindow::getResources() {
    // The list holds the stored links from here on.
    linksReordered = false;
    auto folder = ListboxManager::LinksFolder();
    auto file = folder ? folder->Child(theBudget + "Resources") : nullptr;
    const FolderItem::TextRead read = file ? ListboxManager::ReadDataFile(file) : FolderItem::TextRead{};
    // Links that could not be read are not known to be none: the list takes none until they are.
    const bool known = read.state != FolderItem::TextRead::State::Failed;
    resourceList->SetEnabled(known);
    addResButton->SetEnabled(known);
    addResButton->mePainted = false;
    if (read.stream) {
        const std::string text = read.stream->ReadAll();
        resourceList->DeleteAllRows();
        bool shortened = false;
        for (const auto& record : Split(text, "###")) {
            std::vector<std::string> fields = Split(record, "@@@");
            fields.resize(3);
            shortened |= AppendLinkRow(fields[0], fields[1], fields[2], LinkPicture(fields[1], fields[2]));
        }
        if (shortened) TellShownShortened(file->NativePath());
    }
    Timer6->SetMode(Timer::ModeSingle);
}

void MainWindow::saveNotes(const std::string& key) {
    // The field holds the notes of the budget they were loaded for, whichever budget is
    // selected by now.
    const std::string target = notesKey.empty() ? key : notesKey;
    if (target.empty() || !NotesEdited() || !NotesCanBeStored(notesFld->Text())) return;
    std::string line;
    AppendStorableNotes(line, notesFld->Text(), notesWholeLines);
    if (ListboxManager::WriteTextFile(ListboxManager::NotesFolder(true), target + "Notes", {line}))
        notesStored = notesFld->Text();
}

bool MainWindow::NotesEdited() const {
    return notesStored && notesFld->Text() != *notesStored;
}

bool MainWindow::OpenBudgetNotesCanBeStored() {
    return theBudget.empty() || !NotesEdited() || NotesCanBeStored(notesFld->Text());
}

void MainWindow::getNotes(const std::string& key) {
    notesKey = key;
    notesWholeLines.clear();
    auto folder = ListboxManager::NotesFolder();
    auto file = folder ? folder->Child(key + "Notes") : nullptr;
    const FolderItem::TextRead read = file ? ListboxManager::ReadDataFile(file) : FolderItem::TextRead{};
    if (read.stream) {
        std::vector<WholeNotesLine> wholeLines;
        notesFld->SetText(NotesAsShown(*read.stream, file->NativePath(), wholeLines));
        // Their places are those of the text just set.
        notesWholeLines = std::move(wholeLines);
    }
    // Notes that could not be read are not known to be none: the field takes no typing.
    const bool known = read.state != FolderItem::TextRead::State::Failed;
    if (!known) notesFld->SetReadOnly(true);
    notesStored = known ? std::optional(notesFld->Text()) : std::nullopt;
}

void MainWindow::saveWindowData() {
    ListboxManager::WriteTextFile(ListboxManager::ProgramDataFolder, "WindowData",
                                  {Str(Top()), Str(Left()), Str(Width()), Str(Height())});
}

void MainWindow::getWindowData() {
    auto folder = ListboxManager::ProgramDataFolder;
    auto file = folder ? folder->Child("WindowData") : nullptr;
    auto stream = file && file->Exists() ? file->OpenAsTextFile() : nullptr;
    if (!stream) return;
    SetTop(ToInt32(Val(stream->ReadLine())));
    SetLeft(ToInt32(Val(stream->ReadLine())));
    SetWidth(ToInt32(Val(stream->ReadLine())));
    SetHeight(ToInt32(Val(stream->ReadLine())));
    stream->Close();
}
