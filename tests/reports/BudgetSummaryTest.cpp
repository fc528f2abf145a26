// The budget summary: the rows it copies from the main window, the selection it gives
// back, its colours, and its print on landscape pages through the list printer, read back
// from the PDF file.
#include "PdfPages.h"
#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "platform/Graphics.h"
#include "platform/MenuBar.h"
#include "platform/Picture.h"
#include "reports/BudgetSummaryWindow.h"
#include "reports/ListboxPrinter.h"
#include "shell/MenuBar1.h"

#include <algorithm>

namespace {
using Rows = std::vector<std::vector<std::string>>;
// Colours the printed PDF pixels are compared with: the rule lines, the shaded list rows and the
// unshaded rows.
const Color kLine = RGB(221, 221, 221), kShade = RGB(245, 245, 245), kWhite = RGB(255, 255, 255);

// Trip with A (two items) and B (none, overspent).
class BudgetSummary : public WorkspaceFixture {
  protected:
    // Category A's expense file is written before the trip opens, so A's two items can be read; B
    // gets no expense file, and a later test checks that none is saved for it.
    void SetUp() override {
        WorkspaceFixture::SetUp();
        TestEnv::WriteFile(BookFile("  TripAExpenseData"), Line({"Hotel", "100.00", "80.00", "20.00", ""}) +
                                                               Line({"Taxi", "20.00", "25.00", "-5.00", ""}));
        OpenTrip(Line({" ", "Totals", "150.00", "120.00", "105.00", "45.00", ""}) +
                 Line({" ", "A", "100.00", "120.00", "105.00", "-5.00 (over)", ""}) +
                 Line({" ", "B", "50.00", "0.00", "0.00", "50.00", ""}));
    }
    // Asks the main window to open the summary, then returns the summary window's implicit
    // instance rather than anything openBudgetSummary returns.
    Ref<class BudgetSummaryWindow> Open() {
        main->openBudgetSummary();
        return BudgetSummaryWindow();
    }
    // Reads seven columns from each row, matching the seven cells of every row the tests expect.
    static Rows Cells(const Ref<Listbox>& list) {
        Rows rows;
        for (int r = 0; r < list->ListCount(); ++r) {
            rows.emplace_back();
            for (int c = 0; c < 7; ++c)
                rows.back().push_back(list->Cell(r, c));
        }
        return rows;
    }
    // Prints with the summary's Print button, the dialog confirmed as shown.
    PdfPages PrintSummary(const Ref<class BudgetSummaryWindow>& summary) {
        const std::string pdf = TestEnv::Root() + "/summary.pdf";
        // The scripted responder answers the next print dialog with this PDF path, so the print
        // lands in a file that PdfPages reads back.
        Script().pdfAnswers = {pdf};
        // Press returns true only for a real button; printSummary is one.
        EXPECT_TRUE(summary->Toolbar22->Press(summary->Toolbar22->printSummary));
        return PdfPages(pdf);
    }
};
} // namespace

TEST_F(BudgetSummary, ListsTotalsThenEachCategoryWithItsItemsAndBalance) {
    auto summary = Open();
    EXPECT_EQ(summary->Title(), "  Trip - Budget Summary");
    EXPECT_TRUE(summary->Visible());
    // The item rows show the Expense column of the expense file (Hotel 80.00, not its 100.00), and
    // each category ends with a row holding only its balance.
    EXPECT_EQ(Cells(summary->Budgetbox), (Rows{
                                             {"Totals", "150.00", "", "", "45.00", "", ""},
                                             {"A", "100.00", "", "", "", "", ""},
                                             {"", "", "Hotel", "80.00", "", "", ""},
                                             {"", "", "Taxi", "25.00", "", "", ""},
                                             {"", "", "", "", "-5.00 (over)", "", ""},
                                             {"B", "50.00", "", "", "", "", ""},
                                             {"", "", "", "", "50.00", "", ""},
                                         }));
    // "OK" discards the window; the next opening copies the lists as they are then.
    summary->PushButton1->Push();
    EXPECT_TRUE(summary->IsClosed());
    // Row 5 of the new summary is B's category row (after Totals, A, two items and A's balance),
    // so the renamed cell shows that the list is copied again on each opening.
    main->categoryBox->SetCell(2, 1, "Bus");
    EXPECT_EQ(Open()->Budgetbox->Cell(5, 0), "Bus");
}

TEST_F(BudgetSummary, TheMainWindowKeepsItsSelectionAndTheItemsOfIt) {
    struct Case {
        int selected;
        std::string category;
        std::vector<std::string> items;
    };
    // -1 selects nothing, 0 the Totals line (no category), 1 A with its two items, 2 B with none.
    const Case cases[] = {{-1, "", {}}, {0, "", {}}, {1, "A", {"Hotel", "Taxi"}}, {2, "B", {}}};
    for (const Case& c : cases) {
        Click(main->categoryBox, c.selected);
        ASSERT_EQ(main->categoryBox->ListIndex(), c.selected);
        auto summary = Open();
        // The summary always has the same seven rows, whichever category was selected before
        // opening it.
        EXPECT_EQ(summary->Budgetbox->ListCount(), 7) << c.selected;
        EXPECT_EQ(main->categoryBox->ListIndex(), c.selected);
        EXPECT_EQ(main->theCategory, c.category) << c.selected;
        EXPECT_EQ(Column(main->expenseBox), c.items) << c.selected;
        summary->Close();
    }
    // The walk through the categories saved nothing it should not have.
    EXPECT_FALSE(TestEnv::Exists(BookFile("  TripBExpenseData")));
}

TEST_F(BudgetSummary, WithoutABudgetNothingOpensAndABareBudgetGivesItsTotalsLine) {
    Click(main->budgetList, -1);
    main->openBudgetSummary();
    // With no budget selected, only the message appears and no summary window instance is ever
    // created.
    EXPECT_EQ(Script().MessageTexts(), std::vector<std::string>{"No Budget selected."});
    EXPECT_FALSE(ExistingImplicitInstance(typeid(class BudgetSummaryWindow)));

    Click(main->budgetList, 1);
    // Removing every row after Totals leaves a budget with no categories.
    while (main->categoryBox->ListCount() > 1)
        main->categoryBox->RemoveRow(1);
    EXPECT_EQ(Cells(Open()->Budgetbox), (Rows{{"Totals", "150.00", "", "", "45.00", "", ""}}));
}

TEST_F(BudgetSummary, TotalsAreGreenOverspentBalancesRedAndEvenRowsShaded) {
    auto summary = Open();
    struct Case {
        int row;
        Color text, background;
    };
    const Color untouched = RGB(1, 2, 3), green = RGB(0, 128, 64), red = RGB(255, 0, 0),
                shade = RGB(217, 233, 255);
    // Row 0 (Totals) has green text, row 4 (A's overspent balance) red text, and rows 1 and 3 keep
    // the colour set before painting; even rows get the shade, odd rows white.
    const Case cases[] = {{0, green, shade},      {1, untouched, kWhite}, {2, untouched, shade},
                          {3, untouched, kWhite}, {4, red, shade},        {6, untouched, shade}};
    for (const Case& c : cases) {
        auto picture = NewPicture(20, 10);
        Graphics& g = *picture->Graphics();
        g.ForeColor = untouched;
        // Both paint handlers return false, so the list's own drawing still runs; the text colour
        // is read back from the Graphics they were given.
        EXPECT_FALSE(summary->Budgetbox_CellTextPaint(g, c.row, 0, 0, 0));
        EXPECT_EQ(g.ForeColor, c.text) << c.row;
        EXPECT_FALSE(summary->Budgetbox_CellBackgroundPaint(g, c.row, 0));
        // The bottom-right pixel of the 20-by-10 picture shows that the background fills the whole
        // cell.
        EXPECT_EQ(picture->Graphics()->Pixel(19, 9), c.background) << c.row;
    }
}

TEST_F(BudgetSummary, PrintsOnLandscapePagesFittedToTheWidthWithShadedRowsAndRules) {
    auto summary = Open();
    PdfPages pages = PrintSummary(summary);
    ASSERT_EQ(pages.Count(), 1);
    // 792 by 612 points is a Letter page turned to landscape.
    EXPECT_EQ(pages.Width(0), 792);
    EXPECT_EQ(pages.Height(0), 612);
    EXPECT_EQ(Script().printDocumentNames, std::vector<std::string>{"Trip - Budget Summary"});
    ASSERT_EQ(Script().printDialogs.size(), 1u);
    EXPECT_EQ(Script().printDialogs[0].marginLeft, 36) << "the bundle's landscape setup";

    const std::string text = pages.Text(0);
    EXPECT_EQ(text, "Category Allotment Expense Item Amount Balance Totals 150.00 45.00 A 100.00 Hotel 80.00 "
                    "Taxi 25.00 -5.00 (over) B 50.00 50.00");
    // The Balance column ends at the printable width's end (36 + 720): its heading is
    // centred in its last 15 percent.
    const PdfWord* balance = pages.Find(0, "Balance");
    // Worked number: 36 + 720 × (1 − 0.075) = 36 + 666 = 702 points, the middle of the last 15
    // percent; 3 points of slack allow for glyph widths.
    EXPECT_NEAR((balance->xMin + balance->xMax) / 2, 36 + 720 * (1 - 0.15 / 2), 3);
    // Right-aligned amounts end 7 units inside their column.
    EXPECT_NEAR(pages.Find(0, "150.00")->xMax, 36 + 720 * 0.40 - 7, 1.5);
    // Row 0 shaded, row 1 not; the rule at the list's left edge runs down the page.
    EXPECT_EQ(pages.PixelAt(0, 38, static_cast<int>(pages.Find(0, "Totals")->yMax - 3)), kShade);
    EXPECT_EQ(pages.PixelAt(0, 38, static_cast<int>(pages.Find(0, "A")->yMax - 3)), kWhite);
    // The rule is sampled near the top, middle and bottom of the page.
    for (int y : {60, 300, 570})
        EXPECT_EQ(pages.PixelAt(0, 36, y), kLine) << y;
}

TEST_F(BudgetSummary, LongListsRepeatTheHeadingsAndWrappedRowsNeverPassThePageEnd) {
    auto summary = Open();
    std::string longText;
    // Forty words in one cell force the Expense Item column to wrap over several lines.
    for (int i = 0; i < 40; ++i)
        longText += "word" + std::to_string(i) + " ";
    for (int i = 0; i < 60; ++i) {
        summary->Budgetbox->AddRow("Row" + std::to_string(i));
        // Rows 3, 10, 17 and every seventh row after them get the long text, so wrapped rows fall
        // at several places across the pages.
        if (i % 7 == 3) summary->Budgetbox->SetCell(summary->Budgetbox->LastIndex(), 2, longText);
    }
    PdfPages pages = PrintSummary(summary);
    ASSERT_GT(pages.Count(), 2);
    int lastPage = 0;
    for (int i = 0; i < 60; ++i) {
        int page = -1;
        // Each row is looked up on the first page that shows it; these pages must never go
        // backwards.
        for (int p = 0; p < pages.Count() && page < 0; ++p)
            if (pages.Find(p, "Row" + std::to_string(i))) page = p;
        ASSERT_GE(page, lastPage) << "Row" << i;
        lastPage = page;
    }
    EXPECT_EQ(lastPage, pages.Count() - 1) << "no page after the last row";
    for (int p = 0; p < pages.Count(); ++p) {
        EXPECT_TRUE(pages.Text(p).rfind("Category Allotment Expense Item Amount Balance ", 0) == 0) << p;
        for (const PdfWord& w : pages.Words(p))
            EXPECT_LE(w.yMax, 612 - 36) << w.text << " on page " << p;
    }
}

TEST_F(BudgetSummary, PrintAllPrintsTheSummaryWhileItIsInFront) {
    auto summary = Open();
    ASSERT_EQ(FrontWindow(), summary);
    Script().pdfAnswers = {TestEnv::Root() + "/all.pdf"};
    // FilePrint prints the front window, which is the summary here, so its name becomes the
    // document name.
    EXPECT_TRUE(ChooseMenuItem(*MenuBar1(), "FilePrint"));
    EXPECT_EQ(Script().printDocumentNames, std::vector<std::string>{"Trip - Budget Summary"});
    EXPECT_TRUE(PdfPages(TestEnv::Root() + "/all.pdf").Shows("Hotel"));
    // The spacer is no button; a cancelled print writes nothing.
    EXPECT_FALSE(summary->Toolbar22->Press(summary->Toolbar22->ToolItem2));
    // The one PDF answer was used by the menu print, so this dialog has no answer and is
    // cancelled, yet it is still counted, making two dialogs.
    EXPECT_TRUE(summary->Toolbar22->Press(summary->Toolbar22->printSummary));
    EXPECT_EQ(Script().printDialogs.size(), 2u);
}

TEST(ListboxPrinter, ColumnsWithoutWidthPrintWithoutDividingByZeroOrWrappingBelowOneUnit) {
    auto list = New<Listbox>();
    list->SetColumnCount(3);
    // All columns have zero width, so the printer must share out the page without dividing by a
    // zero total.
    list->SetColumnWidths("0,0,0");
    list->SetHasHeading(true);
    list->SetInitialValue("H1\tH2\tH3");
    list->AddRow("abc", "de", "f");
    ASSERT_EQ(list->Column(0).WidthActual, 0);
    // The same list is printed both fitted to the width and at its own widths.
    for (bool fit : {true, false}) {
        const std::string pdf = TestEnv::Root() + (fit ? "/fit.pdf" : "/plain.pdf");
        Script().pdfAnswers = {pdf};
        ListboxPrinter().print(list, fit);
        PdfPages pages(pdf);
        EXPECT_EQ(pages.Count(), 1);
        // A letter of the first cell on the page shows that the cell text was still printed.
        EXPECT_NE(pages.Text(0).find("a"), std::string::npos) << pages.Text(0);
    }
}
