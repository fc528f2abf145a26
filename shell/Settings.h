#pragma once
// The program's settings: build-time values, overridable at configure time and by tests.

#include <string>

namespace Settings {
std::string& SupportURL();
std::string& VersionURL();
std::string& DownloadURL();
} // namespace Settings
