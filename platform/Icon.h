#pragma once
// The desktop's icon of a file or folder, drawn into a Graphics.

#include "platform/FolderItem.h"
#include "platform/Graphics.h"

class Icon {
public:
    // 16 by 16 pixels with its top left at x, y; false when the desktop has no icon.
    static bool DrawSmall(Graphics& g, const FolderItem& item, int x, int y);
    // 32 by 32 pixels.
    static bool DrawLarge(Graphics& g, const FolderItem& item, int x, int y);
};
