#include "platform/Icon.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QPainter>

namespace {
bool DrawIcon(Graphics& g, const FolderItem& item, int x, int y, int size) {
    QFileIconProvider provider;
    QIcon icon = provider.icon(QFileInfo(QString::fromStdString(item.NativePath())));
    QPixmap pixmap = icon.pixmap(size, size);
    if (pixmap.isNull()) return false;
    g.painter().drawPixmap(x, y, size, size, pixmap);
    return true;
}
} // namespace

bool Icon::DrawSmall(Graphics& g, const FolderItem& item, int x, int y) { return DrawIcon(g, item, x, y, 16); }
bool Icon::DrawLarge(Graphics& g, const FolderItem& item, int x, int y) { return DrawIcon(g, item, x, y, 32); }
