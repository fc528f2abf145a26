#pragma once
// What the text field and the text area share: their text, text style, border and
// read-only setting, their events, and how a change of the text raises TextChange.

#include "platform/Control.h"
#include "platform/Event.h"
#include "platform/TextStyle.h"

#include <functional>
#include <string>

class TextControl : public Control, public TextStyle {
  public:
    std::string Text() const { return text_; }

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v);
    bool Border() const { return border_; }
    void SetBorder(bool v);

    Event<void()> TextChange;
    // Raised before the key changes the text; True keeps the key from the text.
    Event<bool(const std::string& key)> KeyDown;
    Event<void()> GotFocus;
    Event<void()> LostFocus;

  protected:
    TextControl();
    // The editor's text in the control's own form; false when there is no editor.
    virtual bool ReadEditor(std::string& text) const = 0;
    // Runs a change made by the program; TextChange follows directly, inside the
    // caller's handler, as every event the layer raises for a call of the program.
    void ChangeByCode(const std::function<void()>& edit);
    // The person changed the editor's text.
    void EditorChanged();
    // Sets the editor's text without raising anything.
    void SetEditorQuietly(const std::function<void()>& set);

    std::string text_;
    bool readOnly_ = false, border_ = true;

  private:
    void TextStyleChanged() override { SyncWidget(); }

    bool changingByCode_ = false;
};
