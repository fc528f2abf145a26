#pragma once
// Where a picture holds ink: the first and last rows and columns with a pixel other than
// white; -1 when there is none.

#include "platform/Picture.h"

struct Ink {
    int top = -1, bottom = -1, left = -1, right = -1;
};
Ink InkOf(const Ref<Picture>& picture);
