#include "skyview/highlight_layer.h"

#include <climits>

#include "astro/frames.h"
#include "skyview/grid_layer.h"
#include "skyview/layers.h"

namespace kestrune {

namespace {

// SkyToScreen leaves the pixel unwritten for a point the horizon mask hides, and a point behind
// the view centre projects to a meaningless pixel: neither gets a circle.
HighlightProjector SkyViewProjector(const AppState& s)
{
    return [project = SkyProjector(s)](float dec, float ra, int& x, int& y) {
        int px = INT_MIN, py = INT_MIN;
        project(dec, ra, px, py);
        if (px == INT_MIN || !project.InFront(dec, ra))
            return false;
        x = px;
        y = py;
        return true;
    };
}

} // namespace

void DrawHighlightMark(AppState& s, int k, bool draw)
{
    if (k < 0 || k >= int(s.Lists.Highlights.size()) || s.SkyBitmap.Empty())
        return;
    const HighlightEntry& e = s.Lists.Highlights[std::size_t(k)];
    int x = 0, y = 0;
    if (SkyViewProjector(s)(e.dec, NormalizeAngle(e.ra), x, y))
        DrawHighlightCircle(s.SkyBitmap.canvas(), x, y, draw ? s.Colours.HighLight : s.Colours.BackGnd);
}

void DrawHighlights(AppState& s)
{
    if (s.Lists.Highlights.empty() || s.SkyBitmap.Empty())
        return;
    DrawHighlightCircles(s.SkyBitmap.canvas(), s.Lists.Highlights, s.Colours.HighLight,
                         SkyViewProjector(s));
}

} // namespace kestrune
