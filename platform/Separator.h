#pragma once
// A thin divider line along the middle of its rectangle: vertical when the rectangle is
// taller than wide, horizontal otherwise.

#include "platform/Control.h"

class Separator : public Control {
  public:
    bool IsVertical() const { return Height() > Width(); }
    QWidget* MakeWidget(QWidget* content) override;
};
