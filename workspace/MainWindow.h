#pragma once
// The main window: the budgets, their categories, expense items, links and notes. Its
// lists are the program's data in memory; the storage methods copy them to and from the
// budget files, and the arithmetic keeps their amounts consistent.

#include "controls/AutoButton.h"
#include "platform/BevelButton.h"
#include "platform/Canvas.h"
#include "platform/ContextualMenu.h"
#include "platform/DragItem.h"
#include "platform/FolderItem.h"
#include "platform/Listbox.h"
#include "platform/MenuItem.h"
#include "platform/PagePanel.h"
#include "platform/Picture.h"
#include "platform/Rectangle.h"
#include "platform/Separator.h"
#include "platform/StaticText.h"
#include "platform/TextArea.h"
#include "platform/Timer.h"
#include "platform/WindowSplitter.h"
#include "reports/chartingPicture.h"
#include "shell/Toolbar1.h"
#include "shell/smartWindow.h"
#include "storage/BudgetFileNames.h"
#include "storage/StoredText.h"

#include <optional>
#include <string>

class Graphics;

class MainWindow : public smartWindow {
  public:
    // --- properties ---------------------------------------------------------------------
    std::string myBookName;
    std::string printRequest;
    int myTop = 0;
    std::string theBudget;
    std::string oldBudget;
    Ref<FolderItem> listfile;
    bool removingBudget = false;
    std::string theCategory;
    int catRow = 0;
    // The allotment pie chart drawn into Canvas1; nil when there is nothing to chart.
    Ref<chartingPicture> barchart;
    bool notesChanged = false;
    // The budget whose notes the notes field holds: notes are always saved under the key
    // they were loaded for, whichever budget is selected by then.
    std::string notesKey;
    // A link row has been dragged to a new place since the links were last saved.
    bool linksReordered = false;

    // --- controls, in creation order ------------------------------------------------------
    Ref<PagePanel> PagePanel1;
    Ref<::Rectangle> Rectangle6, Rectangle9;
    Ref<TextArea> notesFld;
    Ref<StaticText> StaticText3;
    Ref<BevelButton> BevelButton2;
    Ref<AutoButton> deleteResbutton;
    Ref<StaticText> StaticText4;
    Ref<AutoButton> addResButton;
    Ref<::Rectangle> Rectangle1, Rectangle2;
    Ref<Listbox> expenseBox;
    Ref<StaticText> StaticText1;
    Ref<Canvas> shadowCan11;
    Ref<AutoButton> addtransbtn, deltransbtn;
    Ref<BevelButton> BevelButton1;
    Ref<Listbox> resourceList;
    Ref<::Rectangle> Rectangle7, Rectangle5;
    Ref<Timer> Timer2;
    Ref<ContextualMenu> ContextualMenu1;
    Ref<Timer> Timer5;
    Ref<Canvas> Canvas8;
    Ref<AutoButton> addgroupbutton;
    Ref<Separator> Separator2;
    Ref<AutoButton> deletegroupbutton;
    Ref<Separator> Separator1, Separator4, Separator5, Separator3;
    Ref<Canvas> Canvas10;
    Ref<class Toolbar1> Toolbar11;
    Ref<Timer> Timer1;
    Ref<Listbox> budgetList;
    Ref<Separator> Separator6;
    Ref<Timer> Timer6, Timer7;
    Ref<Canvas> Canvas1;
    Ref<::Rectangle> Rectangle8;
    Ref<Listbox> categoryBox;
    Ref<Canvas> Canvas12;
    Ref<Canvas> shadowCan1;
    Ref<StaticText> StaticText2;
    Ref<WindowSplitter> WindowSplitter1;

    // --- control event handlers, in binding order -----------------------------------------
    void notesFld_TextChange();
    void notesFld_LostFocus();
    void BevelButton2_Action();
    void deleteResbutton_Action();
    void addResButton_Action();
    void expenseBox_Open();
    bool expenseBox_CellBackgroundPaint(Graphics& g, int row, int column);
    bool expenseBox_HeaderPressed(int column);
    bool expenseBox_CellClick(int row, int column, int x, int y);
    void expenseBox_Change();
    bool expenseBox_MouseWheel(int x, int y, int deltaX, int deltaY);
    bool expenseBox_CompareRows(int row1, int row2, int column, int& result);
    bool expenseBox_ConstructContextualMenu(const Ref<MenuItem>& base, int x, int y);
    bool expenseBox_ContextualMenuAction(const Ref<MenuItem>& hitItem);
    bool expenseBox_CellKeyDown(int row, int column, const std::string& key);
    void expenseBox_LostFocus();
    void expenseBox_CellLostFocus(int row, int column);
    void shadowCan11_Paint(Graphics& g);
    void addtransbtn_Action();
    void deltransbtn_Action();
    void BevelButton1_Action();
    bool resourceList_CellBackgroundPaint(Graphics& g, int row, int column);
    bool resourceList_CellTextPaint(Graphics& g, int row, int column, int x, int y);
    void resourceList_Open();
    void resourceList_DropObject(DragItem& obj, int action);
    void resourceList_DoubleClick();
    void resourceList_Change();
    void resourceList_LostFocus();
    bool resourceList_DragReorderRows(int newPosition, int parentRow);
    void Timer2_Action();
    void ContextualMenu1_Open();
    void ContextualMenu1_Action(const std::string& item);
    void Timer5_Action();
    void addgroupbutton_Action();
    void deletegroupbutton_Action();
    void deletegroupbutton_open();
    void Toolbar11_Open();
    void Toolbar11_DropDownMenuAction(Ref<ToolButton> item, const Ref<MenuItem>& hitItem);
    void Toolbar11_Action(Ref<ToolButton> item);
    void Timer1_Action();
    bool budgetList_CellBackgroundPaint(Graphics& g, int row, int column);
    void budgetList_Change();
    void budgetList_CellGotFocus(int row, int column);
    void budgetList_CellLostFocus(int row, int column);
    void budgetList_CellTextChange(int row, int column);
    void budgetList_DoubleClick();
    void budgetList_Open();
    bool budgetList_CellTextPaint(Graphics& g, int row, int column, int x, int y);
    bool budgetList_DragReorderRows(int newPosition, int parentRow);
    bool budgetList_KeyDown(const std::string& key);
    void Timer6_Action();
    void Timer7_Action();
    void Canvas1_Paint(Graphics& g);
    void categoryBox_CellTextChange(int row, int column);
    void categoryBox_Open();
    bool categoryBox_CellTextPaint(Graphics& g, int row, int column, int x, int y);
    bool categoryBox_DragReorderRows(int newPosition, int parentRow);
    void categoryBox_DoubleClick();
    bool categoryBox_CellBackgroundPaint(Graphics& g, int row, int column);
    void categoryBox_Change();
    bool categoryBox_MouseWheel(int x, int y, int deltaX, int deltaY);
    bool categoryBox_MouseDown(int x, int y);
    void categoryBox_MouseUp(int x, int y);
    bool Canvas12_MouseDown(int x, int y);
    void Canvas12_MouseUp(int x, int y);
    void shadowCan1_Paint(Graphics& g);
    void WindowSplitter1_Open();

    // --- the items of the window's menu bar -------------------------------------------------
    Ref<MenuItem> HelpMenu() const;
    Ref<MenuItem> HelpSupport() const;
    Ref<MenuItem> HelpUsersGuide() const;
    Ref<MenuItem> EditMenu() const;
    Ref<MenuItem> EditSelectAll() const;
    Ref<MenuItem> UntitledMenu0() const;
    Ref<MenuItem> EditPaste() const;
    Ref<MenuItem> EditCopy() const;
    Ref<MenuItem> EditCut() const;
    Ref<MenuItem> FileMenu() const;
    Ref<AppleMenuItem> FileAboutPennyloft() const;
    Ref<MenuItem> FilePrint() const;
    Ref<MenuItem> FilePrintTransactions() const;
    Ref<MenuItem> FilePirntCategories() const;
    Ref<MenuItem> FilePageSetup() const;
    Ref<MenuItem> UntitledSeparator1() const;
    Ref<MenuItem> FileNewTransaction() const;
    Ref<MenuItem> FileNewAccount() const;
    Ref<QuitMenuItem> FileQuit() const;

    // --- window events ------------------------------------------------------------------
    void Event_EnableMenuItems() override;
    bool Event_CancelClose(bool appQuitting) override;
    void Event_Activate() override;
    void Event_Deactivate() override;
    bool Event_MouseDown(int x, int y) override;
    void Event_Open() override;
    void Event_Close() override;

    // --- File menu ----------------------------------------------------------------------
    bool _FilePrint_Action();
    bool _FileNewAccount_Action();
    bool _FileNewTransaction_Action();
    bool _FilePageSetup_Action();
    bool _FilePirntCategories_Action();
    bool _FilePrintTransactions_Action();

    // --- printing, the summary and charts ---------------------------------------------------
    // Prints the categories ("accounts"), the expense items on show ("transactions") or
    // both ("all"), as printRequest says, with the page setup of Globals::ps.
    void printAll();
    // Shows the summary of the selected budget; refused while no budget is selected.
    void openBudgetSummary();
    // Draws the pie chart of the category allotments into barchart, or drops it and shows
    // the backdrop when no category has a positive allotment.
    void drawPieChart();
    // Gives every category row the colour chip of its position.
    void redoRowColors();

    // --- budgets and categories -----------------------------------------------------------
    // Whether a budget other than the one in row `exceptRow` already has that name
    // (compared whole, blanks included, without regard to case).
    bool budgetNameInUse(const std::string& name, int exceptRow = -1) const;
    void editAccount();
    void editTransaction();
    // Whether the expense list shows the items of a category (not for the Totals row,
    // nor with no category selected): only then can items be added.
    bool categoryOnShow() const;
    // Shows "No category selected." and returns true while no category's items are on show.
    bool RefusedWithoutCategory();
    // Shows why and returns true while the list's file could not be read (it takes no change).
    bool RefusedUnread(const Ref<Listbox>& list);
    void makeNewAccount();
    std::string getCatType(const std::string& name);

    // --- storage ------------------------------------------------------------------------
    // Writes the budget-list file when its text differs from booksStored; false when it
    // could not be written or is not known.
    bool saveBooks();
    // The budget-list file's text as last read or written (see BookListText); none while the
    // file is there but could not be read: the list then shows none of its budgets, and no
    // change of it may be written over it.
    std::optional<std::string> booksStored;
    // Whether the budget list may be changed: its file was read, or is read now (the list is
    // then filled from it). Otherwise the user is told why the change is refused.
    bool BudgetListKnown();
    // Fills the list below its header with these keys, as read from the budget-list file.
    void FillBudgetList(const std::vector<std::string>& keys);
    // Saves the category list and the expense list of the open budget; nothing while no
    // budget is open (an empty key would name the files "CategoryData" and "ExpenseData").
    void saveBudgetLists();
    void openABudget(const std::string& key);
    void removeFiles(const std::string& key);
    // The budgets of the budget list as their files know them (the open one with the
    // categories on show), without the budget in row `exceptRow` and, of the open budget,
    // the category in row `exceptCategory`.
    std::vector<BudgetFileNames::Budget> knownBudgets(int exceptRow = -1, int exceptCategory = -1) const;
    // Deletes the expense file, under both names, of a category of the open budget that was
    // deleted or renamed, unless a budget still names it.
    void removeCategoryFiles(const std::string& category);
    void saveresources();
    void getResources();
    // Writes the notes when they were changed since they were read or written. Notes that
    // cannot be stored are not written (the user is told); the field keeps them.
    void saveNotes(const std::string& key);
    // Shows the whole notes file of the budget: each of its lines, and each "@@@", ends a
    // line of the notes.
    void getNotes(const std::string& key);
    void saveWindowData();
    void getWindowData();
    // The item's small icon on a 32 by 32 picture whose mask shows only the icon; nil when
    // the desktop has none for it.
    Ref<Picture> getIconSm(const Ref<FolderItem>& item);
    // The item's large icon on a 42 by 42 picture, masked the same way.
    Ref<Picture> getIconLrg(const Ref<FolderItem>& item);

    // --- links --------------------------------------------------------------------------
    // Appends a link row (display name, locator, kind and picture) and saves the links.
    // While no budget is open nothing is added: the user is told "No budget selected.".
    bool addLink(const std::string& displayName, const std::string& locator, const std::string& kind,
                 const Ref<Picture>& picture);

    // --- arithmetic ---------------------------------------------------------------------
    void calcAll();
    void doCategories();
    void getDiff(int row);
    void formatAllAmounts();
    void formatEstimates();

  protected:
    void Layout() override;
    void CreateControls() override;
    void AddMenuHandlers() override;

  private:
    void _CreateControls0();
    void _CreateControls1();
    // The item of that name in the window's menu bar (nil when it has none).
    Ref<MenuItem> MenuBarItem(const std::string& name) const;
    // Asks whether to delete, with "This action cannot be undone." and the buttons
    // "Delete" and "Cancel"; true for "Delete".
    static bool ConfirmDeletion(const std::string& question);
    // Shows the notice and returns true while no budget is selected.
    bool RefusedWithoutBudget(const std::string& notice);
    // The toolbar's "Delete": the selected category, its items and their file.
    void deleteCategory();
    // Redraws shadowCan1 and shadowCan11, the shadows under the two lists.
    void RedrawShadows();
    // Saves the open budget's expense and category lists, each only when it has rows.
    void SaveOpenLists();
    // The workspace with no budget open: lists emptied, buttons and links disabled.
    void ShowNoBudget();
    // Selects the open budget's row again, reloading nothing: a switch to another budget
    // waits while the open budget's notes cannot be stored.
    void KeepOpenBudgetSelected();
    bool keepingBudget = false;
    // False when a budget is open and its notes cannot be stored (the user is told).
    bool OpenBudgetNotesCanBeStored();
    // The notes as last read from or written to the file of notesKey: only notes that
    // differ are written, so notes the user did not change stay on disk as they are. None
    // while the file is there but could not be read: nothing typed may replace it then.
    std::optional<std::string> notesStored;
    // The lines of that file as long as a line shown shortened shows, whole and in their
    // order, with where each is shown (see AppendStorableNotes).
    std::vector<WholeNotesLine> notesWholeLines;
    // Whether the field is being given back its text from before a change refused where it
    // was typed.
    bool restoringNotes = false;
    // Whether the field holds notes other than notesStored (never where those are not known).
    bool NotesEdited() const;
    // Enables or disables the budget delete and add-link buttons, with their pictures.
    void EnableBudgetButtons(bool enabled);
    // Ends an in-place rename of the budget in `row`; false when it was refused or could
    // not be stored, and the old name is back.
    // How a name typed into the budget list ended.
    enum class RenameResult { Renamed, Refused, NotRenamed };
    RenameResult RenameBudget(int row, const std::string& typed);
    // Writes the open budget's files under `newKey`, then the budget list in which its row
    // `row` holds that key, then deletes the old ones that no budget names; false, the
    // budget whole under its old name, where it stopped before the budget list (the user is
    // told).
    bool MoveBudgetFiles(int row, const std::string& oldKey, const std::string& newKey);
    // Deletes the other side of a rename, as its note and the budget list tell, then the
    // note; "" once no note stands, else why one does.
    std::string SettleRename();
    // Settles a rename's note at start, and tells why where one must stay.
    void TellStandingRename();
    // The budget list file's text: each budget's key on a line; the row `renamedRow` with
    // `newKey` instead of its own.
    std::string BookListText(int renamedRow = -1, const std::string& newKey = "") const;
    // The selected row of a list drawn as one bar, lighter at the top, with an edge line.
    static void DrawSelectionBar(Graphics& g, Color top, Color bottom, Color edge);
    // The text colour of the budget and link lists: white on a selected row but the first.
    static void ChooseRowTextColor(Graphics& g, const Listbox& list, int row);

    // True when a budget is open to take links; otherwise the user is told.
    bool BudgetOpenForLinks();
    // Appends a link row; true when a field of it is shown shortened (kept whole beside it).
    bool AppendLinkRow(const std::string& displayName, const std::string& locator, const std::string& kind,
                       const Ref<Picture>& picture);
    // Appends the link row of a file or folder, without saving; false when its name cannot
    // be stored as it is (the user is told).
    bool AddItemLink(const Ref<FolderItem>& item);
    // The row picture of a stored link: the picture of its kind, or the icon of the file
    // or folder its locator finds, or nil.
    Ref<Picture> LinkPicture(const std::string& locator, const std::string& kind);
    // Removes the rows that lead nowhere: those without a locator.
    void RemoveLinksWithoutLocator();
    // Saves the links when a row has been dragged to a new place since they were saved.
    void SaveReorderedLinks();
};

// The one main window, made and opened on first use.
Ref<class MainWindow> MainWindow();
