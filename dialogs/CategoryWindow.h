#pragma once
// The category dialog, "Account Information": adds a category to the open budget, or
// edits the selected one (editingOn), and writes the result straight into the main
// window's category list, recalculates and saves.

#include "platform/Canvas.h"
#include "platform/PushButton.h"
#include "platform/StaticText.h"
#include "platform/TextArea.h"
#include "platform/TextField.h"
#include "platform/Window.h"

#include <cstdint>
#include <string>

class CategoryWindow : public Window {
  public:
    // --- controls -----------------------------------------------------------------------
    Ref<StaticText> StaticText1;
    Ref<TextField> EditField1;
    Ref<StaticText> StaticText4, StaticText5;
    Ref<TextField> EditField3;
    Ref<StaticText> StaticText11, StaticText9;
    Ref<TextArea> EditField4;
    Ref<Canvas> Canvas1;
    Ref<PushButton> PushButton2, PushButton1;

    // --- properties -----------------------------------------------------------------------
    // "OK" rewrites the selected row when set, and adds a row otherwise.
    bool editingOn = false;
    int32_t currentStartBalance = 0;
    int32_t accountBalance = 0;
    std::string oldID;
    std::string oldName;
    // "OK" refuses a name already in use only when set: when adding, and once the user
    // has changed the name of the row being edited.
    bool nameChanged = false;
    bool idChanged = false;
    // Set while the editor fills the fields, so that filling is not taken for a change.
    bool windowOpening = false;

    // --- handlers -----------------------------------------------------------------------
    void EditField1_TextChange();
    bool EditField4_KeyDown(const std::string& key);
    void PushButton1_Action();
    void PushButton2_Action();
    // Whether a row of the category list has this name (cell 1) or this id (cell 0),
    // compared without regard to case, nor to blanks at their ends.
    bool checkID(const std::string& id);
    bool checkName(const std::string& name);

  protected:
    void Layout() override;
    void CreateControls() override;
    void _CreateControls0();

  private:
    // The name (as taken from its field), amount and note can be stored, and the amount is
    // one; otherwise the user is told and the focus goes to the field to mend.
    bool AcceptFields(const std::string& name);
    std::string CellBefore(int column) const;
    // "" when the name can be the category's; otherwise the message that says why not.
    std::string NameRefusal(const std::string& name);
    bool ColumnHolds(int column, const std::string& text);
    void AddCategory(const std::string& name, const std::string& amount, const std::string& note);
    std::string EditCategory(const std::string& name, const std::string& amount, const std::string& note);
    void DropFormerExpenseFile(const std::string& formerName);
};

// The one category dialog, made on first use.
Ref<class CategoryWindow> CategoryWindow();
