#include "platform/Screen.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <algorithm>

namespace {
constexpr long long kStripWidth = 100, kStripHeight = 30, kTopBand = 60;

// How much of [start, start + length) lies inside [from, from + size); in 64 bits, so
// that no stored number can overflow the sums.
long long Overlap(long long start, long long length, long long from, long long size) {
    return std::min(start + length, from + size) - std::max(start, from);
}
} // namespace

bool RectangleOnAnyScreen(int left, int top, int width, int height) {
    const auto screens = QGuiApplication::screens();
    if (screens.isEmpty()) return true;
    const long long wide = std::clamp<long long>(width, 1, kStripWidth);
    const long long high = std::clamp<long long>(height, 1, kStripHeight);
    const long long band = std::clamp<long long>(height, 1, kTopBand);
    return std::any_of(screens.begin(), screens.end(), [&](const QScreen* screen) {
        const QRect g = screen->geometry();
        return Overlap(left, std::max(width, 1), g.x(), g.width()) >= wide &&
               Overlap(top, band, g.y(), g.height()) >= high;
    });
}

int MainScreenDepth() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 32;
}
