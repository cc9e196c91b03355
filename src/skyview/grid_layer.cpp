#include "skyview/grid_layer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/app_state_astro.h"
#include "astro/frames.h"
#include "astro/projection.h"
#include "platform/canvas.h"
#include "platform/convert.h"
#include "skyview/layers.h"

namespace kestrune {

namespace {

constexpr float kDeg15 = 0.2617994f;
constexpr float kDeg10 = 0.17453293f;
constexpr float kDeg80 = 1.3962634f;

// Walks one grid line from t0 to t1 in n steps, storing visible points in PointBuffer and drawing
// each visible piece with a label where it enters and where it leaves. point(t, x, y) projects.
template <class Point>
void WalkGridLine(AppState& s, float t0, float t1, int n, const std::string& label, Point point)
{
    const float u = (t1 - t0) / float(n);
    if (!(u > 0.0f))
        return;
    const float f = 0.05f * u;
    auto& buf = s.PointBuffer;
    const int cap = int(buf.size());
    int x = 0, y = 0;
    int j = 0;
    float t = t0;
    bool inside = point(t, x, y);
    auto store = [&](int px, int py) {
        if (j == cap) {  // a long line at high zoom: draw what is held and go on from its end
            DrawPolyline(s, j - 1, false);
            buf[0] = buf[j - 1];
            j = 1;
        }
        buf[j++] = ScreenPoint{px, py};
    };
    while (t <= t1 + u / 2) {
        if (t + u == t)
            break;  // zoomed in so far that a step no longer moves in float
        const bool visible = point(t, x, y);
        if (visible && inside) {
            store(x, y);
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
            store(x, y);
            DrawGridLabel(s, x, y, label);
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
            store(x, y);
            DrawPolyline(s, j - 1, false);
            DrawGridLabel(s, x, y, label);
            inside = false;
            j = 0;
        } else {
            t += u;
        }
    }
    if (inside && j > 0)
        DrawPolyline(s, j - 1, false);
}

// The longitude in `frame` of an equatorial direction of date.
float FrameLongitudeOf(AppState& s, int frame, float dec, float ra)
{
    switch (frame) {
    case Horizon: {
        float az = 0.0f, alt = 0.0f;
        EquatorialToHorizon(ra, dec, s.LocalSiderealTime, s.Observer, az, alt);
        return az;
    }
    case Ecliptic:
        EquatorialToEcliptic(ra, dec, s.Frames, s.Elements, s.Settings.CurrentTime.julianDay);
        return ra;
    default:
        EquatorialToGalactic(ra, dec, s.Frames);
        return ra;
    }
}

// The equatorial direction of date of (lon, lat) in `frame`.
void FrameToEquatorial(AppState& s, int frame, float lon, float lat, float& dec, float& ra)
{
    switch (frame) {
    case Horizon:
        HorizonToEquatorial(lat, lon, s.LocalSiderealTime, s.Observer, dec, ra);
        return;
    case Ecliptic:
        ra = lon;
        dec = lat;
        EclipticToEquatorial(ra, dec, s.Frames, s.Elements, s.Settings.CurrentTime.julianDay);
        return;
    default:
        ra = lon;
        dec = lat;
        GalacticToEquatorial(ra, dec, s.Frames);
        return;
    }
}

} // namespace

SkyProjector::SkyProjector(const AppState& s)
    : ctx(MakeSkyProjection(s)),
      scale(s.Settings.R0), cx(s.View.cx), cy(s.View.cy)
{
}

void ComputeGridWindow(AppState& s)
{
    GridWindowRect& g = s.GridWindow;
    const SkyProjector project(s);
    float maxDec = -kHalfPiF, minDec = kHalfPiF;
    std::array<bool, 24> hourSeen{};
    bool any = false;
    int x = 0, y = 0;
    for (int z = 0; z < 432; ++z) {
        const float ra = float(z / 18) * kPiF / 12.0f;
        const float dec = float(9 - z % 18) * kPiF / 18.0f;
        if (project(dec, ra, x, y)) {
            hourSeen[z / 18] = true;
            any = true;
            minDec = std::min(minDec, dec);
            maxDec = std::max(maxDec, dec);
        }
    }
    float minRA = kTwoPiF, maxRA = 0.0f;
    if (any) {
        // The hours seen, as one run round the circle: when a gap between them is wider than
        // the one across 0h, the view crosses 0h and the window starts below it (negative).
        int first = 24, last = -1;
        for (int h = 0; h < 24; ++h)
            if (hourSeen[h]) {
                first = std::min(first, h);
                last = std::max(last, h);
            }
        int gapFrom = -1, gapTo = -1, prev = first;
        for (int h = first + 1; h <= last; ++h)
            if (hourSeen[h]) {
                if (gapFrom < 0 || h - prev > gapTo - gapFrom) {
                    gapFrom = prev;
                    gapTo = h;
                }
                prev = h;
            }
        if (gapFrom >= 0 && gapTo - gapFrom > first + 24 - last) {
            minRA = float(gapTo - 24) * kPiF / 12.0f;
            maxRA = float(gapFrom) * kPiF / 12.0f;
        } else {
            minRA = float(first) * kPiF / 12.0f;
            maxRA = float(last) * kPiF / 12.0f;
        }
    } else {
        // Zoomed in between the zone corners: the window grows round the view centre.
        float dec = 0.0f, ra = 0.0f;
        ScreenToSky(project.ctx, project.cx, project.cy, project.scale, project.cx, project.cy, dec, ra);
        minRA = maxRA = ra;
        minDec = maxDec = dec;
    }
    auto widen = [&] {
        maxRA += kDeg15;
        minRA -= kDeg15;
        if (maxRA - minRA >= kTwoPiF) {
            minRA = 0.0f;
            maxRA = kTwoPiF;
        } else if (minRA >= 0.0f || maxRA > kTwoPiF) {
            // A window that does not cross 0h keeps within the circle.
            minRA = std::max(minRA, 0.0f);
            maxRA = std::min(maxRA, kTwoPiF);
        }
        maxDec = std::min(maxDec + kDeg10, kHalfPiF);
        minDec = std::max(minDec - kDeg10, -kHalfPiF);
    };
    widen();
    s.ZoneFlags.fill(true);
    const bool north = project(kHalfPiF, 0.0f, x, y);
    const bool south = !north && project(-kHalfPiF, 0.0f, x, y);
    widen();
    if (maxRA == 0.0f)
        maxRA = kTwoPiF;
    if (minRA == kTwoPiF)
        minRA = 0.0f;
    if (maxRA != kTwoPiF || minRA != 0.0f) {
        if (maxDec == -kHalfPiF)
            maxDec = kHalfPiF;
        if (minDec == kHalfPiF)
            minDec = -kHalfPiF;
    } else {
        maxDec = kHalfPiF;
    }
    if (north) {
        maxDec = kHalfPiF;
        minRA = 0.0f;
        maxRA = kTwoPiF;
    }
    if (south) {
        minDec = -kHalfPiF;
        minRA = 0.0f;
        maxRA = kTwoPiF;
    }
    g = GridWindowRect{minRA, maxRA, minDec, maxDec};
}

void DrawGrid(AppState& s)
{
    AppSettings& set = s.Settings;
    const GridWindowRect g = s.GridWindow;
    const ViewState& v = s.View;
    if (v.cx <= 0)
        return;
    Canvas& c = s.SkyBitmap.canvas();
    c.SetPenWidth(1);
    c.SetPenStyle(PenStyle::Solid);
    c.SetPenColour(s.Colours.MainGrid);
    c.SetFontSize(8);
    c.SetFontColour(s.Colours.GridLab);
    const SkyProjector project(s);

    const bool mercator = set.Projection == Mercator;
    // Steps grow with the zoom; past a thousand times the image they are finer than float holds.
    const int zoom = int(std::min(set.R0 / float(v.cx) + 1.0f, 1000.0f));
    const float lat = s.Observer.latitude;
    const float sinLat = std::sin(lat), cosLat = std::cos(lat);
    const float lst = s.LocalSiderealTime;

    set.MajLngInc = kDeg15;
    const float raStep = set.MajLngInc;
    for (float a = g.minRA; a <= g.maxRA; a += raStep) {
        // The window may start below 0h; circles and labels go by the hour round the clock.
        const float hour = a < -1e-5f ? a + kTwoPiF : a;
        bool toPole = false;
        for (int q = 0; q < 4; ++q)
            toPole = toPole || std::fabs(hour - float(q) * kHalfPiF) < 1e-5f;
        const float lim = toPole ? kHalfPiF : kDeg80;
        float d0 = -lim, d1 = lim;
        if (set.HorizonMask && sinLat != 0.0f) {
            // Where this hour circle meets the horizon: below it for a northern observer, above it
            // for a southern one.
            const float crossing = std::atan(-std::sin(a - lst + kHalfPiF) * cosLat / sinLat);
            if (sinLat > 0.0f)
                d0 = crossing;
            else
                d1 = std::min(d1, crossing);
        }
        d0 = std::max(d0, g.minDec);
        d1 = std::min(d1, g.maxDec);
        const std::string label = FormatFloat("#0", hour * 3.819718634f) + "h";
        WalkGridLine(s, d0, d1, zoom * (mercator ? 60 : 30), label,
                     [&](float d, int& x, int& y) { return project(d, a, x, y); });
    }

    const float decStep = set.MajLatInc > 0.0f ? set.MajLatInc : kDeg10;
    for (float d = g.minDec; d <= g.maxDec; d += decStep) {
        const std::string label = FormatFloat("##0", d * 57.29577951f) + "\u00b0";
        WalkGridLine(s, g.minRA, g.maxRA, zoom * (mercator ? 120 : 80), label,
                     [&](float a, int& x, int& y) { return project(d, a, x, y); });
    }
}

void DrawGridLabel(AppState& s, int x, int y, const std::string& text)
{
    const ViewState& v = s.View;
    x = std::max(x, 1);
    x = std::min(x, v.W - 15);
    y = std::max(y, 1);
    if (y > v.H - 20)
        y = v.H - 15;
    s.SkyBitmap.canvas().TextOut(x, y, text);
}

void DrawPolyline(AppState& s, int last, bool split)
{
    if (last < 0)
        return;
    last = std::min(last, int(s.PointBuffer.size()) - 1);
    Canvas& c = s.SkyBitmap.canvas();
    const ScreenPoint* p = s.PointBuffer.data();
    if (s.Settings.Projection != Mercator && !split) {
        c.Polyline(p, last + 1);
        return;
    }
    const int jump = s.View.cy / 4;
    int first = 0;
    for (int i = 0; i <= last; ++i) {
        const bool end = i == last || std::abs(p[i + 1].x - p[i].x) >= jump ||
                         std::abs(p[i + 1].y - p[i].y) >= jump;
        if (end) {
            if (i > first)
                c.Polyline(p + first, i - first + 1);
            first = i + 1;
        }
    }
}

void DrawReferenceLine(AppState& s, int which)
{
    const ViewState& v = s.View;
    const float r0 = s.Settings.R0;
    const int frame = which == 0 ? Horizon : which == 1 ? Ecliptic : Galactic;

    const SkyProjector project(s);
    float cdec = 0.0f, cra = 0.0f;
    ScreenToSky(project.ctx, v.cx, v.cy, r0, v.cx, v.cy, cdec, cra);
    const float l0 = FrameLongitudeOf(s, frame, cdec, cra);

    Canvas& c = s.SkyBitmap.canvas();
    c.SetPenWidth(1);
    c.SetPenColour(which == 0 ? s.Colours.Hor : which == 1 ? s.Colours.Ecl : s.Colours.Gal);
    c.SetPenStyle(which == 0 ? PenStyle::Solid : PenStyle::Dash);

    // The point of the line at longitude l, projected; false when it is not visible. x and y are
    // written only when the point has a pixel.
    auto point = [&](float l, int& x, int& y) {
        float dec = 0.0f, ra = 0.0f;
        FrameToEquatorial(s, frame, l, 0.0f, dec, ra);
        return project(dec, ra, x, y);
    };

    auto& buf = s.PointBuffer;
    const int cap = int(buf.size());
    int x = 0, y = 0;
    if (float(v.W) > r0) {
        int j = 0;
        const float step = 0.019634954084936207f;
        for (float l = 0.0f; l <= kTwoPiF; l += step)
            if (point(l, x, y) && j < cap)
                buf[j++] = ScreenPoint{x, y};
        DrawPolyline(s, j - 1, true);
    } else {
        const float k = float(v.cx) * kPiF / (r0 * 120.0f);
        const float span = 4.0f * kPiF * float(v.cx) / r0;
        const float end = l0 + span;
        // Zoomed in beyond what float angles resolve, a step would not move: nothing to draw.
        const bool resolves = end + k > end && (l0 - span) + k > l0 - span;
        for (float l = l0 - span; resolves && l <= end; l += k) {
            if (!point(l, x, y))
                continue;
            int j = 0;
            int bx = x, by = y;
            int px = x, py = y;
            // The point one step before starts the run when it has a pixel of its own.
            if (point(l - k, bx, by) || bx != px || by != py)
                buf[j++] = ScreenPoint{bx, by};
            buf[j++] = ScreenPoint{px, py};
            while (l <= end && j < cap) {
                l += k;
                int nx = px, ny = py;
                const bool vis = point(l, nx, ny);
                if (vis || nx != px || ny != py)
                    buf[j++] = ScreenPoint{nx, ny};
                px = nx;
                py = ny;
                if (!vis)
                    break;
            }
            DrawPolyline(s, j - 1, true);
        }
    }

    if (which == 0) {
        c.SetCopyMode(CopyMode::SrcCopy);
        for (int i = 0; i < 8; ++i) {
            float dec = 0.0f, ra = 0.0f;
            FrameToEquatorial(s, Horizon, float(i) * kPiF / 4.0f, 0.0f, dec, ra);
            if (project(dec, ra, x, y) && x >= 0 && x <= v.W && y >= 0 && y <= v.H)
                c.CopyRect(CanvasRect{x - 10, y - 8, x + 11, y + 9}, s.CompassBitmap.canvas(),
                           CanvasRect{21 * i, 0, 21 * i + 21, 17});
        }
    }
    c.SetPenStyle(PenStyle::Solid);
}

void DrawHorizonLine(AppState& s) { DrawReferenceLine(s, 0); }
void DrawEclipticLine(AppState& s) { DrawReferenceLine(s, 1); }
void DrawGalacticLine(AppState& s) { DrawReferenceLine(s, 2); }

} // namespace kestrune
