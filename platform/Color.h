/*
 * A plain red, green, blue colour with memberwise equality; RGB builds one.
 */
#pragma once
#include <cstdint>

struct Color {
    int red = 0, green = 0, blue = 0;
    bool operator==(const Color&) const = default;
};

inline Color RGB(int r, int g, int b) { return Color{r, g, b}; }
