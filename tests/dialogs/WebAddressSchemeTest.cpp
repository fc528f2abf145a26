#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "dialogs/webAddressWindow.h"
#include "platform/Text.h"
#include "platform/Timer.h"
#include "platform/WidgetTesting.h"

namespace {
// The budget Trip open, without links.
class WebAddressScheme : public WorkspaceFixture {
  protected:
    void SetUp() override {
        WorkspaceFixture::SetUp();
        TestEnv::WriteFile(Support() + "/BookList", "  Trip\n");
        Start();
        Click(main->budgetList, 1);
        LayerClock::AdvanceTime(100);
    }

    // The web address dialog from the add button's menu, with a name and this address
    // typed, and "OK" pressed.
    Ref<class webAddressWindow> AddWebLink(const std::string& address) {
        Script().popUpAnswers.push_back("Web Address");
        Press(*main->addResButton);
        auto dialog = ExistingImplicitInstance(typeid(class webAddressWindow)).As<class webAddressWindow>();
        if (!dialog) return nullptr;
        LayerTesting::TypeText(*dialog->TextField1, "Site");
        for (size_t i = dialog->TextField2->Text().size(); i > 0; --i)
            LayerTesting::SendKey(*dialog->TextField2, Chr(8));
        LayerTesting::TypeText(*dialog->TextField2, address);
        dialog->PushButton1->Push();
        return dialog;
    }
};
} // namespace

// The address is stored as typed unless its scheme is not a web page's: http, https, or
// no scheme at all (a port included) are taken, "http://" alone too. Another scheme is
// refused with a message that names the address and the schemes a web link may have; the
// dialog stays with the text.
TEST_F(WebAddressScheme, TheDialogTakesWebAddressesAsTyped) {
    for (std::string refused :
         {"file:///etc/passwd", "javascript:alert(1)", "ftp://files.example", "mailto:ann@example.com"}) {
        SCOPED_TRACE(refused);
        Script().messages.clear();
        auto dialog = AddWebLink(refused);
        ASSERT_TRUE(dialog);
        ASSERT_EQ(Script().messages.size(), 1u);
        const std::string& message = Script().messages[0].message;
        EXPECT_NE(message.find("\"" + refused + "\""), std::string::npos) << message;
        EXPECT_NE(message.find("\"" + refused.substr(0, refused.find(':') + 1) + "\""), std::string::npos)
            << message;
        EXPECT_NE(message.find("\"http://\" or \"https://\""), std::string::npos) << message;
        EXPECT_FALSE(dialog->IsClosed());
        EXPECT_EQ(dialog->TextField2->Text(), refused);
        dialog->PushButton2->Push();
    }
    EXPECT_EQ(main->resourceList->ListCount(), 0);

    Script().messages.clear();
    const std::vector<std::string> taken{"https://a.example", "HTTP://b.example", "www.example.com:8080/x",
                                         "c.example",         "http://",          " https:// "};
    for (const std::string& address : taken)
        EXPECT_TRUE(AddWebLink(address)->IsClosed()) << address;
    EXPECT_EQ(Column(main->resourceList, 1), taken);
    EXPECT_TRUE(Script().messages.empty());
    EXPECT_NE(Read(Support() + "/Resources/  TripResources").find("  Site@@@http://@@@web###"),
              std::string::npos);
}
