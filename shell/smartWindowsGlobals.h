#pragma once
// The window-geometry store: where each remembered window stood and how large it was,
// keyed by its title, kept in the preferences file "AppName_WindowData" (one line per
// entry: name;left;top;width;height).

#include "platform/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

// One remembered window: the title it belongs to and the bounds of its content area, in
// screen pixels, as the window reports and accepts them.
class windowSpecsClass {
  public:
    std::string theName;
    int32_t theLeft = 0;
    int32_t theTop = 0;
    int32_t theWidth = 0;
    int32_t theHeight = 0;
};

namespace smartWindowsGlobals {
// The remembered entries in file order; entries are only ever appended. Several may
// carry the same name: the first one wins, the others are carried along unchanged.
extern std::vector<Ref<windowSpecsClass>> windowSpecs;

// Appends one entry for each non-empty line of the store file. A missing or unreadable
// file leaves the list as it is; nothing is reported.
void getWindowSpecs();
// Rewrites the store file from the list, skipping entries without a name. A file that
// cannot be written is left as it was; nothing is reported.
void saveWindowSpecs();
} // namespace smartWindowsGlobals
