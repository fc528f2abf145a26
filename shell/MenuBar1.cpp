/*
 * Builds the File, Edit and Help menus by name. Each menu is appended to the bar first, and its
 * items are then found through Child with that menu's name and appended in call order. A menu must
 * therefore exist before any item names it. The one bar is built lazily and dropped when the
 * module state is released, so the next call builds a fresh bar.
 */
#include "shell/MenuBar1.h"

#include "platform/Application.h"

namespace {
// Top-level menus always auto-enable and have no keyboard shortcut.
void AppendMenu(class MenuBar1& bar, const char* name, const char* text) {
    auto menu = New<MenuItem>();
    menu->Name = name;
    menu->AutoEnable = true;
    menu->Text = text;
    menu->KeyboardShortcut = "";
    bar.Append(menu);
}

// Items are set in the same order for every kind: name, enabling, text, shortcut.
template <class Kind = MenuItem>
void AppendItem(class MenuBar1& bar, const char* menuName, const char* name, bool autoEnable, const char* text,
                const char* shortcut = "") {
    auto item = New<Kind>();
    item->Name = name;
    item->AutoEnable = autoEnable;
    item->Text = text;
    item->KeyboardShortcut = shortcut;
    // Items appear in the order of the calls, so the calls in Untitled0 to Untitled2 set each
    // menu's order.
    bar.Child(menuName)->Append(item);
}

// A separator is a plain item whose text is "-". It always auto-enables and has no shortcut.
void AppendSeparator(class MenuBar1& bar, const char* menuName, const char* name) {
    auto item = New<MenuItem>();
    item->Name = name;
    item->AutoEnable = true;
    item->Text = "-";
    bar.Child(menuName)->Append(item);
}
} // namespace

// Menus appear on the bar in this order: File, Edit, Help.
MenuBar1::MenuBar1() {
    Untitled0();
    Untitled1();
    Untitled2();
}

void MenuBar1::Untitled0() {
    AppendMenu(*this, "FileMenu", "&File");
    // Only the main window enables the six commands on budgets (AutoEnable false).
    AppendItem<QuitMenuItem>(*this, "FileMenu", "FileQuit", true, "&Quit", "Cmd+Q");
    AppendItem(*this, "FileMenu", "FileNewAccount", false, "New Account...", "Cmd+1");
    AppendItem(*this, "FileMenu", "FileNewTransaction", false, "New Transaction...", "Cmd+2");
    AppendSeparator(*this, "FileMenu", "UntitledSeparator1");
    AppendItem(*this, "FileMenu", "FilePageSetup", false, "Page Setup...", "Cmd+Shift+P");
    AppendItem(*this, "FileMenu", "FilePirntCategories", false, "Print Categories...");
    AppendItem(*this, "FileMenu", "FilePrintTransactions", false, "Print Expenses...");
    AppendItem(*this, "FileMenu", "FilePrint", false, "Print All...", "Cmd+P");
    AppendItem<AppleMenuItem>(*this, "FileMenu", "FileAboutPennyloft", true, "About Pennyloft");
}

void MenuBar1::Untitled1() {
    AppendMenu(*this, "EditMenu", "&Edit");
    AppendItem(*this, "EditMenu", "EditCut", true, "Cu&t", "Cmd+X");
    AppendItem(*this, "EditMenu", "EditCopy", true, "&Copy", "Cmd+C");
    AppendItem(*this, "EditMenu", "EditPaste", true, "&Paste", "Cmd+V");
    AppendSeparator(*this, "EditMenu", "UntitledMenu0");
    AppendItem(*this, "EditMenu", "EditSelectAll", true, "Select &All", "Cmd+A");
}

void MenuBar1::Untitled2() {
    AppendMenu(*this, "HelpMenu", "Help");
    AppendItem(*this, "HelpMenu", "HelpUsersGuide", true, "User's Guide");
    AppendItem(*this, "HelpMenu", "HelpSupport", true, "Support");
}

// The release hook is registered on the first call only. After it clears the bar, the check below
// builds a new one.
Ref<class MenuBar1> MenuBar1() {
    static Ref<class MenuBar1> bar;
    static bool registered = false;
    if (!registered) {
        registered = true;
        OnReleaseModuleState([] { bar = nullptr; });
    }
    if (!bar) bar = New<class MenuBar1>();
    return bar;
}
