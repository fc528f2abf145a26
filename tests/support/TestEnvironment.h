#pragma once
// Every test runs in a fresh temporary XDG_DATA_HOME with a fresh application folder
// (<root>/app/Pennyloft/bin/pennyloft, Resources beside bin), the scripted responder and
// virtual time.

#include "platform/FolderItem.h"

#include <string>

namespace TestEnv {
// The test's temporary root folder.
std::string Root();
// <root>/data: XDG_DATA_HOME of the test.
std::string DataHome();
// <root>/tmp: TMPDIR of the test, the system's temporary folder for the program.
std::string TempDir();
// <root>/app: the folder that holds the application folder.
std::string AppRoot();
// <root>/app/Pennyloft/Resources (exists, empty at start).
std::string ResourcesDir();
// Copies the built bundle resources (pictures, "Landscape") into ResourcesDir().
void InstallBuiltResources();
// A file of the built bundle resources.
std::string BuiltResource(const std::string& name);

void WriteFile(const std::string& path, const std::string& contents);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
} // namespace TestEnv
