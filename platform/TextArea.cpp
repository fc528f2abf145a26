/*
 * Keeps a multi-line control's text in UTF-8, with each line break as "\r", either on its own or
 * in a QPlainTextEdit once MakeWidget has made one. Without an editor, SetText and SetSelText
 * write text_ directly. With one, each change the document reports goes through
 * EditorContentsChange, which turns its UTF-16 position and lengths into a byte range of text_ and
 * passes it to EditorEdited. units_ holds the document's length in UTF-16 units, and
 * anchorUnit_/anchorByte_ hold a matching pair of positions, so ByteOfUnit walks only from the
 * last edit.
 */
#include "platform/TextArea.h"

#include "platform/ControlHelpers.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {
using Editor = TextEditorWidget<QPlainTextEdit, TextArea>;

// Relies on widget() being the editor MakeWidget makes, or null before there is one; callers take
// null as having no editor.
QPlainTextEdit* EditorOf(const Control& c) {
    return static_cast<QPlainTextEdit*>(c.widget());
}

// Each line and paragraph break of the editor's text as one "\r", so that positions in
// the text are the editor's positions.
QString WithReturns(QString text) {
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == '\n') c = '\r';
    return text;
}

QString RawText(const QPlainTextEdit& e) {
    return WithReturns(e.document()->toRawText());
}

// The UTF-16 units of the character whose UTF-8 form begins with `lead`.
size_t UnitsOf(char lead) {
    // A lead byte from 0xF0 up starts a four-byte character, which UTF-16 holds as a surrogate
    // pair, so it gives 2; every other lead gives 1.
    return static_cast<unsigned char>(lead) >= 0xF0 ? 2 : 1;
}

QString ForEditor(const std::string& text) {
    // "\r\n" is replaced before a lone "\r", so "a\r\nb" gives one break ("a\nb"), not two.
    return ToQString(text).replace("\r\n", "\n").replace('\r', '\n');
}
} // namespace

TextArea::TextArea() = default;

void TextArea::SetText(const std::string& text) {
    ChangeByCode([&] {
        // With an editor the text goes only to it; without one it is kept in text_ with "\r"
        // breaks, the same form RawText gives.
        if (auto* e = EditorOf(*this))
            e->setPlainText(ForEditor(text));
        else
            text_ = ForEditor(text).replace('\n', '\r').toStdString();
    });
}

void TextArea::SetScrollbarVertical(bool v) {
    scrollVertical_ = v;
    SyncWidget();
}
void TextArea::SetScrollbarHorizontal(bool v) {
    scrollHorizontal_ = v;
    SyncWidget();
}
void TextArea::SetAcceptTabs(bool v) {
    acceptTabs_ = v;
    SyncWidget();
}

int TextArea::SelStart() const {
    auto* e = EditorOf(*this);
    // Converts the cursor's UTF-16 position to a count of characters, so a surrogate pair before
    // it counts once; 0 without an editor.
    return e ? CharactersBefore(RawText(*e), e->textCursor().selectionStart()) : 0;
}

void TextArea::SetSelStart(int start) {
    auto* e = EditorOf(*this);
    if (!e) return;
    QTextCursor cursor = e->textCursor();
    // setPosition also moves the anchor, so any selection collapses at the new start.
    cursor.setPosition(Utf16Index(RawText(*e), start));
    e->setTextCursor(cursor);
}

int TextArea::SelLength() const {
    auto* e = EditorOf(*this);
    if (!e) return 0;
    QString raw = RawText(*e);
    QTextCursor cursor = e->textCursor();
    return CharactersBefore(raw, cursor.selectionEnd()) - CharactersBefore(raw, cursor.selectionStart());
}

void TextArea::SetSelLength(int length) {
    auto* e = EditorOf(*this);
    if (!e) return;
    QString raw = RawText(*e);
    int start = SelStart();
    QTextCursor cursor = e->textCursor();
    cursor.setPosition(Utf16Index(raw, start));
    // The anchor is placed at the start first and only the end moves with KeepAnchor; a negative
    // length selects nothing.
    cursor.setPosition(Utf16Index(raw, start + std::max(0, length)), QTextCursor::KeepAnchor);
    e->setTextCursor(cursor);
}

std::string TextArea::SelText() const {
    auto* e = EditorOf(*this);
    if (!e) return {};
    QTextCursor cursor = e->textCursor();
    return RawText(*e)
        .mid(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart())
        .toStdString();
}

void TextArea::SetSelText(const std::string& text) {
    ChangeByCode([&] {
        if (auto* e = EditorOf(*this))
            e->insertPlainText(ForEditor(text));
        else
            text_ += ForEditor(text).replace('\n', '\r').toStdString();
    });
}

bool TextArea::ReadEditor(std::string& text) const {
    auto* e = EditorOf(*this);
    if (!e) return false;
    text = RawText(*e).toStdString();
    return true;
}

// Maps a UTF-16 position to a byte offset of text_ by walking whole characters from the anchor,
// forward or back, stopping at either end of text_. With "a" followed by a four-byte character and
// "b", unit 3 gives byte 5; unit 2, inside the pair, walks forward to unit 3 and then back to byte
// 1, the start of that character.
size_t TextArea::ByteOfUnit(size_t unit) const {
    // Edits come near one another: the walk starts where the last one ended.
    size_t at = anchorUnit_, byte = anchorByte_;
    while (at < unit && byte < text_.size()) {
        at += UnitsOf(text_[byte]);
        do
            ++byte;
        while (byte < text_.size() && ContinuesCharacter(text_[byte]));
    }
    while (at > unit && byte > 0) {
        do
            --byte;
        while (byte > 0 && ContinuesCharacter(text_[byte]));
        at -= UnitsOf(text_[byte]);
    }
    return byte;
}

void TextArea::EditorContentsChange(const QPlainTextEdit& editor, int position, int removed, int added) {
    const QTextDocument& document = *editor.document();
    // The document counts a last paragraph end that the text does not have, and may tell a
    // change a little wider than it was; what is told beyond the end is not there.
    const size_t length = static_cast<size_t>(document.characterCount() - 1);
    const size_t at = static_cast<size_t>(std::max(position, 0));
    // out and in are cut to what exists past at before and after the change: a report of 12
    // removed and 12 added on a 10-unit text that stays at 10 units gives 10 and 10.
    const size_t out = std::min(static_cast<size_t>(std::max(removed, 0)), units_ - std::min(at, units_));
    const size_t in = std::min(static_cast<size_t>(std::max(added, 0)), length - std::min(at, length));
    // The lengths must agree: with units_ at 10, removing 2 and adding 3 must leave 11.
    if (position < 0 || at > units_ || at > length || units_ - out + in != length) {
        // An account that does not fit the text: the text is read whole.
        anchorUnit_ = anchorByte_ = 0;
        // The anchor goes back to the start and units_ takes the new length before the whole text
        // is passed as replacing every byte.
        units_ = length;
        EditorEdited(0, text_.size(), RawText(editor).toStdString());
        return;
    }
    const size_t begin = ByteOfUnit(at);
    anchorUnit_ = at;
    // begin becomes the anchor, so the walk to the end of the removed part starts from there
    // rather than from the old anchor.
    anchorByte_ = begin;
    const size_t end = ByteOfUnit(at + out);
    QTextCursor cursor(editor.document());
    cursor.setPosition(static_cast<int>(at));
    cursor.setPosition(static_cast<int>(at + in), QTextCursor::KeepAnchor);
    // selectedText gives block breaks as U+2029, which WithReturns turns into "\r".
    const std::string inserted = WithReturns(cursor.selectedText()).toStdString();
    EditorEdited(begin, end - begin, inserted);
    units_ = length;
    // The anchor moves past the inserted bytes, to where the edit ends in the text after it, ready
    // for the next nearby edit.
    anchorUnit_ = at + in;
    anchorByte_ = begin + inserted.size();
}

QWidget* TextArea::MakeWidget(QWidget* content) {
    auto self = std::static_pointer_cast<TextArea>(shared_from_this());
    auto* editor = new Editor(self, content);
    // The editor starts with the text, and from then on tells each change of it.
    editor->setPlainText(ForEditor(text_));
    // Set after setPlainText and before the connections, so the first filling is not reported as
    // an edit and units_ already matches the document.
    units_ = static_cast<size_t>(editor->document()->characterCount() - 1);
    anchorUnit_ = anchorByte_ = 0;
    std::weak_ptr<TextArea> weak = self;
    // The lambda holds the area weakly, so the editor does not keep it alive; with the editor as
    // context, the connection ends when the editor does.
    QObject::connect(editor->document(), &QTextDocument::contentsChange, editor,
                     [weak, editor](int position, int removed, int added) {
                         if (auto area = weak.lock())
                             area->EditorContentsChange(*editor, position, removed, added);
                     });
    QObject::connect(editor, &QPlainTextEdit::textChanged, editor, [weak] {
        if (auto area = weak.lock()) area->EditorChanged();
    });
    return editor;
}

void TextArea::SyncWidget() {
    auto* e = EditorOf(*this);
    if (!e) return;
    e->setReadOnly(readOnly_);
    e->setVerticalScrollBarPolicy(scrollVertical_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy(scrollHorizontal_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // With horizontal scrolling, lines are not wrapped; otherwise they wrap at the widget's width.
    e->setLineWrapMode(scrollHorizontal_ ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    e->setTabChangesFocus(!acceptTabs_);
    e->setFrameShape(border_ ? QFrame::StyledPanel : QFrame::NoFrame);
    ApplyTextFont(e, *this);
    // Both sides hold breaks as "\r", so only a real difference resets the editor from text_.
    if (RawText(*e).toStdString() != text_) SetEditorQuietly([&] { e->setPlainText(ForEditor(text_)); });
}
