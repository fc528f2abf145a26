#pragma once
// Colours in the hue, saturation and value model, each on a scale from 0 to 1, as the
// image buttons darken their pressed look. Plain arithmetic: no Qt.

#include "platform/Color.h"

#include <algorithm>
#include <cmath>

struct HSVComponents {
    double hue = 0, saturation = 0, value = 0;
};

inline HSVComponents ToHSV(const Color& c) {
    auto unit = [](int component) { return std::clamp(component, 0, 255) / 255.0; };
    double r = unit(c.red), g = unit(c.green), b = unit(c.blue);
    double max = std::max({r, g, b}), min = std::min({r, g, b}), delta = max - min;
    HSVComponents hsv;
    hsv.value = max;
    hsv.saturation = max > 0 ? delta / max : 0;
    if (delta > 0) {
        double h;
        if (max == r) h = (g - b) / delta;
        else if (max == g) h = 2 + (b - r) / delta;
        else h = 4 + (r - g) / delta;
        h /= 6;
        hsv.hue = h < 0 ? h + 1 : h;
    }
    return hsv;
}

// The colour of a hue, saturation and value. Callers may hand values outside 0 to 1
// (a darkened value below 0): every component of the result is kept within 0 to 255, so
// such a value gives the nearest colour there is instead of a wrapped-around one.
inline Color HSV(double hue, double saturation, double value) {
    auto component = [](double x) {
        if (std::isnan(x)) return 0;
        return static_cast<int>(std::lround(std::clamp(x * 255.0, 0.0, 255.0)));
    };
    if (!std::isfinite(hue)) hue = 0;
    double h = (hue - std::floor(hue)) * 6;
    int sector = std::min(5, static_cast<int>(h));
    double f = h - sector;
    double v = value, p = v * (1 - saturation), q = v * (1 - saturation * f), t = v * (1 - saturation * (1 - f));
    double r = v, g = t, b = p;
    switch (sector) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: r = v; g = p; b = q; break;
    }
    return Color{component(r), component(g), component(b)};
}
