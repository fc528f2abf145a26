#pragma once
// The program's settings: build-time values, overridable at configure time and by tests.

#include <string>

namespace Settings {
std::string& SupportURL();
std::string& VersionURL();
std::string& DownloadURL();
// The program's own version, as the about box shows it and the version check compares it.
std::string& Version();
// The year and the publisher's name, for the splash window and the about box.
std::string& PublisherLine();
} // namespace Settings
