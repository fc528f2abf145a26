#pragma once
// A text area of several lines, plain text only. Its Text uses carriage return
// (character 13) as the line break, whatever the editor uses inside: texts set with
// "\r", "\n" or "\r\n" read back with "\r", and a typed Return gives "\r".

#include "platform/Control.h"
#include "platform/Event.h"

#include <functional>
#include <string>

class TextArea : public Control {
  public:
    TextArea();

    std::string Text() const { return text_; }
    void SetText(const std::string& text);

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v);
    bool ScrollbarVertical() const { return scrollVertical_; }
    void SetScrollbarVertical(bool v);
    // Without a horizontal scroll bar, lines wrap at the width.
    bool ScrollbarHorizontal() const { return scrollHorizontal_; }
    void SetScrollbarHorizontal(bool v);
    // Whether Tab types a tab; otherwise it moves the focus on.
    bool AcceptTabs() const { return acceptTabs_; }
    void SetAcceptTabs(bool v);
    bool Border() const { return border_; }
    void SetBorder(bool v);
    std::string TextFont() const { return font_; }
    void SetTextFont(const std::string& family);
    int TextSize() const { return size_; }
    void SetTextSize(int size);

    // The selection, in characters from 0 (a line break counts one).
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    std::string SelText() const;
    void SetSelText(const std::string& text);

    Event<void()> TextChange;
    Event<bool(const std::string& key)> KeyDown;
    Event<void()> GotFocus;
    Event<void()> LostFocus;

    QWidget* MakeWidget(QWidget* content) override;
    void SyncWidget() override;

  private:
    void EditorChanged();
    void ChangeByCode(const std::function<void()>& edit);

    std::string text_, font_ = "System";
    int size_ = 0;
    bool readOnly_ = false, scrollVertical_ = true, scrollHorizontal_ = false, acceptTabs_ = false,
         border_ = true, changingByCode_ = false;
};
