#pragma once
// A month calendar: the days of a month in a grid under a heading that pages through the
// months. A plain picker: nothing reads a date from it.

#include "platform/Control.h"

class CalendarControl : public Control {
  public:
    QWidget* MakeWidget(QWidget* content) override;
};
