#pragma once
// The screens the program can show windows on.

// True when a useful part of the rectangle's top lies on one of the screens: a strip
// 100 pixels wide and 30 high (or as much as a smaller rectangle has) within its top
// 60 pixels, where a window's title and menus sit, so that a window placed there can
// still be reached and moved. Any numbers are taken, however far off. True when no
// screen is known at all.
bool RectangleOnAnyScreen(int left, int top, int width, int height);

// The colour depth in bits of the main screen; 32 when no screen is known.
int MainScreenDepth();
