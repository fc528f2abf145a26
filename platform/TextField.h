#pragma once
// A one-line text field. KeyDown comes before the key changes the text, so a handler
// reads the text as it was; returning true consumes the key. TextChange follows every
// change of the text, typed or set by code.

#include "platform/Control.h"
#include "platform/Event.h"

#include <functional>
#include <string>

class TextField : public Control {
  public:
    enum { AlignDefault = 0, AlignLeft = 1, AlignCenter = 2, AlignRight = 3 };
    TextField();

    std::string Text() const { return text_; }
    void SetText(const std::string& text);

    bool Password() const { return password_; }
    void SetPassword(bool v);
    // The most characters the user may type; 0 for no limit.
    int LimitText() const { return limit_; }
    void SetLimitText(int characters);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v);
    int Alignment() const { return align_; }
    void SetAlignment(int align);
    std::string CueText() const { return cue_; }
    void SetCueText(const std::string& cue);
    bool Border() const { return border_; }
    void SetBorder(bool v);
    std::string TextFont() const { return font_; }
    void SetTextFont(const std::string& family);
    int TextSize() const { return size_; }
    void SetTextSize(int size);

    // The selection, in characters from 0; with nothing selected, SelStart is the
    // insertion point and SelLength 0.
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    std::string SelText() const;
    // Replaces the selection (or inserts at the insertion point).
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

    std::string text_, cue_, font_ = "System";
    int limit_ = 0, align_ = AlignDefault, size_ = 0;
    bool password_ = false, readOnly_ = false, border_ = true, changingByCode_ = false;
};
