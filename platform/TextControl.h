#pragma once
// What the text field and the text area share: their text, text style, border and
// read-only setting, their events, and how a change of the text raises TextChange.

#include "platform/Control.h"
#include "platform/Event.h"
#include "platform/TextStyle.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

class TextControl : public Control, public TextStyle {
  public:
    std::string Text() const { return text_; }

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

    // The editor tells where its text changes, before the change is read: the position and
    // length of what was put there, in bytes of the text now. Several changes before one
    // read are the whole text.
    void EditorChangedAt(size_t position, size_t inserted);

    std::string text_;
    bool readOnly_ = false, border_ = true;

  private:
    void TextStyleChanged() override { SyncWidget(); }

    // Takes the text now, after `before`, with where it changed.
    void Changed(std::string before);

    bool changingByCode_ = false;
    std::optional<Change> editorChange_;
    int editorChanges_ = 0;
    Change lastChange_;
};
