#pragma once
#include <string>

namespace Globals {
// The page setup chosen with "Page Setup...", as a PrinterSetup settings string. Kept in
// memory only: every run starts with the default page setup.
extern std::string ps;
} // namespace Globals
