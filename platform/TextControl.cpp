#include "platform/TextControl.h"

#include "platform/Dispatch.h"

TextControl::TextControl() { SetAcceptFocus(true); }

void TextControl::SetReadOnly(bool v) {
    readOnly_ = v;
    SyncWidget();
}

void TextControl::SetBorder(bool v) {
    border_ = v;
    SyncWidget();
}

void TextControl::ChangeByCode(const std::function<void()>& edit) {
    std::string before = text_;
    SetEditorQuietly(edit);
    ReadEditor(text_);
    if (text_ != before) TextChange();
}

void TextControl::EditorChanged() {
    if (changingByCode_) return;
    std::string now;
    if (!ReadEditor(now) || now == text_) return;
    text_ = now;
    Dispatch([this] { TextChange(); });
}

void TextControl::SetEditorQuietly(const std::function<void()>& set) {
    changingByCode_ = true;
    set();
    changingByCode_ = false;
}
