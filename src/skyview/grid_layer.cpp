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
#include "skyview/stars_layer.h"

namespace kestrune {

namespace {

constexpr float kDeg15 = 0.2617994f;
constexpr float kDeg10 = 0.17453293f;
constexpr float kDeg80 = 1.3962634f;

// The lines' points go through the star layer's projection, many at a time. Where its answer
// could differ from SkyToScreen's (near the image's edges, the rim of the hemisphere in view,
// Mercator's seam behind the view, or the horizon with the mask on) a point goes through
// SkyToScreen itself, so which points show, and so where each visible piece of a line begins
// and ends and where its labels go, is decided exactly as before; a pixel elsewhere lands on
// SkyToScreen's or, where truncation falls the other way, on its neighbour.
struct LineView {
    StarProjection f;
    bool mask = false, azimuthal = true;
    float zenith[3] = {};
    float maskLow = 0.0f, maskHigh = 0.0f;  // surely hidden below, surely shown above
    float xEnd = 0.0f, yEnd = 0.0f;         // 2 cx + 1 and 2 cy + 1: truncation lands inside below
    float seamLeft = 0.0f, seamRight = 0.0f;
    float margin = 0.0f;                    // pixels: far beyond the float error of either side

    explicit LineView(const AppState& s) : f(MakeStarProjection(s))
    {
        mask = s.Settings.HorizonMask;
        azimuthal = f.kind != Mercator;
        const float lat = s.Observer.latitude, lst = s.LocalSiderealTime;
        zenith[0] = std::cos(lat) * std::cos(lst);
        zenith[1] = std::cos(lat) * std::sin(lst);
        zenith[2] = std::sin(lat);
        maskLow = HorizonMinSine() - 1e-5f;
        maskHigh = HorizonMinSine() + 1e-5f;
        xEnd = float(2 * f.cx + 1);
        yEnd = float(2 * f.cy + 1);
        seamLeft = float(f.cx) - f.scale * kHalfPiF;
        seamRight = float(f.cx) + f.scale * kHalfPiF;
        margin = 0.05f + 4e-6f * f.scale;
    }

    // What the kept projection can tell of a run of points: hidden by the mask, shown or not
    // with its pixel, or too near an edge to tell. Joined by & and | so the loop vectorises.
    enum Verdict : int { kMasked = 0, kHidden = 1, kShown = 2, kAsk = 3 };
    void Judge(const float* __restrict fx, const float* __restrict fy, const float* __restrict vz,
               const float* __restrict up, bool masked, int* __restrict verdict, int* __restrict px,
               int* __restrict py) const
    {
        const int mercator = -int(!azimuthal), round = -int(azimuthal), mask = -int(masked);
        // Locals, so the loop need not fear the stores change them.
        const float maskLow = this->maskLow, maskHigh = this->maskHigh, xEnd = this->xEnd, yEnd = this->yEnd;
        const float seamLeft = this->seamLeft, seamRight = this->seamRight, margin = this->margin;
        // Whole-word masks (0 or -1) and selects: a loop of them vectorises.
        for (int j = 0; j < kStarRun; ++j) {
            const float x = fx[j], y = fy[j], z = vz[j];
            const int hidden = mask & -int(up[j] < maskLow);
            const int unsure = mask & -int(!(up[j] >= maskHigh));
            const int finite = -int(std::fabs(x) < 1e30f) & -int(std::fabs(y) < 1e30f);
            const int edge = -int(std::fabs(x + 1.0f) < margin) | -int(std::fabs(x - xEnd) < margin) |
                             -int(std::fabs(y + 1.0f) < margin) | -int(std::fabs(y - yEnd) < margin) |
                             (round & -int(std::fabs(z) < 1e-5f)) |
                             (mercator & (-int(std::fabs(x - seamLeft) < margin) | -int(std::fabs(x - seamRight) < margin)));
            const int lands = (-int(z > 0.0f) | mercator) & -int(x > -1.0f) & -int(x < xEnd) & -int(y > -1.0f) &
                              -int(y < yEnd);
            const int ask = unsure | ~finite | edge;
            const int v = (kShown & lands) | (kHidden & ~lands);
            verdict[j] = ((kAsk & ask) | (v & ~ask)) & ~hidden;  // kMasked is 0
            // Far off the image the pixel is held where it still converts to int.
            float cx = PickFloat(finite, x, 0.0f), cy = PickFloat(finite, y, 0.0f);
            cx = cx < 1.0e9f ? cx : 1.0e9f;
            cx = cx > -1.0e9f ? cx : -1.0e9f;
            cy = cy < 1.0e9f ? cy : 1.0e9f;
            cy = cy > -1.0e9f ? cy : -1.0e9f;
            px[j] = static_cast<int>(cx);
            py[j] = static_cast<int>(cy);
        }
    }
};

// The points A cos t + B sin t + C of one line for the walks of line_tracing.h, projected a
// batch at a time along the steps the walk takes. Each call checks that t is the point the batch
// holds, so a walk that steps otherwise only costs a batch or a point through `exact`, which
// projects as SkyToScreen does (and leaves x and y alone where the mask hides the point).
template <class Exact>
class LinePoints {
public:
    LinePoints(const LineView& view, bool masked, const float (&a)[3], const float (&b)[3], const float (&c)[3],
               float step, float fineStep, float end, Exact exact)
        : v_(view), masked_(masked && view.mask), step_(step), fine_(fineStep), end_(end), exact_(exact)
    {
        for (int k = 0; k < 3; ++k) {
            a_[k] = a[k];
            b_[k] = b[k];
            c_[k] = c[k];
        }
    }

    bool operator()(float t, int& x, int& y)
    {
        int j = -1;
        if (pos_ < n_ && ts_[pos_] == t) {
            j = pos_++;
        } else if (pos_ > 0 && ts_[pos_ - 1] == t) {
            j = pos_ - 1;
        } else if (!started_ || t == last_ + step_) {
            Fill(t, step_, kCap);  // along the line
            j = 0;
        } else if (fine_ > 0.0f && (t == last_ + fine_ || t < last_)) {
            Fill(t, fine_, kStarRun);  // a creep to an edge
            j = 0;
        }
        started_ = true;
        last_ = t;
        if (j < 0)
            return exact_(t, x, y);
        switch (verdict_[j]) {
        case LineView::kMasked: return false;
        case LineView::kAsk: return exact_(t, x, y);
        case LineView::kHidden: x = px_[j]; y = py_[j]; return false;
        default: x = px_[j]; y = py_[j]; return true;
        }
    }

private:
    static constexpr int kCap = 2 * kStarRun;

    // The points t, t + step, ... (as the walk adds them) up to `most` or one past the end,
    // in runs of the projection's fixed length.
    void Fill(float t, float step, int most)
    {
        int n = 0;
        while (n < most) {
            ts_[n++] = t;
            if (t > end_ && n > 1)
                break;  // one point past the end, where a walk may look last
            t += step;
        }
        const int runs = (n + kStarRun - 1) / kStarRun;
        for (int k = n; k < runs * kStarRun; ++k)
            ts_[k] = ts_[n - 1];
        for (int r = 0; r < runs; ++r) {
            const int r0 = r * kStarRun;
            float x[kStarRun], y[kStarRun], z[kStarRun], ts[kStarRun];
            std::copy(ts_ + r0, ts_ + r0 + kStarRun, ts);
            const float a0 = a_[0], a1 = a_[1], a2 = a_[2], b0 = b_[0], b1 = b_[1], b2 = b_[2];
            const float c0 = c_[0], c1 = c_[1], c2 = c_[2];
            for (int j = 0; j < kStarRun; ++j) {
                float sn, cs;
                FastSinCos(ts[j], sn, cs);
                x[j] = a0 * cs + b0 * sn + c0;
                y[j] = a1 * cs + b1 * sn + c1;
                z[j] = a2 * cs + b2 * sn + c2;
            }
            StarPlanePixelRows(v_.f, x, y, z, fx_ + r0, fy_ + r0, vz_ + r0);
            float up[kStarRun];
            for (int j = 0; j < kStarRun; ++j)
                up[j] = v_.zenith[0] * x[j] + v_.zenith[1] * y[j] + v_.zenith[2] * z[j];
            v_.Judge(fx_ + r0, fy_ + r0, vz_ + r0, up, masked_, verdict_ + r0, px_ + r0, py_ + r0);
        }
        n_ = n;
        pos_ = 1;
    }

    const LineView& v_;
    bool masked_;
    float a_[3], b_[3], c_[3];
    float step_, fine_, end_;
    Exact exact_;
    float ts_[kCap], fx_[kCap], fy_[kCap], vz_[kCap];
    int verdict_[kCap], px_[kCap], py_[kCap];
    int n_ = 0, pos_ = 0;
    bool started_ = false;
    float last_ = 0.0f;
};

// A grid label's text: hours ("#0" and "h") or degrees ("##0" and the degree sign). The same
// few values come back every redraw, so their texts are kept.
const std::string& GridLabelText(bool degrees, float value)
{
    static std::unordered_map<std::uint64_t, std::string> kept;
    const std::uint64_t key = (std::uint64_t(degrees) << 32) | std::bit_cast<std::uint32_t>(value);
    auto it = kept.find(key);
    if (it == kept.end())
        it = kept.emplace(key, degrees ? FormatFloat("##0", value) + "\u00b0" : FormatFloat("#0", value) + "h").first;
    return it->second;
}

template <class Exact>
LinePoints<Exact> MakeLinePoints(const LineView& view, bool masked, const float (&a)[3], const float (&b)[3],
                                 const float (&c)[3], float step, float fineStep, float end, Exact exact)
{
    return LinePoints<Exact>(view, masked, a, b, c, step, fineStep, end, exact);
}

// Walks one grid line from t0 to t1 in n steps, storing visible points in PointBuffer and drawing
// each visible piece with a label where it enters and where it leaves. point(t, x, y) projects.
template <class Point>
void WalkGridLine(AppState& s, float t0, float t1, int n, const std::string& label, Point&& point)
{
    struct Sink {
        AppState& s;
        const std::string& label;
        int j = 0;
        void Add(int x, int y)
        {
            auto& buf = s.PointBuffer;
            if (j == int(buf.size())) {  // a long line at high zoom: draw what is held and go on from its end
                DrawPolyline(s, j - 1, false);
                buf[0] = buf[j - 1];
                j = 1;
            }
            buf[j++] = ScreenPoint{x, y};
        }
        void Label(int x, int y) { DrawGridLabel(s, x, y, label); }
        void EndRun()
        {
            DrawPolyline(s, j - 1, false);
            j = 0;
        }
    } sink{s, label};
    TraceGridLine(t0, t1, n, std::ref(point), sink);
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

namespace {

// A reference line as the great circle c1 cos l + c2 sin l of equatorial unit vectors, l its
// longitude in its own frame: fitted to the frame's own conversion at sixteen longitudes, and
// kept while a probe of that conversion gives what it gave.
struct ReferenceCircle {
    float c1[3] = {}, c2[3] = {};
    bool ready = false;
    float probeDec = 0.0f, probeRA = 0.0f;
};

const ReferenceCircle& ReferenceCircleOf(AppState& s, int frame)
{
    // One per frame for the main thread, where every redraw runs.
    static std::array<ReferenceCircle, 3> kept;
    ReferenceCircle& c = kept[frame == Horizon ? 0 : frame == Ecliptic ? 1 : 2];
    float dec = 0.0f, ra = 0.0f;
    FrameToEquatorial(s, frame, 1.0f, 0.0f, dec, ra);
    if (c.ready && dec == c.probeDec && ra == c.probeRA)
        return c;
    constexpr int kFit = 16;
    double a[3] = {}, b[3] = {};
    for (int i = 0; i < kFit; ++i) {
        const double l = 2.0 * kPi * i / kFit;
        float d = 0.0f, r = 0.0f;
        FrameToEquatorial(s, frame, float(l), 0.0f, d, r);
        const double p[3] = {std::cos(double(d)) * std::cos(double(r)), std::cos(double(d)) * std::sin(double(r)),
                             std::sin(double(d))};
        for (int k = 0; k < 3; ++k) {
            a[k] += p[k] * std::cos(double(float(l)));
            b[k] += p[k] * std::sin(double(float(l)));
        }
    }
    for (int k = 0; k < 3; ++k) {
        c.c1[k] = float(a[k] * 2.0 / kFit);
        c.c2[k] = float(b[k] * 2.0 / kFit);
    }
    c.probeDec = dec;
    c.probeRA = ra;
    c.ready = true;
    return c;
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
        const std::string& label = GridLabelText(false, hour * 3.819718634f);
        const int n = zoom * (mercator ? 60 : 30);
        const float u = GridLineStep(d0, d1, n);
        const float along[3] = {std::cos(a), std::sin(a), 0.0f}, up[3] = {0.0f, 0.0f, 1.0f}, none[3] = {};
        WalkGridLine(s, d0, d1, n, label,
                     MakeLinePoints(view, true, along, up, none, u, GridLineFineStep(u), d1 + u / 2,
                                    [&, circle = MakeHourTrig(project.ctx, a)](float d, int& x, int& y) {
                                        return SkyToScreen(project.ctx, std::cos(d), std::sin(d), circle,
                                                           project.scale, project.cx, project.cy, false, x, y);
                                    }));
    }

    const float decStep = set.MajLatInc > 0.0f ? set.MajLatInc : kDeg10;
    for (float d = g.minDec; d <= g.maxDec; d += decStep) {
        const std::string& label = GridLabelText(true, d * 57.29577951f);
        // Along a parallel only the right ascension changes.
        const int n = zoom * (mercator ? 120 : 80);
        const float u = GridLineStep(g.minRA, g.maxRA, n);
        const float cosD = std::cos(d), sinD = std::sin(d);
        const float east[3] = {cosD, 0.0f, 0.0f}, north[3] = {0.0f, cosD, 0.0f}, pole[3] = {0.0f, 0.0f, sinD};
        WalkGridLine(s, g.minRA, g.maxRA, n, label,
                     MakeLinePoints(view, true, east, north, pole, u, GridLineFineStep(u), g.maxRA + u / 2,
                                    [&](float a, int& x, int& y) {
                                        return SkyToScreen(project.ctx, cosD, sinD, a, project.scale, project.cx,
                                                           project.cy, false, x, y);
                                    }));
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

    // The point of the line at longitude l, projected; false when it is not visible. x and y are
    // written only when the point has a pixel.
    auto exact = [&](float l, int& x, int& y) {
        float dec = 0.0f, ra = 0.0f;
        FrameToEquatorial(s, frame, l, 0.0f, dec, ra);
        return project(dec, ra, x, y);
    };
    // The same, many at a time: the line is the great circle c1 cos l + c2 sin l. The horizon
    // lies on the mask's limit by its making (its points pass the mask's test, which allows 1e-6
    // below it, with room to spare), so only the other two lines are tested against it.
    const LineView view(s);
    const ReferenceCircle& circle = ReferenceCircleOf(s, frame);
    const bool wide = float(v.W) > r0;
    const float step = wide ? kReferenceLineWideStep : ReferenceLineStep(float(v.cx), r0);
    const float end = wide ? kTwoPiF : l0 + 4.0f * kPiF * float(v.cx) / r0;
    const float none[3] = {};
    auto point = MakeLinePoints(view, frame != Horizon, circle.c1, circle.c2, none, step, 0.0f, end, exact);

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
