/*
 * Simulated input for tests: builds Qt mouse and key events and delivers them straight to a
 * control's widget with sendEvent, so they run synchronously through the widget's own handlers.
 * Mouse helpers turn widget-local points into global ones. Key helpers map the layer's
 * one-character key codes to Qt keys through QtKey and send a press followed by a release.
 * TypeText splits UTF-8 text into characters for SendKey, and SendKeyPress parses a portable key
 * sequence and sends its first combination to the focused widget.
 */
#include "platform/WidgetTesting.h"

#include "platform/Control.h"
#include "platform/Window.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QWidget>

#include <cctype>
#include <memory>
#include <utility>

namespace {
void SendMouse(Control& control, QEvent::Type type, int x, int y, Qt::MouseButton button,
               Qt::MouseButtons held) {
    QWidget* w = control.widget();
    if (!w) return;
    QPointF local(x, y);
    QMouseEvent event(type, local, w->mapToGlobal(local), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}
// The Qt key of one of the layer's key characters, or of a printable character.
int QtKey(const std::string& key) {
    static const std::pair<int, int> named[] = {
        {1, Qt::Key_Home},    {4, Qt::Key_End},       {8, Qt::Key_Backspace}, {9, Qt::Key_Tab},
        {11, Qt::Key_PageUp}, {12, Qt::Key_PageDown}, {13, Qt::Key_Return},   {27, Qt::Key_Escape},
        {28, Qt::Key_Left},   {29, Qt::Key_Right},    {30, Qt::Key_Up},       {31, Qt::Key_Down},
        {127, Qt::Key_Delete}};
    if (key.size() == 1) {
        for (auto [code, qtKey] : named)
            if (key[0] == code) return qtKey;
        // Printable ASCII maps to its upper-case form, which is the Qt key code for letters; e.g.
        // 'a' (97) gives 65, Qt::Key_A.
        if (key[0] > 32 && key[0] < 127) return std::toupper(static_cast<unsigned char>(key[0]));
        // Space is handled here because the range above starts just past 32.
        if (key[0] == ' ') return Qt::Key_Space;
    }
    // Multi-byte or unmapped input gets Key_unknown, but SendKeyTo still sends its text.
    return Qt::Key_unknown;
}
// A key pressed and released on a widget: printable text, or one of the layer's key
// characters.
void SendKeyTo(QWidget* w, const std::string& key) {
    if (!w) return;
    const int qtKey = QtKey(key);
    // Keys that move or delete type no text.
    const bool moving = qtKey >= Qt::Key_Home && qtKey <= Qt::Key_PageDown;
    QString text = moving || qtKey == Qt::Key_Delete ? QString() : QString::fromStdString(key);
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}
} // namespace

namespace LayerTesting {
void SendMousePress(Control& control, int x, int y) {
    SendMouse(control, QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton);
}

void SendMouseMove(Control& control, int x, int y) {
    // The held mask says the left button stays down, as during a drag.
    SendMouse(control, QEvent::MouseMove, x, y, Qt::NoButton, Qt::LeftButton);
}

void SendMouseRelease(Control& control, int x, int y) {
    SendMouse(control, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton);
}

void SendMouseEnter(Control& control, int x, int y) {
    QWidget* w = control.widget();
    if (!w) return;
    QPointF local(x, y);
    QEnterEvent event(local, local, w->mapToGlobal(local));
    QCoreApplication::sendEvent(w, &event);
}

void SendMouseLeave(Control& control) {
    QWidget* w = control.widget();
    if (!w) return;
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(w, &event);
}

void SendKey(Control& control, const std::string& key) {
    SendKeyTo(control.widget(), key);
}

std::function<void(const std::string& key)> BareTextEditor(const std::string& text, int position) {
    // Shared ownership keeps the editor alive for as long as the returned function exists.
    auto editor = std::make_shared<QPlainTextEdit>();
    // Carriage returns become line breaks, so "a\rb" shows as two lines.
    editor->setPlainText(QString::fromStdString(text).replace('\r', '\n'));
    editor->resize(500, 340);
    editor->show();
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(position);
    editor->setTextCursor(cursor);
    return [editor](const std::string& key) { SendKeyTo(editor.get(), key); };
}

void TypeText(Control& control, const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        // One character, with the continuation bytes of its UTF-8 form.
        size_t length = 1;
        // Bytes of the form 10xxxxxx continue a character; e.g. "é" is C3 A9, so length becomes 2.
        while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
            ++length;
        SendKey(control, text.substr(i, length));
        i += length;
    }
}

void SendKeyPress(Window& window, const std::string& keys) {
    const QKeySequence sequence =
        QKeySequence::fromString(QString::fromStdString(keys), QKeySequence::PortableText);
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.topLevel();
    if (sequence.isEmpty() || !target) return;
    // Only the first key combination is sent, and no release event follows it.
    const QKeyCombination key = sequence[0];
    QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
    QCoreApplication::sendEvent(target, &press);
}

void LoseKeyboardFocus() {
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
}
} // namespace LayerTesting
