#include "dialogs/CategoryWindow.h"

#include "dialogs/DesignedControls.h"
#include "platform/Interaction.h"
#include "platform/Text.h"
#include "shell/Pictures.h"
#include "storage/AmountEntry.h"
#include "storage/BudgetFileNames.h"
#include "storage/ListboxManager.h"
#include "storage/StoredText.h"
#include "workspace/MainWindow.h"

Ref<class CategoryWindow> CategoryWindow() {
    return ImplicitInstance<class CategoryWindow>();
}

void CategoryWindow::Layout() {
    SetTitle("Account Information");
    SetDesignSize(409, 258);
    Frame = Sheet;
    Placement = PlaceDefault;
    CloseButton = true;
    MinimizeButton = true;
    MaximizeButton = false;
    Resizeable = false;
}

void CategoryWindow::CreateControls() {
    _CreateControls0();
    EditField1->TextChange = [this] { EditField1_TextChange(); };
    EditField4->KeyDown = [this](const std::string& key) { return EditField4_KeyDown(key); };
    PushButton1->Action = [this] { PushButton1_Action(); };
    PushButton2->Action = [this] { PushButton2_Action(); };
}

// Made in this order, which is also the order Tab moves in among the fields and buttons.
void CategoryWindow::_CreateControls0() {
    EditField1 = AddControl(Designed(New<TextField>(), "EditField1", 132, 25, 257, 22));

    StaticText1 = AddControl(Designed(New<StaticText>(), "StaticText1", 27, 26, 100, 20));
    Label(StaticText1, "Category", StaticText::AlignRight);

    EditField3 = AddControl(Designed(New<TextField>(), "EditField3", 132, 58, 123, 22));
    EditField3->SetAlignment(TextField::AlignRight);

    EditField4 = AddControl(Designed(New<TextArea>(), "EditField4", 132, 91, 257, 115));
    EditField4->SetScrollbarVertical(true);
    EditField4->SetAcceptTabs(false);

    StaticText4 = AddControl(Designed(New<StaticText>(), "StaticText4", -11, 59, 119, 20));
    Label(StaticText4, "Allotment:", StaticText::AlignRight);

    StaticText5 = AddControl(Designed(New<StaticText>(), "StaticText5", 113, 59, 14, 20));
    Label(StaticText5, "$", StaticText::AlignLeft);

    StaticText9 = AddControl(Designed(New<StaticText>(), "StaticText9", 0, 92, 119, 20));
    Label(StaticText9, "Notes:", StaticText::AlignRight);

    PushButton1 = AddControl(Designed(New<PushButton>(), "PushButton1", 302, 218, 80, 20));
    PushButton1->SetCaption("OK");
    PushButton1->SetDefault(true);
    PushButton1->SetEnabled(false);

    PushButton2 = AddControl(Designed(New<PushButton>(), "PushButton2", 210, 218, 80, 20));
    PushButton2->SetCaption("Cancel");
    PushButton2->SetCancel(true);

    Canvas1 = AddControl(Designed(New<Canvas>(), "Canvas1", 41, 116, 78, 80));
    Canvas1->SetBackdrop(chartSheild80());

    StaticText11 = AddControl(Designed(New<StaticText>(), "StaticText11", 282, 58, 100, 20));
    Label(StaticText11, "(optional)", StaticText::AlignLeft);
}

// --- fields ---------------------------------------------------------------------------------

void CategoryWindow::EditField1_TextChange() {
    PushButton1->SetEnabled(!Trim(EditField1->Text()).empty());
    if (editingOn && !windowOpening) nameChanged = true;
}

// A note is one line of the category file: Return gives it no line break.
bool CategoryWindow::EditField4_KeyDown(const std::string& key) {
    if (key != Chr(13)) return false;
    Beep();
    return true;
}

// --- buttons --------------------------------------------------------------------------------

// The name is taken exactly as typed, blanks included.
void CategoryWindow::PushButton1_Action() {
    const std::string name = EditField1->Text(), amount = EditField3->Text(), note = EditField4->Text();
    if (name.empty()) return;
    if (nameChanged && checkName(name)) {
        MsgBox("That category name is already in use. Please enter a different name.");
        EditField1->SetFocus();
        return;
    }
    if (!AcceptFields(name)) return;
    auto main = MainWindow();
    auto list = main->categoryBox;
    std::string formerName;
    if (!editingOn) {
        AddCategory(name, amount, note);
    } else if (list->ListIndex() < 0) {
        MsgBox("No expense category selected.");
        return;
    } else {
        formerName = EditCategory(name, amount, note);
    }
    main->doCategories();
    list->Refresh();
    main->calcAll();
    main->drawPieChart();
    main->saveBudgetLists();
    DropFormerExpenseFile(formerName);
    Close();
}

void CategoryWindow::PushButton2_Action() {
    Close();
}

bool CategoryWindow::AcceptFields(const std::string& name) {
    if (auto refusal = NameRefusal(name); !refusal.empty()) {
        MsgBox(refusal);
        EditField1->SetFocus();
        return false;
    }
    if (!AcceptTypedText(EditField3->Text(), CellBefore(2), FieldNamed(StaticText4->Text())) ||
        !AcceptTypedAmount(EditField3->Text(), CellBefore(2))) {
        EditField3->SetFocus();
        return false;
    }
    if (!AcceptTypedText(EditField4->Text(), CellBefore(6), FieldNamed(StaticText9->Text()))) {
        EditField4->SetFocus();
        return false;
    }
    return true;
}

// A cell of the category being edited, as the list holds it: a field left so is kept as it
// stands (an allotment that is no amount, a note shown shortened).
std::string CategoryWindow::CellBefore(int column) const {
    auto list = MainWindow()->categoryBox;
    const int row = list->ListIndex();
    return editingOn && row >= 0 ? list->Cell(row, column) : std::string();
}

// The name must be storable, and a new name of a category must make an expense file that
// no other budget or category uses or would use. The Totals row keeps no items.
std::string CategoryWindow::NameRefusal(const std::string& name) {
    auto main = MainWindow();
    auto list = main->categoryBox;
    const int row = editingOn ? list->ListIndex() : list->ListCount();
    const bool newFile = row > 0 && (!editingOn || list->Cell(row, 1) != name);
    return BudgetFileNames::NameRefusal(name, {{main->theBudget, {name}}, true},
                                        newFile ? main->knownBudgets(-1, editingOn ? row : -1)
                                                : std::vector<BudgetFileNames::Budget>{});
}

// The new row goes to the end; the selection and the items on show stay as they are.
void CategoryWindow::AddCategory(const std::string& name, const std::string& amount,
                                 const std::string& note) {
    auto main = MainWindow();
    auto list = main->categoryBox;
    // Items that lie under its name are its own: it shows them once opened.
    list->AddRow(std::vector<std::string>{"   ", name, amount, "(0.00)", "", "", note});
    const int row = list->LastIndex();
    if (row == 0)
        list->SetRowPicture(row, chart20());
    else if (auto chip = ListboxManager::getRowPic(row))
        list->SetRowPicture(row, chip);
}

// Returns the row's former name when the items on show now belong to a new name.
std::string CategoryWindow::EditCategory(const std::string& name, const std::string& amount,
                                         const std::string& note) {
    auto main = MainWindow();
    auto list = main->categoryBox;
    const int row = list->ListIndex();
    const std::string formerName = list->Cell(row, 1);
    list->SetCell(row, 0, "");
    list->SetCell(row, 1, name);
    list->SetCell(row, 2, amount);
    list->SetCell(row, 6, note);
    if (row == 0) return "";
    main->theCategory = name;
    main->StaticText1->SetText(name + " Expenses");
    return formerName == name ? "" : formerName;
}

// A renamed category has taken its expense items with it: once they are saved under the
// new name, the files of the old name go (unless another budget names them), so that a
// later category of that name starts empty.
void CategoryWindow::DropFormerExpenseFile(const std::string& formerName) {
    auto main = MainWindow();
    auto folder = ListboxManager::ProgramDataFolder;
    if (formerName.empty() || !folder) return;
    auto saved = folder->Child(main->theBudget + main->theCategory + "ExpenseData");
    if (saved && saved->Exists()) main->removeCategoryFiles(formerName);
}

// --- name checks ----------------------------------------------------------------------------

// Texts are compared whole, blanks included, without regard to case. The row being edited
// is not another category: it may take its own name in other capitals.
bool CategoryWindow::ColumnHolds(int column, const std::string& text) {
    auto list = MainWindow()->categoryBox;
    const int ownRow = editingOn ? list->ListIndex() : -1;
    for (int row = 0; row < list->ListCount(); ++row)
        if (row != ownRow && SameText(list->Cell(row, column), text)) return true;
    return false;
}

bool CategoryWindow::checkName(const std::string& name) {
    return ColumnHolds(1, name);
}

bool CategoryWindow::checkID(const std::string& id) {
    return ColumnHolds(0, id);
}
