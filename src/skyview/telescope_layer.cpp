#include "skyview/telescope_layer.h"

#include <climits>
#include <cmath>

#include "astro/frames.h"
#include "skyview/grid_layer.h"

namespace kestrune {

void DrawReticle(Canvas& c, int x, int y, int colour)
{
    constexpr int kGap = 4;   // the middle stays open, so the object itself is seen
    c.SetBrushStyle(BrushStyle::Clear);
    c.SetPenStyle(PenStyle::Solid);
    c.SetPenColour(colour);
    c.SetPenWidth(2);
    c.Ellipse(x - kReticleRadius, y - kReticleRadius, x + kReticleRadius, y + kReticleRadius);
    c.SetPenWidth(1);
    const int arms[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& a : arms) {
        c.MoveTo(x + a[0] * kGap, y + a[1] * kGap);
        c.LineTo(x + a[0] * kReticleReach, y + a[1] * kReticleReach);
    }
}

void DrawTelescopeReticle(AppState& s)
{
    const TelescopeAim& aim = s.Telescope;
    if (!aim.valid || s.SkyBitmap.Empty() || !std::isfinite(aim.ra) || !std::isfinite(aim.dec))
        return;
    const SkyProjector project(s);
    const float ra = NormalizeAngle(aim.ra);
    int x = INT_MIN, y = INT_MIN;
    project(aim.dec, ra, x, y);
    // A pixel far outside the image would only cost the clipping.
    if (x == INT_MIN || !project.InFront(aim.dec, ra) || x < -kReticleReach || y < -kReticleReach ||
        x > s.View.W + kReticleReach || y > s.View.H + kReticleReach)
        return;
    DrawReticle(s.SkyBitmap.canvas(), x, y, s.Colours.Telescope);
}

} // namespace kestrune
