// The scripted answers of the open, folder, pop-up, page-setup and print dialogs.
#include "ScriptedResponder.h"

#include "platform/FolderItem.h"
#include "platform/MenuItem.h"

#include <stdexcept>

namespace {
// Takes the next scripted answer. An empty script gives nullopt, and so does a queued nullopt;
// either way the dialog counts as cancelled.
template <class T> std::optional<T> NextAnswer(std::deque<std::optional<T>>& answers) {
    if (answers.empty()) return std::nullopt;
    std::optional<T> answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

// The item of that text anywhere below `menu`, depth first.
Ref<MenuItem> ItemWithText(const MenuItem& menu, const std::string& text) {
    // Only items without sub-items match, so a submenu's own title never does; the first match in
    // depth-first order wins.
    for (int i = 0; i < menu.Count(); ++i) {
        Ref<MenuItem> item = menu.Item(i);
        if (item->Text == text && item->Count() == 0) return item;
        if (Ref<MenuItem> found = ItemWithText(*item, text)) return found;
    }
    return nullptr;
}
} // namespace

Ref<FolderItem> ScriptedResponder::ChooseFile(const FileDialogRequest& request) {
    fileDialogs.push_back(request);
    std::optional<std::string> path = NextAnswer(fileAnswers);
    // Without an answer, the result is nullptr, meaning nothing was chosen.
    return path ? New<FolderItem>(*path) : nullptr;
}

Ref<MenuItem> ScriptedResponder::PopUp(const PopUpRequest& request) {
    popUps.push_back(request);
    std::optional<std::string> text = NextAnswer(popUpAnswers);
    // With no answer, or no menu to search, the pop-up closes with nothing chosen.
    if (!text || !request.menu) return nullptr;
    Ref<MenuItem> item = ItemWithText(*request.menu, *text);
    // A script may only choose what the menu offers, as a person can.
    if (!item || !item->Enabled || item->IsSeparator()) throw std::logic_error("no item to choose: " + *text);
    return item;
}

bool ScriptedResponder::PageSetup(PageLayout& layout) {
    // The layout is recorded as it was shown, and it is overwritten only when the script has an
    // answer.
    pageSetups.push_back(layout);
    std::optional<PageLayout> answer = NextAnswer(pageSetupAnswers);
    if (!answer) return false;
    layout = *answer;
    return true;
}

std::optional<PrintDestination> ScriptedResponder::Print(const PageLayout& layout,
                                                         const std::string& documentName) {
    printDialogs.push_back(layout);
    printDocumentNames.push_back(documentName);
    // Scripted printAnswers come first; once they run out, each pdfAnswers entry confirms the
    // dialog with the layout as shown and prints to that file.
    if (printAnswers.empty() && !pdfAnswers.empty()) {
        PrintDestination destination;
        destination.pdfFile = pdfAnswers.front();
        destination.layout = layout;
        pdfAnswers.pop_front();
        return destination;
    }
    return NextAnswer(printAnswers);
}
