#pragma once
// A push button. Return presses the window's default button and Escape its cancel
// button, wherever the focus is, unless the focused control used the key itself (a
// text area's Return types a line break).

#include "platform/Control.h"
#include "platform/Event.h"
#include "platform/TextStyle.h"

#include <string>

class Window;

class PushButton : public Control, public TextStyle {
  public:
    PushButton();

    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool Default() const { return default_; }
    void SetDefault(bool v);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool v);

    Event<void()> Action;

    // Presses the button as a click does: nothing happens while it is disabled.
    void Push();
    // Return presses it now: it is the default button, enabled and on show.
    bool TakesReturn() const { return default_ && Enabled() && ShownOnScreen(); }
    // The button of `window` that Return presses now, or nil.
    static Ref<PushButton> TakingReturnIn(const ::Window& window);

    QWidget* MakeWidget(QWidget* content) override;
    void SyncWidget() override;

  private:
    void TextStyleChanged() override { SyncWidget(); }

    std::string caption_;
    bool default_ = false, cancel_ = false;
};
