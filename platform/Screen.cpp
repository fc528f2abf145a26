#include "platform/Screen.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <algorithm>

bool RectangleOnAnyScreen(int left, int top, int width, int height) {
    const auto screens = QGuiApplication::screens();
    if (screens.isEmpty()) return true;
    QRect corner(left, top, std::clamp(width, 1, 40), std::clamp(height, 1, 20));
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QScreen* screen) { return screen->geometry().intersects(corner); });
}
