#pragma once
// A contextual menu kept by a window as one of its controls: a list of item texts. The
// window fills it (usually in its Open handler); choosing an item raises Action with the
// item's text. It shows nothing by itself in the window.

#include "platform/Control.h"
#include "platform/Event.h"

#include <string>
#include <vector>

class ContextualMenu : public Control {
  public:
    // A setting of the design with no effect here, kept as a value.
    bool UseMacCMM = false;

    void AddRow(const std::string& text) { rows_.push_back(text); }
    void DeleteAllRows() { rows_.clear(); }
    int ListCount() const { return static_cast<int>(rows_.size()); }
    // The text of an item; OutOfBoundsException outside 0 ... ListCount-1.
    std::string List(int index) const;

    Event<void(const std::string&)> Action;

    // Chooses the item with that text as a person would, through the error boundary;
    // false when the menu has no such item.
    bool Choose(const std::string& text);

    QWidget* MakeWidget(QWidget*) override { return nullptr; }

  private:
    std::vector<std::string> rows_;
};
