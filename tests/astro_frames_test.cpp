/*
 * Checks the conversions between equatorial, horizon, ecliptic and galactic coordinates, and
 * precession between dates. Most cases compare a known direction and then convert back to the
 * start. The conversions overwrite their arguments or fill output references, so the tests copy
 * inputs they need again. Ecliptic and precession calls also keep state between calls, the day
 * last seen or the last matrix, and the tests check when that state is reused and when it is
 * rebuilt.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "astro/elements.h"
#include "astro/frames.h"

using namespace kestrune;

namespace {

constexpr float kDeg = kPiF / 180.0f;

// The trigonometry is refreshed after the latitude is set, because the site carries cached sines
// and cosines that would otherwise belong to the old latitude.
ObserverSite SiteAt(float latitudeDeg)
{
    ObserverSite s;
    s.latitude = latitudeDeg * kDeg;
    UpdateObserverTrig(s);
    return s;
}

float AngleDiff(float a, float b)
{
    float d = std::fmod(std::fabs(a - b), kTwoPiF);
    return std::min(d, kTwoPiF - d);
}

} // namespace

TEST(Frames, NormalizeAngle)
{
    EXPECT_FLOAT_EQ(NormalizeAngle(-kHalfPiF), 3.0f * kHalfPiF);
    EXPECT_NEAR(NormalizeAngle(7.0), 7.0 - 2.0 * kPi, 1e-15);
    EXPECT_EQ(NormalizeAngle(0.0), 0.0);
    // A single added turn is not enough here: -4 pi - 1 needs three turns to reach 2 pi - 1.
    EXPECT_NEAR(NormalizeAngle(-4.0 * kPi - 1.0), 2.0 * kPi - 1.0, 1e-12);
}

TEST(Frames, VectorToSphericalBranches)
{
    struct Case {
        SkyVector v;
        float lat, lon;
    };
    // Longitudes come out between -pi/2 and 3 pi/2, not in [0, 2 pi), so a caller that needs that
    // range must normalize them. In the last case b is -pi/4, and pi - b gives 5 pi/4.
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f}, kHalfPiF, 1.5707964f},   // a = 0 branch
        {{0.0f, 0.0f, 1.5f}, kHalfPiF, 1.5707964f},   // z clamped
        {{-1.0f, 0.0f, 0.0f}, 0.0f, kPiF},            // x < 0: pi - b
        {{1.0f, 0.0f, 0.0f}, 0.0f, 0.0f},
        {{0.0f, -1.0f, 0.0f}, 0.0f, -kHalfPiF},       // lon may be negative
        {{-0.5f, -0.5f, std::sqrt(0.5f)}, kPiF / 4.0f, kPiF + kPiF / 4.0f},
    };
    for (const Case& c : cases) {
        SkyVector v = c.v;
        VectorToSpherical(v);
        // The result replaces the vector: x becomes the radius 1, y the latitude and z the
        // longitude.
        EXPECT_EQ(v.x, 1.0f);
        EXPECT_NEAR(v.y, c.lat, 1e-3f);
        EXPECT_NEAR(v.z, c.lon, 1e-3f);
    }
    SkyVector pole{0.0f, 0.0f, 1.0f};
    VectorToSpherical(pole);
    EXPECT_EQ(pole.z, 1.5707964f);

    // and back
    SkyVector s{1.0f, 0.3f, 2.5f};
    SphericalToVector(s);
    VectorToSpherical(s);
    EXPECT_NEAR(s.y, 0.3f, 1e-6f);
    EXPECT_NEAR(s.z, 2.5f, 1e-6f);

    double r = 2.0, lat = 0.5, lon = 1.0;
    SphericalToRectangular(r, lat, lon);
    // The three arguments now hold x, y and z, so the expected values are built from the literal
    // inputs and not from the variables.
    EXPECT_NEAR(r, 2.0 * std::cos(0.5) * std::cos(1.0), 1e-15);
    EXPECT_NEAR(lat, 2.0 * std::cos(0.5) * std::sin(1.0), 1e-15);
    EXPECT_NEAR(lon, 2.0 * std::sin(0.5), 1e-15);
}

TEST(Frames, HorizonAtLatitude45AndBack)
{
    const ObserverSite site = SiteAt(45.0f);
    const float theta = 1.2f;
    float A, h;
    // (near the meridian the azimuth comes from an arc sine close to -1: float resolution
    // there is a few 1e-4 radians)
    EquatorialToHorizon(theta, 0.0f, theta, site, A, h); // on the meridian
    // Azimuth counts from the south through west: 0 on the southern meridian, pi/2 in the west, pi
    // in the north. At latitude 45 the equator crosses the meridian at 90 - 45 = 45 degrees.
    EXPECT_NEAR(AngleDiff(A, 0.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(h, 45.0f * kDeg, 1e-5f);
    EquatorialToHorizon(theta - 6.0f * kPiF / 12.0f, 0.0f, theta, site, A, h); // hour angle +6h
    EXPECT_NEAR(A, kHalfPiF, 1e-5f);
    EXPECT_NEAR(h, 0.0f, 1e-5f);
    EquatorialToHorizon(0.7f, kHalfPiF, theta, site, A, h); // the pole
    EXPECT_NEAR(A, kPiF, 1e-3f);
    EXPECT_NEAR(h, 45.0f * kDeg, 1e-5f);

    float dec, ra;
    // The argument order is reversed here: altitude before azimuth going in, declination before
    // right ascension coming out. Right ascension is not checked, since it has no meaning at the
    // pole.
    HorizonToEquatorial(45.0f * kDeg, kPiF, theta, site, dec, ra);
    EXPECT_NEAR(dec, kHalfPiF, 1e-3f);
    HorizonToEquatorial(45.0f * kDeg, 0.0f, theta, site, dec, ra);
    EXPECT_NEAR(dec, 0.0f, 1e-5f);
    EXPECT_NEAR(AngleDiff(ra, theta), 0.0f, 1e-3f);
    HorizonToEquatorial(0.0f, kHalfPiF, theta, site, dec, ra);
    EXPECT_NEAR(dec, 0.0f, 1e-5f);
    EXPECT_NEAR(AngleDiff(ra, theta - kHalfPiF), 0.0f, 1e-5f);

    // Round trips over the sky, for both hemispheres.
    for (float lat : {45.0f, -33.0f}) {
        // Declinations stop at 80 degrees either side, clear of the poles, where right ascension
        // becomes undefined.
        const ObserverSite s = SiteAt(lat);
        for (float d = -80.0f; d <= 80.0f; d += 20.0f)
            for (float a = 0.1f; a < 6.2f; a += 0.7f) {
                EquatorialToHorizon(a, d * kDeg, theta, s, A, h);
                HorizonToEquatorial(h, A, theta, s, dec, ra);
                EXPECT_NEAR(dec, d * kDeg, 2e-4f);
                EXPECT_NEAR(AngleDiff(ra, a), 0.0f, 2e-3f);
            }
    }
}

TEST(Frames, EclipticRoundTripRefreshesOnlyOnNewDays)
{
    FrameState f;
    ElementTables el;
    // The Sun's epoch is the test day itself, so propagation must return M as the 1.0 set below.
    el.records[0].epoch = 2451545.0;
    el.records[0].elements[10] = 1.0f; // Sun's mean anomaly
    const double jd = 2451545.0;
    float a = 0.0f, d = 0.0f;
    EquatorialToEcliptic(a, d, f, el, jd);
    EXPECT_NEAR(a, 0.0f, 1e-6f);
    EXPECT_NEAR(d, 0.0f, 1e-6f);
    EXPECT_EQ(f.eclipticFromJD, jd);
    EXPECT_NEAR(std::asin(f.sinEps), 23.439 * kPi / 180.0, 1e-4);
    EXPECT_NEAR(el.states[0].M, 1.0, 1e-6); // propagated on the new day

    float u = 1.0f, w = 0.2f;
    // Each direction remembers its own day. This call uses up the refresh of the reverse
    // direction, and its result is not needed.
    EclipticToEquatorial(u, w, f, el, jd); // its own first sight of the day
    // A marker value: any later propagation would put 1.0 back, which the check after the loop
    // would notice.
    el.states[0].M = 0.0;
    for (float ra = 0.2f; ra < 6.2f; ra += 0.9f)
        for (float de = -1.2f; de < 1.3f; de += 0.6f) {
            float x = ra, y = de;
            EquatorialToEcliptic(x, y, f, el, jd);
            EclipticToEquatorial(x, y, f, el, jd);
            EXPECT_NEAR(AngleDiff(x, ra), 0.0f, 1e-4f);
            EXPECT_NEAR(y, de, 1e-5f);
        }
    EXPECT_EQ(el.states[0].M, 0.0); // the same day: no further propagation
    // the ecliptic pole in equatorial coordinates is at 18h, 90 - eps
    float lon = 0.0f, lat = kHalfPiF - 1e-4f;
    // The latitude is kept 1e-4 short of the pole itself; the expected declination is 90 - 23.439
    // = 66.561 degrees.
    EclipticToEquatorial(lon, lat, f, el, jd);
    EXPECT_NEAR(lat, (90.0 - 23.439) * kPi / 180.0, 2e-4);
}

TEST(Frames, GalacticTestPositionsAndBack)
{
    FrameState f;
    struct Case {
        float ra, dec, l, b;
    };
    // A negative l means that longitude is not checked, because it is undefined at the galactic
    // pole. The way back is skipped there for the same reason.
    const Case cases[] = {
        {266.4f, -29.0f, 0.0f, 0.0f},
        {83.6f, 22.0f, 184.6f, -5.8f},
        {192.859f, 27.128f, -1.0f, 90.0f},
    };
    for (const Case& c : cases) {
        float x = c.ra * kDeg, y = c.dec * kDeg;
        EquatorialToGalactic(x, y, f);
        EXPECT_NEAR(y / kDeg, c.b, 0.3f);
        if (c.l >= 0.0f) {
            EXPECT_NEAR(AngleDiff(x, c.l * kDeg) / kDeg, 0.0f, 0.3f);
        }
        if (c.b < 80.0f) {
            GalacticToEquatorial(x, y, f);
            EXPECT_NEAR(AngleDiff(x, c.ra * kDeg) / kDeg, 0.0f, 0.01f);
            EXPECT_NEAR(y / kDeg, c.dec, 0.01f);
        }
    }
    // l grows from the centre towards Cygnus (around l = 80)
    float x = 308.0f * kDeg, y = 41.0f * kDeg;
    EquatorialToGalactic(x, y, f);
    // If longitude ran the wrong way, this point would land near 281 degrees instead of 79.
    EXPECT_NEAR(x / kDeg, 79.0f, 5.0f);
}

TEST(Frames, PrecessionIdentityMatrixReuseAndKnownShift)
{
    PrecessionCache cache;
    float ra = 1.0f, dec = 0.5f;
    PrecessPosition(ra, dec, kJ2000Epoch, kJ2000Epoch, cache);
    EXPECT_FLOAT_EQ(ra, 1.0f);
    EXPECT_FLOAT_EQ(dec, 0.5f);
    // Equal dates still build a matrix, so the count starts at 1.
    EXPECT_EQ(cache.computations, 1);

    // Within a day with the same epoch: the same matrix.
    const double date = kJ2000Epoch + 3652.5;
    PrecessPosition(ra, dec, date, kJ2000Epoch, cache);
    EXPECT_EQ(cache.computations, 2);
    float ra2 = 1.0f, dec2 = 0.5f;
    PrecessPosition(ra2, dec2, date + 0.9, kJ2000Epoch, cache);
    EXPECT_EQ(cache.computations, 2);
    EXPECT_EQ(ra, ra2);
    // This is only 0.2 days after the previous request but 1.1 days after the date the matrix was
    // built for. The rebuild shows that the age is measured from the build.
    PrecessPosition(ra2, dec2, date + 1.1, kJ2000Epoch, cache);
    EXPECT_EQ(cache.computations, 3);
    // The target is unchanged; a different start epoch alone must also force a new matrix.
    PrecessPosition(ra2, dec2, date + 1.1, kJ2000Epoch + 1.0, cache);
    EXPECT_EQ(cache.computations, 4);

    // Ten years of general precession moves a point on the equator at 0h by about
    // 3.07 s/yr in right ascension and 20"/yr in declination.
    PrecessionCache c2;
    float r = 0.0f, d = 0.0f;
    PrecessPosition(r, d, kJ2000Epoch + 3652.5, kJ2000Epoch, c2);
    // Radians become seconds of time, 86400 to the turn, and the declination below becomes
    // arcseconds.
    EXPECT_NEAR(r / (2.0f * kPiF) * 86400.0f, 30.7f, 0.3f);
    EXPECT_NEAR(d / kDeg * 3600.0f, 200.4f, 1.0f);
    // and back
    PrecessPosition(r, d, kJ2000Epoch, kJ2000Epoch + 3652.5, c2);
    // The right ascension may return just below 2 pi instead of 0, so it is compared as an angle.
    EXPECT_NEAR(AngleDiff(r, 0.0f), 0.0f, 2e-6f);
    EXPECT_NEAR(d, 0.0f, 2e-6f);
}

TEST(Frames, PrecessArraysAndBookkeeping)
{
    std::vector<float> ra{0.0f, 1.0f, 4.0f}, dec{0.0f, 0.4f, -1.2f};
    std::vector<float> ra1 = ra, dec1 = dec;
    PrecessionCache cache;
    PrecessArrays(ra.data(), dec.data(), ra.size(), kJ2000Epoch + 2000.0, kJ2000Epoch, cache);
    // One matrix serves the whole list, and the results must equal the point by point calls
    // exactly.
    EXPECT_EQ(cache.computations, 1);
    PrecessionCache c2;
    for (std::size_t k = 0; k < ra1.size(); ++k) {
        PrecessPosition(ra1[k], dec1[k], kJ2000Epoch + 2000.0, kJ2000Epoch, c2);
        EXPECT_EQ(ra[k], ra1[k]);
        EXPECT_EQ(dec[k], dec1[k]);
    }
    struct P {
        float a, d;
    };
    std::vector<P> pts{{0.0f, 0.0f}, {1.0f, 0.4f}};
    // The accessors return references because the new coordinates are written back through them
    // into the structs.
    PrecessEach(pts, kJ2000Epoch + 2000.0, kJ2000Epoch, cache, [](P& p) -> float& { return p.a; },
                [](P& p) -> float& { return p.d; });
    EXPECT_EQ(pts[1].a, ra[1]);

    FrameState f;
    RecordPrecession(f, kStarSet, 2454000.0);
    EXPECT_EQ(f.PrecessionTarget, 2454000.0);
    EXPECT_EQ(f.EpochOf(kStarSet), kJ2000Epoch);
    RecordPrecession(f, 9, 2454001.0);
    EXPECT_EQ(f.CatalogueEpoch[12], kJ2000Epoch);
    EXPECT_EQ(DefaultCatalogueEpoch(kConstellationSet, true), kBoundaryEpoch);
    EXPECT_EQ(DefaultCatalogueEpoch(kConstellationSet), kJ2000Epoch);
    // The boundary flag matters only for the constellation set; any other set keeps J2000.
    EXPECT_EQ(DefaultCatalogueEpoch(3, true), kJ2000Epoch);
}
