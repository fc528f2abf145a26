#include "dialogs/newBudgetWindow.h"

#include "platform/Interaction.h"
#include "platform/Text.h"
#include "shell/Pictures.h"
#include "storage/BudgetFileNames.h"
#include "storage/ListboxManager.h"
#include "workspace/MainWindow.h"

Ref<class newBudgetWindow> newBudgetWindow() {
    return ImplicitInstance<class newBudgetWindow>();
}

void newBudgetWindow::Layout() {
    SetTitle("New Budget");
    SetDesignSize(429, 107);
    Frame = Sheet;
    Placement = PlaceDefault;
    CloseButton = true;
    MinimizeButton = true;
    MaximizeButton = false;
    Resizeable = false;
}

void newBudgetWindow::CreateControls() {
    _CreateControls0();
    EditField1->KeyDown = [this](const std::string& key) { return EditField1_KeyDown(key); };
    EditField1->TextChange = [this] { EditField1_TextChange(); };
    PushButton1->Action = [this] { PushButton1_Action(); };
    PushButton2->Action = [this] { PushButton2_Action(); };
    EditField11->KeyDown = [this](const std::string& key) { return EditField11_KeyDown(key); };
}

void newBudgetWindow::_CreateControls0() {
    StaticText1 = AddControl(New<StaticText>());
    StaticText1->Name = "StaticText1";
    StaticText1->SetBounds(16, 34, 129, 20);
    StaticText1->SetText("New Budget Name:");
    StaticText1->SetTextAlign(StaticText::AlignRight);
    StaticText1->SetBold(true);

    EditField1 = AddControl(New<TextField>());
    EditField1->Name = "EditField1";
    EditField1->SetBounds(151, 33, 256, 22);

    PushButton2 = AddControl(New<PushButton>());
    PushButton2->Name = "PushButton2";
    PushButton2->SetBounds(235, 66, 80, 20);
    PushButton2->SetCaption("Cancel");
    PushButton2->SetCancel(true);

    PushButton1 = AddControl(New<PushButton>());
    PushButton1->Name = "PushButton1";
    PushButton1->SetBounds(327, 67, 80, 20);
    PushButton1->SetCaption("OK");
    PushButton1->SetDefault(true);
    PushButton1->SetEnabled(false);

    StaticText3 = AddControl(New<StaticText>());
    StaticText3->Name = "StaticText3";
    StaticText3->SetBounds(36, -39, 129, 20);
    StaticText3->SetText("Initial Amount:");
    StaticText3->SetTextAlign(StaticText::AlignRight);
    StaticText3->SetBold(true);

    EditField11 = AddControl(New<TextField>());
    EditField11->Name = "EditField11";
    EditField11->SetBounds(177, -40, 106, 22);
    EditField11->SetAlignment(TextField::AlignRight);
    EditField11->SetText("0.00");

    StaticText2 = AddControl(New<StaticText>());
    StaticText2->Name = "StaticText2";
    StaticText2->SetBounds(313, -65, 387, 54);
    StaticText2->SetMultiline(true);
    StaticText2->SetText(
        "Enter the total amount allotted to the Budget. This amount can be entered or edited "
        "later. \rIt is alright to leave it as \"0.00\" for now.");
}

// --- enabling "OK" --------------------------------------------------------------------------

// Keys go on to the field; "OK" follows the text they leave behind (TextChange), so that
// an emptied name can never be confirmed.
bool newBudgetWindow::EditField1_KeyDown(const std::string&) {
    return false;
}

// The hidden amount has no say in "OK": the name alone decides.
bool newBudgetWindow::EditField11_KeyDown(const std::string&) {
    return false;
}

void newBudgetWindow::EditField1_TextChange() {
    PushButton1->SetEnabled(!Trim(EditField1->Text()).empty());
}

// --- buttons --------------------------------------------------------------------------------

// The name is taken exactly as typed, blanks included.
void newBudgetWindow::PushButton1_Action() {
    const std::string name = EditField1->Text();
    const std::string key = "  " + name;
    auto main = MainWindow();
    if (name.empty() || !main->BudgetListKnown()) return;
    // The key names the budget's files: neither it nor a file it makes is another's.
    std::string refusal;
    if (main->budgetNameInUse(name))
        refusal = "That budget name is already in use. Please enter a different name.";
    else
        refusal = BudgetFileNames::NameRefusal(name, {{key, {}}}, main->knownBudgets());
    if (!refusal.empty()) {
        MsgBox(refusal);
        EditField1->SetFocus();
        return;
    }
    auto budgets = main->budgetList;
    const int row = budgets->ListCount();
    budgets->InsertRow(row, key, 1);
    // Selecting saves the lists of the budget that was open, then opens the new one, with
    // whatever its names find in the folder: those files are its own (the notes a deleted
    // budget of this name left, or a budget's whose list lost its line).
    budgets->SetListIndex(row);
    budgets->SetRowPicture(row, chart20());
    // Where it has no categories, it starts with its Totals row alone. A category file that
    // is there but cannot be read is not written over.
    if (main->categoryBox->ListCount() == 0 && ListboxManager::UnreadWhy(main->categoryBox).empty()) {
        main->expenseBox->DeleteAllRows();
        main->categoryBox->AddRow(std::vector<std::string>{"   ", "Totals", "0.00"});
        main->categoryBox->SetRowPicture(main->categoryBox->LastIndex(), chart20());
        ListboxManager::saveListBox(main->categoryBox, key + "CategoryData");
    }
    main->saveBooks();
    Close();
}

void newBudgetWindow::PushButton2_Action() {
    Close();
}
