#pragma once
// The main window: the budgets, their categories, expense items, links and notes. Its
// lists are the program's data in memory; the storage methods copy them to and from the
// budget files, and the arithmetic keeps their amounts consistent.

#include "platform/FolderItem.h"
#include "platform/Listbox.h"
#include "platform/Picture.h"
#include "platform/TextArea.h"
#include "platform/Timer.h"
#include "shell/smartWindow.h"

#include <string>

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
    bool notesChanged = false;
    // The budget whose notes the notes field holds: notes are always saved under the key
    // they were loaded for, whichever budget is selected by then.
    std::string notesKey;

    // --- controls -----------------------------------------------------------------------
    Ref<Listbox> budgetList;
    Ref<Listbox> categoryBox;
    Ref<Listbox> expenseBox;
    Ref<Listbox> resourceList;
    Ref<TextArea> notesFld;
    Ref<Timer> Timer1, Timer6, Timer7;

    // --- window events ------------------------------------------------------------------
    void Event_Open() override;
    void Event_Close() override;

    // --- storage ------------------------------------------------------------------------
    void saveBooks();
    void openABudget(const std::string& key);
    void removeFiles(const std::string& key);
    void saveresources();
    void getResources();
    void saveNotes(const std::string& key);
    void getNotes(const std::string& key);
    void saveWindowData();
    void getWindowData();
    Ref<Picture> getIconSm(const Ref<FolderItem>& item);
    Ref<Picture> getIconLrg(const Ref<FolderItem>& item);

    // --- arithmetic ---------------------------------------------------------------------
    void calcAll();
    void doCategories();
    void getDiff(int row);
    void formatAllAmounts();
    void formatEstimates();

    // --- handlers -----------------------------------------------------------------------
    void Timer6_Action();

protected:
    void Layout() override;
    void CreateControls() override;
};

// The one main window, made and opened on first use.
Ref<class MainWindow> MainWindow();
