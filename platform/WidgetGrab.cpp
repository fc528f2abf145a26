#include "platform/WidgetGrab.h"

#include "platform/Control.h"
#include "platform/Picture.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace LayerTesting {
Ref<Picture> Grab(Control& control) {
    QWidget* w = control.widget();
    if (!w) return nullptr;
    // Layouts and model changes still queued would leave rows out of the picture.
    QCoreApplication::processEvents();
    QImage shot = w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    auto picture = NewPicture(shot.width(), shot.height(), 32);
    picture->image() = shot;
    return picture;
}
} // namespace LayerTesting
