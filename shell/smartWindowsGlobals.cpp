/*
 * Loads and saves the window-geometry list. getWindowSpecs appends one entry per non-empty line of
 * the preferences file, and saveWindowSpecs rewrites the whole file from the list. A release hook
 * empties the list when module state is released, so a later load does not append onto old
 * entries.
 */
#include "shell/smartWindowsGlobals.h"

#include "platform/Application.h"
#include "platform/FolderItem.h"
#include "platform/Text.h"

namespace smartWindowsGlobals {
std::vector<Ref<windowSpecsClass>> windowSpecs;

namespace {
// Runs once during static initialization; the bool exists only to make the lambda execute.
const bool registered = [] {
    OnReleaseModuleState([] { windowSpecs.clear(); });
    return true;
}();

// The file name carries no product name, so it stays the same whatever the program is
// called.
Ref<FolderItem> StoreFile() {
    auto prefs = SpecialFolder::Preferences();
    return prefs ? prefs->Child("AppName_WindowData") : nullptr;
}

Ref<windowSpecsClass> SpecFromLine(const std::string& line) {
    auto spec = New<windowSpecsClass>();
    // Fields are counted from 1 and split on ";": "Main;10;20;300;200" gives name "Main", left 10,
    // top 20, width 300 and height 200. A name containing ";" is cut at it.
    spec->theName = NthField(line, ";", 1);
    spec->theLeft = ToInt32(Val(NthField(line, ";", 2)));
    spec->theTop = ToInt32(Val(NthField(line, ";", 3)));
    spec->theWidth = ToInt32(Val(NthField(line, ";", 4)));
    spec->theHeight = ToInt32(Val(NthField(line, ";", 5)));
    return spec;
}

std::string LineFromSpec(const windowSpecsClass& spec) {
    return spec.theName + ";" + Str(spec.theLeft) + ";" + Str(spec.theTop) + ";" + Str(spec.theWidth) + ";" +
           Str(spec.theHeight);
}
} // namespace

void getWindowSpecs() {
    auto file = StoreFile();
    if (!file || !file->Exists()) return;
    auto in = file->OpenAsTextFile();
    if (!in) return;
    // The do-while reads a line before first testing for end of file. Empty lines are skipped
    // rather than becoming unnamed entries.
    do {
        std::string line = in->ReadLine();
        if (line.empty()) continue;
        windowSpecs.push_back(SpecFromLine(line));
    } while (!in->EndOfFile());
    in->Close();
}

void saveWindowSpecs() {
    auto file = StoreFile();
    if (!file) return;
    auto out = file->CreateTextFile();
    if (!out) return;
    for (auto& spec : windowSpecs) {
        std::string line = LineFromSpec(*spec);
        // A line without a name could never be matched to a window again.
        if (NthField(line, ";", 1).empty()) continue;
        out->WriteLine(line);
    }
    out->Close();
}
} // namespace smartWindowsGlobals
