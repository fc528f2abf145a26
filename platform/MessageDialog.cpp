/*
 * Turns the dialog's fields into a message request for the current responder, and maps the index
 * it answers back to one of the dialog's own button handles. IconOf turns the Graphic constants
 * into icons, and any other value, GraphicNone included, into none.
 */
#include "platform/MessageDialog.h"

#include <vector>

namespace {
MessageIcon IconOf(int graphic) {
    switch (graphic) {
    case MessageDialog::GraphicNote:
        return MessageIcon::Note;
    case MessageDialog::GraphicCaution:
        return MessageIcon::Caution;
    case MessageDialog::GraphicStop:
        return MessageIcon::Stop;
    case MessageDialog::GraphicQuestion:
        return MessageIcon::Question;
    default:
        return MessageIcon::None;
    }
}
} // namespace

Ref<MessageDialogButton> MessageDialog::ShowModal() {
    // Default first, then cancel, then the alternate action, as the request lists them.
    std::vector<Ref<MessageDialogButton>> shown;
    for (const auto& b : {ActionButton, CancelButton, AlternateActionButton})
        if (b->Visible) shown.push_back(b);
    // With all three hidden, the action button is shown alone, so the request always has a button
    // and shown is never empty at the end.
    if (shown.empty()) shown.push_back(ActionButton);

    MessageRequest request;
    request.title = Title;
    request.message = Message;
    request.explanation = Explanation;
    request.icon = IconOf(Icon);
    for (size_t i = 0; i < shown.size(); ++i) {
        request.buttons.push_back(shown[i]->Caption);
        if (shown[i] == CancelButton) request.cancelIndex = static_cast<int>(i);
    }
    int pressed = CurrentResponder().Message(request);
    // An index outside the shown buttons falls back to cancelIndex when that is not negative, else
    // to the first shown button.
    if (pressed < 0 || pressed >= static_cast<int>(shown.size()))
        pressed = request.cancelIndex >= 0 ? request.cancelIndex : 0;
    return shown[static_cast<size_t>(pressed)];
}
