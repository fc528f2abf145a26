#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "platform/Application.h"
#include "platform/Timer.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {
using Rows = std::vector<std::string>;

// Budgets Trip (row 1) and Home (row 2); the tests write Trip's links file first.
class LinkOpening : public WorkspaceFixture {
  protected:
    void SetUp() override {
        WorkspaceFixture::SetUp();
        TestEnv::WriteFile(Support() + "/BookList", "  Trip\n  Home\n");
        TestEnv::WriteFile(BookFile("  TripCategoryData"), Categories({{"Food", "300.00"}}));
    }

    void OpenTripWithLinks(const std::string& links) {
        TestEnv::WriteFile(LinksPath(), links);
        Start();
        Click(main->budgetList, 1);
        LayerClock::AdvanceTime(100);
    }
    static std::string LinksPath() { return Support() + "/Resources/  TripResources"; }
    static std::string Record(const std::string& name, const std::string& locator, const std::string& kind) {
        return name + "@@@" + locator + "@@@" + kind + "###";
    }
    static std::string SavedReference(const std::string& path) {
        auto item = New<FolderItem>(path);
        return item->GetSaveInfo(item->Parent());
    }
    static bool Names(const MessageRequest& message, const std::string& what) {
        return message.message.find("\"" + what + "\"") != std::string::npos;
    }
};
} // namespace

// A web link opens only as http or https; an address without a scheme is a web page, also
// with a port. Any other scheme is not handed on, and a message says why.
TEST_F(LinkOpening, WebLinksOpenOnlyAsHttpOrHttps) {
    struct Case {
        std::string locator, kind, opened; // "" when the link must not be opened
    };
    const std::vector<Case> cases{
        {"https://air.example/b?x=1", "web", "https://air.example/b?x=1"},
        {"HTTP://Air.example", "web", "HTTP://Air.example"},
        {"www.example.com", "web", "http://www.example.com"},
        {"www.example.com:8080/x", "web", "http://www.example.com:8080/x"},
        {" localhost:8080 ", "web", "http://localhost:8080"},
        {"file:///etc/passwd", "web", ""},
        {"javascript:alert(1)", "web", ""},
        {"ftp://files.example/a", "web", ""},
        {"mailto:ann@example.com", "web", ""},
        {"http:", "web", ""},
        {"http://", "web", ""},
        // An e-mail link opens as mailto whatever its stored text.
        {"javascript:alert(1)", "email", "mailto:javascript%3Aalert%281%29"},
        {"file:///etc/passwd", "email", "mailto:file%3A%2F%2F%2Fetc%2Fpasswd"},
    };
    std::string links;
    for (const auto& c : cases)
        links += Record("  Link", c.locator, c.kind);
    OpenTripWithLinks(links + "\n");
    ASSERT_EQ(main->resourceList->ListCount(), static_cast<int>(cases.size()));

    for (size_t row = 0; row < cases.size(); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.locator + " " + c.kind);
        Script().urls.clear();
        Script().messages.clear();
        main->resourceList->SimulateDoubleClick(static_cast<int>(row), 0);
        if (c.opened.empty()) {
            EXPECT_TRUE(Script().urls.empty());
            ASSERT_EQ(Script().messages.size(), 1u);
            EXPECT_TRUE(Names(Script().messages[0], c.locator)) << Script().messages[0].message;
            EXPECT_NE(Script().messages[0].message.find("https"), std::string::npos);
            // Never told that a web link begins with what this one begins with.
            if (c.locator.rfind("http", 0) == 0) {
                EXPECT_EQ(Script().messages[0].message.find("begins with"), std::string::npos);
            }
        } else {
            EXPECT_EQ(Script().urls, Rows{c.opened});
            EXPECT_TRUE(Script().messages.empty());
        }
    }
    EXPECT_EQ(main->resourceList->ListCount(), static_cast<int>(cases.size()));
}

// A link that the desktop cannot open gets a message naming it; the link stays.
TEST_F(LinkOpening, ALinkTheDesktopCannotOpenIsNamedInAMessage) {
    const std::string file = TestEnv::Root() + "/docs/plan.txt";
    TestEnv::WriteFile(file, "plan");
    OpenTripWithLinks(Record("  Air", "https://air.example", "web") +
                      Record("  Ann", "ann@example.com", "email") +
                      Record("   plan.txt", SavedReference(file), "") + "\n");
    Script().desktopOpens = false;
    for (int row = 0; row < 3; ++row)
        main->resourceList->SimulateDoubleClick(row, 0);
    ASSERT_EQ(Script().messages.size(), 3u);
    EXPECT_TRUE(Names(Script().messages[0], "https://air.example"));
    EXPECT_TRUE(Names(Script().messages[1], "mailto:ann@example.com"));
    EXPECT_TRUE(Names(Script().messages[2], file));
    EXPECT_EQ(Script().launched, Rows{file});
    EXPECT_EQ(main->resourceList->ListCount(), 3);
}

// A new order dragged in the list, with the focus still in it, is kept when the window
// closes, when the program quits, and when another budget is picked without a click.
class DraggedLinkOrder : public LinkOpening, public ::testing::WithParamInterface<std::string> {};

TEST_P(DraggedLinkOrder, IsKept) {
    const std::string ab =
        Record("  A", "https://a.example", "web") + Record("  B", "https://b.example", "web");
    OpenTripWithLinks(ab + "\n");
    main->resourceList->UserFocusIn();
    main->resourceList->UserDragReorder(1, 0);
    ASSERT_EQ(Read(LinksPath()), ab + "\n");
    if (GetParam() == "close") main->Close();
    if (GetParam() == "quit") Quit();
    if (GetParam() == "switch") main->budgetList->SetListIndex(2);
    EXPECT_EQ(Read(LinksPath()),
              Record("  B", "https://b.example", "web") + Record("  A", "https://a.example", "web") + "\n");
}

INSTANTIATE_TEST_SUITE_P(Ways, DraggedLinkOrder, ::testing::Values("close", "quit", "switch"));
