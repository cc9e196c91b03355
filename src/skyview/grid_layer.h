#pragma once
// The coordinate grid, the horizon, ecliptic and galactic-plane lines, and the routines the line
// layers share: projection with the view of AppState and the polyline that splits at jumps.

#include <cstdlib>
#include <string>

#include "state/app_state.h"
#include "astro/projection.h"

namespace kestrune {

// SkyToScreen with the view, scale and half sizes of one redraw. When the horizon mask hides the
// point and force is false, x and y are left as they were (lines then end on their last visible
// pixel).
struct SkyProjector {
    ProjectionContext ctx;
    float scale = 1.0f;
    int cx = 0, cy = 0;

    explicit SkyProjector(const AppState& s);
    bool operator()(float dec, float ra, int& x, int& y, bool force = false) const
    {
        return SkyToScreen(ctx, dec, ra, scale, cx, cy, force, x, y);
    }
    // True when the direction lies in the hemisphere in front of the view (always in Mercator).
    bool InFront(float dec, float ra) const
    {
        int x = 0, y = 0;
        return SkyToScreen(ctx, dec, ra, 0.0f, 0, 0, true, x, y);
    }
};

// The longitude in `frame` (Horizon, Ecliptic, else Galactic) of an equatorial direction of
// date, and the equatorial direction of date of (lon, lat) in `frame`.
float FrameLongitudeOf(AppState& s, int frame, float dec, float ra);
void FrameToEquatorial(AppState& s, int frame, float lon, float lat, float& dec, float& ra);

// Sets GridWindow from the zone corners that are visible, and every ZoneFlags entry.
void ComputeGridWindow(AppState& s);
// The last step of a grid window, the sky's and the map's: a window that came out empty in right
// ascension takes the whole circle, one that spans the whole circle reaches the north pole, and a
// pole in view opens the window to the whole circle and to that pole.
void CloseGridWindowAtPoles(GridWindowRect& g, bool northPoleSeen, bool southPoleSeen);

// Hour circles every 15 degrees and parallels every MajLatInc inside GridWindow, with labels where
// each visible piece of a line enters and leaves the view.
void DrawGrid(AppState& s);

// which: 0 horizon (with the compass marks), 1 ecliptic, 2 galactic plane.
void DrawReferenceLine(AppState& s, int which);

// Draws PointBuffer points 0..last. In Mercator, or when split is set, the points are cut into
// segments wherever a step jumps by cy/4 pixels or more, so wrapped lines do not cross the image.
void DrawPolyline(AppState& s, int last, bool split);

// Draws count points as one polyline, or, when cut is set, as runs that break wherever a step
// jumps by `jump` pixels or more in x or y. Any target with Polyline(points, count) will do.
template <class Target>
void DrawPolylineRuns(Target& c, const ScreenPoint* p, int count, bool cut, int jump)
{
    if (count < 1)
        return;
    if (!cut) {
        c.Polyline(p, std::size_t(count));
        return;
    }
    const int last = count - 1;
    int first = 0;
    for (int i = 0; i <= last; ++i) {
        const bool end = i == last || std::abs(p[i + 1].x - p[i].x) >= jump ||
                         std::abs(p[i + 1].y - p[i].y) >= jump;
        if (end) {
            if (i > first)
                c.Polyline(p + first, std::size_t(i - first + 1));
            first = i + 1;
        }
    }
}

// A grid label near (x, y), kept inside the image.
void DrawGridLabel(AppState& s, int x, int y, const std::string& text);

} // namespace kestrune
