/*
 * Draws a rectangle control through a widget that reads fill, border colour and border width from
 * its owner at each paint. The setters only store the value and call Refresh to repaint. The
 * widget holds its owner weakly, so it paints nothing once the control is gone.
 */
#include "platform/Rectangle.h"

#include "platform/ControlHelpers.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {
class RectangleWidget : public QWidget {
  public:
    RectangleWidget(std::weak_ptr<::Rectangle> owner, QWidget* parent)
        : QWidget(parent), owner_(std::move(owner)) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        auto owner = owner_.lock();
        if (!owner) return;
        QPainter painter(this);
        painter.fillRect(rect(), ToQColor(owner->FillColor()));
        // The border is capped at half of each side. For example, width 5 on a 10 by 6 widget
        // gives b = 3, whose top and bottom bands fill it. A width of 0 or less draws no border.
        int b = std::min({owner->BorderWidth(), width() / 2, height() / 2});
        if (b <= 0) return;
        QColor c = ToQColor(owner->BorderColor());
        painter.fillRect(0, 0, width(), b, c);
        painter.fillRect(0, height() - b, width(), b, c);
        // The side strips start at b and span the height less 2b, so the corners are not painted
        // twice.
        painter.fillRect(0, b, b, height() - 2 * b, c);
        painter.fillRect(width() - b, b, b, height() - 2 * b, c);
    }

  private:
    std::weak_ptr<::Rectangle> owner_;
};
} // namespace

void Rectangle::SetFillColor(const Color& c) {
    fill_ = c;
    Refresh();
}
void Rectangle::SetBorderColor(const Color& c) {
    border_ = c;
    Refresh();
}
void Rectangle::SetBorderWidth(int width) {
    borderWidth_ = width;
    Refresh();
}

QWidget* Rectangle::MakeWidget(QWidget* content) {
    return new RectangleWidget(std::static_pointer_cast<::Rectangle>(shared_from_this()), content);
}
