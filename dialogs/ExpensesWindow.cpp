/*
 * Collects one expense item (description, estimate, amount spent and memo) and writes it into the
 * main window's expense list, either as a new last row or over the selected row. Event_Open shows
 * the current category and puts the focus on the description. OK runs editAddTransaction, which
 * checks the category and the selection, then every field through AcceptFields, and writes cells
 * only once all the checks have passed. The window closes only after a successful write, so a
 * refused entry leaves the dialog open with the focus on the field to correct.
 */
#include "dialogs/ExpensesWindow.h"

#include "dialogs/DesignedControls.h"
#include "platform/Interaction.h"
#include "platform/Text.h"
#include "shell/Pictures.h"
#include "storage/AmountEntry.h"
#include "storage/StoredText.h"
#include "workspace/MainWindow.h"

#include <tuple>

Ref<class ExpensesWindow> ExpensesWindow() {
    return ImplicitInstance<class ExpensesWindow>();
}

void ExpensesWindow::Layout() {
    SetTitle("Transaction");
    SetDesignSize(378, 300);
    Frame = Sheet;
    Placement = PlaceDefault;
    CloseButton = true;
    MinimizeButton = true;
    MaximizeButton = false;
    Resizeable = false;
}

void ExpensesWindow::CreateControls() {
    _CreateControls0();
    actualField->TextChange = [this] { actualField_TextChange(); };
    PushButton1->Action = [this] { PushButton1_Action(); };
    PushButton2->Action = [this] { PushButton2_Action(); };
}

// The fields are made in their Tab order: description, estimate, amount spent, memo.
void ExpensesWindow::_CreateControls0() {
    StaticText1 = AddControl(Designed(New<StaticText>(), "StaticText1", 14, 29, 72, 20));
    Label(StaticText1, "Category:", StaticText::AlignRight);

    StaticText10 = AddControl(Designed(New<StaticText>(), "StaticText10", 90, 29, 247, 20));
    StaticText10->SetBold(true);

    Canvas1 = AddControl(Designed(New<Canvas>(), "Canvas1", 272, 16, 79, 81));
    Canvas1->SetBackdrop(chartSheild80());

    StaticText5 = AddControl(Designed(New<StaticText>(), "StaticText5", 26, 83, 187, 20));
    Label(StaticText5, "Expense Description:", StaticText::AlignLeft);

    EditField3 = AddControl(Designed(New<TextField>(), "EditField3", 26, 105, 326, 22));

    StaticText4 = AddControl(Designed(New<StaticText>(), "StaticText4", 26, 140, 59, 20));
    Label(StaticText4, "Estimate", StaticText::AlignLeft);

    StaticText7 = AddControl(Designed(New<StaticText>(), "StaticText7", 26, 163, 11, 20));
    Label(StaticText7, "$", StaticText::AlignLeft);

    estField = AddControl(Designed(New<TextField>(), "estField", 40, 162, 132, 22));
    estField->SetAlignment(TextField::AlignRight);

    StaticText3 = AddControl(Designed(New<StaticText>(), "StaticText3", 200, 140, 138, 20));
    Label(StaticText3, "Actual Amount", StaticText::AlignLeft);

    StaticText8 = AddControl(Designed(New<StaticText>(), "StaticText8", 193, 163, 16, 20));
    Label(StaticText8, "$", StaticText::AlignRight);

    actualField = AddControl(Designed(New<TextField>(), "actualField", 213, 162, 139, 22));
    actualField->SetAlignment(TextField::AlignRight);

    StaticText9 = AddControl(Designed(New<StaticText>(), "StaticText9", 26, 196, 187, 20));
    Label(StaticText9, "Memo:", StaticText::AlignLeft);

    EditField6 = AddControl(Designed(New<TextField>(), "EditField6", 26, 217, 326, 22));

    PushButton2 = AddControl(Designed(New<PushButton>(), "PushButton2", 174, 260, 80, 20));
    PushButton2->SetCaption("Cancel");
    PushButton2->SetCancel(true);

    PushButton1 = AddControl(Designed(New<PushButton>(), "PushButton1", 272, 260, 80, 20));
    PushButton1->SetCaption("OK");
    PushButton1->SetDefault(true);

    CalendarControl1 = AddControl(Designed(New<CalendarControl>(), "CalendarControl1", 580, 16, 135, 143));
}

void ExpensesWindow::Event_Open() {
    StaticText10->SetText(MainWindow()->theCategory);
    // Keeps only a weak reference to this dialog, so holding it does not keep the dialog alive.
    whichWindow = weak_from_this();
    EditField3->SetFocus();
}

// Marks that the amount spent was typed in; nothing in this file clears the flag again.
void ExpensesWindow::actualField_TextChange() {
    amountChanged = true;
}

// --- buttons --------------------------------------------------------------------------------

void ExpensesWindow::PushButton1_Action() {
    // On refusal the dialog stays open, because editAddTransaction has already told the user and
    // moved the focus.
    if (editAddTransaction()) Close();
}

void ExpensesWindow::PushButton2_Action() {
    Close();
}

// A field left as the edited item has it is kept as it stands: a text shown shortened, or
// an amount that is none.
bool ExpensesWindow::AcceptFields() {
    auto list = MainWindow()->expenseBox;
    const int row = list->ListIndex();
    // When editing a selected item, this gives the stored cell of that column. When adding, or
    // with no row selected, it gives an empty text, so every typed value is checked in full.
    auto before = [&](int column) { return editingOn && row >= 0 ? list->Cell(row, column) : std::string(); };
    // Each entry pairs a field with the expense list column it is stored in and the label whose
    // text names it in messages. Column 3 is left to the list's own recalculation. The table's
    // order is the order of checking, so the first field that fails takes the focus.
    const std::tuple<Ref<TextField>, int, Ref<StaticText>> fields[] = {{EditField3, 0, StaticText5},
                                                                       {estField, 1, StaticText4},
                                                                       {actualField, 2, StaticText3},
                                                                       {EditField6, 4, StaticText9}};
    for (const auto& [field, column, label] : fields) {
        const bool amount = column == 1 || column == 2;
        // The amount check runs only for the estimate and the amount spent, and only once the text
        // itself was accepted.
        if (!AcceptTypedText(field->Text(), before(column), FieldNamed(label->Text())) ||
            (amount && !AcceptTypedAmount(field->Text(), before(column)))) {
            field->SetFocus();
            return false;
        }
    }
    return true;
}

// The amounts go in as typed; the expense list's own recalculation of the row brings them
// to two decimals and gives the difference by the list's rule.
bool ExpensesWindow::editAddTransaction() {
    auto main = MainWindow();
    auto list = main->expenseBox;
    // An item added while no category's items are on show would be saved where no
    // category ever reads it.
    if (!editingOn && main->RefusedWithoutCategory()) return false;
    // Editing needs a selected row to rewrite. This is checked before the fields, so no field
    // message is shown first.
    if (editingOn && list->ListIndex() < 0) {
        MsgBox("No expense item selected.");
        return false;
    }
    if (!AcceptFields()) return false;

    // A new row is added only after every check has passed, so a refusal leaves the list as it
    // was.
    int row = list->ListIndex();
    if (!editingOn) {
        list->AddRow("");
        row = list->LastIndex();
    }
    list->SetCell(row, 0, EditField3->Text());
    list->SetCell(row, 1, estField->Text());
    list->SetCell(row, 2, actualField->Text());
    list->SetCell(row, 4, EditField6->Text());
    // getDiff works on the row index just written, so it must run after all four cells are set.
    main->getDiff(row);
    return true;
}
