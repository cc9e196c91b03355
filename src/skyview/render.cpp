/*
 * Paints one frame of the sky view and controls when that may happen. RedrawSky fills the
 * background, draws the enabled layers over it, then places the names and presents the bitmap;
 * handlers reach it through GuardedRedrawSky, whose flag in AppState blocks nested redraws.
 * PixelInSkyShape repeats the background's geometry for single pixels, so a change to one must be
 * made in the other. The image size has to be set first, since both work from the view's size and
 * centre.
 */
#include "skyview/render.h"

#include <algorithm>
#include <cmath>

#include "state/sky_model.h"
#include "skyview/deepsky_layer.h"
#include "skyview/layers.h"
#include "skyview/telescope_layer.h"
#include "skyview/sky_labels.h"

namespace kestrune {

void DrawSkyBackground(AppState& s)
{
    Canvas& c = s.SkyBitmap.canvas();
    const ViewState& v = s.View;
    const float r0 = s.Settings.R0;
    const int W = v.W, H = v.H, cx = v.cx, cy = v.cy;
    c.SetPenStyle(PenStyle::Solid);
    c.SetBrushStyle(BrushStyle::Solid);
    // From R0 = 4 W on, even the smallest shape, the stereographic disc of radius R0 / 2, reaches
    // 2 W from the centre, so the image is filled as plain sky. At W = 800 that starts at R0 =
    // 3200, a radius of 1600 against 400 to the side edge.
    if (4.0f * W > r0) {
        const int back = s.Colours.BackGnd, sky = s.Colours.Sky;
        switch (s.Settings.Projection) {
        case Stereographic:
            c.FillAroundEllipse(CanvasRect{int(cx - r0 / 2), int(cy - r0 / 2), int(cx + r0 / 2), int(cy + r0 / 2)},
                                back, sky);
            break;
        case Lambert:
            c.FillAroundEllipse(CanvasRect{int(cx - r0), int(cy - r0), int(cx + r0), int(cy + r0)}, back, sky);
            break;
        case Plane:
            c.SetBrushColour(sky);
            c.FillRect(0, 0, W, H);
            break;
        default: {
            // The band of longitudes in sky, each pixel written once.
            const float half = r0 * float(M_PI) / 2.0f;
            // x1 is clamped to no less than x0, so the three fills never overlap. With cx = 400, W
            // = 800 and R0 = 200, half is 314.16 and the band covers columns 85 to 713.
            const int x0 = std::clamp(int(cx - half), 0, W), x1 = std::clamp(int(cx + half), x0, W);
            c.SetBrushColour(back);
            c.FillRect(0, 0, x0, H);
            c.FillRect(x1, 0, W, H);
            c.SetBrushColour(sky);
            c.FillRect(x0, 0, x1, H);
            break;
        }
        }
        c.SetPenColour(sky);
        c.SetBrushColour(sky);
    } else {
        c.SetPenColour(s.Colours.Sky);
        c.SetBrushColour(s.Colours.Sky);
        c.FillRect(0, 0, W, H);
    }
}

bool PixelInSkyShape(const AppState& s, int x, int y)
{
    const ViewState& v = s.View;
    const float r0 = s.Settings.R0;
    if (!(4.0f * v.W > r0))
        return true;   // the whole image is sky
    // The shapes' boxes as the background fills them: right and bottom edges outside.
    auto inEllipse = [&](float r) {
        const float left = float(int(v.cx - r)), right = float(int(v.cx + r));
        const float top = float(int(v.cy - r)), bottom = float(int(v.cy + r));
        const float a = (right - left) / 2.0f, b = (bottom - top) / 2.0f;
        if (a <= 0.0f || b <= 0.0f)
            return false;
        // Measured from the pixel's centre in units of the half-axes, so the edge lies at 1.
        const float dx = (float(x) + 0.5f - (left + a)) / a, dy = (float(y) + 0.5f - (top + b)) / b;
        return dx * dx + dy * dy <= 1.0f;
    };
    switch (s.Settings.Projection) {
    case Stereographic: return inEllipse(r0 / 2.0f);
    case Lambert: return inEllipse(r0);
    case Plane: return true;
    default: {
        const float half = r0 * float(M_PI) / 2.0f;
        return x >= std::clamp(int(v.cx - half), 0, v.W) && x < std::clamp(int(v.cx + half), 0, v.W);
    }
    }
}

void RedrawSky(AppState& s, bool quick)
{
    // With precise positions the catalogues follow the date (and the switch) before they draw.
    FollowPlacesOfDate(s);
    const AppSettings& set = s.Settings;
    const double jd = set.CurrentTime.julianDay;
    ++(quick ? s.QuickRedraws : s.FullRedraws);
    s.SkyBitmap.canvas().SetNightVision(set.NightVision);

    DrawSkyBackground(s);
    ComputeGridWindow(s);
    s.ZoneFlags.fill(true);
    if (set.DrawConstLab)
        DrawConstellationLabels(s);
    if (set.ShowGrid)
        DrawGrid(s);
    if (set.HorizonPlane)
        DrawHorizonLine(s);
    if (set.EclipticPlane)
        DrawEclipticLine(s);
    if (set.GalacticPlane)
        DrawGalacticLine(s);
    if (set.DrawConstBound && !quick)
        DrawConstellationBoundaries(s);
    if (set.DrawConstFig)
        DrawConstellationFigures(s);
    // Names go where they cover no symbol of any layer, so they are placed once all have drawn.
    SkyLabels labels;
    const bool labelled = AnySkyLabels(s, quick);
    if (labelled)
        labels.Reset(s.View.W, s.View.H);
    // Cleared even when nothing is labelled, so the boxes of the last frame don't linger.
    s.PlacedLabels.clear();
    if (set.ShowStars) {
        DrawStars(s);
        if (labelled && set.LabelStars)
            AskStarLabels(s, labels);
    }
    if (set.ShowPlanetPaths && !quick)
        DrawPlanetPaths(s, jd);
    if (set.ShowPlanets && !quick) {
        DrawSolarSystem(s, jd);
        if (labelled && set.LabelPlanets)
            AskBodyLabels(s, labels);
    }
    if (set.ShowDeepSky && !quick)
        DrawDeepSky(s, labelled ? &labels : nullptr);
    if (labelled)
        PlaceSkyLabels(s, labels);
    DrawHighlights(s);
    DrawTelescopeReticle(s);
    // Presented last, with the guard still set if GuardedRedrawSky made the call, so a redraw
    // asked for from here through the guard is dropped.
    if (s.PresentSky)
        s.PresentSky();
}

bool GuardedRedrawSky(AppState& s, bool quick)
{
    if (s.RedrawGuard)
        return false;
    s.RedrawGuard = true;
    RedrawSky(s, quick);
    s.RedrawGuard = false;
    return true;
}

void SetSkyImageSize(AppState& s, int width, int height)
{
    ViewState& v = s.View;
    // A width or height below 1 becomes 1, which gives a centre of 0. The halves round down: 801
    // gives cx = 400.
    v.W = width > 0 ? width : 1;
    v.H = height > 0 ? height : 1;
    v.cx = v.W / 2;
    v.cy = v.H / 2;
    s.SkyBitmap.SetSize(v.W, v.H);
}

} // namespace kestrune
