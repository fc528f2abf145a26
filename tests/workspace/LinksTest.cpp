#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "platform/DragItem.h"
#include "platform/Graphics.h"
#include "platform/MenuItem.h"
#include "platform/Testing.h"
#include "platform/Timer.h"
#include "shell/Pictures.h"
#include "storage/StoredText.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {
using Rows = std::vector<std::string>;

// The budget Trip, opened, with a file and a folder on disk to link to.
class Links : public WorkspaceFixture {
  protected:
    std::string file, folder;

    void SetUp() override {
        WorkspaceFixture::SetUp();
        TestEnv::WriteFile(Support() + "/BookList", "  Trip\n  Home\n");
        TestEnv::WriteFile(BookFile("  TripCategoryData"), Categories({{"Food", "300.00"}}));
        file = TestEnv::Root() + "/docs/plan.txt";
        folder = TestEnv::Root() + "/docs/receipts";
        TestEnv::WriteFile(file, "plan");
        fs::create_directories(folder);
    }

    void OpenTrip() {
        Start();
        Click(main->budgetList, 1);
        LayerClock::AdvanceTime(100);
    }

    static std::string LinksFile(const std::string& key = "  Trip") {
        return Read(Support() + "/Resources/" + key + "Resources");
    }
    static std::string Record(const std::string& name, const std::string& locator, const std::string& kind) {
        return name + "@@@" + locator + "@@@" + kind + "###";
    }
    static std::string SavedReference(const std::string& path) {
        auto item = New<FolderItem>(path);
        return item->GetSaveInfo(item->Parent());
    }

    // The add button's pop-up answered with `choice`, and the file dialog with `path`.
    void AddThroughMenu(std::optional<std::string> choice, std::optional<std::string> path = std::nullopt) {
        Script().popUpAnswers.push_back(choice);
        Script().fileAnswers.push_back(path);
        Press(*main->addResButton);
    }

    // Selects another budget and this one again: the links come back from their file.
    void ReopenTrip() {
        Click(main->budgetList, 2);
        Click(main->budgetList, 1);
        LayerClock::AdvanceTime(100);
    }
};

std::vector<std::string> MenuTexts(const Ref<MenuItem>& menu) {
    std::vector<std::string> texts;
    for (int i = 0; i < menu->Count(); ++i)
        texts.push_back(menu->Item(i)->Text);
    return texts;
}
} // namespace

TEST_F(Links, FileAndFolderFromThePopUpMenuAreSavedAndComeBackWithTheirIcons) {
    OpenTrip();
    AddThroughMenu("File", file);
    ASSERT_EQ(Script().popUps.size(), 1u);
    EXPECT_EQ(MenuTexts(Script().popUps[0].menu), (Rows{"File", "Folder", "Web Address", "Email Address"}));
    EXPECT_TRUE(Script().popUps[0].atMouse);
    ASSERT_EQ(Script().fileDialogs.size(), 1u);
    EXPECT_EQ(Script().fileDialogs[0].kind, FileDialogRequest::OpenFile);
    EXPECT_EQ(Script().fileDialogs[0].title, "Select a resource file");

    AddThroughMenu("Folder", folder);
    ASSERT_EQ(Script().fileDialogs.size(), 2u);
    EXPECT_EQ(Script().fileDialogs[1].kind, FileDialogRequest::SelectFolder);
    EXPECT_EQ(Script().fileDialogs[1].actionCaption, "Select a Folder");
    EXPECT_EQ(Script().fileDialogs[1].title, "");

    const std::string stored = Record("   plan.txt", SavedReference(file), "") +
                               Record("   receipts", SavedReference(folder), "") + "\n";
    EXPECT_EQ(LinksFile(), stored);
    EXPECT_EQ(Column(main->resourceList, 2), (Rows{"", ""}));

    ReopenTrip();
    EXPECT_EQ(Column(main->resourceList), (Rows{"   plan.txt", "   receipts"}));
    for (int row = 0; row < 2; ++row) {
        auto picture = main->resourceList->RowPicture(row);
        ASSERT_TRUE(picture) << row;
        EXPECT_EQ(picture->Width(), 32);
        // The icon shows at (10, 7); the rest of the picture is masked away.
        EXPECT_EQ(picture->Mask()->Graphics()->Pixel(2, 2), RGB(255, 255, 255));
        EXPECT_NE(picture->Mask()->Graphics()->Pixel(18, 15), RGB(255, 255, 255));
    }
    EXPECT_EQ(LinksFile(), stored);
}

TEST_F(Links, DismissedMenuAndCancelledDialogsAddNothing) {
    OpenTrip();
    AddThroughMenu(std::nullopt);
    AddThroughMenu("File", std::nullopt);
    AddThroughMenu("Folder", std::nullopt);
    EXPECT_EQ(Script().fileDialogs.size(), 2u);
    EXPECT_EQ(main->resourceList->ListCount(), 0);
    EXPECT_FALSE(TestEnv::Exists(Support() + "/Resources/  TripResources"));
}

// A file's name becomes the link's name as it is, or not at all: a name that could not
// be stored whole is refused, by the add button and by a drop, with the message every
// refusal of stored text gives; the other files of a drop are added, and each added name
// reads back as it was shown.
TEST_F(Links, AFileNameIsStoredAsShownOrRefused) {
    const std::string kept = TestEnv::Root() + "/docs/a#b@c ## d";
    TestEnv::WriteFile(kept, "kept");
    OpenTrip();
    for (const std::string name : {"a###b", "x@", "tag#"}) {
        SCOPED_TRACE(name);
        const std::string path = TestEnv::Root() + "/docs/" + name;
        TestEnv::WriteFile(path, "odd");
        const std::string refusal =
            StoredTextRefusal("   " + name, StoredTextKind::LinkField, "The name of \"" + name + "\"");
        ASSERT_NE(refusal, "");

        Script().messages.clear();
        AddThroughMenu("File", path);
        DragItem drag;
        drag.AddFolderItem(New<FolderItem>(path));
        drag.AddFolderItem(New<FolderItem>(kept));
        main->resourceList->UserDrop(drag, DragItem::ActionCopy);
        EXPECT_EQ(Script().MessageTexts(), (Rows{refusal, refusal}));
        EXPECT_EQ(Column(main->resourceList), (Rows{"   a#b@c ## d"}));
        main->resourceList->DeleteAllRows();
    }
    // The last drop's file, as it was stored.
    ReopenTrip();
    EXPECT_EQ(Column(main->resourceList), (Rows{"   a#b@c ## d"}));
}

TEST_F(Links, DroppedFilesAddOneRowEachInTheOrderOfTheDrag) {
    OpenTrip();
    DragItem drag;
    drag.AddFolderItem(New<FolderItem>(folder));
    drag.AddFolderItem(New<FolderItem>(file));
    main->resourceList->UserDrop(drag, DragItem::ActionCopy);
    EXPECT_EQ(Column(main->resourceList), (Rows{"   receipts", "   plan.txt"}));
    EXPECT_EQ(LinksFile(), Record("   receipts", SavedReference(folder), "") +
                               Record("   plan.txt", SavedReference(file), "") + "\n");
    EXPECT_TRUE(Script().messages.empty());
}

// The sweep after a drop removes only rows that lead nowhere, never a link whose file is
// away for now or whose picture is missing.
TEST_F(Links, DropSweepsOnlyRowsWithoutALocator) {
    fs::remove(TestEnv::ResourcesDir() + "/web16.png");
    const std::string away = SavedReference(TestEnv::Root() + "/unmounted/report.pdf");
    TestEnv::WriteFile(Support() + "/Resources/  TripResources",
                       Record("LINKS", "", "") + Record("   report.pdf", away, "") +
                           Record("  Airline", "https://air.example", "web") + "\n");
    Start();
    Click(main->budgetList, 1);
    // Before the deferred sweep: the placeholder and the piece after the last record.
    ASSERT_EQ(main->resourceList->ListCount(), 4);
    DragItem drag;
    drag.AddText("some text");
    main->resourceList->UserDrop(drag);
    EXPECT_EQ(Column(main->resourceList), (Rows{"   report.pdf", "  Airline"}));
    EXPECT_FALSE(main->resourceList->RowPicture(0));
    EXPECT_FALSE(main->resourceList->RowPicture(1));

    // Its kind still makes the web link an address, with or without its picture.
    main->resourceList->SimulateDoubleClick(1, 0);
    EXPECT_EQ(Script().urls, (Rows{"https://air.example"}));
}

TEST_F(Links, DoubleClickHandsTheTargetToTheDesktop) {
    const std::string gone = SavedReference(TestEnv::Root() + "/docs/gone.txt");
    TestEnv::WriteFile(Support() + "/Resources/  TripResources",
                       Record("  Air", "https://air.example/b?x=1", "web") +
                           Record("  Bare", "www.example.com", "web") +
                           Record("  Ann", "mailto:ann@example.com?cc=eve@evil.example&body=hi", "email") +
                           Record("   plan.txt", SavedReference(file), "") + Record("   gone.txt", gone, "") +
                           Record("   receipts", SavedReference(folder), "") + "\n");
    OpenTrip();
    ASSERT_EQ(main->resourceList->ListCount(), 6);
    EXPECT_TRUE(main->resourceList->RowPicture(0) == web16());
    EXPECT_TRUE(main->resourceList->RowPicture(2) == user());

    for (int row = 0; row < 6; ++row)
        main->resourceList->SimulateDoubleClick(row, 0);
    EXPECT_EQ(Script().urls, (Rows{"https://air.example/b?x=1", "http://www.example.com",
                                   "mailto:ann@example.com%3Fcc%3Deve@evil.example%26body%3Dhi"}));
    EXPECT_EQ(Script().launched, (Rows{file, folder}));
    EXPECT_TRUE(Script().messages.empty());
    // A file that has gone keeps its row.
    EXPECT_EQ(main->resourceList->ListCount(), 6);
}

TEST_F(Links, RemovingTheLastLinkLeavesAFileWithoutRecords) {
    TestEnv::WriteFile(Support() + "/Resources/  TripResources",
                       Record("  Air", "https://air.example", "web") + "\n");
    OpenTrip();
    main->BevelButton1->Push();
    EXPECT_FALSE(main->deleteResbutton->Enabled());
    // With no row selected the button does nothing.
    main->deleteResbutton_Action();
    EXPECT_EQ(main->resourceList->ListCount(), 1);

    Click(main->resourceList, 0);
    EXPECT_TRUE(main->deleteResbutton->Enabled());
    Press(*main->deleteResbutton);
    EXPECT_EQ(main->resourceList->ListCount(), 0);
    EXPECT_FALSE(main->deleteResbutton->Enabled());
    EXPECT_EQ(LinksFile(), "\n");
    EXPECT_TRUE(Script().messages.empty());
    ReopenTrip();
    EXPECT_EQ(main->resourceList->ListCount(), 0);
}

// A link dragged to a new place is saved once the drop is done, with the focus still in
// the list: a program killed then keeps the new order.
TEST_F(Links, ADraggedOrderIsSavedAtTheDrop) {
    TestEnv::WriteFile(Support() + "/Resources/  TripResources",
                       Record("  A", "https://a.example", "web") + Record("  B", "https://b.example", "web") +
                           "\n");
    OpenTrip();
    main->resourceList->UserFocusIn();
    main->resourceList->UserDragReorder(1, 0);
    LayerTesting::ProcessEvents();
    EXPECT_EQ(LinksFile(),
              Record("  B", "https://b.example", "web") + Record("  A", "https://a.example", "web") + "\n");
}

TEST_F(Links, NoLinkIsAddedWhileNoBudgetIsOpen) {
    Start();
    // The add button is enabled before any budget has been selected.
    ASSERT_TRUE(main->addResButton->Enabled());
    Press(*main->addResButton);
    EXPECT_EQ(Script().MessageTexts(), (Rows{"No budget selected."}));
    EXPECT_TRUE(Script().popUps.empty());

    DragItem drag;
    drag.AddFolderItem(New<FolderItem>(file));
    main->resourceList_DropObject(drag, DragItem::ActionCopy);
    EXPECT_EQ(Script().MessageTexts(), (Rows{"No budget selected.", "No budget selected."}));
    EXPECT_EQ(main->resourceList->ListCount(), 0);
    EXPECT_FALSE(fs::exists(Support() + "/Resources"));
}

TEST_F(Links, NotesAreSavedWhenTheFieldLosesTheFocus) {
    OpenTrip();
    main->notesFld->SetText("");
    main->notesChanged = false;
    main->notesFld->SetText("first\rsecond\rthird");
    EXPECT_TRUE(main->notesChanged);
    EXPECT_FALSE(TestEnv::Exists(Support() + "/Notes/  TripNotes"));
    main->notesFld->LostFocus();
    EXPECT_EQ(Read(Support() + "/Notes/  TripNotes"), "first@@@second@@@third\n");
    ReopenTrip();
    EXPECT_EQ(main->notesFld->Text(), "first\rsecond\rthird");
}
