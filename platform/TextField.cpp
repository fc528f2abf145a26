/*
 * Ties a one-line editor widget to TextField. Each setter stores its value and calls SyncWidget,
 * which pushes every setting and the stored text into the editor when one exists. Text set by code
 * goes through ChangeByCode, so TextChange follows inside the caller, while typing reaches
 * EditorChanged through the editor's textChanged signal. Without an editor, SetText and SetSelText
 * change text_ directly, and the selection reads as 0 or "".
 */
#include "platform/TextField.h"

#include "platform/ControlHelpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>

#include <limits>

namespace {
using Editor = TextEditorWidget<QLineEdit, TextField>;

// Callers treat a null result as having no editor.
QLineEdit* EditorOf(const Control& c) {
    return static_cast<QLineEdit*>(c.widget());
}

// AlignDefault and AlignLeft both fall to the default, left alignment.
Qt::Alignment HorizontalAlignment(int align) {
    switch (align) {
    case TextField::AlignCenter:
        return Qt::AlignHCenter;
    case TextField::AlignRight:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}
} // namespace

TextField::TextField() = default;

void TextField::SetText(const std::string& text) {
    ChangeByCode([&] {
        if (auto* e = EditorOf(*this))
            e->setText(ToQString(text));
        else
            text_ = text;
    });
}

void TextField::SetPassword(bool v) {
    password_ = v;
    SyncWidget();
}
void TextField::SetLimitText(int characters) {
    limit_ = characters;
    SyncWidget();
}
void TextField::SetAlignment(int align) {
    align_ = align;
    SyncWidget();
}
void TextField::SetCueText(const std::string& cue) {
    cue_ = cue;
    SyncWidget();
}

int TextField::SelStart() const {
    auto* e = EditorOf(*this);
    if (!e) return 0;
    // With nothing selected, the cursor stands for the start; the editor's UTF-16 position is
    // turned into a character count.
    int start = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    return CharactersBefore(e->text(), start);
}

void TextField::SetSelStart(int start) {
    if (auto* e = EditorOf(*this)) e->setCursorPosition(Utf16Index(e->text(), start));
}

int TextField::SelLength() const {
    auto* e = EditorOf(*this);
    if (!e || !e->hasSelectedText()) return 0;
    // The editor's bounds are in UTF-16 units, so each is counted in characters before
    // subtracting, since one character may take two units.
    return CharactersBefore(e->text(), e->selectionEnd()) - CharactersBefore(e->text(), e->selectionStart());
}

void TextField::SetSelLength(int length) {
    auto* e = EditorOf(*this);
    if (!e) return;
    // The start is read first so the new selection keeps it; a negative length becomes 0 and
    // selects nothing.
    int start = SelStart();
    int from = Utf16Index(e->text(), start);
    e->setSelection(from, Utf16Index(e->text(), start + std::max(0, length)) - from);
}

std::string TextField::SelText() const {
    auto* e = EditorOf(*this);
    return e ? e->selectedText().toStdString() : std::string();
}

void TextField::SetSelText(const std::string& text) {
    ChangeByCode([&] {
        // The editor's insert replaces any selection; without an editor the text is appended at
        // the end.
        if (auto* e = EditorOf(*this))
            e->insert(ToQString(text));
        else
            text_ += text;
    });
}

bool TextField::ReadEditor(std::string& text) const {
    auto* e = EditorOf(*this);
    if (!e) return false;
    text = e->text().toStdString();
    return true;
}

QWidget* TextField::MakeWidget(QWidget* content) {
    auto self = std::static_pointer_cast<TextField>(shared_from_this());
    auto* editor = new Editor(self, content);
    std::weak_ptr<TextField> weak = self;
    // The weak pointer keeps a signal after the field is gone from reaching it; the editor as
    // context drops the connection with it.
    QObject::connect(editor, &QLineEdit::textChanged, editor, [weak] {
        if (auto field = weak.lock()) field->EditorChanged();
    });
    return editor;
}

void TextField::SyncWidget() {
    auto* e = EditorOf(*this);
    if (!e) return;
    e->setEchoMode(password_ ? QLineEdit::Password : QLineEdit::Normal);
    // A limit of 0 or below gives the editor the largest int, so there is no limit.
    e->setMaxLength(limit_ > 0 ? limit_ : std::numeric_limits<int>::max());
    e->setReadOnly(readOnly_);
    // A field that takes no typing shows it: the colour behind it instead of a field's white.
    const QPalette standard = QApplication::palette(e);
    QPalette palette = e->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(group, QPalette::Base,
                         readOnly_ ? palette.brush(group, QPalette::Window)
                                   : standard.brush(group, QPalette::Base));
    e->setPalette(palette);
    e->setAlignment(HorizontalAlignment(align_) | Qt::AlignVCenter);
    e->setPlaceholderText(ToQString(cue_));
    e->setFrame(border_);
    ApplyTextFont(e, *this);
    // Written quietly and only when it differs, because text_ already holds this text and no
    // TextChange is owed.
    if (e->text() != ToQString(text_)) SetEditorQuietly([&] { e->setText(ToQString(text_)); });
}
