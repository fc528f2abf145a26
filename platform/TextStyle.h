#pragma once
// The type style of a control that shows text: font family, size, bold, italic and
// underline. A family of "System" (or "") is the desktop's font and a size of 0 its size;
// other sizes are pixel sizes, so that texts fit the pixel-placed controls. Each change
// tells the control, which shows it.

#include <string>

class TextStyle {
  public:
    std::string TextFont() const { return font_; }
    void SetTextFont(const std::string& family);
    int TextSize() const { return size_; }
    // Sizes below 0 mean the default size, as 0 does.
    void SetTextSize(int size);
    bool Bold() const { return bold_; }
    void SetBold(bool v);
    bool Italic() const { return italic_; }
    void SetItalic(bool v);
    bool Underline() const { return underline_; }
    void SetUnderline(bool v);

  protected:
    TextStyle() = default;
    ~TextStyle() = default;
    virtual void TextStyleChanged() = 0;

  private:
    void Change(auto& field, auto value);

    std::string font_ = "System";
    int size_ = 0;
    bool bold_ = false, italic_ = false, underline_ = false;
};
