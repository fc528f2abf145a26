#pragma once
// The screens the program can show windows on.

// True when the top-left corner of the rectangle (its first 40 by 20 pixels, where a
// window's title and menus sit) overlaps one of the screens, so that a window placed
// there can still be reached and moved. True when no screen is known at all.
bool RectangleOnAnyScreen(int left, int top, int width, int height);
