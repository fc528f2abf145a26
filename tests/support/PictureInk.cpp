/*
 * Scans every pixel of the picture, row by row, and widens the ink box for each pixel that is not
 * pure white.
 */
#include "PictureInk.h"

#include "platform/Color.h"
#include "platform/Graphics.h"

#include <algorithm>

Ink InkOf(const Ref<Picture>& picture) {
    const Color white = RGB(255, 255, 255);
    Ink ink;
    auto g = picture->Graphics();
    for (int y = 0; y < picture->Height(); ++y)
        for (int x = 0; x < picture->Width(); ++x)
            if (g->Pixel(x, y) != white) {
                // Rows come in order, so the first row with ink is the top and the last one seen
                // is the bottom.
                if (ink.top < 0) ink.top = y;
                ink.bottom = y;
                if (ink.left < 0 || x < ink.left) ink.left = x;
                ink.right = std::max(ink.right, x);
            }
    return ink;
}
