#pragma once
// A filled rectangle with a border, drawn behind the controls made after it.

#include "platform/Color.h"
#include "platform/Control.h"

class Rectangle : public Control {
  public:
    Color FillColor() const { return fill_; }
    void SetFillColor(const Color& c);
    Color BorderColor() const { return border_; }
    void SetBorderColor(const Color& c);
    // 0 draws no border.
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int width);

    QWidget* MakeWidget(QWidget* content) override;

  private:
    Color fill_{255, 255, 255}, border_{0, 0, 0};
    int borderWidth_ = 1;
};
