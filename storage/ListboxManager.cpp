#include "storage/ListboxManager.h"

#include "platform/Application.h"
#include "platform/Interaction.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "shell/Pictures.h"
#include "storage/StoredText.h"
#include "workspace/MainWindow.h"

#include <set>

namespace ListboxManager {
Ref<FolderItem> ProgramDataFolder;

namespace {
std::set<std::string> reportedFailures;

const bool registered = [] {
    OnReleaseModuleState([] {
        ProgramDataFolder = nullptr;
        reportedFailures.clear();
    });
    return true;
}();

std::string FolderPath(const Ref<FolderItem>& folder) {
    return folder ? folder->NativePath() : std::string("(no data folder)");
}

// One notice for each failure of a file: a save that fails fails again at every keystroke,
// until the file is written well once more.
void ReportSaveFailure(const Ref<FolderItem>& folder, const std::string& name) {
    if (!reportedFailures.insert(FolderPath(folder) + "/" + name).second) return;
    MsgBox("Pennyloft could not save \"" + Trim(name) + "\" in " + FolderPath(folder) +
           ". Your latest changes to it are not on disk.");
}

void ForgetSaveFailure(const Ref<FolderItem>& folder, const std::string& name) {
    if (!reportedFailures.empty()) reportedFailures.erase(FolderPath(folder) + "/" + name);
}

Ref<class MainWindow> ExistingMainWindow() {
    return ExistingImplicitInstance(typeid(class MainWindow)).As<class MainWindow>();
}
} // namespace

bool WriteTextFile(const Ref<FolderItem>& folder, const std::string& name, const std::vector<std::string>& lines) {
    std::string contents;
    for (const auto& line : lines) {
        contents += line;
        contents += '\n';
    }
    return WriteFileContents(folder, name, contents);
}

bool WriteFileContents(const Ref<FolderItem>& folder, const std::string& name, const std::string& contents) {
    auto file = folder ? folder->Child(name) : nullptr;
    auto stream = file ? file->CreateTextFile() : nullptr;
    if (!stream) {
        ReportSaveFailure(folder, name);
        return false;
    }
    stream->Write(contents);
    if (!stream->Close()) {
        ReportSaveFailure(folder, name);
        return false;
    }
    ForgetSaveFailure(folder, name);
    return true;
}

Ref<FolderItem> SupportFolder() { return ProgramDataFolder ? ProgramDataFolder->Parent() : nullptr; }

void saveListBox(const Ref<Listbox>& list, const std::string& fileName) {
    std::string contents;
    const int columns = list->ColumnCount();
    for (int row = 0; row < list->ListCount(); ++row) {
        for (int column = 0; column < columns; ++column) AppendStorableCell(contents, list->Cell(row, column), "@@@");
        contents += '\n';
    }
    WriteFileContents(ProgramDataFolder, fileName, contents);
}

void loadListBox(const Ref<Listbox>& list, const std::string& fileName) {
    list->DeleteAllRows();
    auto main = ExistingMainWindow();
    const bool categories = main && list == main->categoryBox;
    const bool expenses = main && list == main->expenseBox;
    if (!ProgramDataFolder || (!categories && !expenses)) return;

    auto file = ProgramDataFolder->Child(fileName);
    if (!file || !file->Exists()) file = ProgramDataFolder->Child(Mid(fileName, 3));
    if (!file || !file->Exists()) return;
    auto stream = file->OpenAsTextFile();
    if (!stream) return;

    const bool chips = categories && fileName.find("CategoryData") != std::string::npos;
    const size_t columns = static_cast<size_t>(list->ColumnCount());
    std::vector<std::string> cells;
    while (!stream->EndOfFile()) {
        std::string line = stream->ReadLine();
        if (line.empty()) continue;
        std::vector<std::string> fields = Split(line, "@@@");
        cells.assign(columns, std::string());
        for (size_t c = 0; c < columns && c < fields.size(); ++c) cells[c] = std::move(fields[c]);
        // The stored first cell of a category row is only the blank beside its chip.
        if (categories) cells[0] = " ";
        list->AddRow(cells);
        if (chips) {
            int row = list->LastIndex();
            if (list->ListCount() < 2) list->SetRowPicture(row, chart20());
            else if (auto chip = getRowPic(row)) list->SetRowPicture(row, chip);
        }
    }
    stream->Close();
}

Ref<Picture> getRowPic(int row) {
    if (row == 1) return ColourChip(5);
    if (row == 5) return ColourChip(1);
    return ColourChip(row);
}
} // namespace ListboxManager
