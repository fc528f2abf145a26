#pragma once
// The desktop's clipboard. What is set goes onto it at once; Close is kept for program
// code that opens a clipboard, puts something on it and closes it again.

#include "platform/Ref.h"

class Picture;

class Clipboard {
  public:
    // The picture on the clipboard; nil when it holds none.
    Ref<::Picture> Picture() const;
    // Puts a copy of the picture on the clipboard, as it is drawn (see Picture::DrawnImage).
    void SetPicture(const Ref<::Picture>& picture);
    void Close() {}
};
