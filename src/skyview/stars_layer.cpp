#include "skyview/stars_layer.h"

#include <QImage>

#include <algorithm>
#include <cmath>

#include "state/sky_model.h"
#include "astro/frames.h"
#include "catalogues/stars.h"
#include "platform/canvas.h"
#include "platform/colour.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "skyview/grid_layer.h"
#include "skyview/layers.h"
#include "skyview/night_vision.h"

namespace kestrune {

namespace {

constexpr std::array<int, 13> kOffset{0, 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};  // by size 0..12

// The largest cosine of the angle between the direction (decC, raC) and any point of the box
// ra0..ra1, dec0..dec1 (radians; ra0 <= ra1, the box no wider than the circle).
float MaxCosineOverBox(float decC, float raC, float ra0, float ra1, float dec0, float dec1)
{
    // Nearest right ascension of the box to raC, as a distance round the circle.
    float d = 0.0f;
    const float a = NormalizeAngle(raC - ra0);
    if (a > ra1 - ra0) {
        const float past = a - (ra1 - ra0);
        d = std::min(past, kTwoPiF - a);
    }
    const float A = std::sin(decC);
    const float B = std::cos(decC) * std::cos(d);
    auto g = [&](float dec) { return A * std::sin(dec) + B * std::cos(dec); };
    float best = std::max(g(dec0), g(dec1));
    const float crit = std::atan2(A, B);  // where A sin + B cos peaks
    if (crit > dec0 && crit < dec1)
        best = std::max(best, g(crit));
    return best;
}

std::array<float, 3> UnitVector(float dec, float ra)
{
    return {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
}

} // namespace

StarViewLimits MakeStarViewLimits(const AppState& s)
{
    StarViewLimits l;
    constexpr float kMargin = 2e-3f;  // radians, far beyond the float error of either side
    l.mask = s.Settings.HorizonMask;
    l.zenith = UnitVector(s.Observer.latitude, s.LocalSiderealTime);
    l.minZenith = -kMargin;
    l.azimuthal = s.Settings.Projection != Mercator;
    if (!l.azimuthal)
        return l;
    const SkyProjector project(s);
    float dec = 0.0f, ra = 0.0f;
    ScreenToSky(project.ctx, project.cx, project.cy, project.scale, project.cx, project.cy, dec, ra);
    l.centre = UnitVector(dec, ra);
    // The farthest a visible star can be from the centre is the farthest corner of the image,
    // taken two pixels out for the truncation of pixels; past the rim nothing is visible anyway.
    double widest = 0.0;
    const int w = 2 * project.cx, h = 2 * project.cy;
    for (const auto& [px, py] : {std::pair{-2, -2}, {w + 2, -2}, {-2, h + 2}, {w + 2, h + 2}}) {
        ScreenToSky(project.ctx, px, py, project.scale, project.cx, project.cy, dec, ra);
        const auto c = UnitVector(dec, ra);
        const double dot = double(c[0]) * l.centre[0] + double(c[1]) * l.centre[1] + double(c[2]) * l.centre[2];
        widest = std::max(widest, std::acos(std::clamp(dot, -1.0, 1.0)));
    }
    l.minCentre = float(std::cos(std::min(widest, double(kHalfPiF)) + kMargin));
    return l;
}

const StarDirections& StarDirectionsOf(StarCatalogue& cat, double heldAt)
{
    StarDirections& d = cat.Directions;
    const StarRecord& st = cat.Loaded;
    const int n = st.count;
    const bool same = d.count == n && d.from == st.ra.data() && d.heldAt == heldAt &&
                      (n == 0 || (d.first == st.ra[0] + st.dec[0] && d.last == st.ra[n - 1] + st.dec[n - 1]));
    if (!same) {
        d.xyz.resize(std::size_t(3) * std::size_t(std::max(n, 0)));
        for (int i = 0; i < n; ++i) {
            const auto v = UnitVector(st.dec[i], st.ra[i]);
            std::copy(v.begin(), v.end(), d.xyz.begin() + 3 * i);
        }
        FinishStarDirections(cat, heldAt);
    }
    return d;
}

StarProjection MakeStarProjection(const AppState& s)
{
    const SkyProjector project(s);
    const ProjectionContext& c = project.ctx;
    StarProjection f;
    f.kind = c.kind;
    f.scale = project.scale;
    f.cx = project.cx;
    f.cy = project.cy;
    // Rounding of the kept directions and of the rotation stays below 1e-6 radians: a star can
    // only cross a pixel's edge while the scale keeps that a small part of a pixel.
    f.fast = project.scale > 0.0f && project.scale <= 20000.0f;
    // SkyToScreen's rotations, in double, applied to the three equatorial axes.
    const double phi = double(kHalfPiF) - double(c.lst);
    for (int axis = 0; axis < 3; ++axis) {
        const double px = axis == 0, py = axis == 1, pz = axis == 2;
        Vec3d v{std::cos(phi) * px - std::sin(phi) * py, std::sin(phi) * px + std::cos(phi) * py, pz};
        RotateX(v, double(c.sinLat), double(c.cosLat));
        RotateY(v, double(c.sinAz), -double(c.cosAz));
        if (c.kind == Mercator)
            RotateX(v, double(c.cosEl), -double(c.sinEl));
        else
            RotateX(v, -double(c.sinEl), double(c.cosEl));
        f.m[axis] = float(v.x);
        f.m[3 + axis] = float(v.y);
        f.m[6 + axis] = float(v.z);
    }
    return f;
}

namespace {

template <int Kind>
void StarPlanePixelRowsOf(const StarProjection& f, const float* __restrict x, const float* __restrict y,
                          const float* __restrict z, float* __restrict fx, float* __restrict fy,
                          float* __restrict vz)
{
    const StarProjection g = f;  // a local copy the stores cannot alias
    for (int j = 0; j < kStarRun; ++j) {
        const float v[3] = {x[j], y[j], z[j]};
        StarPlanePixelOf<Kind>(g, v, fx[j], fy[j], vz[j]);
    }
}

template <int Kind>
void StarPlanePixelsOf(const StarProjection& f, const float* __restrict p, int n, float* __restrict fx,
                       float* __restrict fy, float* __restrict vz)
{
    const StarProjection g = f;  // a local copy the stores cannot alias
    // The directions copied apart into x, y and z first: on interleaved triples the vectoriser
    // takes two stars at a time, on plain rows four.
    constexpr int kRun = 256;
    float q[3][kRun];
    for (int j0 = 0; j0 < n; j0 += kRun) {
        const int k = std::min(kRun, n - j0);
        for (int j = 0; j < k; ++j) {
            q[0][j] = p[3 * (j0 + j)];
            q[1][j] = p[3 * (j0 + j) + 1];
            q[2][j] = p[3 * (j0 + j) + 2];
        }
        for (int j = 0; j < k; ++j) {
            const float v[3] = {q[0][j], q[1][j], q[2][j]};
            StarPlanePixelOf<Kind>(g, v, fx[j0 + j], fy[j0 + j], vz[j0 + j]);
        }
    }
}

} // namespace

void StarPlanePixels(const StarProjection& f, const float* p, int n, float* fx, float* fy, float* vz)
{
    switch (f.kind) {
    case Lambert: StarPlanePixelsOf<Lambert>(f, p, n, fx, fy, vz); break;
    case Plane: StarPlanePixelsOf<Plane>(f, p, n, fx, fy, vz); break;
    case Mercator: StarPlanePixelsOf<Mercator>(f, p, n, fx, fy, vz); break;
    default: StarPlanePixelsOf<Stereographic>(f, p, n, fx, fy, vz); break;
    }
}

void StarPlanePixelRows(const StarProjection& f, const float* x, const float* y, const float* z, float* fx,
                        float* fy, float* vz)
{
    switch (f.kind) {
    case Lambert: StarPlanePixelRowsOf<Lambert>(f, x, y, z, fx, fy, vz); break;
    case Plane: StarPlanePixelRowsOf<Plane>(f, x, y, z, fx, fy, vz); break;
    case Mercator: StarPlanePixelRowsOf<Mercator>(f, x, y, z, fx, fy, vz); break;
    default: StarPlanePixelRowsOf<Stereographic>(f, x, y, z, fx, fy, vz); break;
    }
}

// Skipping these zones draws exactly what testing each of their stars would. The boxes are
// widened by how far precession can have moved a star from the zone it was filed in at J2000.
void StarZonesThatMayShow(const AppState& s, std::array<bool, kStarZones>& may)
{
    may.fill(true);
    const bool mask = s.Settings.HorizonMask;
    const bool azimuthal = s.Settings.Projection != Mercator;
    if (!mask && !azimuthal)
        return;
    // The stars sit at the date they were last precessed to, which may trail the date shown.
    const double held = s.Frames.PrecessionTarget != 0.0 ? s.Frames.PrecessionTarget : kJ2000Epoch;
    const double years = std::max(std::fabs(s.Settings.CurrentTime.julianDay - kJ2000Epoch),
                                  std::fabs(held - kJ2000Epoch)) / 365.25;
    if (!(years < 2000.0))
        return;
    const float margin = float(0.01 + 0.0004 * years);  // radians: 0.6 deg + 1.4 deg a century
    const StarViewLimits lim = MakeStarViewLimits(s);
    const float viewDec = std::asin(std::clamp(lim.centre[2], -1.0f, 1.0f));
    const float viewRA = std::atan2(lim.centre[1], lim.centre[0]);
    const float zenithDec = s.Observer.latitude, zenithRA = s.LocalSiderealTime;
    for (int z = 0; z < kStarZones; ++z) {
        const int h = z / 18, b = z % 18;
        const float dec1 = std::min(kHalfPiF, kHalfPiF - float(b) * (kPiF / 18.0f) + margin);
        const float dec0 = std::max(-kHalfPiF, kHalfPiF - float(b + 1) * (kPiF / 18.0f) - margin);
        const float polar = std::max(std::fabs(dec0), std::fabs(dec1));
        if (polar > 1.48f)
            continue;  // near a pole precession can turn right ascension a long way
        const float widen = margin / std::cos(polar);
        const float ra0 = float(h) * (kPiF / 12.0f) - widen;
        const float ra1 = float(h + 1) * (kPiF / 12.0f) + widen;
        if ((mask && MaxCosineOverBox(zenithDec, zenithRA, ra0, ra1, dec0, dec1) < lim.minZenith) ||
            (azimuthal && MaxCosineOverBox(viewDec, viewRA, ra0, ra1, dec0, dec1) < lim.minCentre))
            may[z] = false;
    }
}

int StarSymbolOffset(int size)
{
    return size >= 1 && size <= 12 ? kOffset[size] : 0;
}

int StarSymbolNumber(int code, const std::array<int, 12>& starSizes)
{
    if (code < 0 || code / 7 >= 12)
        return -1;
    const int n = code % 7 + starSizes[code / 7];
    return n >= 0 && n <= 83 ? n : -1;
}





void DrawStars(AppState& s)
{
    Canvas& c = s.SkyBitmap.canvas();
    c.SetCopyMode(CopyMode::SrcPaint);
    const SkyProjector project(s);
    const StarZoneTable& zt = s.Stars.Zones;
    const StarRecord& st = s.Stars.Loaded;
    const int m = StarLimitStep(s.Settings.MaxStarMag);
    std::array<bool, kStarZones> may;
    StarZonesThatMayShow(s, may);
    const StarViewLimits lim = MakeStarViewLimits(s);
    const StarProjection fast = MakeStarProjection(s);
    const StarDirections& dirs = StarDirectionsOf(s.Stars, s.Frames.PrecessionTarget);
    const float* dir = dirs.xyz.data();
    const float* cosDec = dirs.cosDec.data();
    const float* sinDec = dirs.sinDec.data();
    // Well above the horizon by the kept direction the mask's own test cannot fail (its float
    // error is below 1e-5), so it is left out there; nearer the horizon it decides.
    constexpr float kSurelyUp = 2e-3f;

    // Where each symbol code's picture lies, worked out once: its strip, column and offset.
    struct Symbol {
        int strip = -1, sx = 0, d = 0, off = 0;
    };
    std::array<Symbol, 84> symbols;
    for (int code = 0; code < 84; ++code) {
        const int n = StarSymbolNumber(code, s.Settings.StarSizes);
        if (n < 0)
            continue;
        const int d = StarSymbolSize(n);
        symbols[code] = Symbol{12 - d, (n % 7) * d, d, kOffset[d]};
    }
    std::array<OrStamper::Source, 12> strips;
    for (int i = 0; i < 12; ++i)
        strips[i] = OrStamper::SourceOf(StarStripInUse(s, int(i)));

    // One stamp per visible star, straight from its strip.
    OrStamper stamp(s.SkyBitmap);

    // The symbol of star i, or null when it draws nothing.
    const auto symbolOf = [&](int i) -> const Symbol* {
        const int code = st.code[i];
        if (code < 0 || code >= 84 || symbols[code].strip < 0)
            return nullptr;
        return &symbols[code];
    };

    // The layer's own projection goes a batch of stars at a time: their pixels and the cheap
    // tests in loops that vectorise, then the mask's own test near the horizon and the symbol star
    // by star, then the stamps. The sky's rows under a symbol are fetched a few stamps ahead:
    // scattered over the whole image they are rarely in the nearest caches.
    constexpr int kBatch = 256;
    constexpr int kAhead = 8;
    float fx[kBatch], fy[kBatch], vz[kBatch], up[kBatch];
    int pass[kBatch], order[kBatch];
    const Symbol* keptSymbol[kBatch];
    int keptX[kBatch], keptY[kBatch];  // the symbol's top-left corner
    const QImage& sky = s.SkyBitmap.image();
    const uchar* skyBits = sky.constBits();
    const qsizetype skyLine = sky.bytesPerLine();
    const int skyW = sky.width(), skyH = sky.height();
    // Inlined at once: on its own a function of nothing but prefetches counts as pure, and the
    // calls to it are dropped.
    const auto fetchRows = [&](int k) __attribute__((always_inline)) {
        const int x0 = std::clamp(keptX[k], 0, skyW - 1);
        const int y0 = std::max(keptY[k], 0), y1 = std::min(keptY[k] + keptSymbol[k]->d, skyH);
        for (int row = y0; row < y1; ++row)
            __builtin_prefetch(skyBits + row * skyLine + x0 * qsizetype(sizeof(QRgb)), 1);
    };

    int x = 0, y = 0;
    for (int z = 0; z < kStarZones; ++z) {
        if (!s.ZoneFlags[z] || !may[z])
            continue;
        const int end = std::min(zt.ZoneEnd(m, z), st.count);
        if (fast.fast) {
            for (int i0 = zt.ZoneBegin(m, z); i0 < end; i0 += kBatch) {
                const int n = std::min(kBatch, end - i0);
                const float* p0 = dir + 3 * i0;
                StarPlanePixels(fast, p0, n, fx, fy, vz);
                // Which stars pass the cheap tests, worked out for all without a branch, then
                // their places gathered: mixed in a zone across the horizon or the image's edge,
                // they would make every branch a guess.
                for (int j = 0; j < n; ++j) {
                    const float* p = p0 + 3 * j;
                    up[j] = lim.zenith[0] * p[0] + lim.zenith[1] * p[1] + lim.zenith[2] * p[2];
                    const float c = lim.centre[0] * p[0] + lim.centre[1] * p[1] + lim.centre[2] * p[2];
                    pass[j] = (!lim.mask | !(up[j] < lim.minZenith)) & (!lim.azimuthal | !(c < lim.minCentre)) &
                              StarPixelLands(fast, fx[j], fy[j], vz[j]);
                }
                int passed = 0;
                for (int j = 0; j < n; ++j) {
                    order[passed] = j;
                    passed += pass[j];
                }
                int kept = 0;
                for (int k = 0; k < passed; ++k) {
                    const int j = order[k], i = i0 + j;
                    if (lim.mask && !(up[j] >= kSurelyUp) && !HorizonShows(project.ctx, cosDec[i], sinDec[i], st.ra[i]))
                        continue;
                    const Symbol* sym = symbolOf(i);
                    if (!sym)
                        continue;
                    keptSymbol[kept] = sym;
                    keptX[kept] = static_cast<int>(fx[j]) - sym->off;
                    keptY[kept] = static_cast<int>(fy[j]) - sym->off;
                    ++kept;
                }
                for (int k = 0; k < std::min(kAhead, kept); ++k)
                    fetchRows(k);
                for (int k = 0; k < kept; ++k) {
                    if (k + kAhead < kept)
                        fetchRows(k + kAhead);
                    const Symbol& sym = *keptSymbol[k];
                    stamp.Stamp(keptX[k], keptY[k], strips[sym.strip], sym.sx, 0, sym.d, sym.d);
                }
            }
            continue;
        }
        for (int i = zt.ZoneBegin(m, z); i < end; ++i) {
            const float* p = dir + 3 * i;
            const float up = lim.zenith[0] * p[0] + lim.zenith[1] * p[1] + lim.zenith[2] * p[2];
            if (lim.mask && up < lim.minZenith)
                continue;
            if (lim.azimuthal && lim.centre[0] * p[0] + lim.centre[1] * p[1] + lim.centre[2] * p[2] < lim.minCentre)
                continue;
            const bool surelyUp = lim.mask && up >= kSurelyUp;
            if (!SkyToScreen(project.ctx, cosDec[i], sinDec[i], st.ra[i], project.scale, project.cx,
                             project.cy, surelyUp, x, y))
                continue;
            if (const Symbol* sym = symbolOf(i))
                stamp.Stamp(x - sym->off, y - sym->off, strips[sym->strip], sym->sx, 0, sym->d, sym->d);
        }
    }
}

} // namespace kestrune
