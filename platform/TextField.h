#pragma once
// A one-line text field. KeyDown comes before the key changes the text, so a handler
// reads the text as it was; returning true consumes the key. TextChange follows every
// change of the text, typed or set by code.

#include "platform/TextControl.h"

#include <functional>
#include <string>

class TextField : public TextControl {
  public:
    enum { AlignDefault = 0, AlignLeft = 1, AlignCenter = 2, AlignRight = 3 };
    TextField();

    void SetText(const std::string& text);

    bool Password() const { return password_; }
    void SetPassword(bool v);
    // The most characters the user may type; 0 for no limit.
    int LimitText() const { return limit_; }
    void SetLimitText(int characters);
    int Alignment() const { return align_; }
    void SetAlignment(int align);
    std::string CueText() const { return cue_; }
    void SetCueText(const std::string& cue);

    // The selection, in characters from 0; with nothing selected, SelStart is the
    // insertion point and SelLength 0.
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    std::string SelText() const;
    // Replaces the selection (or inserts at the insertion point).
    void SetSelText(const std::string& text);

    QWidget* MakeWidget(QWidget* content) override;
    void SyncWidget() override;

  private:
    bool ReadEditor(std::string& text) const override;

    std::string cue_;
    int limit_ = 0, align_ = AlignDefault;
    bool password_ = false;
};
