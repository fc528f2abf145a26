#include "WorkspaceFixture.h"

#include "platform/Testing.h"
#include "platform/Timer.h"
#include "storage/ListboxManager.h"

#include <filesystem>

namespace fs = std::filesystem;

void WorkspaceFixture::SetUp() {
    fs::create_directories(Books());
    ListboxManager::ProgramDataFolder = New<FolderItem>(Books());
    TestEnv::InstallBuiltResources();
}

void WorkspaceFixture::Start() {
    main = MainWindow();
    main->Show();
    LayerClock::AdvanceTime(100);
}

std::string WorkspaceFixture::Support() {
    return TestEnv::DataHome() + "/pennyloft/Application Support/Pennyloft";
}

std::string WorkspaceFixture::Books() {
    return Support() + "/Books";
}

std::string WorkspaceFixture::Line(const std::vector<std::string>& cells) {
    std::string line;
    for (const auto& cell : cells)
        line += cell + "@@@";
    return line + "\n";
}

void WorkspaceFixture::OpenTrip(const std::string& categoryFile) {
    TestEnv::WriteFile(Support() + "/BookList", "  Trip\n");
    TestEnv::WriteFile(BookFile("  TripCategoryData"), categoryFile);
    Start();
    Click(main->budgetList, 1);
}

std::string WorkspaceFixture::Categories(const std::vector<std::pair<std::string, std::string>>& allotted) {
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
    button.SimulateMouseDown(5, 5);
    button.SimulateMouseUp(5, 5);
}

std::vector<std::string> WorkspaceFixture::Column(const Ref<Listbox>& list, int column) {
    std::vector<std::string> cells;
    for (int row = 0; row < list->ListCount(); ++row)
        cells.push_back(list->Cell(row, column));
    return cells;
}
