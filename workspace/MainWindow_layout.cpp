// The main window's design: its settings, its 45 controls in creation order (a control
// made later lies above one made earlier) and the binding of their events to the
// window's handlers.
//
// Bounds are in window coordinates whatever the parent. What the layer already starts
// with is the design too and is not repeated here: controls are visible, enabled and
// auto-deactivating; canvases and image buttons erase their background, are not
// double-buffered and take no focus; lists and the notes field take the focus.

#include "workspace/MainWindow.h"

#include "shell/MenuBar1.h"
#include "shell/Pictures.h"

#include <utility>

namespace {
// A handler of the window for an event of one of its controls: the window, not the
// control, is the handler's object.
template <class R, class... A> auto On(class MainWindow* window, R (MainWindow::*handler)(A...)) {
    return [window, handler](A... args) -> R { return (window->*handler)(std::forward<A>(args)...); };
}

// A new control with its name, before it is added: its widget carries the name too.
template <class T> Ref<T> Named(Ref<T> control, const std::string& name) {
    control->Name = name;
    return control;
}

// Bounds and the anchored edges ("L", "T", "R", "B" as the design lists them).
void Place(Control& c, int left, int top, int width, int height, const std::string& anchors) {
    c.SetBounds(left, top, width, height);
    auto has = [&](char edge) { return anchors.find(edge) != std::string::npos; };
    c.SetLocks(has('L'), has('T'), has('R'), has('B'));
}

void Paint(::Rectangle& r, Color fill, Color border, int borderWidth) {
    r.SetFillColor(fill);
    r.SetBorderColor(border);
    r.SetBorderWidth(borderWidth);
}

// The white bold headings over the panes.
void Label(StaticText& label, const std::string& text) {
    label.SetTextSize(18);
    label.SetText(text);
    label.SetTextFont("System");
    label.SetBold(true);
    label.SetTextColor(RGB(255, 255, 255));
    label.SetTextAlign(StaticText::AlignLeft);
    label.SetMultiline(false);
}

// The page switches, caption only.
void PageButton(BevelButton& button, const std::string& caption) {
    button.SetTextSize(11);
    button.SetCaption(caption);
    button.SetTextFont("System");
    button.SetTextColor(RGB(0, 0, 0));
    button.SetBackColor(false, RGB(0, 0, 0));
    button.SetButtonType(BevelButton::TypeButton);
    button.SetValue(false);
    button.CaptionAlign = 3;
    button.CaptionPlacement = 1;
    button.CaptionDelta = 0;
    button.Bevel = 3;
    button.MenuValue = 0;
    button.IconAlign = 0;
    button.IconDX = 0;
    button.IconDY = 0;
}

// An image button: its enabled picture (nil: the built-in one of its type) and tip.
void ImageButton(AutoButton& button, const Ref<Picture>& backdrop, int type, const std::string& helpTag) {
    if (backdrop) button.SetBackdrop(backdrop);
    button.ButtonType = type;
    button.Toggle = false;
    button.toggleOn = false;
    button.mePainted = false;
    button.SetHelpTag(helpTag);
}

// What the four lists share: rows reordered by dragging within the list, a vertical scroll
// bar only when needed, no focus ring, nothing sorted, no selection required.
void ListSettings(Listbox& list, int columns, const std::string& widths, bool heading, int rowHeight,
                  const std::string& font, bool border) {
    list.SetTextSize(12);
    list.SetColumnCount(columns);
    list.SetColumnWidths(widths);
    list.SetHasHeading(heading);
    list.SetDefaultRowHeight(rowHeight);
    list.SetTextFont(font);
    list.SetBold(false);
    list.SetItalic(false);
    list.SetUnderline(false);
    list.SetBorder(border);
    list.SetGridLinesHorizontal(Listbox::GridNone);
    list.SetGridLinesVertical(Listbox::GridNone);
    list.SetScrollBarVertical(true);
    list.SetScrollBarHorizontal(false);
    list.SetUseFocusRing(false);
    list.SetEnableDragReorder(true);
    list.SetRequiresSelection(false);
    list.SetSortedColumn(-1);
    list.SetSelectionType(Listbox::SelectionSingle);
    list.SetColumnsResizable(false);
}

void TimerSettings(Timer& timer, int mode, int period) {
    timer.SetPeriod(period);
    timer.SetMode(mode);
}
} // namespace

void MainWindow::Layout() {
    MenuBar = MenuBar1();
    SetTitle("Pennyloft");
    SetDesignSize(971, 676);
    MinWidth = 835;
    MinHeight = 500;
    Frame = DocumentWindow;
    Placement = PlaceMainScreen;
    VisibleAtStart = true;
    Resizeable = true;
    CloseButton = true;
    MinimizeButton = true;
    MaximizeButton = true;
    // The designed colour is switched off: the panes paint the whole content area.
    BackColor = RGB(126, 164, 29);
    HasBackColor = false;
}

void MainWindow::CreateControls() {
    _CreateControls0();
    _CreateControls1();
    // Tab goes as the parts lie on screen: the budgets on the left, the categories above,
    // then the page below: the expense items, or the links left of the notes. Only one page
    // is shown at a time, and Tab passes over the other.
    SetTabOrder({budgetList, categoryBox, expenseBox, resourceList, notesFld});
}

void MainWindow::_CreateControls0() {
    PagePanel1 = AddControl(Named(New<PagePanel>(), "PagePanel1"));
    Place(*PagePanel1, 198, 235, 773, 413, "LTRB");
    PagePanel1->SetPanelCount(2);
    PagePanel1->SetValue(0);

    Rectangle6 = AddControl(Named(New<::Rectangle>(), "Rectangle6"));
    Rectangle6->SetParent(PagePanel1, 1);
    Place(*Rectangle6, 198, 236, 187, 389, "TRB");
    Paint(*Rectangle6, RGB(214, 221, 232), RGB(214, 221, 232), 1);

    Rectangle9 = AddControl(Named(New<::Rectangle>(), "Rectangle9"));
    Rectangle9->SetParent(PagePanel1, 1);
    Place(*Rectangle9, 200, 236, 771, 412, "LTRB");
    Paint(*Rectangle9, RGB(176, 188, 206), RGB(176, 188, 206), 1);

    notesFld = AddControl(Named(New<TextArea>(), "notesFld"));
    notesFld->SetParent(Rectangle9);
    Place(*notesFld, 445, 274, 499, 343, "LTRB");
    notesFld->SetText("");
    notesFld->SetTextFont("System");
    notesFld->SetBorder(true);
    notesFld->SetScrollbarVertical(true);
    notesFld->SetScrollbarHorizontal(false);
    // Typing is taken once a budget is open, for the notes to belong to it.
    notesFld->SetReadOnly(true);
    notesFld->SetAcceptTabs(false);
    notesFld->TextChange = On(this, &MainWindow::notesFld_TextChange);
    notesFld->LostFocus = On(this, &MainWindow::notesFld_LostFocus);

    StaticText3 = AddControl(Named(New<StaticText>(), "StaticText3"));
    StaticText3->SetParent(Rectangle9);
    Place(*StaticText3, 450, 245, 342, 22, "LT");
    Label(*StaticText3, "Budget Notes");

    BevelButton2 = AddControl(Named(New<BevelButton>(), "BevelButton2"));
    BevelButton2->SetParent(Rectangle9);
    Place(*BevelButton2, 838, 245, 90, 20, "TR");
    PageButton(*BevelButton2, "Expenses");
    BevelButton2->Action = On(this, &MainWindow::BevelButton2_Action);

    deleteResbutton = AddControl(Named(New<AutoButton>(), "deleteResbutton"));
    deleteResbutton->SetParent(Rectangle9);
    Place(*deleteResbutton, 276, 621, 45, 22, "LB");
    ImageButton(*deleteResbutton, nullptr, 2, "");
    deleteResbutton->SetEnabled(false);
    deleteResbutton->Action = On(this, &MainWindow::deleteResbutton_Action);

    StaticText4 = AddControl(Named(New<StaticText>(), "StaticText4"));
    StaticText4->SetParent(Rectangle9);
    Place(*StaticText4, 234, 245, 173, 22, "LT");
    Label(*StaticText4, "Links");

    addResButton = AddControl(Named(New<AutoButton>(), "addResButton"));
    addResButton->SetParent(Rectangle9);
    Place(*addResButton, 233, 621, 45, 22, "LB");
    ImageButton(*addResButton, nullptr, 1, "");
    addResButton->Action = On(this, &MainWindow::addResButton_Action);

    Rectangle1 = AddControl(Named(New<::Rectangle>(), "Rectangle1"));
    Rectangle1->SetParent(PagePanel1, 0);
    Place(*Rectangle1, 198, 236, 773, 412, "LTRB");
    Paint(*Rectangle1, RGB(176, 188, 206), RGB(176, 188, 206), 1);

    Rectangle2 = AddControl(Named(New<::Rectangle>(), "Rectangle2"));
    Rectangle2->SetParent(Rectangle1);
    Place(*Rectangle2, 226, 304, 715, 314, "LTRB");
    Paint(*Rectangle2, RGB(255, 255, 255), RGB(255, 255, 255), 1);

    expenseBox = AddControl(Named(New<Listbox>(), "expenseBox"));
    expenseBox->SetParent(Rectangle2);
    Place(*expenseBox, 243, 320, 682, 282, "LTRB");
    // Column 4 holds the item's memo and gets no width.
    ListSettings(*expenseBox, 5, "40%,20%,20%,20%", true, 18, "System", true);
    expenseBox->SetInitialValue("Expense Item\tEstimate \tSpent\tDifference \t");
    expenseBox->SetGridLinesVertical(Listbox::GridThinDotted);
    expenseBox->SetSelectionType(Listbox::SelectionMultiple);
    expenseBox->SetColumnsResizable(true);
    expenseBox->Open = On(this, &MainWindow::expenseBox_Open);
    expenseBox->CellBackgroundPaint = On(this, &MainWindow::expenseBox_CellBackgroundPaint);
    expenseBox->HeaderPressed = On(this, &MainWindow::expenseBox_HeaderPressed);
    expenseBox->CellClick = On(this, &MainWindow::expenseBox_CellClick);
    expenseBox->Change = On(this, &MainWindow::expenseBox_Change);
    expenseBox->MouseWheel = On(this, &MainWindow::expenseBox_MouseWheel);
    expenseBox->CompareRows = On(this, &MainWindow::expenseBox_CompareRows);
    expenseBox->ConstructContextualMenu = On(this, &MainWindow::expenseBox_ConstructContextualMenu);
    expenseBox->ContextualMenuAction = On(this, &MainWindow::expenseBox_ContextualMenuAction);
    expenseBox->CellKeyDown = On(this, &MainWindow::expenseBox_CellKeyDown);
    expenseBox->LostFocus = On(this, &MainWindow::expenseBox_LostFocus);
    expenseBox->CellLostFocus = On(this, &MainWindow::expenseBox_CellLostFocus);
    // Beyond the design: an edit remembers its text, for a refused one to go back to.

    StaticText1 = AddControl(Named(New<StaticText>(), "StaticText1"));
    StaticText1->SetParent(Rectangle1);
    Place(*StaticText1, 234, 244, 656, 22, "LTR");
    Label(*StaticText1, "Category Expenses");

    shadowCan11 = AddControl(Named(New<Canvas>(), "shadowCan11"));
    shadowCan11->SetParent(Rectangle1);
    Place(*shadowCan11, 225, 618, 715, 12, "LRB");
    shadowCan11->Paint = On(this, &MainWindow::shadowCan11_Paint);

    addtransbtn = AddControl(Named(New<AutoButton>(), "addtransbtn"));
    addtransbtn->SetParent(Rectangle1);
    Place(*addtransbtn, 236, 268, 39, 36, "LT");
    ImageButton(*addtransbtn, greyPlus(), 0, "Add expense item");
    addtransbtn->Action = On(this, &MainWindow::addtransbtn_Action);

    deltransbtn = AddControl(Named(New<AutoButton>(), "deltransbtn"));
    deltransbtn->SetParent(Rectangle1);
    Place(*deltransbtn, 274, 268, 36, 36, "LT");
    ImageButton(*deltransbtn, greyMinus(), 0, "Delete selected expense item");
    deltransbtn->Action = On(this, &MainWindow::deltransbtn_Action);

    BevelButton1 = AddControl(Named(New<BevelButton>(), "BevelButton1"));
    BevelButton1->SetParent(Rectangle1);
    Place(*BevelButton1, 838, 245, 90, 20, "TR");
    PageButton(*BevelButton1, "Links/Notes");
    BevelButton1->Action = On(this, &MainWindow::BevelButton1_Action);

    resourceList = AddControl(Named(New<Listbox>(), "resourceList"));
    resourceList->SetParent(PagePanel1, 1);
    Place(*resourceList, 227, 274, 192, 343, "LTB");
    // One visible column; cells 1 and 2 of a link row (locator, kind) are kept beside it.
    ListSettings(*resourceList, 1, "", false, 20, "Lucida Grande", true);
    resourceList->SetEnabled(false);
    resourceList->CellBackgroundPaint = On(this, &MainWindow::resourceList_CellBackgroundPaint);
    resourceList->CellTextPaint = On(this, &MainWindow::resourceList_CellTextPaint);
    resourceList->Open = On(this, &MainWindow::resourceList_Open);
    resourceList->DropObject = On(this, &MainWindow::resourceList_DropObject);
    resourceList->DoubleClick = On(this, &MainWindow::resourceList_DoubleClick);
    resourceList->Change = On(this, &MainWindow::resourceList_Change);
    resourceList->LostFocus = On(this, &MainWindow::resourceList_LostFocus);
    resourceList->DragReorderRows = On(this, &MainWindow::resourceList_DragReorderRows);

    Rectangle7 = AddControl(Named(New<::Rectangle>(), "Rectangle7"));
    Place(*Rectangle7, 0, 450, 199, 197, "LB");
    Paint(*Rectangle7, RGB(214, 221, 232), RGB(214, 221, 232), 1);

    Rectangle5 = AddControl(Named(New<::Rectangle>(), "Rectangle5"));
    Place(*Rectangle5, 0, 0, 199, 428, "LTB");
    Paint(*Rectangle5, RGB(214, 221, 232), RGB(214, 221, 232), 1);

    Timer2 = AddControl(Named(New<Timer>(), "Timer2"));
    TimerSettings(*Timer2, Timer::ModeOff, 100);
    Timer2->Action = On(this, &MainWindow::Timer2_Action);

    ContextualMenu1 = AddControl(Named(New<ContextualMenu>(), "ContextualMenu1"));
    ContextualMenu1->UseMacCMM = false;
    ContextualMenu1->Open = On(this, &MainWindow::ContextualMenu1_Open);
    ContextualMenu1->Action = On(this, &MainWindow::ContextualMenu1_Action);

    Timer5 = AddControl(Named(New<Timer>(), "Timer5"));
    TimerSettings(*Timer5, Timer::ModeOff, 200);
    Timer5->Action = On(this, &MainWindow::Timer5_Action);

    Canvas8 = AddControl(Named(New<Canvas>(), "Canvas8"));
    Canvas8->SetBackdrop(adddelbar());
    Place(*Canvas8, 55, 429, 144, 21, "LB");

    addgroupbutton = AddControl(Named(New<AutoButton>(), "addgroupbutton"));
    Place(*addgroupbutton, 0, 429, 28, 21, "LB");
    ImageButton(*addgroupbutton, AddGroup(), 0, "Create new Budget");
    addgroupbutton->Action = On(this, &MainWindow::addgroupbutton_Action);

    Separator2 = AddControl(Named(New<Separator>(), "Separator2"));
    Separator2->SetParent(addgroupbutton);
    Place(*Separator2, 27, 429, 2, 21, "LB");

    deletegroupbutton = AddControl(Named(New<AutoButton>(), "deletegroupbutton"));
    Place(*deletegroupbutton, 26, 429, 29, 21, "LB");
    ImageButton(*deletegroupbutton, DeleteGroup(), 0, "Delete selected Budget");
    deletegroupbutton->SetEnabled(false);
    deletegroupbutton->Action = On(this, &MainWindow::deletegroupbutton_Action);
    deletegroupbutton->open = On(this, &MainWindow::deletegroupbutton_open);

    Separator1 = AddControl(Named(New<Separator>(), "Separator1"));
    Separator1->SetParent(deletegroupbutton);
    Place(*Separator1, 53, 429, 2, 21, "LB");

    Separator4 = AddControl(Named(New<Separator>(), "Separator4"));
    Place(*Separator4, -2, 449, 201, 1, "LB");

    Separator5 = AddControl(Named(New<Separator>(), "Separator5"));
    Place(*Separator5, 26, 429, 2, 21, "LB");
}

void MainWindow::_CreateControls1() {
    Separator3 = AddControl(Named(New<Separator>(), "Separator3"));
    Place(*Separator3, 199, 0, 1, 509, "LTB");

    Canvas10 = AddControl(Named(New<Canvas>(), "Canvas10"));
    Canvas10->SetBackdrop(bottomLeopard2());
    Place(*Canvas10, 0, 647, 971, 29, "LRB");

    // The toolbar goes into the window's toolbar area; its designed rectangle lies outside
    // the content and is kept only as a value.
    Toolbar11 = AddControl(Named(New<class Toolbar1>(), "Toolbar11"));
    Toolbar11->SetBounds(416, -112, 515, 63);
    Toolbar11->Open = On(this, &MainWindow::Toolbar11_Open);
    Toolbar11->DropDownMenuAction = On(this, &MainWindow::Toolbar11_DropDownMenuAction);
    Toolbar11->Action = On(this, &MainWindow::Toolbar11_Action);

    Timer1 = AddControl(Named(New<Timer>(), "Timer1"));
    TimerSettings(*Timer1, Timer::ModeSingle, 100);
    Timer1->Action = On(this, &MainWindow::Timer1_Action);

    budgetList = AddControl(Named(New<Listbox>(), "budgetList"));
    Place(*budgetList, 13, 0, 173, 428, "LTB");
    ListSettings(*budgetList, 1, "", false, 25, "Lucida grande", false);
    budgetList->SetInitialValue("BUDGETS");
    budgetList->CellBackgroundPaint = On(this, &MainWindow::budgetList_CellBackgroundPaint);
    budgetList->Change = On(this, &MainWindow::budgetList_Change);
    budgetList->CellGotFocus = On(this, &MainWindow::budgetList_CellGotFocus);
    budgetList->CellLostFocus = On(this, &MainWindow::budgetList_CellLostFocus);
    budgetList->CellTextChange = On(this, &MainWindow::budgetList_CellTextChange);
    budgetList->DoubleClick = On(this, &MainWindow::budgetList_DoubleClick);
    budgetList->Open = On(this, &MainWindow::budgetList_Open);
    budgetList->CellTextPaint = On(this, &MainWindow::budgetList_CellTextPaint);
    budgetList->DragReorderRows = On(this, &MainWindow::budgetList_DragReorderRows);
    budgetList->KeyDown = On(this, &MainWindow::budgetList_KeyDown);

    Separator6 = AddControl(Named(New<Separator>(), "Separator6"));
    Place(*Separator6, 198, 0, 2, 647, "LTB");

    Timer6 = AddControl(Named(New<Timer>(), "Timer6"));
    TimerSettings(*Timer6, Timer::ModeOff, 100);
    Timer6->Action = On(this, &MainWindow::Timer6_Action);

    Timer7 = AddControl(Named(New<Timer>(), "Timer7"));
    TimerSettings(*Timer7, Timer::ModeOff, 100);
    Timer7->Action = On(this, &MainWindow::Timer7_Action);

    Canvas1 = AddControl(Named(New<Canvas>(), "Canvas1"));
    Canvas1->SetBackdrop(chartSheild3());
    Place(*Canvas1, 0, 449, 200, 200, "LB");
    Canvas1->Paint = On(this, &MainWindow::Canvas1_Paint);

    Rectangle8 = AddControl(Named(New<::Rectangle>(), "Rectangle8"));
    Place(*Rectangle8, 199, 0, 772, 226, "LTR");
    Paint(*Rectangle8, RGB(130, 139, 152), RGB(117, 140, 151), 0);

    categoryBox = AddControl(Named(New<Listbox>(), "categoryBox"));
    categoryBox->SetParent(Rectangle8);
    Place(*categoryBox, 227, 41, 717, 165, "LTRB");
    // Column 6 holds the category's note and gets no width.
    ListSettings(*categoryBox, 7, "5%,35%,15%,15%,15%,15%", true, 24, "System", true);
    categoryBox->SetInitialValue(" \tCategory\tTotal Allotted\tTotal Estimates\tTotal Spent\tBalance \t");
    categoryBox->CellTextChange = On(this, &MainWindow::categoryBox_CellTextChange);
    categoryBox->Open = On(this, &MainWindow::categoryBox_Open);
    categoryBox->CellTextPaint = On(this, &MainWindow::categoryBox_CellTextPaint);
    categoryBox->DragReorderRows = On(this, &MainWindow::categoryBox_DragReorderRows);
    categoryBox->DoubleClick = On(this, &MainWindow::categoryBox_DoubleClick);
    categoryBox->CellBackgroundPaint = On(this, &MainWindow::categoryBox_CellBackgroundPaint);
    categoryBox->Change = On(this, &MainWindow::categoryBox_Change);
    categoryBox->MouseWheel = On(this, &MainWindow::categoryBox_MouseWheel);
    categoryBox->MouseDown = On(this, &MainWindow::categoryBox_MouseDown);
    categoryBox->MouseUp = On(this, &MainWindow::categoryBox_MouseUp);

    // Lies over the category list's heading row and takes the clicks on it.
    Canvas12 = AddControl(Named(New<Canvas>(), "Canvas12"));
    Canvas12->SetParent(categoryBox);
    Place(*Canvas12, 227, 41, 717, 16, "LTR");
    Canvas12->MouseDown = On(this, &MainWindow::Canvas12_MouseDown);
    Canvas12->MouseUp = On(this, &MainWindow::Canvas12_MouseUp);

    shadowCan1 = AddControl(Named(New<Canvas>(), "shadowCan1"));
    shadowCan1->SetParent(Rectangle8);
    Place(*shadowCan1, 227, 205, 715, 12, "LRB");
    shadowCan1->Paint = On(this, &MainWindow::shadowCan1_Paint);

    StaticText2 = AddControl(Named(New<StaticText>(), "StaticText2"));
    StaticText2->SetParent(Rectangle8);
    Place(*StaticText2, 234, 13, 654, 22, "LTR");
    Label(*StaticText2, "Categories");

    // The bar between the category pane above and the page panel below. Its dock, style
    // and live-move settings have no counterpart in our splitter, which always moves live.
    WindowSplitter1 = AddControl(Named(New<WindowSplitter>(), "WindowSplitter1"));
    Place(*WindowSplitter1, 198, 229, 772, 7, "LTR");
    WindowSplitter1->MinBeforeArea = 150;
    WindowSplitter1->MinAfterArea = 200;
    WindowSplitter1->Open = On(this, &MainWindow::WindowSplitter1_Open);
}
