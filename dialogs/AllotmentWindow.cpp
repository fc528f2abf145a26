/*
 * Lists every named category of the main window's category list with its allotment, lets the user
 * edit the allotments in place, and keeps a total of them beneath the list. Listbox1_Open copies
 * the names and amounts in. Each finished edit of an allotment is checked and then re-totalled by
 * calcRemainder, and the one-shot timer runs the same total once more. Apply copies each amount in
 * the list back onto the category row of the same name and has the main window redo its
 * categories, totals and chart before closing. Cancel only closes, leaving the category list
 * untouched.
 */
#include "dialogs/AllotmentWindow.h"

#include "dialogs/DesignedControls.h"
#include "platform/Graphics.h"
#include "platform/Interaction.h"
#include "platform/Text.h"
#include "shell/Pictures.h"
#include "storage/AmountEntry.h"
#include "storage/StoredText.h"
#include "workspace/MainWindow.h"

Ref<class AllotmentWindow> AllotmentWindow() {
    return ImplicitInstance<class AllotmentWindow>();
}

void AllotmentWindow::Layout() {
    SetTitle("Budget Category Allotments");
    SetDesignSize(500, 353);
    Frame = MovableModal;
    Placement = PlaceMainScreen;
    CloseButton = true;
    MinimizeButton = true;
    MaximizeButton = false;
    Resizeable = true;
    MinWidth = 64;
    MinHeight = 64;
}

// The controls are made first because each handler below is attached to a control that must
// already exist.
void AllotmentWindow::CreateControls() {
    _CreateControls0();
    Listbox1->Open = [this] { Listbox1_Open(); };
    Listbox1->CellLostFocus = [this](int row, int column) { Listbox1_CellLostFocus(row, column); };
    Listbox1->CellBackgroundPaint = [this](Graphics& g, int row, int column) {
        return Listbox1_CellBackgroundPaint(g, row, column);
    };
    PushButton1->Action = [this] { PushButton1_Action(); };
    PushButton2->Action = [this] { PushButton2_Action(); };
    Timer1->Action = [this] { Timer1_Action(); };
}

void AllotmentWindow::_CreateControls0() {
    Listbox1 = AddControl(Designed(New<Listbox>(), "Listbox1", 20, 70, 460, 206));
    Listbox1->SetColumnCount(2);
    Listbox1->SetColumnWidths("70%,30%");
    Listbox1->SetHasHeading(true);
    Listbox1->SetHeading(0, "Category");
    Listbox1->SetHeading(1, "Allotment");
    Listbox1->SetGridLinesVertical(Listbox::GridThinSolid);
    Listbox1->SetGridLinesHorizontal(Listbox::GridNone);
    Listbox1->SetSelectionType(Listbox::SelectionSingle);
    Listbox1->SetScrollBarVertical(true);
    Listbox1->SetLocks(true, true, true, true);

    PushButton1 = AddControl(Designed(New<PushButton>(), "PushButton1", 390, 313, 80, 20));
    PushButton1->SetCaption("Apply");
    PushButton1->SetDefault(true);
    PushButton1->SetLocks(false, false, true, true);

    PushButton2 = AddControl(Designed(New<PushButton>(), "PushButton2", 298, 313, 80, 20));
    PushButton2->SetCaption("Cancel");
    PushButton2->SetCancel(true);
    PushButton2->SetLocks(false, false, true, true);

    StaticText3 = AddControl(Designed(New<StaticText>(), "StaticText3", 20, 27, 209, 20));
    StaticText3->SetText("Untitled");
    StaticText3->SetBold(true);
    StaticText3->SetLocks(true, true, false, false);

    Canvas1 = AddControl(Designed(New<Canvas>(), "Canvas1", 430, 18, 33, 38));
    Canvas1->SetBackdrop(chart32());
    Canvas1->SetLocks(false, true, true, false);

    StaticText5 = AddControl(Designed(New<StaticText>(), "StaticText5", 241, 281, 129, 20));
    Label(StaticText5, "Total Allotted:", StaticText::AlignRight);
    StaticText5->SetLocks(false, false, true, true);

    totaltext = AddControl(Designed(New<StaticText>(), "totaltext", 385, 281, 85, 20));
    Label(totaltext, "000000.00", StaticText::AlignRight);
    totaltext->SetLocks(false, false, true, true);

    // Single mode with a period of 100: the timer fires once per start, and its action only
    // recomputes the total.
    Timer1 = AddControl(New<Timer>());
    Timer1->Name = "Timer1";
    Timer1->SetPeriod(100);
    Timer1->SetMode(Timer::ModeSingle);
}

// --- the list -------------------------------------------------------------------------------

// Every category but the Totals row, with its allotment as it stands; categories without
// a name are left out.
void AllotmentWindow::Listbox1_Open() {
    // Cleared first, so a list that is opened again is not filled twice.
    Listbox1->DeleteAllRows();
    auto categories = MainWindow()->categoryBox;
    // Row 0 of the category list is skipped. Column 1 holds the name and column 2 the allotment,
    // copied as stored.
    for (int row = 1; row < categories->ListCount(); ++row) {
        const std::string& name = categories->Cell(row, 1);
        if (!name.empty()) Listbox1->AddRow(name, categories->Cell(row, 2));
    }
    // Only the allotment column is editable, so the names stay exactly as the category list has
    // them and Apply can match on them.
    Listbox1->SetColumnType(1, Listbox::TypeEditable);
    Listbox1->SetColumnAlignment(1, Listbox::AlignRight);
}

// The total follows an allotment once its edit ends, not while it is typed.
void AllotmentWindow::Listbox1_CellLostFocus(int row, int column) {
    // A focus loss reported for a row outside the list is ignored.
    if (row < 0 || row >= Listbox1->ListCount()) return;
    const std::string refusal =
        column == 1 ? TakeTypedAmountCell(*Listbox1, row, column) : TakeTypedCell(*Listbox1, row, column);
    // The total is redone before any refusal is shown, so it already reflects the amount that was
    // kept.
    if (column == 1) calcRemainder();
    if (!refusal.empty()) MsgBox(refusal);
}

bool AllotmentWindow::Listbox1_CellBackgroundPaint(Graphics& g, int row, int) {
    // Even rows, starting with the first, get a light blue fill and odd rows white, which bands
    // the list.
    g.ForeColor = row % 2 == 0 ? RGB(217, 233, 255) : RGB(255, 255, 255);
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

void AllotmentWindow::Timer1_Action() {
    calcRemainder();
}

// Summed in whole cents, as the category list sums its amounts; an allotment that is no
// amount (kept as a file had it) counts in neither.
void AllotmentWindow::calcRemainder() {
    // Rows start at 0 here because this list has no Totals row. For example, rows of 12.50 and
    // 7.25 give 1250 + 725 = 1975 cents, shown as 19.75.
    int64_t total = 0;
    for (int row = 0; row < Listbox1->ListCount(); ++row)
        if (const auto cents = ReadAmount(Listbox1->Cell(row, 1))) total = AddCents(total, *cents);
    totaltext->SetText(FormatCents(total, "######0.00"));
}

// --- buttons --------------------------------------------------------------------------------

void AllotmentWindow::PushButton1_Action() {
    // An allotment still being typed was settled as the button was pressed: taken, or
    // refused with the previous amount kept (the user was told).
    auto main = MainWindow();
    auto categories = main->categoryBox;
    // Every list row is compared, so of two rows naming one category the later wins.
    for (int row = 1; row < categories->ListCount(); ++row)
        for (int item = 0; item < Listbox1->ListCount(); ++item)
            if (SameText(categories->Cell(row, 1), Listbox1->Cell(item, 0)))
                categories->SetCell(row, 2, Listbox1->Cell(item, 1));
    // Category rows with no name, and row 0, were never listed, so they keep their amounts. The
    // main window then redoes its categories, totals and pie chart from the amounts just written.
    main->doCategories();
    main->calcAll();
    main->drawPieChart();
    Close();
}

void AllotmentWindow::PushButton2_Action() {
    Close();
}
