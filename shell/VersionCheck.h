#pragma once
// The new-version check: once per run, while the splash window is up, the program asks
// its publisher's server for the newest version and offers a newer one for download.

#include <string>

namespace VersionCheck {
// Starts the check and returns at once; start-up never waits for it.
void doVersionCheck(const std::string& address);
} // namespace VersionCheck
