#include "platform/TextArea.h"

#include "platform/ControlHelpers.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {
using Editor = TextEditorWidget<QPlainTextEdit, TextArea>;

QPlainTextEdit* EditorOf(const Control& c) {
    return static_cast<QPlainTextEdit*>(c.widget());
}

// The editor's text with each of its line and paragraph breaks as one "\r", so that
// positions in it are the editor's positions.
QString RawText(const QPlainTextEdit& e) {
    QString text = e.document()->toRawText();
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == '\n') c = '\r';
    return text;
}

QString ForEditor(const std::string& text) {
    return ToQString(text).replace("\r\n", "\n").replace('\r', '\n');
}
} // namespace

TextArea::TextArea() = default;

void TextArea::SetText(const std::string& text) {
    ChangeByCode([&] {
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
    return e ? CharactersBefore(RawText(*e), e->textCursor().selectionStart()) : 0;
}

void TextArea::SetSelStart(int start) {
    auto* e = EditorOf(*this);
    if (!e) return;
    QTextCursor cursor = e->textCursor();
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

QWidget* TextArea::MakeWidget(QWidget* content) {
    auto self = std::static_pointer_cast<TextArea>(shared_from_this());
    auto* editor = new Editor(self, content);
    std::weak_ptr<TextArea> weak = self;
    QObject::connect(editor, &QPlainTextEdit::textChanged, editor, [weak] {
        if (auto area = weak.lock()) area->EditorChanged();
    });
    // Where the text changed, in bytes of the text as the area gives it.
    QObject::connect(editor->document(), &QTextDocument::contentsChange, editor,
                     [weak, editor](int position, int, int added) {
                         auto area = weak.lock();
                         if (!area || position < 0 || added < 0) return;
                         const QString raw = RawText(*editor);
                         area->EditorChangedAt(static_cast<size_t>(raw.left(position).toUtf8().size()),
                                               static_cast<size_t>(raw.mid(position, added).toUtf8().size()));
                     });
    return editor;
}

void TextArea::SyncWidget() {
    auto* e = EditorOf(*this);
    if (!e) return;
    e->setReadOnly(readOnly_);
    e->setVerticalScrollBarPolicy(scrollVertical_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy(scrollHorizontal_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    e->setLineWrapMode(scrollHorizontal_ ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    e->setTabChangesFocus(!acceptTabs_);
    e->setFrameShape(border_ ? QFrame::StyledPanel : QFrame::NoFrame);
    ApplyTextFont(e, *this);
    if (RawText(*e).toStdString() != text_) SetEditorQuietly([&] { e->setPlainText(ForEditor(text_)); });
}
