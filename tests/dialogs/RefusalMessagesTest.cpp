// A dialog that refuses a text keeps it in its field and stays open: its message says what
// to change, never that a previous text was kept (there is none).

#include "ScriptedResponder.h"
#include "WorkspaceFixture.h"

#include "dialogs/CategoryWindow.h"
#include "dialogs/emailAddressWindow.h"
#include "dialogs/newBudgetWindow.h"
#include "dialogs/webAddressWindow.h"
#include "platform/MenuBar.h"
#include "platform/Timer.h"

#include <functional>

namespace {
class RefusalMessages : public WorkspaceFixture {
  protected:
    void SetUp() override {
        WorkspaceFixture::SetUp();
        OpenTrip(Categories({{"Food", "300.00"}}));
        // Time is advanced so timed work started by opening Trip is done before each case.
        LayerClock::AdvanceTime(100);
    }
};

// One refused entry: a label for traces, how to open its dialog, which field gets the text, how to
// confirm, and the text itself.
struct Refused {
    std::string what;
    std::function<Ref<Window>()> open;
    std::function<Ref<TextField>(Window&)> field;
    std::function<void(Window&)> ok;
    std::string text;
};
} // namespace

TEST_F(RefusalMessages, DialogKeepsTheTextAndSaysWhatToChange) {
    auto category = [] { return ExistingImplicitInstance(typeid(class CategoryWindow)); };
    auto newBudget = [] { return ExistingImplicitInstance(typeid(class newBudgetWindow)); };
    // The category dialog opens from the "FileNewAccount" menu item and is then found as its
    // class's implicit instance.
    auto openCategory = [&] {
        EXPECT_TRUE(ChooseMenuItem(*main->MenuBar, "FileNewAccount"));
        return category();
    };
    auto openNewBudget = [&] {
        Press(*main->addgroupbutton);
        return newBudget();
    };
    // Each opener queues its choice for the add button's pop-up menu before pressing it, so the
    // choice decides which link dialog opens; holding the type by reference is sound because
    // typeid results live for the whole program.
    auto openLink = [&](const std::string& choice, const std::type_info& type) {
        return [this, choice, &type] {
            Script().popUpAnswers.push_back(choice);
            Press(*main->addResButton);
            return ExistingImplicitInstance(type);
        };
    };
    auto categoryName = [](Window& w) { return static_cast<class CategoryWindow&>(w).EditField1; };
    // Field 3 gets "1" before "OK", leaving the name as the only text under test.
    auto categoryOk = [](Window& w) {
        auto& dialog = static_cast<class CategoryWindow&>(w);
        dialog.EditField3->SetText("1");
        dialog.PushButton1->Push();
    };
    auto budgetName = [](Window& w) { return static_cast<class newBudgetWindow&>(w).EditField1; };
    auto budgetOk = [](Window& w) { static_cast<class newBudgetWindow&>(w).PushButton1->Push(); };
    auto linkName = [](Window& w) { return static_cast<LinkWindowBase&>(w).TextField1; };
    auto linkAddress = [](Window& w) { return static_cast<LinkWindowBase&>(w).TextField2; };
    // Whichever of name and address is still empty gets a usable value, so only the field under
    // test holds the refused text.
    auto linkOk = [](Window& w) {
        auto& dialog = static_cast<LinkWindowBase&>(w);
        if (dialog.TextField1->Text().empty()) dialog.TextField1->SetText("Name");
        // A web dialog begins with "http://", which is no address yet.
        const bool web = dynamic_cast<class webAddressWindow*>(&w) != nullptr;
        if (dialog.TextField2->Text().empty() || dialog.TextField2->Text() == "http://")
            dialog.TextField2->SetText(web ? "www.example.com" : "someone@example.com");
        dialog.PushButton1->Push();
    };
    // The NUL case is built with an explicit length of 5, since a plain literal would end at the
    // NUL.
    const std::vector<Refused> cases{
        {"category name", openCategory, categoryName, categoryOk, "Fo@@@od"},
        {"category name with a NUL", openCategory, categoryName, categoryOk, std::string("Fo\0od", 5)},
        {"budget name", openNewBudget, budgetName, budgetOk, "a###b"},
        {"web link name", openLink("Web Address", typeid(class webAddressWindow)), linkName, linkOk,
         "Air@@@line"},
        {"web address", openLink("Web Address", typeid(class webAddressWindow)), linkAddress, linkOk,
         "http://air@@@example"},
        {"e-mail name", openLink("Email Address", typeid(class emailAddressWindow)), linkName, linkOk,
         "Bob@"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case so exactly one message must come from this case.
        Script().messages.clear();
        Ref<Window> dialog = c.open();
        ASSERT_TRUE(dialog);
        c.field(*dialog)->SetText(c.text);
        c.ok(*dialog);
        ASSERT_EQ(Script().messages.size(), 1u);
        const std::string& message = Script().messages[0].message;
        EXPECT_EQ(message.find("previous text"), std::string::npos) << message;
        EXPECT_NE(message.find("Please remove it and try again."), std::string::npos) << message;
        // The dialog is still shown after its refusal.
        EXPECT_TRUE(dialog->Visible());
        EXPECT_EQ(c.field(*dialog)->Text(), c.text);
        // Closed so the next case's opener finds a new instance.
        dialog->Close();
    }
}
