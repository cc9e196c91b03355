#include "skyview/grid_layer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "state/sky_model.h"
#include "astro/frames.h"
#include "astro/projection.h"
#include "platform/canvas.h"
#include "platform/convert.h"
#include "skyview/layers.h"
#include "skyview/line_tracing.h"
#include "skyview/night_vision.h"
#include "skyview/line_points.h"

namespace kestrune {

namespace {

constexpr float kDeg15 = 0.2617994f;
constexpr float kDeg10 = 0.17453293f;
constexpr float kDeg80 = 1.3962634f;

// A grid label's text: hours ("#0" and "h") or degrees ("##0" and the degree sign). The same
// few values come back every redraw, so their texts are kept; the parallels start where the
// window does, which moves with the view, so the store is emptied now and then.
std::string GridLabelText(bool degrees, float value)
{
    static std::unordered_map<std::uint64_t, std::string> kept;
    const std::uint64_t key = (std::uint64_t(degrees) << 32) | std::bit_cast<std::uint32_t>(value);
    auto it = kept.find(key);
    if (it == kept.end() && kept.size() >= 1024)
        kept.clear();
    if (it == kept.end())
        it = kept.emplace(key, degrees ? FormatFloat("##0", value) + "\u00b0" : FormatFloat("#0", value) + "h").first;
    return it->second;
}

} // namespace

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


const ReferenceCircle& ReferenceCircleOf(AppState& s, int frame)
{
    // One per frame for the main thread, where every redraw runs.
    static std::array<ReferenceCircle, 3> kept;
    ReferenceCircle& c = kept[frame == Horizon ? 0 : frame == Ecliptic ? 1 : 2];
    float dec = 0.0f, ra = 0.0f;
    FrameToEquatorial(s, frame, 1.0f, 0.0f, dec, ra);
    if (c.ready && dec == c.probeDec && ra == c.probeRA)
        return c;
    // The conversion goes through arc sines, which lose most of their digits near a quarter
    // turn: a few samples can be off by 1e-3 radians. Fitted twice by least squares, the second
    // time without the samples far off the first fit.
    constexpr int kFit = 64;
    std::array<std::array<double, 3>, kFit> p;
    std::array<double, kFit> cl, sl, off;
    std::array<bool, kFit> use;
    for (int i = 0; i < kFit; ++i) {
        const float l = float(2.0 * kPi * i / kFit);
        float d = 0.0f, r = 0.0f;
        FrameToEquatorial(s, frame, l, 0.0f, d, r);
        p[i] = {std::cos(double(d)) * std::cos(double(r)), std::cos(double(d)) * std::sin(double(r)), std::sin(double(d))};
        cl[i] = std::cos(double(l));
        sl[i] = std::sin(double(l));
        use[i] = true;
    }
    double c1[3] = {}, c2[3] = {};
    for (int pass = 0; pass < 2; ++pass) {
        double cc = 0, cs = 0, ss = 0, pc[3] = {}, ps[3] = {};
        for (int i = 0; i < kFit; ++i) {
            if (!use[i])
                continue;
            cc += cl[i] * cl[i];
            cs += cl[i] * sl[i];
            ss += sl[i] * sl[i];
            for (int k = 0; k < 3; ++k) {
                pc[k] += p[i][k] * cl[i];
                ps[k] += p[i][k] * sl[i];
            }
        }
        const double det = cc * ss - cs * cs;
        for (int k = 0; k < 3; ++k) {
            c1[k] = (pc[k] * ss - ps[k] * cs) / det;
            c2[k] = (ps[k] * cc - pc[k] * cs) / det;
        }
        for (int i = 0; i < kFit; ++i) {
            double e = 0.0;
            for (int k = 0; k < 3; ++k)
                e += std::pow(c1[k] * cl[i] + c2[k] * sl[i] - p[i][k], 2);
            off[i] = std::sqrt(e);
        }
        std::array<double, kFit> sorted = off;
        std::nth_element(sorted.begin(), sorted.begin() + kFit / 2, sorted.end());
        const double limit = std::max(4.0 * sorted[kFit / 2], 1e-6);
        for (int i = 0; i < kFit; ++i)
            use[i] = off[i] <= limit;
    }
    for (int k = 0; k < 3; ++k) {
        c.c1[k] = float(c1[k]);
        c.c2[k] = float(c2[k]);
    }
    c.probeDec = dec;
    c.probeRA = ra;
    c.ready = true;
    return c;
}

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
    // The zones' corners, kept as unit vectors and projected a run at a time; those the kept
    // projection cannot tell go through SkyToScreen.
    constexpr int kCorners = 432, kRuns = (kCorners + kStarRun - 1) / kStarRun;
    struct Corners {
        float x[kRuns * kStarRun], y[kRuns * kStarRun], z[kRuns * kStarRun];
    };
    static const Corners corners = [] {
        Corners c{};
        for (int i = 0; i < kRuns * kStarRun; ++i) {
            const int z = std::min(i, kCorners - 1);
            const float ra = float(z / 18) * kPiF / 12.0f, dec = float(9 - z % 18) * kPiF / 18.0f;
            c.x[i] = std::cos(dec) * std::cos(ra);
            c.y[i] = std::cos(dec) * std::sin(ra);
            c.z[i] = std::sin(dec);
        }
        return c;
    }();
    const LineView view(s);
    int verdict[kRuns * kStarRun], px[kRuns * kStarRun], py[kRuns * kStarRun];
    for (int r0 = 0; r0 < kRuns * kStarRun; r0 += kStarRun) {
        float fx[kStarRun], fy[kStarRun], vz[kStarRun], up[kStarRun];
        StarPlanePixelRows(view.f, corners.x + r0, corners.y + r0, corners.z + r0, fx, fy, vz);
        for (int j = 0; j < kStarRun; ++j)
            up[j] = view.zenith[0] * corners.x[r0 + j] + view.zenith[1] * corners.y[r0 + j] +
                    view.zenith[2] * corners.z[r0 + j];
        view.Judge(fx, fy, vz, up, view.mask, verdict + r0, px + r0, py + r0);
    }
    for (int z = 0; z < kCorners; ++z) {
        const float ra = float(z / 18) * kPiF / 12.0f;
        const float dec = float(9 - z % 18) * kPiF / 18.0f;
        if (verdict[z] == LineView::kAsk ? project(dec, ra, x, y) : verdict[z] == LineView::kShown) {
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
    g = GridWindowRect{minRA, maxRA, minDec, maxDec};
    CloseGridWindowAtPoles(g, north, south);
}

void CloseGridWindowAtPoles(GridWindowRect& g, bool northPoleSeen, bool southPoleSeen)
{
    if (g.maxRA == 0.0f)
        g.maxRA = kTwoPiF;
    if (g.minRA == kTwoPiF)
        g.minRA = 0.0f;
    if (g.maxRA != kTwoPiF || g.minRA != 0.0f) {
        if (g.maxDec == -kHalfPiF)
            g.maxDec = kHalfPiF;
        if (g.minDec == kHalfPiF)
            g.minDec = -kHalfPiF;
    } else {
        g.maxDec = kHalfPiF;
    }
    // A pole in view: every hour circle meets there, so the window takes the whole circle.
    if (northPoleSeen) {
        g.maxDec = kHalfPiF;
        g.minRA = 0.0f;
        g.maxRA = kTwoPiF;
    }
    if (southPoleSeen) {
        g.minDec = -kHalfPiF;
        g.minRA = 0.0f;
        g.maxRA = kTwoPiF;
    }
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
    const LineView view(s);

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
        const std::string label = GridLabelText(false, hour * 3.819718634f);
        const int n = zoom * (mercator ? 60 : 30);
        WalkGridLine(s, d0, d1, n, label, HourCirclePoints(view, project, a, d0, d1, n));
    }

    const float decStep = set.MajLatInc > 0.0f ? set.MajLatInc : kDeg10;
    for (float d = g.minDec; d <= g.maxDec; d += decStep) {
        const std::string label = GridLabelText(true, d * 57.29577951f);
        // Along a parallel only the right ascension changes.
        const int n = zoom * (mercator ? 120 : 80);
        WalkGridLine(s, g.minRA, g.maxRA, n, label, ParallelPoints(view, project, d, g.minRA, g.maxRA, n));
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
    DrawPolylineRuns(s.SkyBitmap.canvas(), s.PointBuffer.data(), last + 1,
                     split || s.Settings.Projection == Mercator, s.View.cy / 4);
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

    // The points of the line at longitude l, projected; false when one is not visible. x and y
    // are written only when the point has a pixel.
    const LineView view(s);
    const bool wide = float(v.W) > r0;
    auto point = ReferenceLinePoints(s, view, project, frame, wide, l0);

    struct Sink {
        AppState& s;
        int j = 0;
        bool Full() const { return j >= int(s.PointBuffer.size()); }
        void Add(int x, int y)
        {
            if (!Full())
                s.PointBuffer[j++] = ScreenPoint{x, y};
        }
        void EndRun()
        {
            DrawPolyline(s, j - 1, true);
            j = 0;
        }
    } sink{s};
    TraceReferenceLine(wide, l0, float(v.cx), r0, std::ref(point), sink);

    int x = 0, y = 0;
    if (which == 0) {
        c.SetCopyMode(CopyMode::SrcCopy);
        for (int i = 0; i < 8; ++i) {
            float dec = 0.0f, ra = 0.0f;
            FrameToEquatorial(s, Horizon, float(i) * kPiF / 4.0f, 0.0f, dec, ra);
            if (project(dec, ra, x, y) && x >= 0 && x <= v.W && y >= 0 && y <= v.H)
                c.CopyRect(CanvasRect{x - 10, y - 8, x + 11, y + 9}, CompassInUse(s).canvas(),
                           CanvasRect{21 * i, 0, 21 * i + 21, 17});
        }
    }
    c.SetPenStyle(PenStyle::Solid);
}

void DrawHorizonLine(AppState& s) { DrawReferenceLine(s, 0); }
void DrawEclipticLine(AppState& s) { DrawReferenceLine(s, 1); }
void DrawGalacticLine(AppState& s) { DrawReferenceLine(s, 2); }

} // namespace kestrune
