/*
 * Turns propagated orbital elements into right ascension, declination and distance as seen from
 * the Earth. ComputeBodyPosition writes a body's x, y, z in the frame of its orbit, and
 * GeocentricEquatorial then rewrites the same BodyState in place, so each rotation belongs to
 * exactly one fresh position. The Sun must come first because the planets add its vector, and a
 * planet must come before its satellites because they add the planet's. With precise places on,
 * UsePrecisePlace overwrites the elements' result for the bodies it covers. BodyPosition and
 * ComputeAllPositions keep this order for callers.
 */
#include "astro/positions.h"

#include "astro/precise_positions.h"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

constexpr double kDeg = kPi / 180.0;

BodyState& State(ElementTables& t, int index)
{
    return t.states[static_cast<std::size_t>(index)];
}

// Rebuilds x, y, z after correction terms have changed the angles or the distance.
// GeocentricEquatorial starts from x, y, z alone, so a correction not followed by this call would
// be lost.
void FromSpherical(BodyState& s)
{
    s.x = s.distance * std::cos(s.longitude) * std::cos(s.latitude);
    s.y = s.distance * std::sin(s.longitude) * std::cos(s.latitude);
    s.z = s.distance * std::sin(s.latitude);
}

// Taking the latitude from atan2 rather than from asin(z / distance) keeps it accurate near the
// poles and avoids a division when the vector is zero.
void EquatorialAngles(BodyState& s)
{
    s.longitude = NormalizeAngle(std::atan2(s.y, s.x));
    s.latitude = std::atan2(s.z, std::sqrt(s.x * s.x + s.y * s.y));
    s.distance = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
}

void PlutoSeries(BodyState& s, double d)
{
    const double S = (50.03 + 0.033459652 * d) * kDeg;
    const double P = (238.95 + 0.003968789 * d) * kDeg;
    const double lon = 238.9508 + 0.00400703 * d - 19.799 * std::sin(P) + 19.848 * std::cos(P) +
                       0.897 * std::sin(2 * P) - 4.956 * std::cos(2 * P) +
                       0.61 * std::sin(3 * P) + 1.211 * std::cos(3 * P) -
                       0.341 * std::sin(4 * P) - 0.19 * std::cos(4 * P) +
                       0.128 * std::sin(5 * P) - 0.034 * std::cos(5 * P) -
                       0.038 * std::sin(6 * P) + 0.031 * std::cos(6 * P) +
                       0.02 * std::sin(S - P) - 0.01 * std::cos(S - P);
    const double lat = -3.9082 - 5.453 * std::sin(P) - 14.975 * std::cos(P) +
                       3.527 * std::sin(2 * P) + 1.673 * std::cos(2 * P) -
                       1.051 * std::sin(3 * P) + 0.328 * std::cos(3 * P) +
                       0.179 * std::sin(4 * P) - 0.292 * std::cos(4 * P) +
                       0.019 * std::sin(5 * P) + 0.1 * std::cos(5 * P) -
                       0.031 * std::sin(6 * P) - 0.026 * std::cos(6 * P) +
                       0.011 * std::cos(S - P);
    const double r = 40.72 + 6.68 * std::sin(P) + 6.9 * std::cos(P) - 1.18 * std::sin(2 * P) -
                     0.03 * std::cos(2 * P) + 0.15 * std::sin(3 * P) - 0.14 * std::cos(3 * P);
    s.longitude = lon * kDeg;
    s.latitude = lat * kDeg;
    s.distance = r;
    FromSpherical(s);
}

// A satellite's planet: Mars for 200..201, Saturn for 202..208, Jupiter for 209..212.
int ParentOf(int index)
{
    // The tests run from the highest range down, so 205 fails the first and gives Saturn. Every
    // index below 202 falls through to Mars, so callers must ask only about satellites.
    if (index >= 209)
        return Jupiter;
    if (index >= 202)
        return Saturn;
    return Mars;
}

// The planet's place at jd, and again at its light time when that is on.
// The Moon group seen from the observer: its distance in Earth radii, its place of date.
void ApplyTopocentric(BodyState& s, const PositionContext& ctx)
{
    const double phi = ctx.latitude;
    // Horizontal parallax. It relies on the distance being in Earth radii and at least 1: at 60.27
    // it is about 0.95 degrees.
    const double p = std::asin(1.0 / s.distance);
    // Geocentric latitude, which allows for the Earth's flattening; the difference is largest at
    // 45 degrees, about 0.19 degrees.
    const double phi1 = phi - 0.003358013 * std::sin(2 * phi);
    // The elevation enters in Earth radii.
    const double rho = 0.99883 + 0.00167 * std::cos(2 * phi) + ctx.elevation / 6378140.0;
    // The hour angle must be taken before the longitude is shifted below. The declination is saved
    // for the same reason, since both corrections use the unshifted place.
    const double H = NormalizeAngle(static_cast<double>(ctx.lst) - s.longitude);
    const double g = NormalizeAngle(std::atan(std::tan(phi1) / std::cos(H)));
    const double dec = s.latitude;
    s.longitude -= p * rho * std::cos(phi1) * std::sin(H) / std::cos(dec);
    // On the equator sin(phi')/sin(g) tends to cos H; use the limit instead of 0/0.
    const double ratio = std::sin(g) != 0.0 ? std::sin(phi1) / std::sin(g) : std::cos(H);
    s.latitude = dec - p * rho * ratio * std::sin(g - dec);
    // The three fields first carry distance, latitude and longitude as input, and the call
    // replaces them with rectangular coordinates. The distance itself stays the geocentric one.
    s.x = s.distance;
    s.y = s.latitude;
    s.z = s.longitude;
    SphericalToRectangular(s.x, s.y, s.z);
}

// With precise positions on: the body's place from the theories where one covers it, its
// x, y, z in the frame the elements leave them in (the Sun's ecliptic, the others' equatorial,
// the Moon's in Earth radii). False where no theory covers it.
bool UsePrecisePlace(ElementTables& t, const FrameState& f, int index, double jd, const PositionContext& ctx)
{
    ApparentPlace a;
    if (!ctx.precise || !PrecisePlace(index, jd, a))
        return false;
    BodyState& s = State(t, index);
    // The Moon's distance goes from AU to Earth radii, the unit ApplyTopocentric needs: 0.00257 AU
    // becomes about 60.3.
    const double unit = index == 100 ? a.distance / kEarthRadiusAU : a.distance;
    const double cd = std::cos(a.dec);
    const double xe = unit * cd * std::cos(a.ra), ye = unit * cd * std::sin(a.ra), ze = unit * std::sin(a.dec);
    s.longitude = a.ra;
    s.latitude = a.dec;
    s.distance = unit;
    // The Sun's vector is turned back to the ecliptic because GeocentricEquatorial adds it to the
    // planets' ecliptic vectors before rotating the sum. Left equatorial, it would be rotated
    // twice for every planet.
    if (index == Sun) {
        s.x = xe;
        s.y = ye * f.cosEps + ze * f.sinEps;
        s.z = -ye * f.sinEps + ze * f.cosEps;
    } else {
        s.x = xe;
        s.y = ye;
        s.z = ze;
    }
    if (index == 100 && ctx.topocentric)
        ApplyTopocentric(s, ctx);
    return true;
}

void PlanetPlace(ElementTables& t, FrameState& f, int index, double jd, const PositionContext& ctx)
{
    ComputeBodyPosition(t, index, jd);
    GeocentricEquatorial(t, index, f, ctx);
    // A precise place already includes light time, so the second pass below is for places taken
    // from the elements only.
    if (UsePrecisePlace(t, f, index, jd, ctx))
        return;
    if (ctx.lightTime) {
        // One pass with the distance at jd: 5 AU gives about 0.0289 days, or 41.6 minutes. Only
        // this planet is moved back; the Sun's vector stays at jd, so the planet is seen as it was
        // from where the Earth is now.
        const double t2 = jd - State(t, index).distance * kLightTimeDaysPerAU;
        PropagateBody(t, index, t2);
        ComputeBodyPosition(t, index, t2);
        GeocentricEquatorial(t, index, f, ctx);
    }
}

void MoonGroupPlace(ElementTables& t, FrameState& f, int index, double jd, const PositionContext& ctx)
{
    ComputeBodyPosition(t, index, jd);
    // Both routes apply the observer's parallax themselves, so exactly one of them may run or the
    // shift would be made twice.
    if (!UsePrecisePlace(t, f, index, jd, ctx))
        GeocentricEquatorial(t, index, f, ctx);
}

// A satellite is seen as it was when the light left its planet: at the planet's light time.
void SatellitePlace(ElementTables& t, FrameState& f, int index, double jd, const PositionContext& ctx)
{
    double seen = jd;
    if (ctx.lightTime) {
        // Reads the distance PlanetPlace left in the planet's state, so the planet must already be
        // done for this jd.
        seen = jd - State(t, ParentOf(index)).distance * kLightTimeDaysPerAU;
        PropagateBody(t, index, seen);
    }
    ComputeBodyPosition(t, index, seen);
    GeocentricEquatorial(t, index, f, ctx);
}

void RefreshObliquity(FrameState& f, double jd)
{
    // The obliquity changes so slowly that values up to a day old are reused. The absolute
    // difference also catches a step back in time.
    if (std::fabs(jd - f.obliquityJD) > 1.0) {
        UpdateObliquity(f, jd);
        f.obliquityJD = jd;
    }
}

void SunPlace(ElementTables& t, FrameState& f, double jd, const PositionContext& ctx)
{
    ComputeBodyPosition(t, Sun, jd);
    GeocentricEquatorial(t, Sun, f, ctx);
    UsePrecisePlace(t, f, Sun, jd, ctx);
}

} // namespace

// Solves E - e sin E = M in radians. For M = 1 and e = 0.1 the starting value is 1.08869, and two
// steps bring it to 1.08860.
double SolveKepler(double meanAnomaly, double e, int* steps)
{
    const double M = meanAnomaly;
    double E0 = M + e * std::sin(M) * (1.0 + e * std::cos(M));
    int n = 0;
    // Newton's method converges for every elliptic orbit; the cap only guards damaged elements.
    for (;;) {
        const double E1 = E0 - (E0 - e * std::sin(E0) - M) / (1.0 - e * std::cos(E0));
        ++n;
        // A NaN fails the tolerance test, so the finite check is what ends the loop early on bad
        // input; the non-finite value is then returned to the caller.
        const bool done = std::fabs(E1 - E0) <= 1e-8 || !std::isfinite(E1) || n >= 1000;
        E0 = E1;
        if (done)
            break;
    }
    if (steps)
        *steps = n;
    return E0;
}

void ComputeBodyPosition(ElementTables& tables, int index, double jd)
{
    if (index < 0 || index >= 209)
        return; // Jupiter's satellites get their positions from their theory
    BodyState& s = State(tables, index);
    if (index == Sun) {
        // The Sun's apparent orbit round the Earth, with a semi-major axis of 1 AU and lying in
        // the ecliptic, hence z = 0 and no use of the node or inclination.
        const double E = SolveKepler(s.M, s.e);
        const double xv = std::cos(E) - s.e;
        const double yv = std::sqrt(1.0 - s.e * s.e) * std::sin(E);
        const double v = std::atan2(yv, xv);
        const double r = std::sqrt(xv * xv + yv * yv);
        const double lon = v + s.w;
        s.x = r * std::cos(lon);
        s.y = r * std::sin(lon);
        s.z = 0.0;
        s.longitude = lon;
        s.latitude = 0.0;
        s.distance = r;
        return;
    }
    // The only branch that reads jd; the others depend on elements already propagated to the
    // wanted moment.
    if (index == Pluto) {
        PlutoSeries(s, jd - tables.records[Pluto].epoch);
        return;
    }

    const double E = SolveKepler(s.M, s.e);
    const double xv = s.a * (std::cos(E) - s.e);
    const double yv = s.a * std::sqrt(1.0 - s.e * s.e) * std::sin(E);
    const double v = NormalizeAngle(std::atan2(yv, xv));
    const double r = std::sqrt(xv * xv + yv * yv);
    // Angle from the ascending node along the orbit. The three lines below turn it by the
    // inclination and then the node: u = 0 gives (r cos N, r sin N, 0), a point on the ecliptic.
    const double u = v + s.w;
    s.x = r * (std::cos(s.N) * std::cos(u) - std::sin(s.N) * std::sin(u) * std::cos(s.i));
    s.y = r * (std::sin(s.N) * std::cos(u) + std::cos(s.N) * std::sin(u) * std::cos(s.i));
    s.z = r * std::sin(u) * std::sin(s.i);
    s.longitude = NormalizeAngle(std::atan2(s.y, s.x));
    s.latitude = std::atan2(s.z, std::sqrt(s.x * s.x + s.y * s.y));
    s.distance = r;

    // Read from the shared tables whichever body is asked for, so Jupiter and Saturn must be
    // propagated before any planet that uses these terms.
    const double Mj = tables.states[Jupiter].M;
    const double Ms = tables.states[Saturn].M;
    switch (index) {
    case Moon: {
        const BodyState& sun = tables.states[Sun];
        const double Msun = sun.M;
        const double Ls = NormalizeAngle(sun.M + sun.w);
        const double Mm = s.M, Nm = s.N;
        const double Lm = NormalizeAngle(s.M + s.w + s.N);
        // D is the Moon's elongation from the Sun and F its distance from the node. With D and Mm
        // both zero the distance terms below add up to -0.58 - 0.46 = -1.04 Earth radii.
        const double D = NormalizeAngle(Lm - Ls);
        const double F = Lm - Nm;
        s.longitude += -0.022235 * std::sin(Mm - 2 * D) + 0.011484 * std::sin(2 * D) -
                       0.0032463 * std::sin(Msun) - 0.0010297 * std::sin(2 * Mm - 2 * D) -
                       0.00099484 * std::sin(Mm - 2 * D + Msun) +
                       0.00092502 * std::sin(Mm + 2 * D) + 0.00080285 * std::sin(2 * D - Msun) +
                       0.00071558 * std::sin(Mm - Msun) - 0.00061086 * std::sin(D) -
                       0.00054105 * std::sin(Mm + Msun) - 0.0002618 * std::sin(2 * F - 2 * D) -
                       0.00019199 * std::sin(Mm - 4 * D);
        s.latitude += -0.0030194 * std::sin(F - 2 * D) - 0.00095993 * std::sin(Mm - F - 2 * D) -
                      0.00080285 * std::sin(Mm + F - 2 * D) + 0.00057596 * std::sin(F + 2 * D);
        // No term in sin(2M' + F): the inclined orbit of the elements already carries it, and
        // the term in sin(M' - 4D) is negative, as the lunar theories give it.
        s.distance += -0.58 * std::cos(Mm - 2 * D) - 0.46 * std::cos(2 * D);
        FromSpherical(s);
        break;
    }
    case Jupiter:
        // The leading term, in 2Mj - 5Ms, is the great inequality of Jupiter and Saturn. Saturn's
        // has the same argument and the opposite sign: about 0.33 degrees here, 0.81 there.
        s.longitude += -0.0057945 * std::sin(2 * Mj - 5 * Ms - 1.17984) -
                       0.00097738 * std::sin(2 * Mj - 2 * Ms + 0.36652) +
                       0.00073304 * std::sin(3 * Mj - 5 * Ms + 0.36652) -
                       0.00062832 * std::sin(Mj - 2 * Ms) + 0.00038397 * std::cos(Mj - Ms) +
                       0.00040143 * std::sin(2 * Mj - 3 * Ms + 0.90757) -
                       0.00027925 * std::sin(Mj - 5 * Ms - 1.2043);
        FromSpherical(s);
        break;
    case Saturn:
        s.longitude += 0.014172 * std::sin(2 * Mj - 5 * Ms - 1.17984) -
                       0.0039968 * std::cos(2 * Mj - 4 * Ms - 0.034906) +
                       0.0020769 * std::sin(Mj - 2 * Ms - 0.05236) +
                       0.00080285 * std::sin(2 * Mj - 6 * Ms - 1.2043) +
                       0.00024435 * std::sin(Mj - 3 * Ms + 0.55851);
        s.latitude += -0.00034906 * std::cos(2 * Mj - 4 * Ms - 0.034906) +
                      0.00031416 * std::sin(2 * Mj - 6 * Ms - 0.85521);
        FromSpherical(s);
        break;
    case Uranus: {
        const double Mu = s.M;
        s.longitude += 0.00069813 * std::sin(Ms - 2 * Mu + 0.10472) +
                       0.00061086 * std::sin(Ms - 3 * Mu + 0.57596) -
                       0.0002618 * std::sin(Mj - Mu + 0.34907);
        FromSpherical(s);
        break;
    }
    // Bodies without correction terms keep the plain orbit, whose x, y, z are already set above.
    default:
        break;
    }
}

void GeocentricEquatorial(ElementTables& tables, int index, FrameState& frames,
                          const PositionContext& ctx)
{
    if (index < 0 || index >= kBodySlots)
        return;
    BodyState& s = State(tables, index);
    const double se = frames.sinEps, ce = frames.cosEps;
    if (index == Sun) {
        // Only the angles and distance become equatorial. The stored x, y, z stay ecliptic on
        // purpose, since the planets add them before their own rotation.
        const double xe = s.x, ye = s.y * ce, ze = s.y * se;
        s.longitude = NormalizeAngle(std::atan2(ye, xe));
        s.latitude = std::atan2(ze, std::sqrt(xe * xe + ye * ye));
        s.distance = std::sqrt(xe * xe + ye * ye + ze * ze);
        return;
    }
    if (index < 200) {
        Vec3d v{s.x, s.y, s.z};
        // Planets are heliocentric, so adding the geocentric Sun makes them geocentric; the Moon
        // group already is.
        if (index < 100) {
            const BodyState& sun = tables.states[Sun];
            v.x += sun.x;
            v.y += sun.y;
            v.z += sun.z;
        }
        RotateX(v, -se, ce);
        s.x = v.x;
        s.y = v.y;
        s.z = v.z;
        EquatorialAngles(s);
        if (index >= 100 && ctx.topocentric)
            ApplyTopocentric(s, ctx);
        return;
    }

    const ElementRecord& rec = tables.records[static_cast<std::size_t>(index)];
    Vec3d v{s.x, s.y, s.z};
    Vec3d result;
    if (index <= 208) {
        // The satellites' orbits refer to different planes. The first two use fixed angles from
        // the record, 202 to 205 use angles from the state and then the obliquity, and 206 to 208
        // are ecliptic and need the obliquity alone.
        if (index <= 201) {
            const double v6 = rec.value(6), v7 = rec.value(7);
            RotateX(v, -std::sin(v7), std::cos(v7));
            RotateZ(v, -std::sin(v6), std::cos(v6));
        } else if (index <= 205) {
            RotateX(v, -std::sin(s.p7), std::cos(s.p7));
            RotateZ(v, -std::sin(s.p6), std::cos(s.p6));
            RotateX(v, -se, ce);
        } else {
            RotateX(v, -se, ce);
        }
        // Single precision touches only the small planet-centred offset; the planet's own vector
        // is added later in double.
        SkyVector f{static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
        PrecessVector(f, ctx.currentJD, index <= 201 ? rec.epoch : 2433282.0, frames.precession);
        result = Vec3d{f.x, f.y, f.z};
    } else {
        // The series count longitudes along Jupiter's equator; its node on the ecliptic is p6
        // and its tilt to the orbit p7. Turn the node onto the x axis, tilt into the orbit, turn
        // to the orbit's node, then on to the ecliptic as for the planet.
        const BodyState& jup = tables.states[Jupiter];
        // The sign is opposite to the other turns because this one takes the node's angle away; a
        // point at longitude p6 lands on the x axis.
        RotateZ(v, std::sin(s.p6), std::cos(s.p6));
        RotateX(v, -std::sin(s.p7), std::cos(s.p7));
        RotateZ(v, -std::sin(s.p6 - jup.N), std::cos(s.p6 - jup.N));
        RotateX(v, -std::sin(jup.i), std::cos(jup.i));
        RotateZ(v, -std::sin(jup.N), std::cos(jup.N));
        RotateX(v, -se, ce);
        result = v;
    }
    const BodyState& planet = tables.states[static_cast<std::size_t>(ParentOf(index))];
    // Every satellite, Rhea, Titan and Hyperion included, is added to its planet.
    const double k = kEarthRadiusAU;
    // The offset is in Earth radii and the planet's vector in AU, already geocentric and
    // equatorial. An offset of 100 adds about 0.00426 AU.
    s.x = planet.x + k * result.x;
    s.y = planet.y + k * result.y;
    s.z = planet.z + k * result.z;
    EquatorialAngles(s);
}

bool BodyPosition(ElementTables& tables, FrameState& frames, int index, double jd,
                  const PositionContext& ctx)
{
    RefreshObliquity(frames, jd);
    // Brings every element set back to jd, including those an earlier call left at a light time.
    PropagateAll(tables, jd);
    SunPlace(tables, frames, jd, ctx);
    if (index == Sun)
        return true;
    if (!tables.HasBody(index))
        return false;
    if (index < 100) {
        PlanetPlace(tables, frames, index, jd, ctx);
    } else if (index < 200) {
        MoonGroupPlace(tables, frames, index, jd, ctx);
    } else {
        // Without its planet in the tables a satellite has no vector to be added to, so the index
        // is refused.
        if (ParentOf(index) >= tables.counts[0])
            return false;
        PlanetPlace(tables, frames, ParentOf(index), jd, ctx);
        SatellitePlace(tables, frames, index, jd, ctx);
    }
    return true;
}

void ComputeAllPositions(ElementTables& tables, FrameState& frames, double jd,
                         const PositionContext& ctx)
{
    RefreshObliquity(frames, jd);
    PropagateAll(tables, jd);
    SunPlace(tables, frames, jd, ctx);
    const int planets = std::min(tables.counts[0], kGroupSlots[0]);
    // Slot 0 is the Sun, which SunPlace has just done.
    for (int b = 1; b < planets; ++b)
        PlanetPlace(tables, frames, b, jd, ctx);
    for (std::size_t g = 1; g < 5; ++g) {
        // A negative count is treated as an empty group, and an oversized one is cut to the slots
        // the group has.
        const int count = std::min(std::max(tables.counts[g], 0), kGroupSlots[g]);
        for (int k = 0; k < count; ++k) {
            const int index = kGroupFirst[g] + k;
            // a satellite group without its planet has nothing to stand on
            if (g >= 2 && ParentOf(index) >= planets)
                continue;
            // The loop above has already placed the planets, so unlike BodyPosition this does not
            // repeat PlanetPlace for each satellite.
            if (g >= 2) {
                SatellitePlace(tables, frames, index, jd, ctx);
                continue;
            }
            MoonGroupPlace(tables, frames, index, jd, ctx);
        }
    }
}

} // namespace kestrune
