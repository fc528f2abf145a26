#pragma once
// The desktop's icon of a file or folder, drawn into a Graphics. The icon comes from the
// desktop's icon theme by the item's kind, or the toolkit's own file and folder pictures
// where no theme has one.

#include "platform/FolderItem.h"
#include "platform/Graphics.h"

class Icon {
  public:
    // 16 by 16 pixels with its top left at x, y; false when the desktop has no icon.
    static bool DrawSmall(Graphics& g, const FolderItem& item, int x, int y);
    // 32 by 32 pixels.
    static bool DrawLarge(Graphics& g, const FolderItem& item, int x, int y);
    // The icon's shape in black, as opaque as the icon is, for a picture's mask (which
    // starts white, hiding everything): the mask then shows exactly the icon.
    static bool DrawSmallMask(Graphics& g, const FolderItem& item, int x, int y);
    static bool DrawLargeMask(Graphics& g, const FolderItem& item, int x, int y);
};
