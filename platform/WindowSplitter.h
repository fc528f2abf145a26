#pragma once
// A bar between two groups of controls. A bar wider than tall moves up and down, with
// the before side above it; a taller one moves left and right, with the before side to
// its left. Moving the bar grows or shrinks the before side's controls at their far edge
// and moves the after side's controls' near edge with it; controls inside them follow
// by their locked edges. Neither side gets smaller than its minimum.

#include "platform/Control.h"

#include <memory>
#include <vector>

class WindowSplitter : public Control {
  public:
    // Least room, in pixels, before and after the bar: from the start of the before side
    // (its controls' top or left edge) to the bar, and from the bar to the end of the after
    // side (its controls' bottom or right edge).
    int MinBeforeArea = 0, MinAfterArea = 0;

    bool IsVertical() const { return Height() > Width(); }
    void AddControl(const Ref<Control>& control, bool before);

    // The bar's top (left for a vertical bar).
    int Position() const { return IsVertical() ? Left() : Top(); }
    // Moves the bar as a drag does, kept within both minimum areas.
    void SetPosition(int position);

    QWidget* MakeWidget(QWidget* content) override;

  private:
    std::vector<std::weak_ptr<Control>> before_, after_;
};
