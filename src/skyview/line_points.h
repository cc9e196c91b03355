#pragma once
// The points of the grid's and the reference lines, projected many at a time through the star
// layer's projection for the walks of line_tracing.h.

#include <cmath>

#include "skyview/grid_layer.h"
#include "skyview/line_tracing.h"
#include "skyview/stars_layer.h"

namespace kestrune {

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

    // The point at t through SkyToScreen alone, as every point went before.
    bool ThroughSkyToScreen(float t, int& x, int& y) { return exact_(t, x, y); }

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


// The points of an hour circle (right ascension ra) and of a parallel (declination dec) as
// DrawGrid walks them from t0 to t1 in n steps: declination along the circle, right ascension
// along the parallel.
inline auto HourCirclePoints(const LineView& view, const SkyProjector& project, float ra, float t0, float t1,
                             int n)
{
    const float u = GridLineStep(t0, t1, n);
    const float along[3] = {std::cos(ra), std::sin(ra), 0.0f}, up[3] = {0.0f, 0.0f, 1.0f}, none[3] = {};
    return MakeLinePoints(view, true, along, up, none, u, GridLineFineStep(u), t1 + u / 2,
                          [&project, circle = MakeHourTrig(project.ctx, ra)](float d, int& x, int& y) {
                              return SkyToScreen(project.ctx, std::cos(d), std::sin(d), circle, project.scale,
                                                 project.cx, project.cy, false, x, y);
                          });
}
inline auto ParallelPoints(const LineView& view, const SkyProjector& project, float dec, float t0, float t1, int n)
{
    const float u = GridLineStep(t0, t1, n);
    const float cosD = std::cos(dec), sinD = std::sin(dec);
    const float east[3] = {cosD, 0.0f, 0.0f}, north[3] = {0.0f, cosD, 0.0f}, pole[3] = {0.0f, 0.0f, sinD};
    return MakeLinePoints(view, true, east, north, pole, u, GridLineFineStep(u), t1 + u / 2,
                          [&project, cosD, sinD](float a, int& x, int& y) {
                              return SkyToScreen(project.ctx, cosD, sinD, a, project.scale, project.cx,
                                                 project.cy, false, x, y);
                          });
}

// A reference line as the great circle c1 cos l + c2 sin l of equatorial unit vectors, l its
// longitude in its own frame: fitted to the frame's own conversion at sixteen longitudes, and
// kept while a probe of that conversion gives what it gave.
struct ReferenceCircle {
    float c1[3] = {}, c2[3] = {};
    bool ready = false;
    float probeDec = 0.0f, probeRA = 0.0f;
};

const ReferenceCircle& ReferenceCircleOf(AppState& s, int frame);

// The points of reference line `frame` (Horizon, Ecliptic, else Galactic) as DrawReferenceLine
// walks them: seen whole (wide) or round the longitude l0 under the view centre. The horizon
// lies on the mask's limit by its making (its points pass the mask's test, which allows 1e-6
// below it, with room to spare), so only the other two lines are tested against it.
inline auto ReferenceLinePoints(AppState& s, const LineView& view, const SkyProjector& project, int frame,
                                bool wide, float l0)
{
    const ReferenceCircle& circle = ReferenceCircleOf(s, frame);
    const float r0 = project.scale, cx = float(project.cx);
    const float step = wide ? kReferenceLineWideStep : ReferenceLineStep(cx, r0);
    const float end = wide ? kTwoPiF : l0 + 4.0f * kPiF * cx / r0;
    const float none[3] = {};
    return MakeLinePoints(view, frame != Horizon, circle.c1, circle.c2, none, step, 0.0f, end,
                          [&s, &project, frame](float l, int& x, int& y) {
                              float dec = 0.0f, ra = 0.0f;
                              FrameToEquatorial(s, frame, l, 0.0f, dec, ra);
                              return project(dec, ra, x, y);
                          });
}

} // namespace kestrune
