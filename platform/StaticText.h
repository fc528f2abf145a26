#pragma once
// A label: plain text, never rich text. Line breaks in its text (carriage return or
// line feed) start new lines.

#include "platform/Color.h"
#include "platform/Control.h"

#include <string>

class StaticText : public Control {
  public:
    enum { AlignDefault = 0, AlignLeft = 1, AlignCenter = 2, AlignRight = 3 };

    std::string Text() const { return text_; }
    void SetText(const std::string& text);
    std::string TextFont() const { return font_; }
    void SetTextFont(const std::string& family);
    int TextSize() const { return size_; }
    void SetTextSize(int size);
    bool Bold() const { return bold_; }
    void SetBold(bool v);
    bool Italic() const { return italic_; }
    void SetItalic(bool v);
    bool Underline() const { return underline_; }
    void SetUnderline(bool v);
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
    std::string text_, font_ = "System";
    int size_ = 0, align_ = AlignDefault;
    bool bold_ = false, italic_ = false, underline_ = false, multiline_ = false, hasBackColor_ = false;
    Color color_{0, 0, 0}, backColor_{255, 255, 255};
};
