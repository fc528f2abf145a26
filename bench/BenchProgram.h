#pragma once
// The program as the benchmarks run it: Qt offscreen, a fresh data folder, and an allocator
// that keeps what it was given, set up once for all of them.

#include "platform/FolderItem.h"
#include "platform/Testing.h"
#include "storage/ListboxManager.h"

#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <string>

// The data folder ("Books") the benchmarks' files lie in.
inline std::string dataFolder;

inline void SetUpProgram() {
    static bool done = false;
    if (done) return;
    done = true;
    // Freed memory stays with the allocator instead of going back to the system after each
    // iteration: otherwise whichever benchmark ran before decides whether every iteration
    // pays for page faults, the floor's and the program's alike, and the ratios swing.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char pattern[] = "/tmp/pennyloft-bench-XXXXXX";
    std::string root = mkdtemp(pattern);
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    dataFolder = root + "/Books";
    std::filesystem::create_directories(dataFolder);
    static int argc = 1;
    static char name[] = "pennyloft_bench";
    static char* argv[] = {name, nullptr};
    LayerTesting::Init(argc, argv);
    ListboxManager::ProgramDataFolder = New<FolderItem>(dataFolder);
}
