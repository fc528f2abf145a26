/*
 * Tests the two link dialogs, one for a web address and one for an email address, which share the
 * base class LinkWindowBase. The fixture writes a book list holding the budget Trip and a links
 * file with one web link, starts the program and selects Trip, so the link list holds one row.
 * Open answers the add button's pop-up menu through the scripted responder and returns the dialog
 * that choice opened. The tests check the dialogs' layout and texts, when OK is enabled, which
 * names and addresses are refused, and the line added to the list and the links file on success.
 */
#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "dialogs/emailAddressWindow.h"
#include "dialogs/webAddressWindow.h"
#include "platform/Text.h"
#include "platform/Timer.h"
#include "platform/WidgetTesting.h"
#include "shell/Pictures.h"

namespace {
using Rows = std::vector<std::string>;

// The budget Trip open with one link; the dialogs opened from the add button's menu.
class LinkDialogs : public WorkspaceFixture {
  protected:
    // One link record: a name with two leading spaces, then the address and the kind, joined by
    // "@@@" and ended by "###".
    const std::string existing = "  Old@@@https://old.example@@@web###";

    void SetUp() override {
        WorkspaceFixture::SetUp();
        TestEnv::WriteFile(Support() + "/BookList", "  Trip\n");
        TestEnv::WriteFile(Support() + "/Resources/  TripResources", existing + "\n");
        Start();
        // Row 1 selects Trip. The last test shows that clicking row 0 leaves no budget selected.
        Click(main->budgetList, 1);
        LayerClock::AdvanceTime(100);
    }

    template <class W> Ref<W> Open(const std::string& choice) {
        // The answer is queued before the press, so the responder already holds it when the add
        // button's menu appears.
        Script().popUpAnswers.push_back(choice);
        Press(*main->addResButton);
        auto dialog = ExistingImplicitInstance(typeid(W)).template As<W>();
        EXPECT_TRUE(dialog);
        return dialog;
    }
    template <class W> static bool IsOpen() { return ExistingImplicitInstance(typeid(W)) != nullptr; }

    static std::string LinksFile() { return Read(Support() + "/Resources/  TripResources"); }

    // Replaces a field's text as a person does: erase it, then type.
    static void Retype(TextField& field, const std::string& text) {
        // One backspace per character empties the field through key events, as a person's editing
        // would, before the new text is typed.
        for (size_t i = field.Text().size(); i > 0; --i)
            LayerTesting::SendKey(field, Chr(8));
        LayerTesting::TypeText(field, text);
    }
};
} // namespace

TEST_F(LinkDialogs, BothDialogsShareOneDesignWithTheirOwnTexts) {
    struct Case {
        std::string choice, nameLabel, addressLabel, address;
        int addressLabelLeft;
    };
    for (const Case& c : {Case{"Web Address", "Website Name:", "Website Address:", "http://", 0},
                          Case{"Email Address", "Name:", "Email Address:", "", 30}}) {
        SCOPED_TRACE(c.choice);
        Script().popUpAnswers.push_back(c.choice);
        Press(*main->addResButton);
        Ref<LinkWindowBase> dialog =
            c.choice == "Web Address"
                ? Ref<LinkWindowBase>(
                      ExistingImplicitInstance(typeid(class webAddressWindow)).As<class webAddressWindow>())
                : Ref<LinkWindowBase>(ExistingImplicitInstance(typeid(class emailAddressWindow))
                                          .As<class emailAddressWindow>());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->Title(), "Untitled");
        EXPECT_TRUE(dialog->IsModalFrame());
        EXPECT_EQ(dialog->StaticText1->Text(), c.nameLabel);
        EXPECT_EQ(dialog->StaticText2->Text(), c.addressLabel);
        // Both address labels end at x = 130: the web label starts at 0 and the email label at 30.
        EXPECT_EQ(dialog->StaticText2->Left() + dialog->StaticText2->Width(), 130);
        EXPECT_EQ(dialog->StaticText2->Left(), c.addressLabelLeft);
        EXPECT_EQ(dialog->TextField1->Text(), "");
        EXPECT_EQ(dialog->TextField2->Text(), c.address);
        EXPECT_TRUE(dialog->PushButton1->Default());
        EXPECT_TRUE(dialog->PushButton2->Cancel());
        // "OK" starts disabled, even with the web dialog's address already there.
        EXPECT_FALSE(dialog->PushButton1->Enabled());
        dialog->PushButton2->Push();
        // Cancel closed whichever dialog was open, so neither type has an instance left.
        EXPECT_FALSE(ExistingImplicitInstance(typeid(class webAddressWindow)));
        EXPECT_FALSE(ExistingImplicitInstance(typeid(class emailAddressWindow)));
    }
    // Opening and cancelling both dialogs left the links file unchanged.
    EXPECT_EQ(LinksFile(), existing + "\n");
}

TEST_F(LinkDialogs, OkFollowsBothFieldsAndBlanksCountAsText) {
    auto dialog = Open<class webAddressWindow>("Web Address");
    LayerTesting::TypeText(*dialog->TextField1, "A");
    EXPECT_TRUE(dialog->PushButton1->Enabled());
    Retype(*dialog->TextField2, "");
    EXPECT_FALSE(dialog->PushButton1->Enabled());
    LayerTesting::TypeText(*dialog->TextField2, "x");
    EXPECT_TRUE(dialog->PushButton1->Enabled());
    // Two spaces count as a name, so OK stays enabled.
    Retype(*dialog->TextField1, "  ");
    EXPECT_TRUE(dialog->PushButton1->Enabled());
    Retype(*dialog->TextField1, "");
    EXPECT_FALSE(dialog->PushButton1->Enabled());
    // Return with "OK" disabled adds nothing.
    LayerTesting::SendKey(*dialog->TextField2, Chr(13));
    EXPECT_TRUE(IsOpen<class webAddressWindow>());
    EXPECT_EQ(main->resourceList->ListCount(), 1);
}

TEST_F(LinkDialogs, WebLinkIsAppendedAsTypedAndSaved) {
    // Row 0 is selected to show that the new link goes after the last row rather than after the
    // selection.
    Click(main->resourceList, 0);
    auto dialog = Open<class webAddressWindow>("Web Address");
    LayerTesting::TypeText(*dialog->TextField1, "Hotel ");
    Retype(*dialog->TextField2, "www.hotel.example/rooms");
    LayerTesting::SendKey(*dialog->TextField2, Chr(13));
    EXPECT_FALSE(IsOpen<class webAddressWindow>());
    ASSERT_EQ(main->resourceList->ListCount(), 2);
    // The name is stored with two leading spaces, and its own trailing space is kept.
    EXPECT_EQ(main->resourceList->Cell(1, 0), "  Hotel ");
    EXPECT_EQ(main->resourceList->Cell(1, 1), "www.hotel.example/rooms");
    EXPECT_EQ(main->resourceList->Cell(1, 2), "web");
    // Web links show the web16 picture.
    EXPECT_TRUE(main->resourceList->RowPicture(1) == web16());
    // Appended after the last row, whatever was selected, and not selected itself.
    EXPECT_EQ(main->resourceList->ListIndex(), 0);
    EXPECT_EQ(LinksFile(), existing + "  Hotel @@@www.hotel.example/rooms@@@web###\n");
}

TEST_F(LinkDialogs, EmailAddressWithoutAnAtSignIsRefusedEveryTime) {
    auto dialog = Open<class emailAddressWindow>("Email Address");
    LayerTesting::TypeText(*dialog->TextField1, "Ann");
    LayerTesting::TypeText(*dialog->TextField2, "ann.example.com");
    // Pressing OK twice gives the refusal twice, and the dialog and both texts stay.
    dialog->PushButton1->Push();
    dialog->PushButton1->Push();
    EXPECT_EQ(Script().MessageTexts(), (Rows{"Invalid email address.", "Invalid email address."}));
    EXPECT_TRUE(IsOpen<class emailAddressWindow>());
    EXPECT_EQ(dialog->TextField1->Text(), "Ann");
    EXPECT_EQ(dialog->TextField2->Text(), "ann.example.com");
    EXPECT_EQ(LinksFile(), existing + "\n");

    // An address that ends in "@" would run into the separator after it: the stored-text
    // check refuses it with its own message.
    Retype(*dialog->TextField2, "ann@");
    dialog->PushButton1->Push();
    EXPECT_EQ(Script().messages.size(), 3u);
    EXPECT_NE(Script().messages.back().message, "Invalid email address.");
    EXPECT_TRUE(IsOpen<class emailAddressWindow>());

    // "@" anywhere else will do.
    Retype(*dialog->TextField2, "@x");
    dialog->PushButton1->Push();
    EXPECT_FALSE(IsOpen<class emailAddressWindow>());
    // "mailto:" is put before the address, the kind stored is "email", and the row shows the user
    // picture.
    EXPECT_EQ(main->resourceList->Cell(1, 1), "mailto:@x");
    EXPECT_TRUE(main->resourceList->RowPicture(1) == user());
    EXPECT_EQ(LinksFile(), existing + "  Ann@@@mailto:@x@@@email###\n");
}

// Text that would break the links file's records is refused at entry; the dialog stays.
TEST_F(LinkDialogs, NamesAndAddressesThatCannotBeStoredAreRefused) {
    struct Case {
        std::string name, address;
    };
    // The cases are "@@@" in the name, a single "#" in the name, a "#" at the end of the address
    // that would run into the record's closing "###", and "###" inside the address.
    for (const Case& c : {Case{"a@@@b", "https://x.example"}, Case{"Trip#", "https://x.example"},
                          Case{"Trip", "https://x.example/#"}, Case{"Trip", "https://x###y"}}) {
        SCOPED_TRACE(c.name + " " + c.address);
        Script().messages.clear();
        auto dialog = Open<class webAddressWindow>("Web Address");
        LayerTesting::TypeText(*dialog->TextField1, c.name);
        Retype(*dialog->TextField2, c.address);
        dialog->PushButton1->Push();
        // Each case gives exactly one message, and the dialog stays open until it is cancelled.
        EXPECT_EQ(Script().messages.size(), 1u);
        EXPECT_TRUE(IsOpen<class webAddressWindow>());
        dialog->PushButton2->Push();
    }
    EXPECT_EQ(main->resourceList->ListCount(), 1);
    EXPECT_EQ(LinksFile(), existing + "\n");
}

TEST_F(LinkDialogs, WithoutAnOpenBudgetOkAddsNothing) {
    Click(main->budgetList, 0);
    ASSERT_EQ(main->budgetList->ListIndex(), -1);
    // The dialog is made and shown directly, not through the add button.
    auto dialog = emailAddressWindow();
    dialog->Show();
    LayerTesting::TypeText(*dialog->TextField1, "Ann");
    LayerTesting::TypeText(*dialog->TextField2, "ann@example.com");
    dialog->PushButton1->Push();
    // With no budget selected, OK refuses with a message and adds no row.
    EXPECT_EQ(Script().MessageTexts(), (Rows{"No budget selected."}));
    EXPECT_EQ(main->resourceList->ListCount(), 0);
    EXPECT_EQ(LinksFile(), existing + "\n");
    // No links file is made under an empty budget name.
    EXPECT_FALSE(TestEnv::Exists(Support() + "/Resources/Resources"));
}
