// The program's menu bar and toolbars: their items as designed, and the File commands
// that only the main window enables, through the menus and their shortcuts.

#include "TestEnvironment.h"

#include "platform/Application.h"
#include "platform/Window.h"
#include "shell/MenuBar1.h"
#include "shell/Toolbar1.h"
#include "shell/Toolbar2.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Which item class an ItemCase expects; Plain means the item is neither a QuitMenuItem nor an
// AppleMenuItem.
enum Kind { Plain, Quitting, AppleMenu };

// One expected menu item, compared field by field; kind defaults to Plain, so most rows give only
// four values.
struct ItemCase {
    const char* name;
    const char* text;
    const char* shortcut;
    bool autoEnable;
    Kind kind = Plain;
};

// Asserts the count first so that indexing items by each menu position stays in range;
// SCOPED_TRACE puts the expected name on any failure. Both As<> checks run for every item, so a
// Quitting row must be a QuitMenuItem and not an AppleMenuItem, and a Plain row must be neither.
void ExpectMenu(const Ref<MenuItem>& menu, const std::vector<ItemCase>& items) {
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->Count(), static_cast<int>(items.size())) << menu->Name;
    for (int i = 0; i < menu->Count(); ++i) {
        const ItemCase& c = items[static_cast<size_t>(i)];
        auto item = menu->Item(i);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(item->Name, c.name);
        EXPECT_EQ(item->Text, c.text);
        EXPECT_EQ(item->KeyboardShortcut, c.shortcut);
        EXPECT_EQ(item->AutoEnable, c.autoEnable);
        EXPECT_EQ(item.As<QuitMenuItem>() != nullptr, c.kind == Quitting);
        EXPECT_EQ(item.As<AppleMenuItem>() != nullptr, c.kind == AppleMenu);
    }
}

TEST(MenuBar1Test, MenusAndItemsStandInTheirOrder) {
    auto bar = MenuBar1();
    // Each call returns the same bar, which the later tests rely on when they choose items from a
    // fresh MenuBar1() call.
    EXPECT_EQ(bar, MenuBar1());
    ASSERT_EQ(bar->Count(), 3);
    const char* menus[][2] = {{"FileMenu", "&File"}, {"EditMenu", "&Edit"}, {"HelpMenu", "Help"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bar->Item(i)->Name, menus[i][0]);
        EXPECT_EQ(bar->Item(i)->Text, menus[i][1]);
        EXPECT_TRUE(bar->Item(i)->AutoEnable);
        EXPECT_EQ(bar->Item(i)->KeyboardShortcut, "");
    }
    // Only Quit, the separator and the About item enable themselves; the six budget commands have
    // AutoEnable false and stay disabled unless a window's Event_EnableMenuItems turns them on.
    ExpectMenu(bar->Child("FileMenu"), {
                                           {"FileQuit", "&Quit", "Cmd+Q", true, Quitting},
                                           {"FileNewAccount", "New Account...", "Cmd+1", false},
                                           {"FileNewTransaction", "New Transaction...", "Cmd+2", false},
                                           {"UntitledSeparator1", "-", "", true},
                                           {"FilePageSetup", "Page Setup...", "Cmd+Shift+P", false},
                                           {"FilePirntCategories", "Print Categories...", "", false},
                                           {"FilePrintTransactions", "Print Expenses...", "", false},
                                           {"FilePrint", "Print All...", "Cmd+P", false},
                                           {"FileAboutPennyloft", "About Pennyloft", "", true, AppleMenu},
                                       });
    ExpectMenu(bar->Child("EditMenu"), {
                                           {"EditCut", "Cu&t", "Cmd+X", true},
                                           {"EditCopy", "&Copy", "Cmd+C", true},
                                           {"EditPaste", "&Paste", "Cmd+V", true},
                                           {"UntitledMenu0", "-", "", true},
                                           {"EditSelectAll", "Select &All", "Cmd+A", true},
                                       });
    ExpectMenu(bar->Child("HelpMenu"), {
                                           {"HelpUsersGuide", "User's Guide", "", true},
                                           {"HelpSupport", "Support", "", true},
                                       });
}

// The six File items with AutoEnable false, in menu order; Reachable keeps this order, so a fully
// enabled run compares equal to this whole vector.
const std::vector<std::string> budgetCommands{"FileNewAccount",      "FileNewTransaction",    "FilePageSetup",
                                              "FilePirntCategories", "FilePrintTransactions", "FilePrint"};

// Stands in for the main window: it handles the six commands on budgets and enables
// them as the main window does, from whether a budget is selected and the number of
// expense rows.
class BudgetWindow : public Window {
public:
    bool budgetSelected = false;
    int expenseRows = 0;
    // Calls per command name; operator[] lookups in Reachable add zero entries for commands never
    // handled.
    std::map<std::string, int> handled;

protected:
    // The window uses the shared bar, so FindItem here reaches the same items that the tests
    // choose through MenuBar1().
    void Layout() override {
        MenuBar = MenuBar1();
        SetDesignSize(400, 300);
    }
    void AddMenuHandlers() override {
        for (auto& name : budgetCommands)
            AddMenuHandler(name, [this, name] {
                ++handled[name];
                return true;
            });
    }
    // Without a budget nothing is enabled. With one, four commands are enabled, and the two print
    // commands join only when expenseRows > 0: budgetSelected true with expenseRows 0 gives New
    // Account, New Transaction, Print Categories and Page Setup.
    void Event_EnableMenuItems() override {
        if (!budgetSelected) return;
        MenuBar->FindItem("FileNewAccount")->Enabled = true;
        MenuBar->FindItem("FileNewTransaction")->Enabled = true;
        if (expenseRows > 0) {
            MenuBar->FindItem("FilePrintTransactions")->Enabled = true;
            MenuBar->FindItem("FilePrint")->Enabled = true;
        }
        MenuBar->FindItem("FilePirntCategories")->Enabled = true;
        MenuBar->FindItem("FilePageSetup")->Enabled = true;
    }
};

// Has no handlers and enables nothing, so in front it leaves every budget command disabled.
class OtherWindow : public Window {
protected:
    void Layout() override { SetDesignSize(200, 100); }
};

// Handles at application level the three self-enabling commands that belong to no window, counting
// each call by name.
class CountingApp : public Application {
public:
    std::map<std::string, int> handled;
    CountingApp() {
        for (const char* name : {"FileAboutPennyloft", "HelpUsersGuide", "HelpSupport"})
            AddMenuHandler(name, [this, name] {
                ++handled[name];
                return true;
            });
    }
};

class BudgetCommandsTest : public ::testing::Test {
protected:
    std::shared_ptr<CountingApp> app = std::make_shared<CountingApp>();
    Ref<BudgetWindow> window;
    // The application gets the bar and is registered before the window is built, so the window is
    // constructed under a running application object.
    void SetUp() override {
        app->MenuBar = MenuBar1();
        RegisterApplicationObject(app);
        window = New<BudgetWindow>();
        window->Construct();
    }
    // Which of the six a person can reach: each is chosen from its menu, and those with
    // a shortcut are pressed as well; both ways must agree.
    std::vector<std::string> Reachable() {
        std::vector<std::string> reached;
        auto bar = MenuBar1();
        for (auto& name : budgetCommands) {
            const int before = window->handled[name];
            const bool chosen = ChooseMenuItem(*bar, name);
            // A command with a shortcut is triggered twice when enabled: FilePrint (Cmd+P) goes
            // from n to n+2, while FilePirntCategories, which has no shortcut, goes to n+1. A
            // disabled command must stay at n either way.
            int ways = 1;
            const std::string shortcut = bar->FindItem(name)->KeyboardShortcut;
            if (!shortcut.empty()) {
                ++ways;
                EXPECT_EQ(PressShortcut(*bar, shortcut), chosen) << name;
            }
            EXPECT_EQ(window->handled[name], before + (chosen ? ways : 0)) << name;
            if (chosen) reached.push_back(name);
        }
        return reached;
    }
};

TEST_F(BudgetCommandsTest, OnlyWhatTheMainWindowEnablesCanBeChosen) {
    EXPECT_EQ(Reachable(), std::vector<std::string>{});
    // Confirms that the first pass only created zero entries and ran no handler.
    for (auto& [name, count] : window->handled) EXPECT_EQ(count, 0) << name;

    window->budgetSelected = true;
    EXPECT_EQ(Reachable(), (std::vector<std::string>{"FileNewAccount", "FileNewTransaction", "FilePageSetup",
                                                     "FilePirntCategories"}));
    window->expenseRows = 1;
    // With one expense row all six commands are reachable, matching budgetCommands in order.
    EXPECT_EQ(Reachable(), budgetCommands);
    // "Print All..." needs no shift key, "Page Setup..." does.
    window->handled.clear();
    // Cmd+P must select FilePrint alone, not FilePageSetup, whose shortcut is Cmd+Shift+P.
    PressShortcut(*MenuBar1(), "Cmd+P");
    EXPECT_EQ(window->handled["FilePrint"], 1);
    EXPECT_EQ(window->handled["FilePageSetup"], 0);
}

TEST_F(BudgetCommandsTest, AnotherWindowInFrontLeavesOnlyTheApplicationsCommands) {
    window->budgetSelected = true;
    window->expenseRows = 3;
    // The window would enable all six commands, but constructing the other window brings it to the
    // front, which is then asserted.
    auto other = New<OtherWindow>();
    other->Construct();
    ASSERT_EQ(FrontWindow(), other);
    EXPECT_EQ(Reachable(), std::vector<std::string>{});
    for (const char* name : {"FileAboutPennyloft", "HelpUsersGuide", "HelpSupport"}) {
        // The application's commands still reach CountingApp through the application-level
        // handlers whichever window is in front.
        EXPECT_TRUE(ChooseMenuItem(*MenuBar1(), name)) << name;
        EXPECT_EQ(app->handled[name], 1) << name;
    }
}

// One expected toolbar button; style is compared as a plain number.
struct ButtonCase {
    const char* name;
    int style;
    const char* caption;
    const char* helpTag;
    bool icon;
};

// Every button is expected to be enabled, and only the presence of an icon is checked, not its
// contents.
void ExpectToolbar(const Toolbar& toolbar, const std::vector<ButtonCase>& items) {
    ASSERT_EQ(toolbar.Count(), static_cast<int>(items.size()));
    for (int i = 0; i < toolbar.Count(); ++i) {
        const ButtonCase& c = items[static_cast<size_t>(i)];
        auto item = toolbar.Item(i);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(item->Name, c.name);
        EXPECT_EQ(item->Style, c.style);
        EXPECT_EQ(item->Caption, c.caption);
        EXPECT_EQ(item->HelpTag, c.helpTag);
        EXPECT_TRUE(item->Enabled);
        EXPECT_EQ(static_cast<bool>(item->Icon), c.icon);
    }
}

TEST(ToolbarsTest, ItemsStandAsDesignedWithTheirIcons) {
    // Resources are installed before the toolbars are constructed, so their icons can load.
    TestEnv::InstallBuiltResources();
    Toolbar1 t1;
    ExpectToolbar(t1, {
                          {"Budget", 0, "Summary", "Show Budget Summary", true},
                          {"ToolItem9", 6, "Untitled", "", false},
                          {"Add", 0, "Add", "Add category", true},
                          {"Delete", 0, "Delete", "Delete selected category", true},
                          {"Edit", 0, "Edit", "Edit selected category", true},
                          {"Allot", 0, "Allot", "Allot amounts to categories", true},
                      });
    // The named member and the item at position 2 must be the same button.
    EXPECT_EQ(t1.Add, t1.Item(2));
    EXPECT_EQ(t1.Budget->Icon->Width(), 32);
    Toolbar2 t2;
    ExpectToolbar(t2, {
                          {"ToolItem2", 6, "Untitled", "", false},
                          {"printSummary", 0, "Print", "", true},
                      });
    EXPECT_EQ(t2.printSummary, t2.Item(1));
}

TEST(ToolbarsTest, MissingIconFilesLeaveTheButtonsWithTheirCaptions) {
    Toolbar2 t2;  // the resources folder is empty
    EXPECT_FALSE(t2.printSummary->Icon);
    EXPECT_EQ(t2.printSummary->Caption, "Print");
    Ref<ToolButton> pressed;
    t2.Action = [&](Ref<ToolButton> item) { pressed = item; };
    // Even with no icon, pressing the button returns true and passes that same button to Action.
    EXPECT_TRUE(t2.Press(t2.printSummary));
    EXPECT_EQ(pressed, t2.printSummary);
}

} // namespace
