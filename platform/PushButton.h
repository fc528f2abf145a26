#pragma once
// A push button. Return presses the window's default button and Escape its cancel
// button, wherever the focus is, unless the focused control used the key itself (a
// text area's Return types a line break).

#include "platform/Control.h"
#include "platform/Event.h"

#include <string>

class PushButton : public Control {
  public:
    PushButton();

    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool Default() const { return default_; }
    void SetDefault(bool v);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool v);
    std::string TextFont() const { return font_; }
    void SetTextFont(const std::string& family);
    int TextSize() const { return size_; }
    void SetTextSize(int size);
    bool Bold() const { return bold_; }
    void SetBold(bool v);

    Event<void()> Action;

    // Presses the button as a click does: nothing happens while it is disabled.
    void Push();

    QWidget* MakeWidget(QWidget* content) override;
    void SyncWidget() override;

  private:
    std::string caption_, font_ = "System";
    int size_ = 0;
    bool default_ = false, cancel_ = false, bold_ = false;
};
