#include "shell/smartWindow.h"

#include "platform/Screen.h"
#include "platform/Text.h"
#include "shell/smartWindowsGlobals.h"

#include <algorithm>

namespace {
// The first entry for the title, or nil; later entries of the same name are carried
// along untouched.
Ref<windowSpecsClass> EntryFor(const std::string& title) {
    for (auto& spec : smartWindowsGlobals::windowSpecs)
        if (SameText(spec->theName, title)) return spec;
    return nullptr;
}

int LimitedTo(int value, int least, int most) {
    return std::max(least, std::min(most, value));
}
} // namespace

void smartWindow::HandleOpen() {
    if (!Title().empty()) getMySpecs();
    Event_Open();
}

void smartWindow::HandleClose() {
    if (!Title().empty()) saveMySpecs();
    Event_Close();
}

void smartWindow::getMySpecs() {
    if (auto spec = EntryFor(Title())) {
        // A hand-edited or damaged line may hold no size at all, and a screen may have
        // gone since the bounds were stored: keep the size inside the window's limits,
        // and keep the designed placement rather than open where nobody can reach it.
        int width = LimitedTo(spec->theWidth, MinWidth, MaxWidth);
        int height = LimitedTo(spec->theHeight, MinHeight, MaxHeight);
        if (!RectangleOnAnyScreen(spec->theLeft, spec->theTop, width, height)) return;
        SetLeft(spec->theLeft);
        SetTop(spec->theTop);
        SetWidth(width);
        SetHeight(height);
        return;
    }
    auto spec = New<windowSpecsClass>();
    spec->theName = Title();
    spec->theLeft = Left();
    spec->theTop = Top();
    spec->theWidth = Width();
    spec->theHeight = Height();
    smartWindowsGlobals::windowSpecs.push_back(spec);
}

void smartWindow::saveMySpecs() {
    auto spec = EntryFor(Title());
    if (!spec) return;
    spec->theLeft = Left();
    spec->theTop = Top();
    spec->theWidth = Width();
    spec->theHeight = Height();
    smartWindowsGlobals::saveWindowSpecs();
}
