#pragma once
// The one seam for everything that waits on a person or leaves the program: message
// boxes and message dialogs, open-file and select-folder dialogs, pop-up menus, the
// page-setup and print dialogs, windows run with ShowModal, opening addresses and files
// with the desktop, beeps. The program shows Qt's dialogs through the default responder;
// tests install a scripted one that records what was asked and answers without blocking.

#include "platform/FileType.h"
#include "platform/PageLayout.h"
#include "platform/Ref.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class FolderItem;
class MenuItem;
class Window;

enum class MessageIcon { None, Note, Caution, Stop, Question };

// Texts are shown as they are: plain text, never markup.
struct MessageRequest {
    std::string message;              // the main text
    std::string explanation;          // the smaller text below it (may be empty)
    std::vector<std::string> buttons; // button captions, default button first
    int cancelIndex = -1;             // the button that Escape presses, -1 for none
    std::string title;
    MessageIcon icon = MessageIcon::None;
};

struct FileDialogRequest {
    enum Kind { OpenFile, SelectFolder };
    Kind kind = OpenFile;
    std::string title;         // empty: the desktop's
    std::string prompt;        // a line above the files (may be empty)
    std::string actionCaption; // the confirming button; empty: the desktop's
    std::string initialFolder; // a path; empty: the desktop's choice
    // The files an open dialog offers; nil, or a type without extensions, offers every file.
    Ref<FileType> filter;
};

// A menu popped up at a point of the screen, or where the mouse is; its children are
// the items offered.
struct PopUpRequest {
    Ref<MenuItem> menu;
    bool atMouse = true;
    int x = 0, y = 0;
};

class Responder {
  public:
    virtual ~Responder() = default;
    // Shows a message and returns the index of the button pressed (0 for a plain notice).
    virtual int Message(const MessageRequest& request) = 0;
    // Hands an address to the desktop's default handler; false when it could not.
    virtual bool OpenURL(const std::string& url) = 0;
    // Opens a file or folder with the application the desktop assigns to it.
    virtual bool LaunchFile(const std::string& path) = 0;
    virtual void Beep() = 0;
    // Runs a window shown with ShowModal until it closes. A scripted responder acts on
    // the window (presses its buttons) instead of waiting for a person.
    virtual void RunModal(Window& window) = 0;
    // The file or folder chosen, or nil when the dialog was cancelled.
    virtual Ref<FolderItem> ChooseFile(const FileDialogRequest& request) = 0;
    // The item chosen (one of the menu's, at any depth), or nil when dismissed.
    virtual Ref<MenuItem> PopUp(const PopUpRequest& request) = 0;
    // The page-setup dialog: true when confirmed, `layout` then holding the choice;
    // `layout` is left alone when cancelled.
    virtual bool PageSetup(PageLayout& layout) = 0;
    // The print dialog for a page layout: where to print, or nothing when cancelled.
    // `documentName` names the job; on a machine without printers the dialog offers a
    // PDF file of that name in the user's home folder.
    virtual std::optional<PrintDestination> Print(const PageLayout& layout, const std::string& documentName) = 0;
    // The progress of a print that runs long: shown at the first call, then told the
    // pages done so far. False once the person asked to cancel the print.
    virtual bool PrintProgress(const std::string& documentName, int pagesDone) {
        (void)documentName;
        (void)pagesDone;
        return true;
    }
    // Closes the progress of a print, finished or cancelled.
    virtual void EndPrintProgress() {}
};

// Answers at once as though nobody were there: every question as cancelled, every notice as
// read, nothing chosen, opened or printed. The responder once the program ends.
class NobodyAnswers : public Responder {
  public:
    int Message(const MessageRequest& request) override;
    bool OpenURL(const std::string&) override { return false; }
    bool LaunchFile(const std::string&) override { return false; }
    void Beep() override {}
    void RunModal(Window&) override {}
    Ref<FolderItem> ChooseFile(const FileDialogRequest&) override { return nullptr; }
    Ref<MenuItem> PopUp(const PopUpRequest&) override { return nullptr; }
    bool PageSetup(PageLayout&) override { return false; }
    std::optional<PrintDestination> Print(const PageLayout&, const std::string&) override { return std::nullopt; }
    bool PrintProgress(const std::string&, int) override { return false; }
};

// The responder in use; the Qt one until another is installed.
Responder& CurrentResponder();
// Installs a responder (nullptr goes back to the Qt one).
void InstallResponder(std::shared_ptr<Responder> responder);

// A plain modal notice with one text and an OK button.
void MsgBox(const std::string& text);
// Opens a web or e-mail address in the desktop's default handler. False when the desktop
// could not, which the user is told in a message that names the address.
bool ShowURL(const std::string& url);
// The one message for an address or a file that the desktop could not open, naming it.
void TellNotOpened(const std::string& what);
void Beep();
