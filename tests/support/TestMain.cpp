/*
 * Sets up the test program and gives every test a fresh environment. main asks Qt for the
 * offscreen platform unless the caller already chose one. It then records the settings as built
 * before any test can change them, and appends a listener. Before each test the listener makes a
 * new mkdtemp root holding data, app/Pennyloft/bin, Resources and tmp folders, points
 * XDG_DATA_HOME and TMPDIR at them, restores the recorded settings and installs a new scripted
 * responder. After each test it resets the layer, drops the responder and deletes the root, so
 * every TestEnv path means something only while a test runs.
 */
#include "LoopbackServer.h"
#include "ScriptedResponder.h"
#include "TestEnvironment.h"

#include "platform/Testing.h"
#include "platform/Window.h"
#include "shell/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// Under LeakSanitizer: memory fontconfig keeps for the life of the process is no leak.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {
// Script() dereferences this, so it may be called only between OnTestStart and OnTestEnd, which
// resets it.
std::shared_ptr<ScriptedResponder> responder;
// Every TestEnv path is built from this root, so each test's paths change with its root.
std::string root;

// The settings as built: every test starts from them, whatever the one before it set.
struct BuiltSettings {
    std::string supportURL, downloadURL, version, publisherLine;
};
BuiltSettings& Built() {
    // The static is filled on the first call. main calls Built() before any test runs, so the
    // values kept are the built ones and not values a test assigned.
    static BuiltSettings built{Settings::SupportURL(), Settings::DownloadURL(), Settings::Version(),
                               Settings::PublisherLine()};
    return built;
}

class FreshEnvironment : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        // mkdtemp rewrites the XXXXXX in place, which is why the pattern is a writable array
        // rather than a string literal.
        char pattern[] = "/tmp/pennyloft-test-XXXXXX";
        root = mkdtemp(pattern);
        fs::create_directories(TestEnv::DataHome());
        fs::create_directories(TestEnv::AppRoot() + "/Pennyloft/bin");
        fs::create_directories(TestEnv::ResourcesDir());
        setenv("XDG_DATA_HOME", TestEnv::DataHome().c_str(), 1);
        fs::create_directories(TestEnv::TempDir());
        setenv("TMPDIR", TestEnv::TempDir().c_str(), 1);
        // Settings are process-wide, so a value one test assigned would otherwise leak into the
        // next test.
        Settings::SupportURL() = Built().supportURL;
        Settings::DownloadURL() = Built().downloadURL;
        Settings::Version() = Built().version;
        Settings::PublisherLine() = Built().publisherLine;
        // The splash window's version check never leaves the machine in tests: unless a
        // test serves the file itself, the request is refused on the loopback.
        Settings::VersionURL() = LoopbackServer::RefusedURL("/VersionInfo/Pennyloft.txt");
        // With the executable under AppRoot, the program looks for its Resources folder beside bin
        // inside the test's own root.
        SetExecutablePath(TestEnv::AppRoot() + "/Pennyloft/bin/pennyloft");
        responder = std::make_shared<ScriptedResponder>();
        InstallResponder(responder);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        LayerTesting::Reset();
        responder.reset();
        std::error_code ec;
        // Owner permissions are added back first so that folders a test made unreadable can still
        // be deleted. The error_code overloads keep a failed cleanup from throwing out of the
        // listener.
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }
};
} // namespace

// A modal call returns only after the test's script has run, and the window is closed here if the
// script left it open.
void ScriptedResponder::RunModal(Window& window) {
    if (modal) modal(window);
    if (!window.IsClosed()) window.Close();
}

ScriptedResponder& Script() { return *responder; }

namespace TestEnv {
std::string Root() { return root; }
std::string DataHome() { return root + "/data"; }
std::string TempDir() { return root + "/tmp"; }
std::string AppRoot() { return root + "/app"; }
std::string ResourcesDir() { return root + "/app/Pennyloft/Resources"; }

void InstallBuiltResources() {
    for (auto& entry : fs::directory_iterator(PENNYLOFT_BUILT_RESOURCES))
        fs::copy_file(entry.path(), fs::path(ResourcesDir()) / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
}

std::string BuiltResource(const std::string& name) { return std::string(PENNYLOFT_BUILT_RESOURCES) + "/" + name; }


void WriteFile(const std::string& path, const std::string& contents) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Exists(const std::string& path) { return fs::exists(path); }
} // namespace TestEnv

int main(int argc, char** argv) {
    // Passing 0 as the last argument keeps any QT_QPA_PLATFORM the caller set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    Built();
    LayerTesting::Init(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshEnvironment);
    return RUN_ALL_TESTS();
}
