/*
 * Turns control state into Qt terms: it sets a widget's font from a text style, escapes captions,
 * and maps key events to the strings KeyDown handlers receive. It also converts between code-point
 * positions and UTF-16 indexes.
 */
#include "platform/ControlHelpers.h"

#include "platform/Text.h"

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

void ApplyTextFont(QWidget* widget, const TextStyle& style) {
    QFont font = QApplication::font(widget);
    const std::string family = style.TextFont();
    // An empty name, "System" or "SmallSystem" keeps the application font's family, and a size of
    // 0 or less keeps its size.
    if (!family.empty() && family != "System" && family != "SmallSystem") font.setFamily(ToQString(family));
    if (style.TextSize() > 0) font.setPixelSize(style.TextSize());
    font.setBold(style.Bold());
    font.setItalic(style.Italic());
    font.setUnderline(style.Underline());
    widget->setFont(font);
}

QString CaptionText(const std::string& caption) {
    // Qt reads "&" as a mnemonic marker, so "A&B" becomes "A&&B" and shows as typed.
    return ToQString(caption).replace('&', "&&");
}

std::string KeyDownText(const QKeyEvent& event) {
    // Ctrl and Meta combinations are shortcuts, so they yield no text.
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return {};
    switch (event.key()) {
    case Qt::Key_Return:
        return Chr(13);
    case Qt::Key_Enter:
        return Chr(3);
    case Qt::Key_Backspace:
        return Chr(8);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return Chr(9);
    case Qt::Key_Escape:
        return Chr(27);
    case Qt::Key_Left:
        return Chr(28);
    case Qt::Key_Right:
        return Chr(29);
    case Qt::Key_Up:
        return Chr(30);
    case Qt::Key_Down:
        return Chr(31);
    case Qt::Key_Delete:
        return Chr(127);
    case Qt::Key_Home:
        return Chr(1);
    case Qt::Key_End:
        return Chr(4);
    case Qt::Key_PageUp:
        return Chr(11);
    case Qt::Key_PageDown:
        return Chr(12);
    default:
        break;
    }
    QString text = event.text();
    // Any other single control character below 32 is dropped as non-typing.
    if (text.isEmpty() || (text.size() == 1 && text[0].unicode() < 32)) return {};
    return text.toStdString();
}

int CharactersBefore(const QString& text, int utf16Index) {
    int end = std::clamp(utf16Index, 0, static_cast<int>(text.size()));
    int count = 0;
    for (int i = 0; i < end; ++i)
        if (!text[i].isLowSurrogate()) ++count;
    return count;
}

int Utf16Index(const QString& text, int characters) {
    int i = 0;
    for (int n = 0; n < characters && i < text.size(); ++n)
        i += (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
    return i;
}
