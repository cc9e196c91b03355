#pragma once
// The star layer: every loaded star as a small symbol, its size chosen by magnitude class through
// StarSizes and its picture by spectral class, OR-ed onto the sky.

#include "state/app_state.h"
#include "astro/projection.h"
#include "catalogues/star_file.h"

#include <algorithm>
#include <cmath>

namespace kestrune {

// Symbol n (0..83) is 12 - n / 7 pixels square, spectral column n % 7.
constexpr int StarSymbolSize(int n) { return 12 - n / 7; }
// Offset of a symbol's top-left corner from the star's pixel, by size 1..12.
int StarSymbolOffset(int size);
// The symbol number of a star's symbol code with the sizes chosen per magnitude class, or -1 when
// the code or the chosen size is out of range (nothing is drawn then).
int StarSymbolNumber(int code, const std::array<int, 12>& starSizes);

// What a star must pass to be worth projecting: above the horizon (with the mask on) and, in the
// azimuthal projections, no farther from the view centre than the image's corners. Each limit is
// a cosine with a margin, so only stars SkyToScreen would call not visible fail it.
struct StarViewLimits {
    bool mask = false, azimuthal = false;
    std::array<float, 3> zenith{}, centre{};
    float minZenith = -2.0f, minCentre = -2.0f;  // least cosine from the zenith and the centre
};
StarViewLimits MakeStarViewLimits(const AppState& s);
inline bool StarMayShow(const StarViewLimits& l, const float* p)
{
    return !(l.mask && l.zenith[0] * p[0] + l.zenith[1] * p[1] + l.zenith[2] * p[2] < l.minZenith) &&
           !(l.azimuthal && l.centre[0] * p[0] + l.centre[1] * p[1] + l.centre[2] * p[2] < l.minCentre);
}

// Zones none of whose stars can show are false (with room for precession since J2000).
void StarZonesThatMayShow(const AppState& s, std::array<bool, kStarZones>& may);

// The unit vectors of the loaded stars with their declinations' cosines and sines, rebuilt when
// the positions changed.
const StarDirections& StarDirectionsOf(StarCatalogue& cat, double heldAt);

// The star layer's projection of a kept unit vector: one rotation for the whole frame, then the
// projection's plane coordinates in closed form (Mercator's latitude as a quarter of
// log((1 - z) / (1 + z)), its longitude by atan2). It lands on SkyToScreen's pixel or on a
// neighbour where truncation falls the other way; the horizon mask is not part of it. Scales so
// large that float rounding could move a star further leave it to SkyToScreen (fast false).
struct StarProjection {
    bool fast = false;
    int kind = Stereographic;
    float m[9] = {};  // rows: the view's x, y and z of an equatorial unit vector
    float scale = 1.0f;
    int cx = 0, cy = 0;
};
StarProjection MakeStarProjection(const AppState& s);
// The unrounded pixel (fx, fy) and the view's z of a kept unit vector, for one kind.
template <int Kind>
inline void StarPlanePixelOf(const StarProjection& f, const float* p, float& fx, float& fy, float& vz)
{
    const float x = f.m[0] * p[0] + f.m[1] * p[1] + f.m[2] * p[2];
    const float y = f.m[3] * p[0] + f.m[4] * p[1] + f.m[5] * p[2];
    const float z = f.m[6] * p[0] + f.m[7] * p[1] + f.m[8] * p[2];
    float X, Y;
    if constexpr (Kind == Lambert) {
        const float k = 1.0f / (1.0f + z);
        X = -x * k;
        Y = y * k;
    } else if constexpr (Kind == Plane) {
        const float k = 0.5f / z;
        X = -x * k;
        Y = y * k;
    } else if constexpr (Kind == Mercator) {
        const float zc = PickFloat(z < -1.0f, -1.0f, PickFloat(z > 1.0f, 1.0f, z));  // a clamp, no branch
        const float a = FastAtan2(x, y);
        Y = 0.25f * FastLog((1.0f - zc) / (1.0f + zc));
        X = PickFloat(a >= kPiF, kPiF - 0.5f * a, -0.5f * a);
    } else {
        X = -0.5f * x;
        Y = 0.5f * y;
    }
    fx = static_cast<float>(f.cx) + X * f.scale;
    fy = static_cast<float>(f.cy) - Y * f.scale;
    vz = z;
}
inline void StarPlanePixel(const StarProjection& f, const float* p, float& fx, float& fy, float& vz)
{
    switch (f.kind) {
    case Lambert: StarPlanePixelOf<Lambert>(f, p, fx, fy, vz); break;
    case Plane: StarPlanePixelOf<Plane>(f, p, fx, fy, vz); break;
    case Mercator: StarPlanePixelOf<Mercator>(f, p, fx, fy, vz); break;
    default: StarPlanePixelOf<Stereographic>(f, p, fx, fy, vz); break;
    }
}
// StarPlanePixel of the n kept unit vectors from p on, in a loop that vectorises: the same
// arithmetic, so the same pixels.
void StarPlanePixels(const StarProjection& f, const float* p, int n, float* fx, float* fy, float* vz);
// The same for exactly kStarRun unit vectors given as rows of x, y and z, as the grid and the
// reference lines make their points: a loop of fixed length, which the compiler vectorises
// where it leaves one of variable length alone.
constexpr int kStarRun = 32;
void StarPlanePixelRows(const StarProjection& f, const float* x, const float* y, const float* z, float* fx,
                        float* fy, float* vz);

// Whether the unrounded pixel lands on the image. Off the image or not a number fails.
// Truncation toward zero: from -1 to 2 cx + 1, both exclusive, lands on the image. The tests
// are joined by & so a loop of them vectorises.
inline bool StarPixelLands(const StarProjection& f, float fx, float fy, float vz)
{
    return ((vz > 0.0f) | (f.kind == Mercator)) & (fx > -1.0f) & (fx < float(2 * f.cx + 1)) &
           (fy > -1.0f) & (fy < float(2 * f.cy + 1));
}
// The same, then the pixel; nothing is converted to int before the test.
inline bool StarPixelOnImage(const StarProjection& f, float fx, float fy, float vz, int& px, int& py)
{
    if (!StarPixelLands(f, fx, fy, vz))
        return false;
    px = static_cast<int>(fx);
    py = static_cast<int>(fy);
    return true;
}
inline bool ProjectStar(const StarProjection& f, const float* p, int& px, int& py)
{
    float fx, fy, z;
    StarPlanePixel(f, p, fx, fy, z);
    return StarPixelOnImage(f, fx, fy, z, px, py);
}

void DrawStars(AppState& s);

} // namespace kestrune
