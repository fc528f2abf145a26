#pragma once
// A text area of several lines, plain text only. Its Text uses carriage return
// (character 13) as the line break, whatever the editor uses inside: texts set with
// "\r", "\n" or "\r\n" read back with "\r", and a typed Return gives "\r".

#include "platform/TextControl.h"

#include <cstddef>
#include <functional>
#include <string>

class QPlainTextEdit;

class TextArea : public TextControl {
  public:
    TextArea();

    void SetText(const std::string& text);

    bool ScrollbarVertical() const { return scrollVertical_; }
    void SetScrollbarVertical(bool v);
    // Without a horizontal scroll bar, lines wrap at the width.
    bool ScrollbarHorizontal() const { return scrollHorizontal_; }
    void SetScrollbarHorizontal(bool v);
    // Whether Tab types a tab; otherwise it moves the focus on.
    bool AcceptTabs() const { return acceptTabs_; }
    void SetAcceptTabs(bool v);

    // The selection, in characters from 0 (a line break counts one).
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    std::string SelText() const;
    void SetSelText(const std::string& text);

    QWidget* MakeWidget(QWidget* content) override;
    void SyncWidget() override;

  private:
    bool ReadEditor(std::string& text) const override;
    // A change of the editor's document (in its UTF-16 units) made a change of the text.
    void EditorContentsChange(const QPlainTextEdit& editor, int position, int removed, int added);
    // The byte of the text where its UTF-16 unit `unit` begins.
    size_t ByteOfUnit(size_t unit) const;

    // The text's length in the editor's units, and a unit and its byte that agree: where
    // the last change ended.
    size_t units_ = 0, anchorUnit_ = 0, anchorByte_ = 0;

    bool scrollVertical_ = true, scrollHorizontal_ = false, acceptTabs_ = false;
};
