#pragma once
// For tests that look at what a person would see: a control as its widget paints itself.

#include "platform/Ref.h"

class Control;
class Picture;

namespace LayerTesting {
// The control as its widget paints itself on screen, once the pending layout and model
// changes have been delivered (nil without a widget).
Ref<Picture> Grab(Control& control);
} // namespace LayerTesting
