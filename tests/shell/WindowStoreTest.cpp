#include "shell/smartWindow.h"
#include "shell/smartWindowsGlobals.h"

#include "ScriptedResponder.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Bounds {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Bounds&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Bounds& b) {
    return out << b.left << "," << b.top << " " << b.width << "x" << b.height;
}

Bounds BoundsOf(const Window& w) {
    return {w.Left(), w.Top(), w.Width(), w.Height()};
}

std::string StorePath() {
    return TestEnv::DataHome() + "/pennyloft/Preferences/AppName_WindowData";
}

// What the test window's own handlers saw: the bounds when its Open ran, and the store
// file when its Close ran.
struct Seen {
    std::string title = "Pennyloft";
    std::optional<Bounds> atOpen;
    std::optional<std::string> fileAtClose;
    bool closed = false;
};
Seen seen;

class StoreTestWindow : public smartWindow {
  public:
    void Event_Open() override { seen.atOpen = BoundsOf(*this); }
    void Event_Close() override {
        seen.closed = true;
        seen.fileAtClose =
            TestEnv::Exists(StorePath()) ? TestEnv::ReadFile(StorePath()) : std::string("<none>");
    }

  protected:
    void Layout() override {
        SetTitle(seen.title);
        SetDesignSize(500, 400);
        MinWidth = 300;
        MinHeight = 200;
        MaxWidth = 700;
        MaxHeight = 600;
        Placement = PlaceMainScreen;
    }
};

// The bounds where a window closes in these tests: well inside the screen, unlike any
// stored or designed ones.
constexpr Bounds kClosedAt{100, 110, 520, 420};

class WindowStoreTest : public testing::Test {
  protected:
    void SetUp() override { seen = Seen(); }

    // One run of the program as far as the store goes: load it, open the window, move it,
    // close it. Returns the bounds that the window's own Open handler saw.
    Bounds OpenAndClose(const std::string& title = "Pennyloft", Bounds closeAt = kClosedAt) {
        smartWindowsGlobals::windowSpecs.clear();
        smartWindowsGlobals::getWindowSpecs();
        seen = Seen();
        seen.title = title;
        auto w = ImplicitInstance<StoreTestWindow>();
        EXPECT_TRUE(seen.atOpen.has_value());
        w->SetBounds(closeAt.left, closeAt.top, closeAt.width, closeAt.height);
        w->Close();
        EXPECT_TRUE(seen.closed);
        return seen.atOpen.value_or(Bounds{});
    }

    // The bounds that the design and placement give the window, found with an untitled
    // window, which the store leaves alone.
    Bounds Designed() {
        seen.title = "";
        auto w = ImplicitInstance<StoreTestWindow>();
        Bounds b = BoundsOf(*w);
        w->Close();
        return b;
    }
};

TEST_F(WindowStoreTest, FirstRunStoresTheWindowOnlyWhenItCloses) {
    Bounds d = Designed();
    EXPECT_EQ(d.width, 500);
    EXPECT_EQ(d.height, 400);
    smartWindowsGlobals::getWindowSpecs();
    seen = Seen();
    auto w = ImplicitInstance<StoreTestWindow>();
    EXPECT_EQ(seen.atOpen, d);
    ASSERT_EQ(smartWindowsGlobals::windowSpecs.size(), 1u);
    EXPECT_FALSE(TestEnv::Exists(StorePath()));

    w->Close();
    const std::string line =
        "Pennyloft;" + std::to_string(d.left) + ";" + std::to_string(d.top) + ";500;400\n";
    // Written before the window's own Close handler runs.
    EXPECT_EQ(seen.fileAtClose, line);
    EXPECT_EQ(TestEnv::ReadFile(StorePath()), line);
    EXPECT_TRUE(Script().messages.empty());
}

TEST_F(WindowStoreTest, WindowReopensWhereItWasLeft) {
    OpenAndClose("Pennyloft", {60, 70, 640, 480});
    EXPECT_EQ(TestEnv::ReadFile(StorePath()), "Pennyloft;60;70;640;480\n");
    EXPECT_EQ(OpenAndClose(), (Bounds{60, 70, 640, 480}));
    EXPECT_EQ(TestEnv::ReadFile(StorePath()), "Pennyloft;100;110;520;420\n");
}

struct StoreCase {
    const char* name;
    const char* before;
    std::optional<Bounds> opensAt; // none: the designed bounds
    const char* after;
};

void PrintTo(const StoreCase& c, std::ostream* out) {
    *out << c.name;
}

class StoreFileCases : public WindowStoreTest, public testing::WithParamInterface<StoreCase> {};

TEST_P(StoreFileCases, AppliesTheEntryAndRewritesTheFile) {
    const StoreCase& c = GetParam();
    Bounds designed = Designed();
    TestEnv::WriteFile(StorePath(), c.before);
    EXPECT_EQ(OpenAndClose(), c.opensAt.value_or(designed));
    EXPECT_EQ(TestEnv::ReadFile(StorePath()), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    WindowStore, StoreFileCases,
    testing::Values(StoreCase{"BlankLinesAreDropped", "\nOther;1;2;3;4\n\n\nPennyloft;60;70;600;500\n\n",
                              Bounds{60, 70, 600, 500}, "Other;1;2;3;4\nPennyloft;100;110;520;420\n"},
                    StoreCase{"FirstOfTwoEntriesIsUsedAndUpdated",
                              "Pennyloft;60;70;600;500\nPennyloft;10;20;650;550\n", Bounds{60, 70, 600, 500},
                              "Pennyloft;100;110;520;420\nPennyloft;10;20;650;550\n"},
                    StoreCase{"OtherCaseMatchesAndKeepsItsName", "pennyLOFT;60;70;600;500\n",
                              Bounds{60, 70, 600, 500}, "pennyLOFT;100;110;520;420\n"},
                    StoreCase{"FieldsAfterTheFifthAreDropped", "Pennyloft;60;70;600;500;9;more text\n",
                              Bounds{60, 70, 600, 500}, "Pennyloft;100;110;520;420\n"},
                    StoreCase{"UnnamedEntryIsReadButNotWritten", ";60;70;600;500\nPennyloft;61;71;601;501\n",
                              Bounds{61, 71, 601, 501}, "Pennyloft;100;110;520;420\n"},
                    StoreCase{"NewEntryFollowsTheOldLines", "Other;1;2;3;4\n", std::nullopt,
                              "Other;1;2;3;4\nPennyloft;100;110;520;420\n"},
                    StoreCase{"CrLfFileIsRead", "Other;1;2;3;4\r\nPennyloft;60;70;600;500\r\n",
                              Bounds{60, 70, 600, 500}, "Other;1;2;3;4\nPennyloft;100;110;520;420\n"},
                    // Missing numbers are 0; the size is then kept inside the window's limits.
                    StoreCase{"NameAloneGivesTheMinimumSizeAtTheOrigin", "Pennyloft\n",
                              Bounds{0, 0, 300, 200}, "Pennyloft;100;110;520;420\n"},
                    StoreCase{"MissingSizeGivesTheMinimumSize", "Pennyloft;60;70\n", Bounds{60, 70, 300, 200},
                              "Pennyloft;100;110;520;420\n"},
                    StoreCase{"SizeAboveTheMaximumIsLimited", "Pennyloft;60;70;5000;4000\n",
                              Bounds{60, 70, 700, 600}, "Pennyloft;100;110;520;420\n"},
                    StoreCase{"NonNumbersReadAsZero", "Pennyloft;x;70;abc;500\n", Bounds{0, 70, 300, 500},
                              "Pennyloft;100;110;520;420\n"},
                    // A screen that has gone: the window opens where its design puts it.
                    StoreCase{"PositionOnNoScreenKeepsTheDesignedBounds", "Pennyloft;5000;70;600;500\n",
                              std::nullopt, "Pennyloft;100;110;520;420\n"},
                    StoreCase{"PositionLeftOfEveryScreenKeepsTheDesignedBounds",
                              "Pennyloft;-1240;70;600;500\n", std::nullopt, "Pennyloft;100;110;520;420\n"},
                    // Enough of the window's top-left corner is still on the screen to grab it.
                    StoreCase{"PartlyOffTheScreenIsKept", "Pennyloft;-20;-10;600;500\n",
                              Bounds{-20, -10, 600, 500}, "Pennyloft;100;110;520;420\n"},
                    // Most of the window on the screen, its top-left corner off it.
                    StoreCase{"CornerOffTheScreenIsKept", "Pennyloft;-50;200;971;676\n",
                              Bounds{-50, 200, 700, 600}, "Pennyloft;100;110;520;420\n"},
                    // Too little of the top on the 800 by 800 test screen to grab it.
                    StoreCase{"SlimSideOfTheTopOnTheScreenKeepsTheDesignedBounds",
                              "Pennyloft;740;70;600;500\n", std::nullopt, "Pennyloft;100;110;520;420\n"},
                    StoreCase{"TopAtTheFootOfTheScreenKeepsTheDesignedBounds", "Pennyloft;60;790;600;500\n",
                              std::nullopt, "Pennyloft;100;110;520;420\n"},
                    // Numbers that no screen holds.
                    StoreCase{"HugeNumbersKeepTheDesignedBounds",
                              "Pennyloft;99999999999;99999999999;99999999999;99999999999\n", std::nullopt,
                              "Pennyloft;100;110;520;420\n"},
                    StoreCase{"HugeNegativeNumbersKeepTheDesignedBounds",
                              "Pennyloft;-99999999999;-99999999999;-99999999999;-99999999999\n", std::nullopt,
                              "Pennyloft;100;110;520;420\n"}),
    [](const testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

TEST_F(WindowStoreTest, NegativePositionsSurviveTheFile) {
    auto spec = New<windowSpecsClass>();
    spec->theName = "Pennyloft";
    spec->theLeft = -1240;
    spec->theTop = -30;
    spec->theWidth = 640;
    spec->theHeight = 480;
    smartWindowsGlobals::windowSpecs = {spec};
    smartWindowsGlobals::saveWindowSpecs();
    EXPECT_EQ(TestEnv::ReadFile(StorePath()), "Pennyloft;-1240;-30;640;480\n");

    smartWindowsGlobals::windowSpecs.clear();
    smartWindowsGlobals::getWindowSpecs();
    ASSERT_EQ(smartWindowsGlobals::windowSpecs.size(), 1u);
    auto& read = *smartWindowsGlobals::windowSpecs[0];
    EXPECT_EQ(read.theName, "Pennyloft");
    EXPECT_EQ(read.theLeft, -1240);
    EXPECT_EQ(read.theTop, -30);
    EXPECT_EQ(read.theWidth, 640);
    EXPECT_EQ(read.theHeight, 480);
}

TEST_F(WindowStoreTest, UntitledWindowNeitherReadsNorWritesTheStore) {
    // An unnamed entry would match an empty title if the title were not checked first.
    const std::string before = ";60;70;600;500\nPennyloft;61;71;601;501\n";
    Bounds designed = Designed();
    TestEnv::WriteFile(StorePath(), before);
    smartWindowsGlobals::getWindowSpecs();
    seen = Seen();
    seen.title = "";
    auto w = ImplicitInstance<StoreTestWindow>();
    EXPECT_EQ(seen.atOpen, designed);
    w->SetBounds(kClosedAt.left, kClosedAt.top, kClosedAt.width, kClosedAt.height);
    w->Close();
    EXPECT_TRUE(seen.closed);
    EXPECT_EQ(smartWindowsGlobals::windowSpecs.size(), 2u);
    EXPECT_EQ(TestEnv::ReadFile(StorePath()), before);
}

TEST_F(WindowStoreTest, StoreThatCannotBeReadOrWrittenIsPassedOverQuietly) {
    // A folder where the file belongs can be neither opened as text nor replaced.
    Bounds designed = Designed();
    std::filesystem::create_directories(StorePath());
    EXPECT_EQ(OpenAndClose(), designed);
    EXPECT_TRUE(std::filesystem::is_directory(StorePath()));
    EXPECT_TRUE(Script().messages.empty());
}

} // namespace
