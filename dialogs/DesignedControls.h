#pragma once
// The dialogs make their controls from their designs: a name and bounds for each, and for
// a label its text and alignment.

#include "platform/StaticText.h"

#include <string>

template <class T>
Ref<T> Designed(Ref<T> control, const std::string& name, int left, int top, int width, int height) {
    control->Name = name;
    control->SetBounds(left, top, width, height);
    return control;
}

inline Ref<StaticText> Label(Ref<StaticText> label, const std::string& text, int align) {
    label->SetText(text);
    label->SetTextAlign(align);
    return label;
}
