/*
 * Implements the workspace fixture's helpers. SetUp prepares the Books data folder and the bundle
 * resources before any window exists, and Start then makes the main window. The other helpers
 * write budget files, drive the window the way a user would, and read back what it wrote. Budget
 * files are named by joining names: the budget "  Trip" (two leading spaces) gives "
 * TripCategoryData", and its category Food gives "  TripFoodExpenseData".
 */
#include "WorkspaceFixture.h"

#include "ScriptedResponder.h"

#include "dialogs/CategoryWindow.h"
#include "dialogs/newBudgetWindow.h"
#include "platform/MenuBar.h"
#include "platform/Text.h"
#include "platform/WidgetTesting.h"
#include "shell/App.h"

#include "platform/Testing.h"
#include "platform/Timer.h"
#include "storage/ListboxManager.h"

#include <filesystem>

namespace fs = std::filesystem;

void WorkspaceFixture::SetUp() {
    fs::create_directories(Books());
    // The data folder is set before Start makes the main window, so the window reads and writes
    // under the test's Books folder.
    ListboxManager::ProgramDataFolder = New<FolderItem>(Books());
    TestEnv::InstallBuiltResources();
}

void WorkspaceFixture::Start() {
    main = MainWindow();
    main->Show();
    // Advances virtual time by 100 ms, so the timers the window started can run without real
    // waiting.
    LayerClock::AdvanceTime(100);
}

void WorkspaceFixture::StartAgain(const std::function<void()>& meanwhile) {
    // The previous run's state is reset before `meanwhile` runs, so the scene it sets is the one
    // the new start finds. A new responder keeps the old run's messages apart. If OpenDataFolder
    // fails, ASSERT_TRUE returns before Start.
    LayerTesting::Reset();
    if (meanwhile) meanwhile();
    responder = std::make_shared<ScriptedResponder>();
    InstallResponder(responder);
    ASSERT_TRUE(App::OpenDataFolder());
    Start();
}

std::string WorkspaceFixture::Support() {
    return TestEnv::DataHome() + "/pennyloft/Application Support/Pennyloft";
}

std::string WorkspaceFixture::Books() {
    return Support() + "/Books";
}

// For example, Line({"a", "b"}) gives "a@@@b@@@\n", with a trailing separator after the last cell
// too.
std::string WorkspaceFixture::Line(const std::vector<std::string>& cells) {
    std::string line;
    for (const auto& cell : cells)
        line += cell + "@@@";
    return line + "\n";
}

void WorkspaceFixture::OpenTrip(const std::string& categoryFile) {
    // The book list names only "  Trip", and its category file is written under the name the
    // program builds from it.
    TestEnv::WriteFile(Support() + "/BookList", "  Trip\n");
    TestEnv::WriteFile(BookFile("  TripCategoryData"), categoryFile);
    Start();
    Click(main->budgetList, 1);
}

std::string WorkspaceFixture::Categories(const std::vector<std::pair<std::string, std::string>>& allotted) {
    // Each row has seven cells: a blank, the name, the allotment and four empty cells that
    // recalculation fills. The Totals row comes first, with an allotment of 0.00.
    std::string text = Line({" ", "Totals", "0.00", "", "", "", ""});
    for (const auto& [name, amount] : allotted)
        text += Line({" ", name, amount, "", "", "", ""});
    return text;
}

std::set<std::string> WorkspaceFixture::DataFiles() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(Books()))
        names.insert(entry.path().filename().string());
    return names;
}

void WorkspaceFixture::Press(Canvas& button) {
    // An image button takes the look of its state when it paints: only then does it act.
    button.Refresh();
    LayerTesting::ProcessEvents();
    // A mouse-down then a mouse-up at the same point inside the button gives a complete press.
    button.SimulateMouseDown(5, 5);
    button.SimulateMouseUp(5, 5);
}

std::vector<std::string> WorkspaceFixture::Column(const Ref<Listbox>& list, int column) {
    std::vector<std::string> cells;
    for (int row = 0; row < list->ListCount(); ++row)
        cells.push_back(list->Cell(row, column));
    return cells;
}

void WorkspaceFixture::NewBudget(const std::string& name) {
    Press(*main->addgroupbutton);
    // The dialog the press opened is looked up by its type. ASSERT_TRUE returns from the helper if
    // the press opened none.
    auto dialog = ExistingImplicitInstance(typeid(class newBudgetWindow)).As<class newBudgetWindow>();
    ASSERT_TRUE(dialog);
    LayerTesting::TypeText(*dialog->EditField1, name);
    dialog->PushButton1->Push();
}

void WorkspaceFixture::RenameBudgetInPlace(int row, const std::string& typed) {
    main->budgetList->SimulateDoubleClick(row, 0);
    ASSERT_TRUE(main->budgetList->Editing());
    main->budgetList->UserEditText(typed);
    // Chr(13) is Return, which ends the in-place edit with the typed name.
    main->budgetList->UserKey(Chr(13));
}

void WorkspaceFixture::AddCategory(const std::string& name) {
    // The menu item is chosen by its name. The dialog that opens then gets the name in EditField1
    // and the allotment "1" in EditField3.
    ASSERT_TRUE(ChooseMenuItem(*main->MenuBar, "FileNewAccount"));
    auto dialog = CategoryDialog();
    ASSERT_TRUE(dialog);
    LayerTesting::TypeText(*dialog->EditField1, name);
    LayerTesting::TypeText(*dialog->EditField3, "1");
    dialog->PushButton1->Push();
}

void WorkspaceFixture::RenameCategoryInDialog(int row, const std::string& newName) {
    // The row is selected first, and a double-click on its column 1 then opens the category dialog
    // for it.
    Click(main->categoryBox, row);
    main->categoryBox->SimulateDoubleClick(row, 1);
    auto dialog = CategoryDialog();
    ASSERT_TRUE(dialog);
    dialog->EditField1->SetText(newName);
    dialog->PushButton1->Push();
}

Ref<class CategoryWindow> WorkspaceFixture::CategoryDialog() {
    return ExistingImplicitInstance(typeid(class CategoryWindow)).As<class CategoryWindow>();
}

void WorkspaceFixture::CloseDialogs() {
    // Each dialog is closed only if an instance of it exists, so this may be called when neither
    // is open.
    if (auto dialog = CategoryDialog()) dialog->Close();
    if (auto dialog = ExistingImplicitInstance(typeid(class newBudgetWindow))) dialog->Close();
}
