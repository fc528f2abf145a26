#pragma once
// The new-version check: once per run, while the splash window is up, the program asks
// its publisher's server for the newest version and offers a newer one for download.

#include "platform/FolderItem.h"
#include "platform/Ref.h"

#include <string>

namespace VersionCheck {
// Line 1 of the last version file read: the application's name, shown in the offer.
extern std::string theAppName;
// Line 2 of the last version file read: the newest published version.
extern std::string theVersionString;

// Starts the check and returns at once; start-up never waits for it. The request
// always goes to the version-file address setting, whatever `address` says.
void doVersionCheck(const std::string& address);

// A version text as digits to compare: the dots taken out, and one- and two-character
// results scaled to three ("1.1" gives "110", "2" gives "200"); anything else as it is.
std::string normalisedVersion(const std::string& version);
// Reads the application's name and the version from the first two lines of a
// downloaded version file and deletes it, also when it cannot be read (false then).
bool readVersionFile(const Ref<FolderItem>& file);
// Whether `published` names a newer version than the program's own.
bool isNewer(const std::string& published);
} // namespace VersionCheck
