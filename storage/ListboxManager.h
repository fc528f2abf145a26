#pragma once
// The budget files.

#include "platform/FolderItem.h"
#include "platform/Ref.h"

namespace ListboxManager {
// The data folder "Books"; nil until start-up has set it.
extern Ref<FolderItem> ProgramDataFolder;
} // namespace ListboxManager
