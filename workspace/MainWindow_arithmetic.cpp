// The balance arithmetic: totals, balances and differences of the open budget. Amounts
// live as the text of list cells; they are summed in whole cents, each amount rounded
// half away from zero first, so the Totals row always equals the sum of the amounts on
// show and 1.10 + 2.20 against 3.30 leaves exactly 0.00.

#include "workspace/MainWindow.h"

#include "platform/Application.h"
#include "platform/Text.h"

#include <array>
#include <limits>
#include <vector>

namespace {
constexpr const char* kSum = "######0.00";
constexpr const char* kSumSigned = "-######0.00";
constexpr const char* kAmount = "########0.00";
constexpr const char* kAmountSigned = "-########0.00";

int64_t CentsOf(const std::string& text) { return TextToCents(text); }

int64_t Subtract(int64_t a, int64_t b) {
    int64_t difference;
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return difference;
}

std::string Written(int64_t cents, const char* pattern) { return FormatCents(cents, pattern); }

// The pattern with the minus below zero, the plain one otherwise.
std::string WrittenSigned(int64_t cents, const char* plain, const char* withMinus) {
    return Written(cents, cents < 0 ? withMinus : plain);
}

int64_t ColumnSum(const Ref<Listbox>& list, int column, int fromRow) {
    int64_t sum = 0;
    for (int row = fromRow; row < list->ListCount(); ++row) sum = AddCents(sum, CentsOf(list->Cell(row, column)));
    return sum;
}

// The expense rows whose estimate, amount spent and difference are in their written form,
// with those amounts in cents, by row: an entry holds while the row's revision is the one
// it was made at, so an edit, a row added, removed or moved, or another category's items
// loaded can only make it miss. Every recalculation then reads and rewrites the amounts of
// the edited rows alone.
constexpr int kFirstItemAmount = 1, kItemAmounts = 3;
struct FormattedItem {
    uint64_t revision = 0;
    std::array<int64_t, kItemAmounts> cents{};
};
std::vector<FormattedItem> formattedItems;

const bool registered = [] {
    OnReleaseModuleState([] { formattedItems = {}; });
    return true;
}();

const FormattedItem* FormattedItemAt(const Listbox& list, int row) {
    const auto index = static_cast<size_t>(row);
    if (index >= formattedItems.size() || formattedItems[index].revision != list.RowRevision(row))
        return nullptr;
    return &formattedItems[index];
}

// The sums of the estimates and of the amounts spent of all expense rows.
std::pair<int64_t, int64_t> ItemSums(const Listbox& list) {
    int64_t estimates = 0, spent = 0;
    for (int row = 0; row < list.ListCount(); ++row) {
        if (const FormattedItem* item = FormattedItemAt(list, row)) {
            estimates = AddCents(estimates, item->cents[1 - kFirstItemAmount]);
            spent = AddCents(spent, item->cents[2 - kFirstItemAmount]);
        } else {
            estimates = AddCents(estimates, CentsOf(list.Cell(row, 1)));
            spent = AddCents(spent, CentsOf(list.Cell(row, 2)));
        }
    }
    return {estimates, spent};
}
} // namespace

void MainWindow::calcAll() {
    if (budgetList->ListIndex() == -1 || categoryBox->ListCount() == 0) return;
    const auto [estimates, spent] = ItemSums(*expenseBox);

    // With no category selected there is no row to write the expense sums into.
    if (int selected = categoryBox->ListIndex(); selected >= 0) {
        categoryBox->SetCell(selected, 3, Written(estimates, kSum));
        categoryBox->SetCell(selected, 4, Written(spent, kSum));
        const int64_t balance = Subtract(CentsOf(categoryBox->Cell(selected, 2)), spent);
        categoryBox->SetCell(selected, 5, WrittenSigned(balance, kSum, kSumSigned));
    }

    const int64_t totalSpent = ColumnSum(categoryBox, 4, 1);
    const int64_t totalAllotted = ColumnSum(categoryBox, 2, 1);
    categoryBox->SetCell(0, 4, WrittenSigned(totalSpent, kSum, kSumSigned));
    categoryBox->SetCell(0, 3, Written(ColumnSum(categoryBox, 3, 1), kSum));
    categoryBox->SetCell(0, 2, Written(totalAllotted, kSum));
    categoryBox->SetCell(0, 5, WrittenSigned(Subtract(totalAllotted, totalSpent), kSum, kSumSigned));

    formatAllAmounts();
    saveBudgetLists();
}

void MainWindow::doCategories() {
    for (int row = 1; row < categoryBox->ListCount(); ++row) {
        const int64_t balance = Subtract(CentsOf(categoryBox->Cell(row, 2)), CentsOf(categoryBox->Cell(row, 4)));
        categoryBox->SetCell(row, 5, Written(balance, kAmount));
    }
}

void MainWindow::getDiff(int row) {
    // The row may have gone by the time an edit of it ends.
    if (row < 0 || row >= expenseBox->ListCount()) return;
    const int64_t estimate = CentsOf(expenseBox->Cell(row, 1));
    const int64_t spent = CentsOf(expenseBox->Cell(row, 2));
    if (estimate == 0 || spent == 0) {
        expenseBox->SetCell(row, 3, "0.00");
    } else {
        expenseBox->SetCell(row, 3, WrittenSigned(Subtract(estimate, spent), kAmount, kAmountSigned));
    }
    expenseBox->SetCell(row, 1, Written(estimate, kAmount));
    expenseBox->SetCell(row, 2, Written(spent, kAmount));
    calcAll();
}

void MainWindow::formatAllAmounts() {
    for (int row = 0; row < categoryBox->ListCount(); ++row) {
        categoryBox->SetCell(row, 2, Written(CentsOf(categoryBox->Cell(row, 2)), kAmount));
        categoryBox->SetCell(row, 4, WrittenSigned(CentsOf(categoryBox->Cell(row, 4)), kAmount, kAmountSigned));
    }
    const int items = expenseBox->ListCount();
    formattedItems.resize(static_cast<size_t>(items));
    for (int row = 0; row < items; ++row) {
        if (FormattedItemAt(*expenseBox, row)) continue;
        FormattedItem item;
        for (int i = 0; i < kItemAmounts; ++i) {
            const int column = kFirstItemAmount + i;
            item.cents[i] = CentsOf(expenseBox->Cell(row, column));
            expenseBox->SetCell(row, column, WrittenSigned(item.cents[i], kAmount, kAmountSigned));
        }
        item.revision = expenseBox->RowRevision(row);
        formattedItems[static_cast<size_t>(row)] = item;
    }
}

void MainWindow::formatEstimates() {
    for (int row = 0; row < categoryBox->ListCount(); ++row) {
        std::string text = categoryBox->Cell(row, 3);
        if (::Left(text, 1) != "(") categoryBox->SetCell(row, 3, "(" + text + ")");
    }
}
