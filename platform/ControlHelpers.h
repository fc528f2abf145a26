#pragma once
// What the text-showing controls share in turning their state into Qt's: fonts, colours,
// captions, key names and character positions. For the layer's own use.

#include "platform/Color.h"
#include "platform/Dispatch.h"
#include "platform/TextStyle.h"

#include <QColor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QString>
#include <QStringDecoder>

#include <memory>
#include <string>

class QWidget;

// Shows a control's text style in its widget.
void ApplyTextFont(QWidget* widget, const TextStyle& style);

inline QColor ToQColor(const Color& c) {
    return QColor(c.red, c.green, c.blue);
}
// Qt's reading of UTF-8 drops a byte-order mark at the start; here U+FEFF is a character
// like any other, so a text shown and read back comes back as it was.
inline QString ToQString(const std::string& s) {
    if (s.compare(0, 3, "\xEF\xBB\xBF") != 0) return QString::fromStdString(s);
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(s.data(), static_cast<qsizetype>(s.size())));
}

// A button caption shown as typed: "&" is not a mnemonic marker.
QString CaptionText(const std::string& caption);

// The key as the program's KeyDown handlers receive it: the typed character, or the
// classic control character of a special key (Return 13, Enter 3, Backspace 8,
// Tab 9, Escape 27, arrows 28 to 31, Delete 127, Home 1, End 4, Page Up 11, Page Down
// 12). Empty for keys that type nothing and have no such character (modifier keys
// alone, function keys) and for shortcuts.
std::string KeyDownText(const QKeyEvent& event);

// Positions in the program count characters (code points); Qt counts UTF-16 units.
int CharactersBefore(const QString& text, int utf16Index);
int Utf16Index(const QString& text, int characters);

// The Qt editor of a text control (TextField, TextArea): raises the owner's KeyDown
// before the key reaches the editor, so that the handler sees the text as it was and
// may consume the key, and GotFocus/LostFocus when the focus moves between controls
// (not when the whole window is activated or a pop-up opens).
template <class Editor, class Owner> class TextEditorWidget : public Editor {
  public:
    TextEditorWidget(std::weak_ptr<Owner> owner, QWidget* parent)
        : Editor(parent), owner_(std::move(owner)) {}

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        std::string key = KeyDownText(*e);
        if (!key.empty()) {
            bool consumed = DispatchResult<bool>(
                [&] {
                    auto owner = owner_.lock();
                    return owner && owner->KeyDown(key);
                },
                false);
            if (consumed) return e->accept();
        }
        Editor::keyPressEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override {
        Editor::focusInEvent(e);
        if (MovedBetweenControls(*e)) Raise(&Owner::GotFocus);
    }
    void focusOutEvent(QFocusEvent* e) override {
        Editor::focusOutEvent(e);
        if (MovedBetweenControls(*e)) Raise(&Owner::LostFocus);
    }

  private:
    static bool MovedBetweenControls(const QFocusEvent& e) {
        return e.reason() != Qt::ActiveWindowFocusReason && e.reason() != Qt::PopupFocusReason;
    }
    template <class Base, class E> void Raise(E Base::*event) {
        Dispatch([&] {
            if (auto owner = owner_.lock()) ((*owner).*event)();
        });
    }
    std::weak_ptr<Owner> owner_;
};
