// The pie chart: one slice per positive value, turning counter-clockwise on the screen from
// straight below the centre.

#include "reports/chartingPicture.h"

#include "platform/Graphics.h"
#include "platform/Text.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// The full turn as the pie has always measured it.
constexpr double FullTurn = 6.2831852;
// Arc vertices lie at most this far apart, so that a slice has a bounded number of them
// whatever the amounts: a full disc has 360.
constexpr double ArcStep = FullTurn / 360;
// A black value would vanish against the frame of the chart: it is drawn in this instead.
const Color BlackStandIn = RGB(0, 64, 128);

bool Charted(double value) {
    return std::isfinite(value) && value > 0;
}

struct Pie {
    int cx, cy, d;
    // Appends the point of the rim at the angle (0 straight down from the centre).
    void AddRimPoint(std::vector<int>& points, double angle) const {
        points.push_back(ToInt32(cx + std::sin(angle) * d / 2));
        points.push_back(ToInt32(cy + std::cos(angle) * d / 2));
    }
};
} // namespace

// Only positive values take a slice, and the shares are worked out relative to the largest
// value, so that neither a negative amount (which would turn the slices back over each
// other) nor a huge one (whose sum would overflow) can spoil the pie. Each slice begins
// exactly where the one before it ended, and the last closes the disc.
void chartingPicture::pieChart() {
    double largest = 0;
    size_t last = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        if (!Charted(values[i])) continue;
        largest = std::max(largest, values[i]);
        last = i;
    }
    if (largest <= 0) return;
    double total = 0;
    for (double value : values)
        if (Charted(value)) total += value / largest;

    auto g = chartPicture->Graphics();
    int w = g->Width(), h = g->Height();
    Pie pie{ToInt32(w / 2.0), ToInt32(h / 2.0), w < h ? w : h};
    g->PenWidth = chartLineWidth;
    g->PenHeight = chartLineWidth;

    double done = 0;
    for (size_t i = 0; i <= last; ++i) {
        if (!Charted(values[i])) continue;
        double from = done / total * FullTurn;
        done += values[i] / largest;
        double to = i == last ? FullTurn : done / total * FullTurn;

        std::vector<int> points{pie.cx, pie.cy};
        int steps = std::max(1, ToInt32(std::ceil((to - from) / ArcStep)));
        for (int k = 0; k < steps; ++k)
            pie.AddRimPoint(points, from + (to - from) * k / steps);
        pie.AddRimPoint(points, i == last ? 0 : to);

        Color color = StoredColor(i);
        g->ForeColor = color == RGB(0, 0, 0) ? BlackStandIn : color;
        g->FillPolygon(points);
    }
}
