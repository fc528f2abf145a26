// The balance arithmetic: totals, balances and differences of the open budget. Amounts
// live as the text of list cells; they are summed in whole cents, each amount rounded
// half away from zero first, so the Totals row always equals the sum of the amounts on
// show and 1.10 + 2.20 against 3.30 leaves exactly 0.00.
//
// A cell is read as a person means it ("$1,250.50" is 1250.50). A cell whose text is no
// amount (a file written by hand, an older program's words) is never taken for 0: its text
// stays as it stands, it is left out of every sum, and what depends on it alone (a balance,
// a difference) is not rewritten. The user is told once per budget and text.

#include "workspace/MainWindow.h"

#include "platform/Application.h"
#include "platform/Interaction.h"
#include "platform/Text.h"

#include <array>
#include <limits>
#include <optional>
#include <set>
#include <vector>

namespace {
constexpr const char* kSum = "######0.00";
constexpr const char* kSumSigned = "-######0.00";
constexpr const char* kAmount = "########0.00";
constexpr const char* kAmountSigned = "-########0.00";

using Amount = std::optional<int64_t>;

// Texts that are no amount: met since the last recalculation, and those the user was told
// of (by budget key and text).
std::set<std::string> unreadableMet;
std::set<std::pair<std::string, std::string>> unreadableTold;

Amount AmountOf(const std::string& text) {
    Amount cents = ReadAmount(text);
    if (!cents) unreadableMet.insert(text);
    return cents;
}

// The total of estimates of a category row, which the program itself may have put in
// parentheses ("(0.00)" in a new row).
Amount EstimatesOf(const std::string& text) {
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')')
        return AmountOf(text.substr(1, text.size() - 2));
    return AmountOf(text);
}

int64_t Subtract(int64_t a, int64_t b) {
    int64_t difference;
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return difference;
}

std::string Written(int64_t cents, const char* pattern) {
    return FormatCents(cents, pattern);
}

// The pattern with the minus below zero, the plain one otherwise.
std::string WrittenSigned(int64_t cents, const char* plain, const char* withMinus) {
    return Written(cents, cents < 0 ? withMinus : plain);
}

int64_t ColumnSum(const Ref<Listbox>& list, int column, int fromRow,
                  Amount (*read)(const std::string&) = AmountOf) {
    int64_t sum = 0;
    for (int row = fromRow; row < list->ListCount(); ++row)
        if (const Amount cents = read(list->Cell(row, column))) sum = AddCents(sum, *cents);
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
    std::array<Amount, kItemAmounts> cents{};
};
std::vector<FormattedItem> formattedItems;

const bool registered = [] {
    OnReleaseModuleState([] {
        formattedItems = {};
        unreadableMet = {};
        unreadableTold = {};
    });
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
    auto add = [](int64_t& sum, const Amount& cents) {
        if (cents) sum = AddCents(sum, *cents);
    };
    for (int row = 0; row < list.ListCount(); ++row) {
        if (const FormattedItem* item = FormattedItemAt(list, row)) {
            add(estimates, item->cents[1 - kFirstItemAmount]);
            add(spent, item->cents[2 - kFirstItemAmount]);
        } else {
            add(estimates, AmountOf(list.Cell(row, 1)));
            add(spent, AmountOf(list.Cell(row, 2)));
        }
    }
    return {estimates, spent};
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// One notice for the texts met that the user has not heard of yet in this budget.
void TellUnreadableAmounts(const std::string& budget) {
    std::vector<std::string> fresh;
    for (const auto& text : unreadableMet)
        if (unreadableTold.insert({budget, text}).second) fresh.push_back(text);
    unreadableMet.clear();
    if (fresh.empty()) return;
    constexpr size_t kNamed = 5;
    std::string names;
    for (size_t i = 0; i < fresh.size() && i < kNamed; ++i) {
        const bool last = i + 1 == fresh.size();
        if (i > 0) names += last ? " and " : ", ";
        names += Quoted(fresh[i]);
    }
    if (fresh.size() > kNamed) names += " and " + Str(static_cast<long>(fresh.size() - kNamed)) + " more";
    MsgBox(fresh.size() == 1
               ? "The amount " + names +
                     " cannot be read as an amount. It is kept as it stands and left out of the totals; "
                     "please correct it."
               : "The amounts " + names +
                     " cannot be read as amounts. They are kept as they stand and left out of the totals; "
                     "please correct them.");
}
} // namespace

void MainWindow::calcAll() {
    if (budgetList->ListIndex() == -1 || categoryBox->ListCount() == 0) return;
    const auto [estimates, spent] = ItemSums(*expenseBox);

    // With no category selected there is no row to write the expense sums into.
    if (int selected = categoryBox->ListIndex(); selected >= 0) {
        categoryBox->SetCell(selected, 3, Written(estimates, kSum));
        categoryBox->SetCell(selected, 4, Written(spent, kSum));
        if (const Amount allotted = AmountOf(categoryBox->Cell(selected, 2)))
            categoryBox->SetCell(selected, 5, WrittenSigned(Subtract(*allotted, spent), kSum, kSumSigned));
    }

    const int64_t totalSpent = ColumnSum(categoryBox, 4, 1);
    const int64_t totalAllotted = ColumnSum(categoryBox, 2, 1);
    categoryBox->SetCell(0, 4, WrittenSigned(totalSpent, kSum, kSumSigned));
    categoryBox->SetCell(0, 3, Written(ColumnSum(categoryBox, 3, 1, EstimatesOf), kSum));
    categoryBox->SetCell(0, 2, Written(totalAllotted, kSum));
    categoryBox->SetCell(0, 5, WrittenSigned(Subtract(totalAllotted, totalSpent), kSum, kSumSigned));

    formatAllAmounts();
    saveBudgetLists();
    TellUnreadableAmounts(theBudget);
}

void MainWindow::doCategories() {
    for (int row = 1; row < categoryBox->ListCount(); ++row) {
        const Amount allotted = AmountOf(categoryBox->Cell(row, 2)),
                     spent = AmountOf(categoryBox->Cell(row, 4));
        if (allotted && spent) categoryBox->SetCell(row, 5, Written(Subtract(*allotted, *spent), kAmount));
    }
}

// The one rule for the difference of an expense item, wherever the item is edited: it shows
// only once both the estimate and the amount spent are other than 0.
void MainWindow::getDiff(int row) {
    // The row may have gone by the time an edit of it ends.
    if (row < 0 || row >= expenseBox->ListCount()) return;
    const Amount estimate = AmountOf(expenseBox->Cell(row, 1));
    const Amount spent = AmountOf(expenseBox->Cell(row, 2));
    if (estimate && spent) {
        expenseBox->SetCell(row, 3,
                            *estimate == 0 || *spent == 0
                                ? "0.00"
                                : WrittenSigned(Subtract(*estimate, *spent), kAmount, kAmountSigned));
    }
    if (estimate) expenseBox->SetCell(row, 1, Written(*estimate, kAmount));
    if (spent) expenseBox->SetCell(row, 2, Written(*spent, kAmount));
    calcAll();
}

void MainWindow::formatAllAmounts() {
    for (int row = 0; row < categoryBox->ListCount(); ++row) {
        if (const Amount allotted = AmountOf(categoryBox->Cell(row, 2)))
            categoryBox->SetCell(row, 2, Written(*allotted, kAmount));
        if (const Amount spent = AmountOf(categoryBox->Cell(row, 4)))
            categoryBox->SetCell(row, 4, WrittenSigned(*spent, kAmount, kAmountSigned));
    }
    const int items = expenseBox->ListCount();
    formattedItems.resize(static_cast<size_t>(items));
    for (int row = 0; row < items; ++row) {
        if (FormattedItemAt(*expenseBox, row)) continue;
        FormattedItem item;
        for (int i = 0; i < kItemAmounts; ++i) {
            const int column = kFirstItemAmount + i;
            item.cents[i] = AmountOf(expenseBox->Cell(row, column));
            if (item.cents[i])
                expenseBox->SetCell(row, column, WrittenSigned(*item.cents[i], kAmount, kAmountSigned));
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
