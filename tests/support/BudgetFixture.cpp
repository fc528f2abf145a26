/*
 * Prepares each storage test: SetUp creates the Books folder under the test data home, makes it
 * ProgramDataFolder and opens the main window. The helpers fill its lists and read rows back as
 * cell vectors.
 */
#include "BudgetFixture.h"

#include <filesystem>

void BudgetFixture::SetUp() {
    std::filesystem::create_directories(Books());
    ListboxManager::ProgramDataFolder = New<FolderItem>(Books());
    main = MainWindow();
}

std::string BudgetFixture::Support() const {
    return TestEnv::DataHome() + "/pennyloft/Application Support/Pennyloft";
}

std::string BudgetFixture::Books() const { return Support() + "/Books"; }

void BudgetFixture::SelectBudget(const std::string& name) {
    // Budget names are kept with two leading blanks, so SelectBudget adds the same prefix to both
    // the list row and theBudget.
    main->budgetList->AddRow("  " + name);
    main->budgetList->SetListIndex(main->budgetList->LastIndex());
    main->theBudget = "  " + name;
}

void BudgetFixture::AddCategory(const std::vector<std::string>& cells) { main->categoryBox->AddRow(cells); }

void BudgetFixture::AddExpense(const std::vector<std::string>& cells) { main->expenseBox->AddRow(cells); }

std::vector<std::string> BudgetFixture::RowOf(const Ref<Listbox>& list, int row) const {
    std::vector<std::string> cells;
    for (int c = 0; c < list->ColumnCount(); ++c) cells.push_back(list->Cell(row, c));
    return cells;
}
