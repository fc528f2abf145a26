/*
 * Draws a file's or folder's desktop icon into a Graphics at 16 or 32 pixels, either as the icon
 * itself or as a black silhouette for a mask. Both ways fetch a pixmap for the item's native path
 * through QFileIconProvider and return false when that pixmap is null.
 */
#include "platform/Icon.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPainter>

namespace {
QPixmap IconPixmap(const FolderItem& item, int size) {
    QFileIconProvider provider;
    return provider.icon(QFileInfo(QString::fromStdString(item.NativePath()))).pixmap(size, size);
}

bool DrawIcon(Graphics& g, const FolderItem& item, int x, int y, int size) {
    QPixmap pixmap = IconPixmap(item, size);
    if (pixmap.isNull()) return false;
    // Drawing into a size-by-size rectangle scales the pixmap, because QIcon::pixmap may hand back
    // one smaller than asked.
    g.painter().drawPixmap(x, y, size, size, pixmap);
    return true;
}

bool DrawIconMask(Graphics& g, const FolderItem& item, int x, int y, int size) {
    QPixmap pixmap = IconPixmap(item, size);
    if (pixmap.isNull()) return false;
    // ARGB32 gives the image an alpha channel for the SourceIn fill below to keep.
    QImage shape = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // Keeps each pixel's opacity and makes its colour black.
    QPainter painter(&shape);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(shape.rect(), Qt::black);
    painter.end();
    g.painter().drawImage(QRect(x, y, size, size), shape);
    return true;
}
} // namespace

bool Icon::DrawSmall(Graphics& g, const FolderItem& item, int x, int y) {
    return DrawIcon(g, item, x, y, 16);
}
bool Icon::DrawLarge(Graphics& g, const FolderItem& item, int x, int y) {
    return DrawIcon(g, item, x, y, 32);
}
bool Icon::DrawSmallMask(Graphics& g, const FolderItem& item, int x, int y) {
    return DrawIconMask(g, item, x, y, 16);
}
bool Icon::DrawLargeMask(Graphics& g, const FolderItem& item, int x, int y) {
    return DrawIconMask(g, item, x, y, 32);
}
