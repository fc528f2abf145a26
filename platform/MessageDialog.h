#pragma once
// A message with buttons of the program's choosing: the action button (the default, shown),
// the cancel button (Escape) and the alternate action button, each with its caption and
// visibility; the message, a smaller explanation below it and an icon. ShowModal waits
// for a button and returns the one pressed, to be compared with the dialog's own.

#include "platform/Interaction.h"
#include "platform/Ref.h"

#include <string>

class MessageDialogButton {
  public:
    MessageDialogButton(std::string caption, bool visible) : Caption(std::move(caption)), Visible(visible) {}
    std::string Caption;
    bool Visible;
};

class MessageDialog {
  public:
    enum { GraphicNone = -1, GraphicNote = 0, GraphicCaution = 1, GraphicStop = 2, GraphicQuestion = 3 };

    std::string Title;
    std::string Message;
    std::string Explanation;
    int Icon = GraphicNote;
    const Ref<MessageDialogButton> ActionButton = New<MessageDialogButton>("OK", true);
    const Ref<MessageDialogButton> CancelButton = New<MessageDialogButton>("Cancel", false);
    const Ref<MessageDialogButton> AlternateActionButton = New<MessageDialogButton>("Don't Save", false);

    // The button pressed; with no visible button at all, the action button shows anyway.
    Ref<MessageDialogButton> ShowModal();
};
