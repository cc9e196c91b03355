/*
 * Carries an equatorial direction to a pixel and a pixel back to a direction. The forward path
 * tests the horizon, turns the unit vector by latitude, azimuth and elevation, then projects,
 * scales and truncates it; the return path undoes the projection and then the turns in reverse
 * order. A change to a factor, sign or turn on one path therefore needs its counterpart on the
 * other. Both read sines and cosines copied into the context, so UpdateViewTrig has to run after
 * the angles change and before the context is made.
 */
#include "astro/projection.h"

#include <algorithm>
#include <cmath>

namespace kestrune {

void UpdateViewTrig(ViewState& view)
{
    view.cosAz = std::cos(view.Azimuth);
    view.sinAz = std::sin(view.Azimuth);
    view.cosEl = std::cos(view.Elevation);
    view.sinEl = std::sin(view.Elevation);
}

ProjectionContext MakeProjectionContext(const ViewState& view, const ObserverSite& site,
                                        int projection, float lst, bool horizonMask)
{
    ProjectionContext c;
    c.kind = projection;
    c.cosAz = view.cosAz;
    c.sinAz = view.sinAz;
    c.cosEl = view.cosEl;
    c.sinEl = view.sinEl;
    c.cosLat = site.cosLat;
    c.sinLat = site.sinLat;
    c.lst = lst;
    c.horizonMask = horizonMask;
    return c;
}

namespace {

// ratio / cos(lat) where the exact view centre gives 0 / 0.
inline float OverCos(float v, float cosLat)
{
    return cosLat != 0.0f ? v / cosLat : 0.0f;
}

// Lambert and Plane differ in their guard against zero and in the factor of the angle from the
// centre: B = pi/2 - k atan(r), k = 2 for Lambert, 1 for Plane.
SkyVector UndoAzimuthal(SkyVector v, float tiny, float k)
{
    if (v.x == 0.0f)
        v.x = tiny;
    // atan covers only half a turn, so the radius below carries a sign for the other half. For
    // Plane, x = y = 1 gives L = -pi/4 and r = -1.414; B then passes pi/2, cos B turns negative,
    // and the result is (-0.577, 0.577, 0.577).
    const float L = std::atan(-v.y / v.x);
    float s = std::sin(L);
    // On the centre row y and sin L are both 0: the radius comes from x instead, or the whole row
    // would fold onto the view centre.
    const float r = s != 0.0f ? v.y / s : -v.x / std::cos(L);
    if (s == 0.0f)
        s = tiny;
    const float B = kHalfPiF - k * std::atan(r);
    return SkyVector{std::cos(L) * std::cos(B), s * std::cos(B), std::sin(B)};
}

} // namespace

void ProjectToImagePlane(int kind, SkyVector v, float& X, float& Y)
{
    switch (kind) {
    case Lambert: {
        const float lat = std::asin(std::clamp(v.z, -1.0f, 1.0f));
        // Half the angle from the view centre: at 90 degrees from it t = pi/4 and rho = 1, so the
        // front hemisphere fills the unit disc.
        float t = (kHalfPiF - lat) / 2.0f;
        if (t == kHalfPiF || t == 3.0f * kHalfPiF)
            t = 1.5707963f;
        const float rho = std::tan(t);
        const float cl = std::cos(lat);
        X = -rho * OverCos(v.x, cl);
        Y = rho * OverCos(v.y, cl);
        break;
    }
    case Plane: {
        const float lat = std::asin(std::clamp(v.z, -1.0f, 1.0f));
        float t = kHalfPiF - lat;
        if (t == kHalfPiF || t == 3.0f * kHalfPiF)
            t = t + 1e-7f;
        const float rho = 0.5f * std::tan(t);
        const float cl = std::cos(lat);
        X = -rho * OverCos(v.x, cl);
        Y = rho * OverCos(v.y, cl);
        break;
    }
    case Mercator: {
        const float lat = std::asin(std::clamp(v.z, -1.0f, 1.0f));
        if (v.y == 0.0f)
            v.y = 1e-8f;
        float a = std::atan(v.x / v.y);
        // atan alone cannot tell y < 0 from y > 0. With this a runs from -pi/2 to 3pi/2, and X
        // below takes a full turn off from pi on: x = y = -1 gives a = 3.93 and X = 1.18.
        if (v.y < 0.0f)
            a += kPiF;
        float t = (kHalfPiF - lat) / 2.0f;
        if (t == kHalfPiF || t == 3.0f * kHalfPiF)
            t = t + 1e-7f;
        const float b = std::tan(t);
        Y = b != 0.0f ? 0.5f * std::log(b) : 1000.0f;
        X = a < kPiF ? -0.5f * a : kPiF - 0.5f * a;
        break;
    }
    default: // Stereographic
        // z is dropped here, so a direction behind the view lands on the same point as its mirror
        // image in front; SkyToScreen tells them apart by v.z.
        X = -0.5f * v.x;
        Y = 0.5f * v.y;
        break;
    }
}

bool SkyToScreen(const ProjectionContext& ctx, float dec, float ra, float scale, int cx, int cy,
                 bool force, int& px, int& py)
{
    const float cosDec = std::cos(dec);
    const float sinDec = std::sin(dec);
    if (ctx.horizonMask) {
        // The altitude exactly as EquatorialToHorizon gives it; the true altitude for
        // observers of both hemispheres.
        const float lon = ctx.lst - kHalfPiF - ra;
        const float y = cosDec * std::sin(lon);
        const float z = sinDec;
        const float zr = ctx.sinLat * z - ctx.cosLat * y;
        const float h = std::asin(std::clamp(zr, -1.0f, 1.0f));
        // Written as a negated >= so that a NaN altitude also counts as below the horizon.
        if (!(h >= -1e-6f) && !force)
            return false;
    }

    const float lon = NormalizeAngle(ra - ctx.lst + kHalfPiF);
    SkyVector v{std::cos(lon) * cosDec, cosDec * std::sin(lon), sinDec};
    RotateX(v, ctx.sinLat, ctx.cosLat);
    RotateY(v, ctx.sinAz, -ctx.cosAz);
    if (ctx.kind == Mercator)
        RotateX(v, ctx.cosEl, -ctx.sinEl);
    else
        RotateX(v, -ctx.sinEl, ctx.cosEl);

    float X, Y;
    ProjectToImagePlane(ctx.kind, v, X, Y);

    const int x = ToPixel(static_cast<float>(cx) + X * scale);
    const int y = ToPixel(static_cast<float>(cy) - Y * scale);
    px = x;
    py = y;
    // Unlike the mask's early return, a false from here leaves px and py written. Mercator also
    // shows directions with v.z <= 0.
    return (v.z > 0.0f || ctx.kind == Mercator) && x >= 0 && x <= 2 * cx && y >= 0 && y <= 2 * cy;
}

SkyVector ImagePlaneToVector(int kind, float a, float b)
{
    float X, Y;
    switch (kind) {
    case Stereographic:
        X = -2.0f * a;
        Y = 2.0f * b;
        break;
    case Lambert:
        X = a;
        Y = b;
        break;
    default:
        X = 2.0f * a;
        Y = 2.0f * b;
        break;
    }
    // Outside the unit disc d is negative, and z is held at 0 to keep sqrt from giving NaN. Only
    // Stereographic uses this z; the other kinds work from x and y.
    const float d = 1.0f - X * X - Y * Y;
    SkyVector v{X, Y, d > 0.0f ? std::sqrt(d) : 0.0f};

    switch (kind) {
    case Lambert:
        v = UndoAzimuthal(v, 1e-16f, 2.0f);
        break;
    case Plane:
        v = UndoAzimuthal(v, 1e-8f, 1.0f);
        break;
    case Mercator: {
        float L = -v.x - kHalfPiF;
        const float e = v.y == 2000.0f ? 0.0f : std::exp(v.y);
        // e is the tangent taken in the forward step, so B is minus the latitude there, and L = a
        // - pi/2 likewise reverses y. ScreenToSky's separate elevation turn for Mercator allows
        // for both signs.
        float B = 2.0f * std::atan(e) - kHalfPiF;
        if (B > kHalfPiF) {
            B = kPiF - B;
            L = L + kPiF;
        }
        v = SkyVector{std::cos(L) * std::cos(B), std::sin(L) * std::cos(B), std::sin(B)};
        break;
    }
    default:
        break;
    }
    return v;
}

void ScreenToSky(const ProjectionContext& ctx, int px, int py, float scale, int cx, int cy,
                 float& dec, float& ra)
{
    // scale must be nonzero and the same as in the forward call, as must cx and cy.
    const float a = static_cast<float>(px - cx) / scale;
    const float b = static_cast<float>(cy - py) / scale;
    SkyVector v = ImagePlaneToVector(ctx.kind, a, b);

    if (ctx.kind == Mercator)
        RotateX(v, ctx.cosEl, ctx.sinEl);
    else
        RotateX(v, ctx.sinEl, ctx.cosEl);
    RotateY(v, -ctx.sinAz, -ctx.cosAz);
    RotateX(v, -ctx.sinLat, ctx.cosLat);
    VectorToSpherical(v);
    dec = v.y;
    ra = NormalizeAngle(ctx.lst + v.z - kHalfPiF);
}

} // namespace kestrune
