// Printing the categories and expense items of the open budget, and opening the budget
// summary.
//
// The printout is plain lines on a line counter: a page holds the lines 0 to L, each line
// one text height apart. A page break that is due is made only when something is drawn
// after it, so that no printout ends with a blank page, and anything that would pass the
// page's printable end starts a new page.

#include "workspace/MainWindow.h"

#include "platform/Graphics.h"
#include "platform/Interaction.h"
#include "platform/Printing.h"
#include "platform/Text.h"
#include "reports/BudgetSummaryWindow.h"
#include "shell/Globals.h"

#include <algorithm>
#include <vector>

namespace {
const Color kBlack = RGB(0, 0, 0);
const Color kBlue = RGB(0, 0, 255);
const Color kGreen = RGB(0, 128, 64);
const Color kRed = RGB(255, 0, 0);
const Color kBand = RGB(209, 229, 255);

// Baselines below the top of line n (n times the text height): titles, headings, rows.
constexpr int kCategoryTitle = 44;
constexpr int kHeadings = 60;
constexpr int kRow = 80;
// The band behind a row: from 10 above its baseline, 12 high, across the printout.
constexpr int kBandLeft = 50, kBandAbove = 10, kBandHeight = 12, kBandWidth = 480;
constexpr int kTitleLeft = 50;
constexpr int kRuleRight = 530;
// The left edges of the columns. A text ends this far before the next column, the last
// column's at the rule's right end: a longer one is shortened with "…".
const std::vector<int> kCategoryColumns = {115, 240, 315, 380, 475};
const std::vector<int> kExpenseColumns = {115, 210, 285, 385};
constexpr int kColumnGap = 5;

// The pages of one printout and the line counter down them.
class LinePages {
  public:
    LinePages(Graphics& g, int pageHeight) : g_(g), pageHeight_(pageHeight) {
        g_.TextFont = "Geneva";
        g_.TextSize = 9;
        h = g_.TextHeight();
        descent_ = std::max(0, h - g_.TextAscent());
        L = ToInt32(pageHeight / (h + 4.0) + 5);
    }

    int h = 0; // the height of a line
    int L = 0; // the last line of a page
    int n = 0; // the line on the current page

    int Y(int baseline) const { return n * h + baseline; }
    // The next drawing starts a new page, at line 0.
    void BreakPage() {
        breakDue_ = true;
        n = 0;
    }
    // Whether something whose lowest point lies `depth` below line n's top would fit on
    // the page it would be drawn on.
    bool Fits(int depth) const { return breakDue_ || !inked_ || n * h + depth <= pageHeight_; }
    // Readies the page for a text with its baseline `baseline` below line n's top (and
    // reaching down to `bottom`, when that is lower): a due break is made, and a text
    // that would pass the page's end starts a new page.
    void Place(int baseline, int bottom = 0) {
        if (!Fits(std::max(baseline + descent_, bottom))) BreakPage();
        if (breakDue_) {
            g_.NextPage();
            breakDue_ = false;
        }
        inked_ = true;
    }
    // The next line; past the page's last line the next drawing starts a new page.
    void NextLine() {
        if (++n > L) BreakPage();
    }

  private:
    Graphics& g_;
    int pageHeight_;
    int descent_ = 0;
    bool breakDue_ = false;
    bool inked_ = false;
};

// Draws a text in column i, shortened where it would run into the next column.
void DrawCell(Graphics& g, const std::string& text, const std::vector<int>& columns, size_t i, int y) {
    const int right = i + 1 < columns.size() ? columns[i + 1] - kColumnGap : kRuleRight;
    g.DrawString(text, columns[i], y, std::max(1, right - columns[i]), true);
}

// Draws the texts in the columns from the first on.
void DrawTexts(Graphics& g, const std::vector<std::string>& texts, const std::vector<int>& columns, int y) {
    for (size_t i = 0; i < texts.size() && i < columns.size(); ++i)
        DrawCell(g, texts[i], columns, i, y);
}

// The title, shortened where it would pass the page's right edge.
void DrawTitle(Graphics& g, const std::string& title, int y) {
    g.Bold = true;
    g.ForeColor = kBlue;
    g.DrawString(title, kTitleLeft, y, std::max(1, g.Width() - kTitleLeft), true);
    g.Bold = false;
    g.ForeColor = kBlack;
}

void DrawHeadings(Graphics& g, const std::vector<std::string>& headings, const std::vector<int>& columns,
                  int y) {
    g.Bold = true;
    DrawTexts(g, headings, columns, y);
    g.Bold = false;
}

// Readies line n for a row and draws the band behind the even rows.
void StartRow(LinePages& pages, Graphics& g, int row) {
    pages.Place(kRow, kRow - kBandAbove + kBandHeight);
    if (row % 2 != 0) return;
    g.ForeColor = kBand;
    g.FillRect(kBandLeft, pages.Y(kRow - kBandAbove), kBandWidth, kBandHeight);
    g.ForeColor = kBlack;
}

// The name of the print job and of its PDF file: the budget's for both lists, and with what
// is printed for one alone, as the budget summary is named, so that the categories and the
// expenses of one budget suggest files of their own.
std::string DocumentName(const std::string& budget, const std::string& request, const std::string& category) {
    const std::string name = Trim(budget);
    if (request == "accounts") return name + " - Categories";
    if (request == "transactions")
        return name + " - " + (Trim(category).empty() ? "" : Trim(category) + " ") + "Expenses";
    return name;
}
} // namespace

void MainWindow::printAll() {
    // The pages show what the lists hold: a text still being typed is the editor's alone,
    // and the command that prints settled it first.
    PrinterSetup setup;
    if (!Globals::ps.empty()) setup.SetSetupString(Globals::ps);
    Ref<Graphics> pages = OpenPrinterDialog(setup, DocumentName(theBudget, printRequest, theCategory));
    if (!pages) return;
    Graphics& g = *pages;
    LinePages lines(g, setup.Height());
    const bool all = printRequest == "all";

    if (all || printRequest == "accounts") {
        lines.Place(kCategoryTitle);
        DrawTitle(g, Title() + ": Categories", lines.Y(kCategoryTitle));
        lines.Place(kHeadings);
        DrawHeadings(g, {"Category", "Allotment", "Estimate", "Actual", "Balance"}, kCategoryColumns,
                     lines.Y(kHeadings));
        for (int row = 0; row < categoryBox->ListCount(); ++row) {
            StartRow(lines, g, row);
            if (g.Cancelled()) return EndPrint(pages);
            g.ForeColor = row == 0 ? kGreen : kBlack;
            const int y = lines.Y(kRow);
            DrawTexts(g,
                      {categoryBox->Cell(row, 1), categoryBox->Cell(row, 2),
                       NthField(categoryBox->Cell(row, 3), " ", 1), categoryBox->Cell(row, 4)},
                      kCategoryColumns, y);
            const std::string balance = categoryBox->Cell(row, 5);
            if (::Left(balance, 1) == "-") g.ForeColor = kRed;
            DrawCell(g, balance, kCategoryColumns, 4, y);
            g.ForeColor = kBlack;
            lines.NextLine();
        }
        if (lines.n + 3 > lines.L) lines.BreakPage();
        lines.n += 1;
    }

    if (all || printRequest == "transactions") {
        lines.n += 1;
        // The rule, title, headings and first row stay together on one page.
        const bool together = lines.Fits(4 * lines.h + kRow + kBandHeight - kBandAbove);
        if (all && together) {
            lines.Place(kRow, kRow + 1);
            g.DrawLine(kTitleLeft, lines.Y(kRow), kRuleRight, lines.Y(kRow));
        }
        if (!all || !together)
            lines.n = 0;
        else
            lines.n += 3;
        if (!together) lines.BreakPage();
        lines.Place(kHeadings);
        DrawTitle(g, Title() + ": Expenses", lines.Y(kHeadings));
        lines.n += 1;
        lines.Place(kHeadings);
        DrawHeadings(
            g,
            {expenseBox->Heading(0), expenseBox->Heading(1), expenseBox->Heading(2), expenseBox->Heading(3)},
            kExpenseColumns, lines.Y(kHeadings));
        for (int row = 0; row < expenseBox->ListCount(); ++row) {
            StartRow(lines, g, row);
            if (g.Cancelled()) return EndPrint(pages);
            DrawTexts(g,
                      {expenseBox->Cell(row, 0), expenseBox->Cell(row, 1), expenseBox->Cell(row, 2),
                       expenseBox->Cell(row, 3)},
                      kExpenseColumns, lines.Y(kRow));
            lines.NextLine();
        }
    }
    EndPrint(pages);
}

// The summary of the selected budget, named after it.
void MainWindow::openBudgetSummary() {
    if (RefusedWithoutBudget("No Budget selected.")) return;
    auto summary = BudgetSummaryWindow();
    summary->SetTitle(budgetList->Cell(budgetList->ListIndex(), 0) + " - Budget Summary");
    summary->Show();
}
