// The version check against servers that misbehave: it ends, within its bounds, and
// leaves the program and the temporary folder as they were.

#include "LoopbackServer.h"
#include "ScriptedResponder.h"
#include "TestEnvironment.h"

#include "platform/Application.h"
#include "platform/Testing.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "shell/Settings.h"
#include "shell/SplashWindow.h"
#include "shell/VersionCheck.h"
#include "shell/newVersionWindow.h"
#include "workspace/MainWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {
const std::string Notice = "Could not connect to server for version check.";

std::vector<std::string> TemporaryFiles() {
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(TestEnv::TempDir()))
        names.push_back(entry.path().filename().string());
    return names;
}

class VersionDownloadLimitsTest : public testing::Test {
  protected:
    void SetUp() override {
        Settings::VersionURL() = server.URL("/VersionInfo/Pennyloft.txt");
        Script().modal = [this](Window& w) {
            offers.push_back(dynamic_cast<class newVersionWindow&>(w).StaticText1->Text());
            w.Close();
        };
    }
    LoopbackServer server;
    std::vector<std::string> offers;
};

TEST_F(VersionDownloadLimitsTest, AServerThatNeverStopsSendingIsReadOnlyUpToTheTwoLines) {
    struct Case {
        std::string chunk;
        size_t offered;
    };
    for (const Case& c :
         std::vector<Case>{{"Pennyloft\n2.0\n" + std::string(8192, 'x'), 1}, {std::string(8192, 'z'), 0}}) {
        SCOPED_TRACE(c.offered);
        offers.clear();
        server.AnswerEndlessly(c.chunk);
        auto socket = SplashWindow()->VersionCheckSocket1;
        if (!socket->Busy()) VersionCheck::doVersionCheck(Settings::VersionURL());
        ASSERT_TRUE(LayerTesting::ProcessEventsUntil([&] { return !socket->Busy(); }));
        EXPECT_EQ(offers.size(), c.offered);
        EXPECT_TRUE(TemporaryFiles().empty());
        EXPECT_TRUE(LayerTesting::ProcessEventsUntil([&] { return server.ClientHungUp(); }));
    }
    EXPECT_TRUE(Script().messages.empty());
}

TEST_F(VersionDownloadLimitsTest, AServerThatStallsHoldsNothingUpAndTheCheckGivesUpAfter30Seconds) {
    for (bool answers : {false, true}) {
        SCOPED_TRACE(answers ? "stalled after one line" : "no answer");
        Script().messages.clear();
        if (answers)
            server.AnswerAndStall("Pennyloft\n");
        else
            server.Hold();
        size_t asked = server.Requests().size();
        auto splash = SplashWindow();
        auto socket = splash->VersionCheckSocket1;
        ASSERT_TRUE(LayerTesting::ProcessEventsUntil([&] { return server.Requests().size() > asked; }));
        LayerTesting::ProcessEvents();
        // A killed run would leave nothing: the download has no name on the disk.
        EXPECT_TRUE(TemporaryFiles().empty());

        LayerClock::AdvanceTime(3000);
        EXPECT_TRUE(splash->IsClosed());
        auto main = ExistingImplicitInstance(typeid(class MainWindow));
        ASSERT_TRUE(main) << "the main window comes at its time";
        EXPECT_TRUE(main->Visible());
        EXPECT_TRUE(socket->Busy());

        LayerClock::AdvanceTime(26999);
        EXPECT_TRUE(Script().messages.empty());
        LayerClock::AdvanceTime(1);
        EXPECT_FALSE(socket->Busy());
        EXPECT_EQ(Script().MessageTexts(), std::vector<std::string>{Notice});
        EXPECT_TRUE(offers.empty());
        EXPECT_TRUE(TemporaryFiles().empty());
        server.Release();
    }
}

TEST_F(VersionDownloadLimitsTest, AHeadWithoutEndIsReadNoFurtherThan64KiBAndTheCheckGivesUp) {
    server.AnswerWithEndlessHead("X-Padding: " + std::string(100, 'p') + "\r\n");
    auto socket = SplashWindow()->VersionCheckSocket1;
    // The layer's clock stands still: the check must end by its size bound.
    ASSERT_TRUE(LayerTesting::ProcessEventsUntil([&] { return !socket->Busy(); }));
    EXPECT_EQ(Script().MessageTexts(), std::vector<std::string>{Notice});
    EXPECT_TRUE(offers.empty());
    EXPECT_TRUE(TemporaryFiles().empty());

    ASSERT_TRUE(LayerTesting::ProcessEventsUntil([&] { return server.ClientHungUp(); }, 2000));
    // What the server got out: the 64 KiB taken, and no more than what the two ends'
    // buffers can hold on top of them (the client's receive buffer may hold a good deal).
    EXPECT_LE(server.BytesSent(), 64 * 1024 + 256 * 1024);
}

} // namespace
