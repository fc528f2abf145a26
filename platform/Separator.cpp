/*
 * Draws a separator control: an etched line in the palette's Mid and Light colours. The
 * orientation is decided at each paint from the widget's own size, by the same taller-than-wide
 * rule as IsVertical.
 */
#include "platform/Separator.h"

#include <QPainter>
#include <QWidget>

namespace {
class SeparatorWidget : public QWidget {
  public:
    explicit SeparatorWidget(QWidget* parent) : QWidget(parent) {}

  protected:
    // An etched line: a dark line with a light one beside it where there is room.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        bool vertical = height() > width();
        int across = vertical ? width() : height();
        // Centres the two-pixel pair. For example, 6 pixels across gives at = 2, with lines at 2
        // and 3. Below 2 pixels, only the dark line is drawn, at 0.
        int at = across >= 2 ? (across - 2) / 2 : 0;
        QColor dark = palette().color(QPalette::Mid), light = palette().color(QPalette::Light);
        if (vertical) {
            painter.fillRect(at, 0, 1, height(), dark);
            if (across >= 2) painter.fillRect(at + 1, 0, 1, height(), light);
        } else {
            painter.fillRect(0, at, width(), 1, dark);
            if (across >= 2) painter.fillRect(0, at + 1, width(), 1, light);
        }
    }
};
} // namespace

QWidget* Separator::MakeWidget(QWidget* content) {
    return new SeparatorWidget(content);
}
