#include "storage/ListboxManager.h"

#include "platform/Application.h"

namespace ListboxManager {
Ref<FolderItem> ProgramDataFolder;

namespace {
const bool registered = [] {
    OnReleaseModuleState([] { ProgramDataFolder = nullptr; });
    return true;
}();
} // namespace
} // namespace ListboxManager
