// Printing the categories and expense items from the File menu: the pages are printed to
// PDF files and read back with poppler's tools, as words with their places and colours.
#include "PdfPages.h"
#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "platform/MenuBar.h"
#include "platform/Printing.h"
#include "shell/Globals.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {
const Color kBlack = RGB(0, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 128, 64), kRed = RGB(255, 0, 0),
            kBand = RGB(209, 229, 255), kWhite = RGB(255, 255, 255);
// The default page: Letter, 18 points of margin all round, so 756 points printable.
constexpr double kMargin = 18;
constexpr int kPrintableHeight = 792 - 36;

// Trip open with Totals, Food (its items on show) and Rent.
class PrintAll : public WorkspaceFixture {
  protected:
    void SetUp() override {
        WorkspaceFixture::SetUp();
        Globals::ps.clear();
        OpenTrip(Line({" ", "Totals", "800.00", "790.00 (est)", "830.00", "-30.00", ""}) +
                 Line({" ", "Food", "300.00", "320.00", "330.00", "-30.00", ""}) +
                 Line({" ", "Rent", "500.00", "470.00", "500.00", "0.00", ""}));
        Click(main->categoryBox, 1);
    }
    void TearDown() override { Globals::ps.clear(); }

    void ShowItems(int count) {
        main->expenseBox->DeleteAllRows();
        for (int i = 1; i <= count; ++i)
            main->expenseBox->AddRow(Item(i), "10.00", "11.00", "-1.00", "");
    }
    static std::string Item(int i) { return "Item" + std::to_string(i); }

    // Chooses a print command of the File menu and confirms the print dialog as shown.
    PdfPages Print(const std::string& command) {
        const std::string pdf = TestEnv::Root() + "/" + command + ".pdf";
        Script().pdfAnswers = {pdf};
        EXPECT_TRUE(ChooseMenuItem(*main->MenuBar, command));
        EXPECT_TRUE(Script().pdfAnswers.empty()) << "the print dialog was shown";
        return PdfPages(pdf);
    }
    // The line height of the printout: the distance between two category rows.
    double LineHeight(const PdfPages& pages) {
        return pages.Find(0, "Rent")->yMin - pages.Find(0, "Food")->yMin;
    }
    // The page each word of `texts` is on (-1: on none), each word looked for once.
    static std::vector<int> PagesOf(const PdfPages& pages, const std::vector<std::string>& texts) {
        std::vector<int> found;
        for (const std::string& text : texts) {
            int page = -1;
            for (int p = 0; p < pages.Count() && page < 0; ++p)
                if (pages.Find(p, text)) page = p;
            found.push_back(page);
        }
        return found;
    }
    static Color BandBeside(const PdfPages& pages, int page, const PdfWord& word) {
        return pages.PixelAt(page, static_cast<int>(kMargin + 60),
                             static_cast<int>((word.yMin + word.yMax) / 2));
    }
};
} // namespace

TEST_F(PrintAll, ThirtyItemsPrintWithTitlesHeadingsBandsAndRedNegatives) {
    ShowItems(30);
    PdfPages pages = Print("FilePrint");
    ASSERT_EQ(pages.Count(), 1);
    EXPECT_EQ(pages.Width(0), 612);
    EXPECT_EQ(Script().printDocumentNames, std::vector<std::string>{"Trip"});

    const std::string text = pages.Text(0);
    for (const char* expected :
         {"Pennyloft: Categories Category Allotment Estimate Actual Balance Totals 800.00 790.00 830.00 "
          "-30.00",
          "Food 300.00 320.00 330.00 -30.00 Rent 500.00 470.00 500.00 0.00",
          "Pennyloft: Expenses Expense Item Estimate Spent Difference Item1 10.00 11.00 -1.00",
          "Item30 10.00 11.00 -1.00"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin: " << text;
    EXPECT_FALSE(pages.Shows("(est)")) << "the total of estimates up to its first blank";

    struct Ink {
        const char* word;
        int occurrence;
        Color expected;
    };
    const Ink inks[] = {
        {"Pennyloft:", 0, kBlue}, {"Categories", 0, kBlue}, {"Expenses", 0, kBlue}, {"Allotment", 0, kBlack},
        {"Totals", 0, kGreen},    {"800.00", 0, kGreen},    {"-30.00", 0, kRed},    {"-30.00", 1, kRed},
        {"Food", 0, kBlack},      {"330.00", 0, kBlack},    {"0.00", 0, kBlack},    {"Item1", 0, kBlack},
        {"-1.00", 0, kBlack},
    };
    for (const Ink& ink : inks) {
        int seen = 0;
        const PdfWord* word = nullptr;
        for (const PdfWord& w : pages.Words(0))
            if (w.text == ink.word && seen++ == ink.occurrence) word = &w;
        ASSERT_NE(word, nullptr) << ink.word;
        const Color c = pages.InkOf(0, *word);
        EXPECT_EQ(c, ink.expected) << ink.word << " " << ink.occurrence << ": " << c.red << "," << c.green
                                   << "," << c.blue;
    }

    // Bands behind the even rows of either list, before the texts.
    EXPECT_EQ(BandBeside(pages, 0, *pages.Find(0, "Totals")), kBand);
    EXPECT_EQ(BandBeside(pages, 0, *pages.Find(0, "Food")), kWhite);
    EXPECT_EQ(BandBeside(pages, 0, *pages.Find(0, "Rent")), kBand);
    EXPECT_EQ(BandBeside(pages, 0, *pages.Find(0, "Item1")), kBand);
    EXPECT_EQ(BandBeside(pages, 0, *pages.Find(0, "Item2")), kWhite);

    // The last category row stands on line 2: the rule three lines below it, the
    // expense title three more, the headings and first row one more.
    const double h = LineHeight(pages);
    const double totals = pages.Find(0, "Totals")->yMin;
    EXPECT_NEAR(pages.Find(0, "Item1")->yMin - totals, 7 * h + 2 * h, 0.5);
    const int ruleY = static_cast<int>(std::lround(kMargin + 80 + 5 * h));
    EXPECT_EQ(pages.PixelAt(0, static_cast<int>(kMargin + 300), ruleY), kBlack);
    EXPECT_EQ(pages.PixelAt(0, static_cast<int>(kMargin + 300), ruleY + 3), kWhite);
}

TEST_F(PrintAll, PagesHoldTheLinesZeroToLAndLaterPagesStartWithTheNextRow) {
    ShowItems(120);
    PdfPages pages = Print("FilePrint");
    const double h = LineHeight(pages);
    const int L = static_cast<int>(kPrintableHeight / (h + 4) + 5);
    // Categories on lines 0 to 2, the expense rows from line 9 on; then L + 1 a page.
    const int firstPage = L - 9 + 1, perPage = L + 1;
    const int expectedPages = 1 + (120 - firstPage + perPage - 1) / perPage;
    ASSERT_EQ(pages.Count(), expectedPages);
    std::vector<std::string> items;
    std::vector<int> expected;
    for (int i = 1; i <= 120; ++i) {
        items.push_back(Item(i));
        expected.push_back(i <= firstPage ? 0 : 1 + (i - firstPage - 1) / perPage);
    }
    EXPECT_EQ(PagesOf(pages, items), expected);
    // A later page begins at the first row's line, with no title or headings.
    const double totals = pages.Find(0, "Totals")->yMin;
    EXPECT_NEAR(pages.Find(1, Item(firstPage + 1))->yMin, totals, 0.01);
    EXPECT_EQ(pages.Find(1, "Expenses"), nullptr);
    EXPECT_EQ(pages.Find(1, "Spent"), nullptr);
}

TEST_F(PrintAll, NoBlankPageFollowsTheLastCategoryOrItem) {
    const double h = LineHeight(Print("FilePirntCategories"));
    EXPECT_EQ(main->printRequest, "accounts");
    const int L = static_cast<int>(kPrintableHeight / (h + 4) + 5);
    // L - 1 rows leave fewer than three lines; 2 (L + 1) rows fill two pages exactly.
    for (int rows : {L - 1, 2 * (L + 1)}) {
        while (main->categoryBox->ListCount() < rows)
            main->categoryBox->AddRow(std::vector<std::string>{" ", "More"});
        PdfPages pages = Print("FilePirntCategories");
        EXPECT_EQ(pages.Count(), rows > L + 1 ? 2 : 1) << rows << " rows";
        EXPECT_FALSE(pages.Words(pages.Count() - 1).empty());
    }
    // An item list that ends on the page's last line.
    ShowItems(L + 1);
    PdfPages items = Print("FilePrintTransactions");
    EXPECT_EQ(main->printRequest, "transactions");
    EXPECT_EQ(items.Count(), 2);
    EXPECT_NE(items.Find(1, Item(L + 1)), nullptr);
    EXPECT_EQ(items.Find(0, "Categories"), nullptr);
    // Alone, the expense title stands at the top: its headings on the next line.
    EXPECT_NEAR(items.Find(0, "Spent")->yMin - items.Find(0, "Expenses")->yMin, h, 0.5);
}

TEST_F(PrintAll, NothingIsDrawnBelowThePrintableHeightOfAShortPage) {
    // 264 points printable: far fewer lines than the line counter allows.
    Globals::ps = "PageSetup;version=1;paper=612x300;orientation=portrait;margins=18,18,18,18";
    for (int i = 0; i < 12; ++i)
        main->categoryBox->AddRow(std::vector<std::string>{" ", "Cat" + std::to_string(i)});
    ShowItems(40);
    PdfPages pages = Print("FilePrint");
    ASSERT_GT(pages.Count(), 3);
    const double end = 300 - kMargin;
    std::vector<std::string> rows{"Totals", "Food", "Rent"};
    for (int i = 0; i < 12; ++i)
        rows.push_back("Cat" + std::to_string(i));
    for (int i = 1; i <= 40; ++i)
        rows.push_back(Item(i));
    std::vector<int> pagesOf = PagesOf(pages, rows);
    EXPECT_TRUE(std::is_sorted(pagesOf.begin(), pagesOf.end())) << "every row printed, in order";
    EXPECT_GE(pagesOf.front(), 0);
    for (int page = 0; page < pages.Count(); ++page) {
        EXPECT_FALSE(pages.Words(page).empty()) << "page " << page;
        for (const PdfWord& word : pages.Words(page))
            EXPECT_LE(word.yMax, end) << word.text << " on page " << page;
        for (int y = static_cast<int>(end) + 1; y < 300; ++y)
            for (int x = 0; x < 612; x += 4)
                ASSERT_EQ(pages.PixelAt(page, x, y), kWhite) << x << "," << y;
    }
    EXPECT_EQ(PagesOf(pages, {"Categories", "Expenses"}).size(), 2u);
}

TEST_F(PrintAll, ACancelledPrintDialogPrintsNothing) {
    ShowItems(3);
    EXPECT_TRUE(ChooseMenuItem(*main->MenuBar, "FilePrint"));
    EXPECT_EQ(Script().printDialogs.size(), 1u);
    EXPECT_TRUE(Script().messages.empty());
    EXPECT_TRUE(std::filesystem::is_empty(TestEnv::Root() + "/tmp"));
}

// Each printout is named after what it holds, as the budget summary is, so that printing
// the categories and then the expenses to PDF suggests two files, not one the second
// would overwrite.
TEST_F(PrintAll, EachPrintIsNamedAfterWhatItHolds) {
    struct Case {
        const char* command;
        int categoryRow;
        std::string documentName;
    } cases[] = {
        {"FilePrint", 1, "Trip"},
        {"FilePirntCategories", 1, "Trip - Categories"},
        {"FilePrintTransactions", 1, "Trip - Food Expenses"},
        {"FilePrintTransactions", 2, "Trip - Rent Expenses"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.documentName);
        // A click on the selected row would edit its name.
        if (main->categoryBox->ListIndex() != c.categoryRow) Click(main->categoryBox, c.categoryRow);
        ShowItems(1);
        Script().printDocumentNames.clear();
        Print(c.command);
        EXPECT_EQ(Script().printDocumentNames, std::vector<std::string>{c.documentName});
        EXPECT_EQ(std::filesystem::path(SuggestedPDFPath(c.documentName)).filename(),
                  c.documentName + ".pdf");
    }
    // With the totals row selected no category's items are on show (the File menu then
    // offers no expense print, the spare pop-up menu still does).
    Click(main->categoryBox, 0);
    Script().printDocumentNames.clear();
    main->ContextualMenu1_Action("Print/Save Expenses");
    EXPECT_EQ(Script().printDocumentNames, std::vector<std::string>{"Trip - Expenses"});
}

// A print chosen while a description is still being typed ends that edit first, as its list
// takes or refuses it: the pages show what the list holds, never a text that was refused.
TEST_F(PrintAll, APrintEndsTheEditFirstAndShowsWhatTheListHolds) {
    ShowItems(2);
    main->expenseBox->SimulateClick(0, 1);
    main->expenseBox->SimulateClick(0, 0);
    ASSERT_TRUE(main->expenseBox->Editing());
    main->expenseBox->UserEditText("Typed@@@Text");
    PdfPages pages = Print("FilePrintTransactions");
    EXPECT_FALSE(main->expenseBox->Editing());
    EXPECT_TRUE(pages.Find(0, "Item1"));
    EXPECT_FALSE(pages.Find(0, "Typed@@@Text"));
    ASSERT_EQ(Script().messages.size(), 1u);
    EXPECT_NE(Script().messages[0].message.find("\"@@@\""), std::string::npos);
}
