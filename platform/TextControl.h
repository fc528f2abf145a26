#pragma once
// What the text field and the text area share: their text, text style, border and
// read-only setting, their events, and how a change of the text raises TextChange.

#include "platform/Control.h"
#include "platform/Event.h"
#include "platform/TextStyle.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class TextControl : public Control, public TextStyle {
  public:
    const std::string& Text() const { return text_; }

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v);
    bool Border() const { return border_; }
    void SetBorder(bool v);

    // Where the text changed last, as TextChange reports: from byte `position` on,
    // `removed` bytes of the text before gave way to `inserted` bytes of the text now. A
    // change the editor cannot place is the whole text.
    struct Change {
        size_t position = 0, removed = 0, inserted = 0;
    };
    const Change& LastChange() const { return lastChange_; }
    // The text as it was before the last change, made anew from the text now: for a
    // handler that puts a change back.
    std::string TextBeforeLastChange() const;

    // Whether a byte of UTF-8 text continues a character rather than begins one.
    static bool ContinuesCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

    Event<void()> TextChange;
    // Raised before the key changes the text; True keeps the key from the text.
    Event<bool(const std::string& key)> KeyDown;
    Event<void()> GotFocus;
    Event<void()> LostFocus;

    // A command that leaves the focus here (a toolbar button, a menu item, a shortcut) ends
    // the typing as a click elsewhere would: LostFocus, whose handler stores the text.
    void SettleEdit() override;

  protected:
    TextControl();
    // The editor's text in the control's own form; false when there is no editor.
    virtual bool ReadEditor(std::string& text) const = 0;
    // Runs a change made by the program; TextChange follows directly, inside the
    // caller's handler, as every event the layer raises for a call of the program.
    void ChangeByCode(const std::function<void()>& edit);
    // The editor's text changed: TextChange follows, from the changes the editor told
    // (EditorEdited), or else from its whole text read anew.
    void EditorChanged();
    // Sets the editor's text without raising anything.
    void SetEditorQuietly(const std::function<void()>& set);

    // An editor that tells each change of its text as it is made, before EditorChanged:
    // from byte `position` on, `removed` bytes gave way to `inserted`. The text follows it
    // without being read whole, so that a key costs what it changed.
    void EditorEdited(size_t position, size_t removed, std::string_view inserted);

    std::string text_;
    bool readOnly_ = false, border_ = true;

  private:
    void TextStyleChanged() override { SyncWidget(); }

    bool changingByCode_ = false;
    // Whether the text changed since TextChange was last raised for it; lastChange_ and
    // lastRemoved_ (the bytes it took out) then hold all of that change.
    bool edited_ = false;
    Change lastChange_;
    std::string lastRemoved_;
};
