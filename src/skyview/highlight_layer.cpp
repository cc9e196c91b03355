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

void DrawFoundMark(AppState& s)
{
    const FoundMark& m = s.Lists.Found;
    if (!m.shown || s.SkyBitmap.Empty())
        return;
    float ra = m.ra, dec = m.dec;
    // A body moves: it is marked where it was last computed, as the layers draw it.
    if (m.category == PlanetCategory && m.number >= 0 && m.number < kBodySlots) {
        const BodyState& b = s.Elements.states[std::size_t(m.number)];
        ra = float(b.longitude);
        dec = float(b.latitude);
    }
    int x = 0, y = 0;
    if (!SkyViewProjector(s)(dec, NormalizeAngle(ra), x, y))
        return;
    Canvas& c = s.SkyBitmap.canvas();
    c.SetCopyMode(CopyMode::SrcCopy);
    c.SetPenStyle(PenStyle::Solid);
    c.SetPenWidth(2);
    c.SetPenColour(s.Colours.HighLight);
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        c.MoveTo(x + dx * kFoundMarkGap, y + dy * kFoundMarkGap);
        c.LineTo(x + dx * (kFoundMarkGap + kFoundMarkArm), y + dy * (kFoundMarkGap + kFoundMarkArm));
    }
    c.SetPenWidth(1);
}

void DrawHighlights(AppState& s)
{
    if (s.SkyBitmap.Empty())
        return;
    if (!s.Lists.Highlights.empty())
        DrawHighlightCircles(s.SkyBitmap.canvas(), s.Lists.Highlights, s.Colours.HighLight,
                             SkyViewProjector(s));
    DrawFoundMark(s);
}

} // namespace kestrune
