#pragma once
// The one seam for everything that waits on a person or leaves the program: message
// boxes, opening addresses and files with the desktop, beeps. The program shows Qt's
// dialogs through the default responder; tests install a scripted one that records
// what was shown and answers without blocking.

#include <memory>
#include <string>
#include <vector>

class Window;

struct MessageRequest {
    std::string message;                // the main text
    std::string explanation;            // the smaller text below it (may be empty)
    std::vector<std::string> buttons;   // button captions, default button first
    int cancelIndex = -1;               // the button that Escape presses, -1 for none
    std::string title;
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
};

// The responder in use; the Qt one until another is installed.
Responder& CurrentResponder();
// Installs a responder (nullptr goes back to the Qt one).
void InstallResponder(std::shared_ptr<Responder> responder);

// A plain modal notice with one text and an OK button.
void MsgBox(const std::string& text);
// Opens a web or e-mail address in the desktop's default handler.
void ShowURL(const std::string& url);
void Beep();
