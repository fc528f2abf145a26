// Long prints show their progress and can be cancelled. Time is the layer's virtual
// clock, moved on by a fixed step after every printed page; the progress window is the
// scripted responder's, which records the pages done and cancels where a test says.
#include "PdfPages.h"
#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "platform/FileSystem.h"
#include "platform/MenuBar.h"
#include "platform/Testing.h"
#include "platform/Timer.h"
#include "reports/ListboxPrinter.h"
#include "shell/Globals.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// Each page takes this long on the virtual clock; the progress shows from the third.
constexpr int kPageMs = 200;

// The budget Trip open with its one category's items on show.
class PrintProgress : public WorkspaceFixture {
  protected:
    void SetUp() override {
        WorkspaceFixture::SetUp();
        Globals::ps.clear();
        OpenTrip(Line({" ", "Totals", "10.00", "10.00 (est)", "0.00", "10.00", ""}) +
                 Line({" ", "Food", "10.00", "10.00", "0.00", "10.00", ""}));
        Click(main->categoryBox, 1);
        main->expenseBox->DeleteAllRows();
        for (int i = 1; i <= 400; ++i)
            main->expenseBox->AddRow("Item" + std::to_string(i), "1.00", "0.00", "1.00", "");
        list = New<Listbox>();
        list->SetColumnCount(2);
        list->SetColumnWidths("100,100");
        list->SetHasHeading(true);
        list->SetInitialValue("Name\tAmount");
        for (int i = 1; i <= 400; ++i)
            list->AddRow("Row" + std::to_string(i), "1.00");
        LayerTesting::OnPrintedPage([this](int pages) {
            pagesSeen = pages;
            LayerClock::AdvanceTime(kPageMs);
        });
    }
    void TearDown() override {
        LayerTesting::OnPrintedPage(nullptr);
        Globals::ps.clear();
    }

    // The printouts under test: the expense items from the File menu, and a list.
    struct Printout {
        const char* name;
        std::function<void(PrintProgress&)> print;
        const char* lastWord;
        const char* documentName;
    };
    static std::vector<Printout> Printouts() {
        return {
            {"FilePrintTransactions",
             [](PrintProgress& t) { EXPECT_TRUE(ChooseMenuItem(*t.main->MenuBar, "FilePrintTransactions")); },
             "Item400", "Trip - Food Expenses"},
            {"ListboxPrinter", [](PrintProgress& t) { ListboxPrinter().print(t.list, false); }, "Row400",
             ""}};
    }

    Ref<Listbox> list;
    int pagesSeen = 0;
};

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `onMessage` as each message is shown, before it is recorded.
class WatchingResponder : public ScriptedResponder {
  public:
    std::function<void()> onMessage;
    int Message(const MessageRequest& request) override {
        if (onMessage) onMessage();
        return ScriptedResponder::Message(request);
    }
};
} // namespace

TEST_F(PrintProgress, ALongPrintShowsThePagesDoneFromHalfASecondOnAndPrintsThemAll) {
    for (const Printout& printout : Printouts()) {
        SCOPED_TRACE(printout.name);
        Script().printProgress.clear();
        Script().printProgressNames.clear();
        Script().printProgressClosed = 0;
        const std::string pdf = TestEnv::Root() + "/" + printout.name + ".pdf";
        Script().pdfAnswers = {pdf};
        printout.print(*this);
        PdfPages pages(pdf);
        ASSERT_GT(pages.Count(), 4);
        EXPECT_TRUE(pages.Find(pages.Count() - 1, printout.lastWord));
        // Pages 1 and 2 end within 400 ms; from the third on every page is reported.
        std::vector<int> expected;
        for (int page = 3; page < pages.Count(); ++page)
            expected.push_back(page);
        EXPECT_EQ(Script().printProgress, expected);
        EXPECT_EQ(Script().printProgressNames.front(), printout.documentName);
        EXPECT_EQ(Script().printProgressClosed, 1);
    }
    // Pages that come quicker are reported every tenth of a second, not each one.
    LayerTesting::OnPrintedPage([](int) { LayerClock::AdvanceTime(60); });
    Script().printProgress.clear();
    Script().pdfAnswers = {TestEnv::Root() + "/quicker.pdf"};
    ListboxPrinter().print(list, false);
    ASSERT_GT(Script().printProgress.size(), 1u);
    EXPECT_EQ(Script().printProgress.front(), 9) << "the first page done after 500 ms";
    for (size_t i = 1; i < Script().printProgress.size(); ++i)
        EXPECT_EQ(Script().printProgress[i] - Script().printProgress[i - 1], 2);

    // A print that is done within half a second shows no progress.
    LayerTesting::OnPrintedPage(nullptr);
    Script().printProgress.clear();
    Script().printProgressClosed = 0;
    Script().pdfAnswers = {TestEnv::Root() + "/quick.pdf"};
    ListboxPrinter().print(list, false);
    EXPECT_TRUE(Script().printProgress.empty());
    EXPECT_EQ(Script().printProgressClosed, 0);
    EXPECT_TRUE(PdfPages(TestEnv::Root() + "/quick.pdf").Shows("Row400"));
}

TEST_F(PrintProgress, ACancelStopsThePrintAndWritesNoFileKeepingTheOldOne) {
    for (const Printout& printout : Printouts()) {
        SCOPED_TRACE(printout.name);
        const std::string folder = TestEnv::Root() + "/" + printout.name;
        std::filesystem::create_directories(folder);
        const std::string kept = folder + "/kept.pdf";
        TestEnv::WriteFile(kept, "the printout of last week");
        const std::string fresh = folder + "/fresh.pdf";
        for (const std::string& pdf : {kept, fresh}) {
            Script().printProgress.clear();
            Script().printProgressClosed = 0;
            Script().cancelPrintAtPages = 4;
            Script().pdfAnswers = {pdf};
            pagesSeen = 0;
            printout.print(*this);
            EXPECT_EQ(Script().printProgress, (std::vector<int>{3, 4})) << pdf;
            EXPECT_EQ(pagesSeen, 4) << "no page is made after the cancel";
            EXPECT_EQ(Script().printProgressClosed, 1);
        }
        EXPECT_EQ(TestEnv::ReadFile(kept), "the printout of last week");
        EXPECT_FALSE(TestEnv::Exists(fresh));
        EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"kept.pdf"}) << "no temporary file is left";
        EXPECT_TRUE(Script().messages.empty()) << "a cancel is no failure";
    }
    Script().cancelPrintAtPages = 0;
}

TEST_F(PrintProgress, AFinishedPrintReplacesAnOlderFileAndLeavesNoTemporary) {
    const std::string folder = TestEnv::Root() + "/out";
    std::filesystem::create_directories(folder);
    const std::string pdf = folder + "/list.pdf";
    TestEnv::WriteFile(pdf, "old");
    Script().pdfAnswers = {pdf};
    ListboxPrinter().print(list, false);
    EXPECT_TRUE(PdfPages(pdf).Shows("Row400"));
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"list.pdf"});
    // A folder that cannot be written to is told, and nothing is taken for printed.
    Script().pdfAnswers = {TestEnv::Root() + "/missing/list.pdf"};
    ListboxPrinter().print(list, false);
    ASSERT_EQ(Script().messages.size(), 1u);
    EXPECT_NE(Script().messages[0].message.find("missing/list.pdf"), std::string::npos);
}

TEST_F(PrintProgress, TheOutcomeIsToldOnceThePrintIsDone) {
    auto watching = std::make_shared<WatchingResponder>();
    InstallResponder(watching);
    const std::string folder = TestEnv::Root() + "/out";
    std::filesystem::create_directories(folder);
    const std::string pdf = folder + "/list.pdf";
    // A folder takes the chosen name while the pages are made, so the file cannot be put there.
    LayerTesting::OnPrintedPage([&](int pages) {
        pagesSeen = pages;
        LayerClock::AdvanceTime(kPageMs);
        if (pages == 4) std::filesystem::create_directory(pdf);
    });
    std::vector<std::string> filesWhenTold;
    int progressClosedWhenTold = -1, pagesWhenTold = -1;
    watching->onMessage = [&] {
        filesWhenTold = FilesIn(folder);
        progressClosedWhenTold = watching->printProgressClosed;
        pagesWhenTold = pagesSeen;
    };
    watching->pdfAnswers = {pdf};
    ListboxPrinter().print(list, false);
    EXPECT_EQ(watching->MessageTexts(),
              std::vector<std::string>{"The pages could not be printed to the file \"" + pdf + "\"."});
    EXPECT_EQ(progressClosedWhenTold, 1) << "the progress is closed before the outcome is told";
    EXPECT_GT(pagesWhenTold, 4) << "every page was made before";
    EXPECT_EQ(filesWhenTold, std::vector<std::string>{"list.pdf"})
        << "nothing is left beside the chosen name";
}

// The disk fails to write the pages back: the sync says so once (as Linux tells each open
// file once), and the print is told as failed, not taken for done by a second sync that
// no longer sees the error.
TEST_F(PrintProgress, PagesThatCannotBeSyncedAreToldAsNotPrinted) {
    const std::string folder = TestEnv::Root() + "/out";
    std::filesystem::create_directories(folder);
    const std::string kept = folder + "/kept.pdf";
    TestEnv::WriteFile(kept, "the printout of last week");
    for (const std::string& pdf : {folder + "/fresh.pdf", kept}) {
        SCOPED_TRACE(pdf);
        Script().messages.clear();
        bool told = false;
        LayerTesting::FailSyncsWith([&](const std::string& finalPath) {
            if (finalPath != pdf || told) return 0;
            told = true;
            return EIO;
        });
        Script().pdfAnswers = {pdf};
        ListboxPrinter().print(list, false);
        EXPECT_TRUE(told);
        EXPECT_EQ(Script().MessageTexts(),
                  std::vector<std::string>{"The pages could not be printed to the file \"" + pdf + "\"."});
        EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"kept.pdf"});
        EXPECT_EQ(TestEnv::ReadFile(kept), "the printout of last week");
    }
}

TEST_F(PrintProgress, AnErrorMidPrintWritesNothingAndLeavesTheTellingToTheError) {
    const std::string folder = TestEnv::Root() + "/out";
    std::filesystem::create_directories(folder);
    const std::string kept = folder + "/kept.pdf";
    TestEnv::WriteFile(kept, "the printout of last week");
    struct Case {
        const char* name;
        std::string pdf;
        bool blocked; // a folder takes the chosen name before the error, so no file could be put there
    };
    for (const Case& c :
         {Case{"over an older file", kept, false}, Case{"a new file", folder + "/fresh.pdf", false},
          Case{"a name that cannot be written", folder + "/blocked.pdf", true}}) {
        SCOPED_TRACE(c.name);
        Script().messages.clear();
        Script().printProgressClosed = 0;
        Script().pdfAnswers = {c.pdf};
        LayerTesting::OnPrintedPage([&](int pages) {
            LayerClock::AdvanceTime(kPageMs);
            if (pages < 4) return;
            if (c.blocked) std::filesystem::create_directory(c.pdf);
            throw std::runtime_error("broken off");
        });
        EXPECT_THROW(ListboxPrinter().print(list, false), std::runtime_error);
        EXPECT_TRUE(Script().messages.empty()) << "an abandoned print tells nothing of its own";
        EXPECT_EQ(Script().printProgressClosed, 1);
        if (c.blocked) std::filesystem::remove(c.pdf);
        EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"kept.pdf"});
        EXPECT_TRUE(TestEnv::ReadFile(kept) == "the printout of last week") << "the older file stays";
    }
}

TEST_F(PrintProgress, APrintKilledMidwayLeavesNothingBesideTheChosenFile) {
    const std::string folder = TestEnv::Root() + "/out";
    std::filesystem::create_directories(folder);
    const std::string kept = folder + "/kept.pdf";
    TestEnv::WriteFile(kept, "the printout of last week");
    // Each print runs in a copy of this process, killed while it makes the pages.
    for (const std::string& pdf : {kept, folder + "/fresh.pdf"}) {
        EXPECT_EXIT(
            {
                LayerTesting::OnPrintedPage([](int pages) {
                    if (pages == 3) std::raise(SIGKILL);
                });
                Script().pdfAnswers = {pdf};
                ListboxPrinter().print(list, false);
            },
            ::testing::KilledBySignal(SIGKILL), "")
            << pdf;
    }
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"kept.pdf"});
    EXPECT_TRUE(TestEnv::ReadFile(kept) == "the printout of last week") << "the older file stays";
}

TEST_F(PrintProgress, APrintKilledAtItsRenameLeavesATemporaryOfTheWritersThatTheNextPrintSweeps) {
    const std::string folder = TestEnv::Root() + "/out";
    std::filesystem::create_directories(folder);
    const std::string kept = folder + "/kept.pdf";
    TestEnv::WriteFile(kept, "the printout of last week");
    // Killed between giving the finished pages a name and renaming them over the old file.
    EXPECT_EXIT(
        {
            LayerTesting::BeforeEachRename([&](const std::string& finalPath) {
                if (finalPath == kept) std::raise(SIGKILL);
            });
            Script().pdfAnswers = {kept};
            ListboxPrinter().print(list, false);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    std::vector<std::string> left = FilesIn(folder);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(FileSystem::IsTemporaryFor(left[0], "kept.pdf")) << left[0];
    EXPECT_EQ(TestEnv::ReadFile(kept), "the printout of last week");

    Script().pdfAnswers = {kept};
    ListboxPrinter().print(list, false);
    EXPECT_TRUE(PdfPages(kept).Shows("Row400"));
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"kept.pdf"});
}

TEST_F(PrintProgress, ThePrintOfAFileSweepsTheTemporariesOfThatFileThatNoRunningPrintHolds) {
    const std::string folder = TestEnv::Root() + "/out";
    std::filesystem::create_directories(folder);
    const std::string pdf = folder + "/list.pdf";
    // What a print killed where the folder has no unnamed files leaves, one that a print
    // running in another copy holds, and a temporary of another file.
    const std::string abandoned = ".list.pdf.tmp-Ab4ndn", running = ".list.pdf.tmp-Run1ng",
                      other = ".other.pdf.tmp-0ther1";
    for (const std::string& name : {abandoned, running, other})
        TestEnv::WriteFile(folder + "/" + name, "pages");
    const int held = ::open((folder + "/" + running).c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    Script().pdfAnswers = {pdf};
    ListboxPrinter().print(list, false);
    ::close(held);
    EXPECT_TRUE(PdfPages(pdf).Shows("Row400"));
    std::vector<std::string> expected{running, other, "list.pdf"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(folder), expected);
}
