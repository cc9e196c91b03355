#pragma once
// How grid lines and reference lines are followed across a picture, shared by the sky view and
// the star map. Each walk takes the projection of its line's points and a sink that stores the
// pixels and draws them, so the walking exists once whatever the picture and its point store.

#include "astro/frames.h"

namespace kestrune {

// The steps of the walks below, for callers that work out a line's points ahead of the walk:
// a grid line's step and its fine step, and a reference line's step when zoomed in.
inline float GridLineStep(float t0, float t1, int n) { return (t1 - t0) / float(n); }
inline float GridLineFineStep(float u) { return 0.05f * u; }
constexpr float kReferenceLineWideStep = 0.019634954084936207f;
inline float ReferenceLineStep(float cx, float scale) { return cx * kPiF / (scale * 120.0f); }

// Walks one grid line from t0 to t1 in n steps. point(t, x, y) projects the line's point at t and
// tells whether it is visible. Where a visible piece begins and ends, the walk creeps forward by
// a twentieth of a step to the edge; the sink hears:
//   Add(x, y)    a pixel of the current piece,
//   Label(x, y)  where the piece enters or leaves the picture (after that pixel is added),
//   EndRun()     the piece is complete: draw what was added and start afresh.
template <class Point, class Sink>
void TraceGridLine(float t0, float t1, int n, Point point, Sink& sink)
{
    const float u = GridLineStep(t0, t1, n);
    if (!(u > 0.0f))
        return;
    const float f = GridLineFineStep(u);
    int x = 0, y = 0;
    float t = t0;
    bool inside = point(t, x, y);
    bool any = false;
    while (t <= t1 + u / 2) {
        if (t + u == t)
            break;  // zoomed in so far that a step no longer moves in float
        const bool visible = point(t, x, y);
        if (visible && inside) {
            sink.Add(x, y);
            any = true;
            t += u;
        } else if (visible) {
            // Entering: back up one step and creep forward to the first visible point.
            const float stop = t;
            t -= u;
            bool found = false;
            for (int k = 0; k < 40 && t <= stop + f; ++k) {
                found = point(t, x, y);
                t += f;
                if (found)
                    break;
            }
            if (!found) {
                t = stop;
                point(t, x, y);
                t += f;
            }
            sink.Add(x, y);
            any = true;
            sink.Label(x, y);
            inside = true;
        } else if (inside) {
            // Leaving: back up and creep forward to the first point that is not visible.
            const float stop = t;
            t -= u;
            for (int k = 0; k < 40 && t <= stop + f; ++k) {
                const bool still = point(t, x, y);
                t += f;
                if (!still)
                    break;
            }
            sink.Add(x, y);
            sink.EndRun();
            sink.Label(x, y);
            inside = false;
            any = false;
        } else {
            t += u;
        }
    }
    if (inside && any)
        sink.EndRun();
}

// Follows a reference line (the horizon, the ecliptic, the galactic equator) given by its frame
// longitude l. point(l, x, y) projects and tells whether the point is visible; it may leave x
// and y as they were for a point that has no pixel. The sink hears Add(x, y) for each pixel and
// EndRun() once a run is complete; Full() tells when it holds no more.
//
// Seen whole (wide), the line is sampled every pi/160 round the circle and its visible points
// make one run. Zoomed in, only the stretch of 4 pi cx / scale either side of the longitude l0
// under the view centre is walked, in steps of pi cx / (120 scale): each visible stretch is one
// run, from the point before it to the first point past it.
template <class Point, class Sink>
void TraceReferenceLine(bool wide, float l0, float cx, float scale, Point point, Sink& sink)
{
    int x = 0, y = 0;
    if (wide) {
        for (float l = 0.0f; l <= kTwoPiF; l += kReferenceLineWideStep)
            if (point(l, x, y) && !sink.Full())
                sink.Add(x, y);
        sink.EndRun();
        return;
    }
    const float k = ReferenceLineStep(cx, scale);
    const float span = 4.0f * kPiF * cx / scale;
    const float end = l0 + span;
    // Zoomed in beyond what float angles resolve, a step would not move: nothing to draw.
    const bool resolves = end + k > end && (l0 - span) + k > l0 - span;
    for (float l = l0 - span; resolves && l <= end; l += k) {
        if (!point(l, x, y))
            continue;
        int bx = x, by = y;
        int px = x, py = y;
        // The point one step before starts the run when it has a pixel of its own.
        if (point(l - k, bx, by) || bx != px || by != py)
            sink.Add(bx, by);
        sink.Add(px, py);
        while (l <= end && !sink.Full()) {
            l += k;
            int nx = px, ny = py;
            const bool vis = point(l, nx, ny);
            if (vis || nx != px || ny != py)
                sink.Add(nx, ny);
            px = nx;
            py = ny;
            if (!vis)
                break;
        }
        sink.EndRun();
    }
}

} // namespace kestrune
