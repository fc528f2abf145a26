// Printed texts stay inside their columns: a text longer than its column is shortened
// with "…" in the category and expense printout, and the list printer keeps headings and
// cells inside their columns. The pages are read back from PDF files.
#include "PdfPages.h"
#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "platform/MenuBar.h"
#include "reports/ListboxPrinter.h"
#include "shell/Globals.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
const std::string kEllipsis = "\xe2\x80\xa6";

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class PrintedColumns : public WorkspaceFixture {
  protected:
    void SetUp() override {
        WorkspaceFixture::SetUp();
        Globals::ps.clear();
        TestEnv::WriteFile(Support() + "/BookList", "  Trip\n");
        TestEnv::WriteFile(
            BookFile("  TripCategoryData"),
            Line({" ", "Totals", "6000.00", "5400.00 (est)", "0.00", "6000.00", ""}) +
                Line({" ", "Entertainment and celebrations", "6000.00", "5400.00", "0.00", "6000.00", ""}));
        Start();
        Click(main->budgetList, 1);
        Click(main->categoryBox, 1);
    }
    void TearDown() override { Globals::ps.clear(); }
};
} // namespace

TEST_F(PrintedColumns, LongCategoryAndExpenseTextsAreShortenedBeforeTheNextColumn) {
    main->expenseBox->DeleteAllRows();
    main->expenseBox->AddRow("Dinner for 120 guests", "5400.00", "0.00", "5400.00", "");
    main->expenseBox->AddRow("Cake", "250.00", "Paid at the door by the bride's aunt", "250.00", "");
    const std::string pdf = TestEnv::Root() + "/all.pdf";
    Script().pdfAnswers = {pdf};
    ASSERT_TRUE(ChooseMenuItem(*main->MenuBar, "FilePrint"));
    PdfPages pages(pdf);
    ASSERT_EQ(pages.Count(), 1);

    // Each long text ends with "…" before the column after it; what follows is whole.
    struct Case {
        const char* first; // the long text's first word
        int nextColumn;    // the left edge of the column after it, in the printout
        const char* next;  // the text there
    };
    const Case cases[] = {
        {"Entertainment", 240, "6000.00"}, {"Dinner", 210, "5400.00"}, {"Paid", 385, "250.00"}};
    constexpr double kMargin = 18;
    for (const Case& c : cases) {
        const PdfWord* first = pages.Find(0, c.first);
        ASSERT_NE(first, nullptr) << c.first << " in " << pages.Text(0);
        const double edge = kMargin + c.nextColumn;
        std::string last, atEdge;
        for (const PdfWord& w : pages.Words(0)) {
            if (std::abs(w.yMin - first->yMin) >= 1 || w.xMin < first->xMin) continue;
            if (w.xMin < edge - 1) {
                EXPECT_LE(w.xMax, edge) << w.text << " runs into the column of " << c.next;
                last = w.text;
            } else if (atEdge.empty()) {
                atEdge = w.text;
            }
        }
        EXPECT_TRUE(EndsWith(last, kEllipsis)) << c.first << ": " << last;
        EXPECT_EQ(atEdge, c.next) << c.first;
    }
    // Texts that fit are printed whole.
    EXPECT_TRUE(pages.Find(0, "Cake"));
    EXPECT_TRUE(pages.Find(0, "Category"));
}

// A list whose headings and texts are wider than its columns: every heading and cell
// stays inside its own column, wrapped there as the list printer wraps. The columns are
// of many widths, so that some heading's wrapped first line ends within the last few
// units of its column.
TEST(ListboxPrinterColumns, HeadingsAndCellsStayInsideTheirColumns) {
    const std::vector<int> widths = {50, 51, 52, 53, 54, 0, 0, 55, 56, 57, 58, 59, 60, 61, 62};
    std::string widthText, headings;
    for (size_t i = 0; i < widths.size(); ++i) {
        widthText += (i ? "," : "") + std::to_string(widths[i]);
        headings += (i ? "\t" : "") + std::string("Allotments");
    }
    auto list = New<Listbox>();
    list->SetColumnCount(static_cast<int>(widths.size()));
    list->SetColumnWidths(widthText);
    list->SetHasHeading(true);
    list->SetInitialValue(headings);
    list->SetColumnAlignment(1, Listbox::AlignRight);
    list->SetColumnAlignment(2, Listbox::AlignCenter);
    list->AddRow("Dinnerforonehundredguests", "12345678901234.00", "Dinner for 120 guests");
    const std::string pdf = TestEnv::Root() + "/list.pdf";
    Script().pdfAnswers = {pdf};
    ListboxPrinter().print(list, false);
    PdfPages pages(pdf);
    ASSERT_EQ(pages.Count(), 1);
    // The page of the default setup has 18 points of margin at the left.
    std::vector<double> rightEdges;
    double x = 18;
    for (int w : widths)
        rightEdges.push_back(x += w);
    for (const PdfWord& w : pages.Words(0)) {
        const auto column =
            std::upper_bound(rightEdges.begin(), rightEdges.end(), w.xMin) - rightEdges.begin();
        ASSERT_LT(column, static_cast<long>(widths.size())) << w.text;
        EXPECT_LE(w.xMax, rightEdges[static_cast<size_t>(column)] + 0.5)
            << w.text << " passes the end of column " << column;
    }
}
