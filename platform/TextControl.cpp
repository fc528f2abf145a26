#include "platform/TextControl.h"

#include "platform/Dispatch.h"

#include <algorithm>

TextControl::TextControl() {
    SetAcceptFocus(true);
}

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
    editorChanges_ = 0;
    SetEditorQuietly(edit);
    // Without an editor the edit set the text itself.
    ReadEditor(text_);
    if (text_ == before) return;
    Changed(std::move(before));
    TextChange();
}

void TextControl::EditorChanged() {
    if (changingByCode_) return;
    std::string now;
    if (!ReadEditor(now) || now == text_) {
        editorChanges_ = 0;
        return;
    }
    std::string before = std::move(text_);
    text_ = std::move(now);
    Changed(std::move(before));
    Dispatch([this] { TextChange(); });
}

void TextControl::EditorChangedAt(size_t position, size_t inserted) {
    editorChange_ = Change{position, 0, inserted};
    ++editorChanges_;
}

void TextControl::Changed(std::string before) {
    Change change{0, before.size(), text_.size()};
    // The editor's own account, where it is one change that agrees with both texts.
    if (editorChanges_ == 1 && editorChange_) {
        const Change& at = *editorChange_;
        const size_t kept = text_.size() - std::min(text_.size(), at.position + at.inserted);
        const bool fits = at.position + at.inserted <= text_.size() && at.position + kept <= before.size();
        if (fits && text_.compare(0, at.position, before, 0, at.position) == 0 &&
            text_.compare(text_.size() - kept, kept, before, before.size() - kept, kept) == 0)
            change = Change{at.position, before.size() - kept - at.position, at.inserted};
    }
    lastChange_ = change;
    editorChange_.reset();
    editorChanges_ = 0;
}

void TextControl::SetEditorQuietly(const std::function<void()>& set) {
    changingByCode_ = true;
    set();
    changingByCode_ = false;
}
