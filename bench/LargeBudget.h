#pragma once
// The large budget that the save benchmarks and the kill test edit: 200 categories, the
// first on show with `items` expense items, and the one edit a user makes in it.

#include "platform/Text.h"
#include "workspace/MainWindow.h"

#include <string>

// A budget of 200 categories whose shown category holds `items` expense items.
inline Ref<class MainWindow> LargeBudget(int items) {
    auto main = MainWindow();
    main->budgetList->DeleteAllRows();
    main->budgetList->AddRow("BUDGETS");
    main->budgetList->AddRow("  Big");
    main->budgetList->SetListIndex(1);
    main->theBudget = "  Big";
    main->categoryBox->DeleteAllRows();
    main->categoryBox->AddRow({" ", "Totals", "0.00", "", "", "", ""});
    for (int i = 1; i < 200; ++i)
        main->categoryBox->AddRow(
            {" ", "Category " + std::to_string(i), "1000.00", "0.00", "0.00", "0.00", "note"});
    main->categoryBox->SetListIndex(1);
    main->theCategory = "Category 1";
    main->expenseBox->DeleteAllRows();
    for (int i = 0; i < items; ++i)
        main->expenseBox->AddRow(
            {"Item " + std::to_string(i), Str(10 + i % 90) + ".25", Str(i % 70) + ".10", "", "memo"});
    return main;
}

// One edit as the user makes it: a new amount spent typed into an item in the middle of
// the list, whose editing then ends; the recalculation saves both files.
inline void EditOneItem(const Ref<class MainWindow>& main, bool second) {
    const int row = main->expenseBox->ListCount() / 2;
    main->expenseBox->SetCell(row, 2, second ? "12.5" : "7");
    main->getDiff(row);
}
