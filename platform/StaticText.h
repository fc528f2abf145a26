#pragma once
// A label: plain text, never rich text. Line breaks in its text (carriage return or
// line feed) start new lines.

#include "platform/Color.h"
#include "platform/Control.h"
#include "platform/TextStyle.h"

#include <string>

class StaticText : public Control, public TextStyle {
  public:
    enum { AlignDefault = 0, AlignLeft = 1, AlignCenter = 2, AlignRight = 3 };

    std::string Text() const { return text_; }
    void SetText(const std::string& text);
    Color TextColor() const { return color_; }
    void SetTextColor(const Color& c);
    int TextAlign() const { return align_; }
    void SetTextAlign(int align);
    // Several lines, wrapped at the width; one line otherwise.
    bool Multiline() const { return multiline_; }
    void SetMultiline(bool v);
    // A label draws no background of its own (whatever lies behind shows through)
    // unless it has a background colour.
    bool HasBackColor() const { return hasBackColor_; }
    Color BackColor() const { return backColor_; }
    void SetBackColor(bool has, const Color& c);

    QWidget* MakeWidget(QWidget* content) override;
    void SyncWidget() override;

  private:
    void TextStyleChanged() override { SyncWidget(); }

    std::string text_;
    int align_ = AlignDefault;
    bool multiline_ = false, hasBackColor_ = false;
    Color color_{0, 0, 0}, backColor_{255, 255, 255};
};
