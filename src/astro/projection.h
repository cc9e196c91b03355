#pragma once
// The four projections between sky directions and image pixels. No Qt here.

#include "astro/frames.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kestrune {

enum ProjectionKind : int { Stereographic = 0, Lambert = 1, Plane = 2, Mercator = 3 };

// View geometry: the view centre in the horizon frame, the scale and the image size.
struct ViewState {
    float Azimuth = 3.14f;
    float Elevation = -0.7785398f;
    float cosAz = 0.0f, sinAz = 0.0f;
    float cosEl = 0.0f, sinEl = 0.0f;
    float baseAzimuth = 1e-6f;     // angles at the start of a drag or scroll
    float baseElevation = 1e-6f;
    int W = 0, cx = 0, H = 0, cy = 0;
};

// Refreshes the stored cosines and sines after Azimuth or Elevation changed.
void UpdateViewTrig(ViewState& view);

// Everything SkyToScreen and ScreenToSky read besides their arguments. Built once per redraw
// (or per mouse event) from the view, the observer, the settings and the sidereal time.
struct ProjectionContext {
    int kind = Stereographic;
    float cosAz = 1.0f, sinAz = 0.0f;
    float cosEl = 1.0f, sinEl = 0.0f;
    float cosLat = 1.0f, sinLat = 0.0f;
    float lst = 0.0f;
    bool horizonMask = false;
};

ProjectionContext MakeProjectionContext(const ViewState& view, const ObserverSite& site,
                                        int projection, float lst, bool horizonMask);

// Truncation toward zero of a pixel coordinate; far outside the image (or not a number, near
// the antipode of the view centre) it is held at a large value that still converts to int.
inline int ToPixel(float f)
{
    if (!(f > -1.0e9f))
        return -1000000000;
    if (f > 1.0e9f)
        return 1000000000;
    return static_cast<int>(f);
}

// atan2 and log in float for projecting many points at once. They choose by bit masks, not by
// branches (which the compiler keeps for floating point), so a loop of them vectorises. atan2 is
// within 4 ulps of the true angle, log within 1 ulp; at the edges they give what the library
// does (atan2 of signed zeros and of the origin, log of 0, infinity, subnormals and NaN).

// a where c holds, else b, both already worked out.
inline float PickFloat(bool c, float a, float b)
{
    const std::uint32_t m = 0u - std::uint32_t(c);
    return std::bit_cast<float>((std::bit_cast<std::uint32_t>(a) & m) | (std::bit_cast<std::uint32_t>(b) & ~m));
}

inline float FastAtan2(float y, float x)
{
    const float ax = std::fabs(x), ay = std::fabs(y);
    const float hi = std::max(ax, ay), lo = std::min(ax, ay);
    const float t = lo / (hi + PickFloat(hi == 0.0f, 1.0f, 0.0f));  // the origin's 0 / 0 as 0
    // Past tan(pi/8), pi/4 plus the atan of (t - 1) / (t + 1); below it u is t itself.
    const bool past = t > 0.41421356f;
    const float one = PickFloat(past, 1.0f, 0.0f);
    const float u = (t - one) / (t * one + 1.0f);
    const float u2 = u * u;
    float a = (((8.05374449538e-2f * u2 - 1.38776856032e-1f) * u2 + 1.99777106478e-1f) * u2 -
               3.33329491539e-1f) * u2 * u + u;
    a = a + PickFloat(past, 0.78539816f, 0.0f);
    // Back from the octant: the larger of |x| and |y| was the divisor.
    a = PickFloat(ay > ax, kHalfPiF - a, a);
    a = PickFloat(std::bit_cast<std::int32_t>(x) < 0, kPiF - a, a);  // x < 0 and x = -0
    return std::copysign(a, y);
}

inline float FastLog(float v)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const bool tiny = v < std::numeric_limits<float>::min();
    const float w = v * PickFloat(tiny, 8388608.0f, 1.0f);  // subnormals by 2^23 to normal
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(w);
    int e = int(bits >> 23) - (tiny ? 150 : 127);
    float m = std::bit_cast<float>((bits & 0x007fffffu) | 0x3f800000u);  // in [1, 2)
    // To [sqrt(1/2), sqrt(2)), where the series of log(1 + f) needs the fewest terms.
    const bool high = m > 1.41421356f;
    m = m * PickFloat(high, 0.5f, 1.0f);
    e = e + (high ? 1 : 0);
    const float f = m - 1.0f;
    const float f2 = f * f;
    float r = ((((((((7.0376836292e-2f * f - 1.1514610310e-1f) * f + 1.1676998740e-1f) * f -
                    1.2420140846e-1f) * f + 1.4249322787e-1f) * f - 1.6668057665e-1f) * f +
                 2.0000714765e-1f) * f - 2.4999993993e-1f) * f + 3.3333331174e-1f) * f * f2;
    // e ln 2 with ln 2 in two parts, the first exact in a product with e.
    const float fe = float(e);
    r += -2.12194440e-4f * fe;
    r += -0.5f * f2;
    r = f + r;
    r += 0.693359375f * fe;
    const bool finite = (v > 0.0f) & (v < kInf);  // & not &&: no branch
    const float edge = PickFloat(v == 0.0f, -kInf, PickFloat(v >= 0.0f, v, std::numeric_limits<float>::quiet_NaN()));
    return PickFloat(finite, r, edge);
}

// Sine and cosine together in float for the points of many lines at once, within 2e-7 of the
// library's for |t| up to 1e4 (beyond it the reduction loses bits; the lines stay far inside).
// The quarter turn is taken off in three parts and rounded to nearest by adding 1.5 * 2^23,
// which needs no rounding instruction the base instruction set lacks.
inline void FastSinCos(float t, float& s, float& c)
{
    constexpr float kRound = 12582912.0f;
    const float q = (t * 0.63661977f + kRound) - kRound;
    const int quarter = static_cast<int>(q);
    const float r = ((t - q * 1.5703125f) - q * 4.837512969970703125e-4f) - q * 7.54978995489188216e-8f;
    const float r2 = r * r;
    const float sr = ((-1.9515295891e-4f * r2 + 8.3321608736e-3f) * r2 - 1.6666654611e-1f) * r2 * r + r;
    const float cr = ((2.443315711809948e-5f * r2 - 1.388731625493765e-3f) * r2 + 4.166664568298827e-2f) * r2 * r2 -
                     0.5f * r2 + 1.0f;
    // Quarter k: (sin, cos) of r turned k times, sin(r + k pi/2).
    const bool odd = (quarter & 1) != 0;
    const float sv = PickFloat(odd, cr, sr), cv = PickFloat(odd, sr, cr);
    s = std::bit_cast<float>(std::bit_cast<std::uint32_t>(sv) ^ (std::uint32_t(quarter & 2) << 30));
    c = std::bit_cast<float>(std::bit_cast<std::uint32_t>(cv) ^ (std::uint32_t((quarter + 1) & 2) << 30));
}

// The projection step of a kind: a direction already turned so the view centre is (0, 0, 1)
// (Mercator: (0, 1, 0)) to image-plane coordinates, pixels being (cx + X scale, cy - Y scale).
void ProjectToImagePlane(int kind, SkyVector v, float& X, float& Y);
// Its undo: image-plane coordinates (a, b) back to the turned direction. Outside the projected
// disc the azimuthal kinds give a point of its rim.
SkyVector ImagePlaneToVector(int kind, float a, float b);

// Equatorial position of date to a pixel. Returns whether it is visible; below the horizon
// with the mask on and force false it returns false at once and leaves px, py unwritten.
bool SkyToScreen(const ProjectionContext& ctx, float dec, float ra, float scale, int cx, int cy,
                 bool force, int& px, int& py);
// The same with the declination given by its cosine and sine (std::cos and std::sin of it), as
// the star layer keeps them per star: the same arithmetic, so the same pixels.
bool SkyToScreen(const ProjectionContext& ctx, float cosDec, float sinDec, float ra, float scale,
                 int cx, int cy, bool force, int& px, int& py);

// What SkyToScreen works out from the right ascension alone, for many points of one hour
// circle; the form that takes it gives the same pixels.
struct HourTrig {
    float cosLon = 1.0f, sinLon = 0.0f;  // of the longitude of step two
    float sinHour = 0.0f;                // of the hour angle term of the mask's test
};
HourTrig MakeHourTrig(const ProjectionContext& ctx, float ra);
bool SkyToScreen(const ProjectionContext& ctx, float cosDec, float sinDec, const HourTrig& h,
                 float scale, int cx, int cy, bool force, int& px, int& py);

// Step one of SkyToScreen alone: whether the horizon mask lets the direction through.
bool HorizonShows(const ProjectionContext& ctx, float cosDec, float sinDec, float ra);

// The least sine of the altitude the horizon mask lets through: asin(z) >= -1e-6 in float
// exactly when z >= this.
float HorizonMinSine();

// A pixel back to the equatorial position of date under it; ra in [0, 2pi).
void ScreenToSky(const ProjectionContext& ctx, int px, int py, float scale, int cx, int cy,
                 float& dec, float& ra);

} // namespace kestrune
