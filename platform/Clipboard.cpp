/*
 * Reads and writes pictures on the desktop clipboard through Qt; reading copies the clipboard
 * image into a new Picture of its size.
 */
#include "platform/Clipboard.h"

#include "platform/Picture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

Ref<::Picture> Clipboard::Picture() const {
    QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull()) return nullptr;
    auto picture = New<::Picture>(image.width(), image.height());
    // Converted to 32-bit ARGB, whatever format the clipboard image came in.
    picture->image() = image.convertToFormat(QImage::Format_ARGB32);
    return picture;
}

void Clipboard::SetPicture(const Ref<::Picture>& picture) {
    QGuiApplication::clipboard()->setImage(picture->DrawnImage());
}
