/*
 * Projects the telescope's aim to a pixel of the sky view and draws a circle with cross hairs
 * there. The projection step decides whether there is anything to draw, and the drawing step only
 * needs a canvas and a pixel.
 */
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

bool ReticlePixel(const AppState& s, float ra, float dec, int& x, int& y)
{
    if (!std::isfinite(ra) || !std::isfinite(dec))
        return false;
    const SkyProjector project(s);
    ra = NormalizeAngle(ra);
    // INT_MIN marks a pixel the projector did not set, so the test below can tell it from a real
    // one.
    int px = INT_MIN, py = INT_MIN;
    project(dec, ra, px, py);
    // A pixel far outside the image would only cost the clipping.
    if (px == INT_MIN || !project.InFront(dec, ra) || px < -kReticleReach || py < -kReticleReach ||
        px > s.View.W + kReticleReach || py > s.View.H + kReticleReach)
        return false;
    // The caller's x and y are written only on success; after false they hold their old values.
    x = px;
    y = py;
    return true;
}

void DrawTelescopeReticle(AppState& s)
{
    const TelescopeAim& aim = s.Telescope;
    int x = 0, y = 0;
    // The tests run left to right, so an aim that is not valid is never projected.
    if (aim.valid && !s.SkyBitmap.Empty() && ReticlePixel(s, aim.ra, aim.dec, x, y))
        DrawReticle(s.SkyBitmap.canvas(), x, y, s.Colours.Telescope);
}

} // namespace kestrune
