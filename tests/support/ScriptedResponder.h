#pragma once
// Answers everything modal in tests: records what was shown and answers from a script.

#include "platform/Dispatch.h"
#include "platform/Interaction.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class ScriptedResponder : public Responder {
public:
    std::vector<MessageRequest> messages;
    std::vector<std::string> urls, launched;
    int beeps = 0;
    // What the desktop answers when an address or a file is handed to it.
    bool desktopOpens = true;
    // Answers for the next messages (button index); a plain notice needs none.
    std::deque<int> answers;
    // Acts on windows shown with ShowModal; it must close the window.
    std::function<void(Window&)> modal;
    // Runs while a message is shown, before it is answered: what may happen meanwhile (a
    // timer, a save, the end of the session).
    std::function<void(const MessageRequest&)> whileShown;
    // An error that reaches the layer's boundary is a fault of the program: its report
    // fails the test, unless the test is about such reports and says so here.
    bool errorReportsExpected = false;

    int Message(const MessageRequest& request) override {
        if (!errorReportsExpected && IsUnhandledErrorText(request.message))
            ADD_FAILURE() << "Unexpected error report: " << request.message;
        messages.push_back(request);
        if (whileShown) whileShown(request);
        if (answers.empty()) return 0;
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    bool OpenURL(const std::string& url) override {
        urls.push_back(url);
        return desktopOpens;
    }
    bool LaunchFile(const std::string& path) override {
        launched.push_back(path);
        return desktopOpens;
    }
    void Beep() override { ++beeps; }
    void RunModal(Window& window) override;

    // --- dialogs: each records what it was asked and takes the next answer of its
    // script; with no answer left it is cancelled (nothing chosen).
    std::vector<FileDialogRequest> fileDialogs;
    std::deque<std::optional<std::string>> fileAnswers;  // the path chosen
    std::vector<PopUpRequest> popUps;
    std::deque<std::optional<std::string>> popUpAnswers;  // the text of the item chosen
    std::vector<PageLayout> pageSetups;
    std::deque<std::optional<PageLayout>> pageSetupAnswers;
    std::vector<PageLayout> printDialogs;
    std::vector<std::string> printDocumentNames;
    std::deque<std::optional<PrintDestination>> printAnswers;
    // Once printAnswers are used up: the print dialog confirmed as it was shown, printing
    // to the next of these PDF files.
    std::deque<std::string> pdfAnswers;

    // The progress of long prints: the pages done at each report, and how often it was
    // closed. The person cancels at the first report of `cancelPrintAtPages` pages or
    // more (0: never).
    std::vector<int> printProgress;
    std::vector<std::string> printProgressNames;
    int printProgressClosed = 0;
    int cancelPrintAtPages = 0;

    Ref<FolderItem> ChooseFile(const FileDialogRequest& request) override;
    Ref<MenuItem> PopUp(const PopUpRequest& request) override;
    bool PageSetup(PageLayout& layout) override;
    std::optional<PrintDestination> Print(const PageLayout& layout, const std::string& documentName) override;
    bool PrintProgress(const std::string& documentName, int pagesDone) override {
        printProgress.push_back(pagesDone);
        printProgressNames.push_back(documentName);
        return cancelPrintAtPages == 0 || pagesDone < cancelPrintAtPages;
    }
    void EndPrintProgress() override { ++printProgressClosed; }

    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (auto& m : messages) texts.push_back(m.message);
        return texts;
    }
};

// The responder of the running test.
ScriptedResponder& Script();
