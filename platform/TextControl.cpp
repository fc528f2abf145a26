#include "platform/TextControl.h"

#include "platform/Dispatch.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace {
// Takes off what `out` and `in` share at their ends, then at their starts, on whole
// characters; gives how much went from the starts. The ends go first, so that a text put
// in front of the same text is where it went.
size_t TrimShared(std::string_view& out, std::string_view& in) {
    auto continues = [](std::string_view text, size_t i) {
        return i < text.size() && TextControl::ContinuesCharacter(text[i]);
    };
    size_t same = 0;
    while (same < out.size() && same < in.size() && out[out.size() - 1 - same] == in[in.size() - 1 - same])
        ++same;
    while (same > 0 && continues(out, out.size() - same))
        --same;
    out.remove_suffix(same);
    in.remove_suffix(same);
    same = 0;
    while (same < out.size() && same < in.size() && out[same] == in[same])
        ++same;
    while (same > 0 && (continues(out, same) || continues(in, same)))
        --same;
    out.remove_prefix(same);
    in.remove_prefix(same);
    return same;
}
} // namespace

TextControl::TextControl() {
    SetAcceptFocus(true);
}

void TextControl::SettleEdit() {
    const QWidget* editor = widget();
    const QWidget* focused = QApplication::focusWidget();
    if (editor && focused && (editor == focused || editor->isAncestorOf(focused))) LostFocus();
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
    edited_ = false;
    changingByCode_ = true;
    edit();
    changingByCode_ = false;
    if (!edited_) {
        // An editor that told no change is read whole; without an editor, the edit set the
        // text itself.
        std::string now = text_;
        ReadEditor(now);
        text_ = before;
        EditorEdited(0, before.size(), now);
    }
    edited_ = false;
    if (text_ == before) return;
    TextChange();
}

void TextControl::EditorChanged() {
    if (changingByCode_) return;
    if (!edited_) {
        std::string now;
        if (!ReadEditor(now) || now == text_) return;
        EditorEdited(0, text_.size(), now);
    }
    edited_ = false;
    const Change& c = lastChange_;
    if (c.removed == c.inserted && text_.compare(c.position, c.inserted, lastRemoved_) == 0) return;
    Dispatch([this] { TextChange(); });
}

void TextControl::EditorEdited(size_t position, size_t removed, std::string_view inserted) {
    position = std::min(position, text_.size());
    removed = std::min(removed, text_.size() - position);
    // An editor may tell a change wider than it was (from the start of the first line, say):
    // what it put back as it was is no part of it.
    std::string_view taking(text_.data() + position, removed);
    position += TrimShared(taking, inserted);
    removed = taking.size();
    Change change{position, removed, inserted.size()};
    std::string taken = text_.substr(position, removed);
    if (edited_) {
        // Changes told before TextChange is raised make one: from where the first of them
        // begins to where the last ends, and what they took out of the text before them.
        const Change& earlier = lastChange_;
        const size_t begin = std::min(earlier.position, position);
        const size_t earlierEnd = earlier.position + earlier.inserted;
        const size_t end = std::max(earlierEnd, position + removed);
        taken = text_.substr(begin, earlier.position - begin) + lastRemoved_ +
                text_.substr(earlierEnd, end - earlierEnd);
        change = Change{begin, end - earlier.inserted + earlier.removed - begin,
                        end - removed + inserted.size() - begin};
    }
    text_.replace(position, removed, inserted);
    lastChange_ = change;
    lastRemoved_ = std::move(taken);
    edited_ = true;
}

std::string TextControl::TextBeforeLastChange() const {
    std::string before = text_;
    before.replace(lastChange_.position, lastChange_.inserted, lastRemoved_);
    return before;
}

void TextControl::SetEditorQuietly(const std::function<void()>& set) {
    changingByCode_ = true;
    set();
    changingByCode_ = false;
    edited_ = false;
}
