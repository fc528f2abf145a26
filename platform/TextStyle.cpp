/*
 * Setters for a control's type style that store a value and notify the control only when the value
 * differs.
 */
#include "platform/TextStyle.h"

#include <algorithm>

void TextStyle::Change(auto& field, auto value) {
    if (field == value) return;
    field = value;
    TextStyleChanged();
}

void TextStyle::SetTextFont(const std::string& family) {
    Change(font_, family);
}
void TextStyle::SetTextSize(int size) {
    // Negative sizes become 0, the default size.
    Change(size_, std::max(0, size));
}
void TextStyle::SetBold(bool v) {
    Change(bold_, v);
}
void TextStyle::SetItalic(bool v) {
    Change(italic_, v);
}
void TextStyle::SetUnderline(bool v) {
    Change(underline_, v);
}
