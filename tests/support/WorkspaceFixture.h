#pragma once
// The main window started over budget files that a test wrote first, driven as the user
// drives it, with the files it writes read back.

#include "TestEnvironment.h"

#include "platform/Listbox.h"
#include "workspace/MainWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class WorkspaceFixture : public ::testing::Test {
  protected:
    Ref<class MainWindow> main;

    // The data folder and the bundle's pictures; the window is made by Start.
    void SetUp() override;
    // Makes the main window as the program does and lets its header timer fire.
    void Start();
    // The next start of the program, after this run ended without a word (killed, or the
    // power cut): nothing more of the run is written, and the start holds and tidies the
    // data folder as the program's does. `meanwhile` sets the scene the start finds (a disk
    // that fails). What the user is told from then on goes to `responder`.
    void StartAgain(const std::function<void()>& meanwhile = {});
    std::shared_ptr<class ScriptedResponder> responder;
    // The one budget "Trip" with this category file, started and opened.
    void OpenTrip(const std::string& categoryFile);

    static std::string Support();
    static std::string Books();
    static std::string BookFile(const std::string& name) { return Books() + "/" + name; }
    static std::string Read(const std::string& path) { return TestEnv::ReadFile(path); }
    // A line of a list file: every cell followed by "@@@".
    static std::string Line(const std::vector<std::string>& cells);
    // A category file: the Totals row and one row per name with its allotment.
    static std::string Categories(const std::vector<std::pair<std::string, std::string>>& allotted);
    // The names of the files in the data folder.
    static std::set<std::string> DataFiles();

    // Clicks a row of a list as a person does (-1: beside the rows).
    void Click(const Ref<Listbox>& list, int row) { list->SimulateClick(row, 1); }
    // Presses an image button of the main window.
    void Press(Canvas& button);
    // Cell `column` of every row.
    static std::vector<std::string> Column(const Ref<Listbox>& list, int column = 0);

    // Names given as a person gives them: a new budget through its dialog, a budget renamed
    // in its row (double-click, type, Return), a new category through File > New with an
    // allotment of 1, and a category renamed in its dialog.
    void NewBudget(const std::string& name);
    void RenameBudgetInPlace(int row, const std::string& typed);
    void AddCategory(const std::string& name);
    void RenameCategoryInDialog(int row, const std::string& newName);
    static Ref<class CategoryWindow> CategoryDialog();
    // Closes whichever naming dialog a refusal left open.
    static void CloseDialogs();
};
