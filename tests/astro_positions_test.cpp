#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "test_support.h"
#include "astro/elements.h"
#include "astro/frames.h"
#include "astro/positions.h"
#include "astro/riseset.h"
#include "astro/sky_time.h"

using namespace kestrune;

namespace {

constexpr double kDeg = kPi / 180.0;

// Classic mean elements of 2000 January 0.0 UT: value and rate per day, file units.
struct Mean {
    const char* name;
    double v[18];
};
const Mean kMean[] = {
    {"Sun", {0, 0, 0, 0, 282.9404, 4.70935e-5, 1.0, 0, 0.016709, -1.151e-9, 356.0470, 0.9856002585,
             0, 0, 0, 0, 0, 0}},
    {"Mercury", {48.3313, 3.24587e-5, 7.0047, 5.00e-8, 29.1241, 1.01444e-5, 0.387098, 0, 0.205635,
                 5.59e-10, 168.6562, 4.0923344368, 281.01, 0, 61.45, 0, 329.548, 6.1385025}},
    {"Venus", {76.6799, 2.46590e-5, 3.3946, 2.75e-8, 54.8910, 1.38374e-5, 0.723330, 0, 0.006773,
               -1.302e-9, 48.0052, 1.6021302244, 272.76, 0, 67.16, 0, 160.20, -1.4813688}},
    {"Mars", {49.5574, 2.11081e-5, 1.8497, -1.78e-8, 286.5016, 2.92961e-5, 1.523688, 0, 0.093405,
              2.516e-9, 18.6021, 0.5240207766, 317.681, 0, 52.886, 0, 176.753, 350.8919823}},
    {"Jupiter", {100.4542, 2.76854e-5, 1.3030, -1.557e-7, 273.8777, 1.64505e-5, 5.20256, 0,
                 0.048498, 4.469e-9, 19.8950, 0.0830853001, 268.05, 0, 64.49, 0, 284.95, 870.536}},
    {"Saturn", {113.6634, 2.38980e-5, 2.4886, -1.081e-7, 339.3939, 2.97661e-5, 9.55475, 0,
                0.055546, -9.499e-9, 316.9670, 0.0334442282, 40.589, 0, 83.537, 0, 38.9, 810.79}},
    {"Uranus", {74.0005, 1.3978e-5, 0.7733, 1.9e-8, 96.6612, 3.0565e-5, 19.18171, -1.55e-8, 0.047318,
                7.45e-9, 142.5905, 0.011725806, 257.311, 0, -15.175, 0, 203.81, -501.16}},
    {"Neptune", {131.7806, 3.0173e-5, 1.7700, -2.55e-7, 272.8461, -6.027e-6, 30.05826, 3.313e-8,
                 0.008606, 2.15e-9, 260.2471, 0.005995147, 299.36, 0, 43.46, 0, 253.18, 536.31}},
    {"Pluto", {0, 0, 0, 0, 0, 0, 39.5, 0, 0.25, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
};
const Mean kMoon = {"Moon", {125.1228, -0.0529538083, 5.1454, 0, 318.0634, 0.1643573223, 60.2666,
                             0, 0.054900, 0, 115.3654, 13.0649929509, 0, 0, 0, 0, 0, 0}};

ElementRecord ToRecord(const Mean& m, int symbol)
{
    ElementRecord r;
    r.name = m.name;
    r.epoch = 2451543.5;
    for (int k = 0; k < 18; ++k) {
        const bool angle = k < 6 || k > 9;
        r.elements[static_cast<std::size_t>(k)] = static_cast<float>(angle ? m.v[k] * kDeg : m.v[k]);
    }
    r.radius = 1e-5f;
    r.symbol = symbol;
    return r;
}

// The Sun, eight planets and the Moon, through a written and re-read element file.
ElementTables SolarSystem()
{
    ElementTables t;
    t.counts = {9, 1, 0, 0, 0};
    for (int b = 0; b < 9; ++b)
        t.records[static_cast<std::size_t>(b)] = ToRecord(kMean[b], b);
    t.records[Moon] = ToRecord(kMoon, 9);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("kestrune_positions_" + std::to_string(::getpid()) + ".dat"))
                                 .string();
    EXPECT_TRUE(WriteOrbitalElements(t, path));
    ElementTables read;
    EXPECT_TRUE(ReadOrbitalElements(read, path).complete);
    std::filesystem::remove(path);
    return read;
}

double AngleDiffDeg(double a, double b)
{
    double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

} // namespace

TEST(Kepler, CircularInOneStepAndEccentricConverges)
{
    int steps = 0;
    EXPECT_EQ(SolveKepler(1.234, 0.0, &steps), 1.234);
    EXPECT_EQ(steps, 1);
    for (double e : {0.2, 0.9, 0.99})
        for (double M : {0.01, 1.0, 3.1, 5.5}) {
            const double E = SolveKepler(M, e, &steps);
            EXPECT_NEAR(E - e * std::sin(E), M, 1e-9) << e << " " << M;
            EXPECT_LT(steps, 100);
        }
}

TEST(Positions, SunAgreesWithTheAlmanac)
{
    ElementTables t = SolarSystem();
    FrameState f;
    PositionContext ctx;
    struct Case {
        TIME ut;
        double ra, dec; // degrees
    };
    const Case cases[] = {
        {MakeTime(2000, 3, 20, 7, 35), 0.0, 0.0},         // March equinox 2000
        {MakeTime(2000, 6, 21, 1, 48), 90.0, 23.4377},    // June solstice 2000
        {MakeTime(2006, 12, 22, 0, 22), 270.0, -23.4380}, // December solstice 2006
        {MakeTime(1992, 10, 13, 0, 0), 198.38083, -7.78507},
    };
    for (const Case& c : cases) {
        const double jd = JulianDayOf(c.ut, 0.0f, false);
        ctx.currentJD = jd;
        ASSERT_TRUE(BodyPosition(t, f, Sun, jd, ctx));
        const BodyState& s = t.states[Sun];
        EXPECT_LT(AngleDiffDeg(s.longitude / kDeg, c.ra), 0.02) << jd;
        EXPECT_NEAR(s.latitude / kDeg, c.dec, 0.02) << jd;
        EXPECT_NEAR(s.distance, 1.0, 0.0175);
        // the ecliptic x, y, z stay as they were for the planets
        EXPECT_EQ(s.z, 0.0);
    }
}

TEST(Positions, PlutoSeriesAtItsEpoch)
{
    ElementTables t = SolarSystem();
    PropagateAll(t, t.records[Pluto].epoch);
    ComputeBodyPosition(t, Pluto, t.records[Pluto].epoch);
    const BodyState& p = t.states[Pluto];
    EXPECT_NEAR(p.longitude / kDeg, 250.53, 0.01);
    EXPECT_NEAR(p.latitude / kDeg, 11.16, 0.01);
    EXPECT_NEAR(p.distance, 30.26, 0.01);
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), p.distance, 1e-9);
}

TEST(Positions, PlanetsAndMoonArePlausibleAndInOrder)
{
    ElementTables t = SolarSystem();
    FrameState f;
    PositionContext ctx;
    const double jd = 2454083.0; // 2006 December 13
    ctx.currentJD = jd;
    ComputeAllPositions(t, f, jd, ctx);
    // Geocentric distances of that date (AU), and the Moon in Earth radii.
    EXPECT_NEAR(t.states[Jupiter].distance, 6.3, 0.2);
    EXPECT_NEAR(t.states[Saturn].distance, 8.6, 0.2);
    EXPECT_NEAR(t.states[Venus].distance, 1.7, 0.05);
    EXPECT_GT(t.states[Moon].distance, 55.0);
    EXPECT_LT(t.states[Moon].distance, 64.0);
    // Every planet within 8 deg of the ecliptic: check through the declination limit.
    for (int b = 1; b <= 7; ++b)
        EXPECT_LT(std::fabs(t.states[static_cast<std::size_t>(b)].latitude), 32.0 * kDeg) << b;

    // BodyPosition gives the same as the whole set, for a planet and the Moon.
    ElementTables u = SolarSystem();
    FrameState g;
    ASSERT_TRUE(BodyPosition(u, g, Saturn, jd, ctx));
    EXPECT_DOUBLE_EQ(u.states[Saturn].longitude, t.states[Saturn].longitude);
    ASSERT_TRUE(BodyPosition(u, g, Moon, jd, ctx));
    EXPECT_DOUBLE_EQ(u.states[Moon].latitude, t.states[Moon].latitude);
    EXPECT_FALSE(BodyPosition(u, g, 150, jd, ctx));
    EXPECT_FALSE(BodyPosition(u, g, 200, jd, ctx));
}

TEST(Positions, LightTimeUsesOnlyThePlanetsOwnDelay)
{
    ElementTables t = SolarSystem();
    FrameState f;
    PositionContext ctx;
    const double jd = 2454083.0;
    ctx.currentJD = jd;
    BodyPosition(t, f, Saturn, jd, ctx);
    const double delay = t.states[Saturn].distance * kLightTimeDaysPerAU;
    EXPECT_NEAR(delay, 0.05, 0.01);
    // By hand: Sun at jd, Saturn alone at jd - delay.
    ElementTables h = SolarSystem();
    FrameState fh;
    PropagateAll(h, jd);
    ComputeBodyPosition(h, Sun, jd);
    GeocentricEquatorial(h, Sun, fh, ctx);
    UpdateObliquity(fh, jd);
    PropagateBody(h, Saturn, jd - delay);
    ComputeBodyPosition(h, Saturn, jd - delay);
    GeocentricEquatorial(h, Saturn, fh, ctx);

    ctx.lightTime = true;
    ASSERT_TRUE(BodyPosition(t, f, Saturn, jd, ctx));
    EXPECT_NEAR(t.states[Saturn].longitude, h.states[Saturn].longitude, 1e-9);
    EXPECT_NEAR(t.states[Saturn].latitude, h.states[Saturn].latitude, 1e-9);
}

TEST(Positions, TopocentricMoonOnTheMeridianChangesOnlyDeclination)
{
    ElementTables t = SolarSystem();
    FrameState f;
    PositionContext ctx;
    const double jd = 2454083.0;
    ctx.currentJD = jd;
    BodyPosition(t, f, Moon, jd, ctx);
    const BodyState geo = t.states[Moon];

    for (float lat : {50.0f, 0.0f, -35.0f}) {
        ctx.topocentric = true;
        ctx.latitude = static_cast<float>(lat * kDeg);
        ctx.elevation = 0.0f;
        ctx.lst = static_cast<float>(geo.longitude); // hour angle 0
        BodyPosition(t, f, Moon, jd, ctx);
        const BodyState& topo = t.states[Moon];
        EXPECT_NEAR(topo.longitude, geo.longitude, 2e-7) << lat; // float sidereal time
        // the parallax lowers the Moon towards the observer's horizon: p * sin(phi - dec)
        const double p = std::asin(1.0 / geo.distance);
        const double expected = -p * std::sin(lat * kDeg - geo.latitude);
        EXPECT_NEAR(topo.latitude - geo.latitude, expected, 0.05 * p) << lat;
        EXPECT_TRUE(std::isfinite(topo.x) && std::isfinite(topo.z));
        EXPECT_NEAR(std::sqrt(topo.x * topo.x + topo.y * topo.y + topo.z * topo.z), geo.distance,
                    1e-9);
    }
    // A mountain observer sees a slightly larger parallax: the elevation is in Earth radii.
    ctx.latitude = static_cast<float>(50.0 * kDeg);
    ctx.elevation = 0.0f;
    BodyPosition(t, f, Moon, jd, ctx);
    const double low = t.states[Moon].latitude;
    ctx.elevation = 4000.0f;
    BodyPosition(t, f, Moon, jd, ctx);
    const double high = t.states[Moon].latitude;
    EXPECT_LT(high, low);
    EXPECT_LT(low - high, 1e-3 * std::fabs(low - geo.latitude) * 2.0);
}

TEST(Positions, MarsSatelliteSitsBesideMars)
{
    ElementTables t = SolarSystem();
    t.counts[2] = 1;
    ElementRecord& ph = t.records[200];
    ph.name = "Phobos";
    ph.epoch = 2441266.5;
    const double v[18] = {169.2, -0.435, 1.1, 0, 150.2, 0.43, 2.2, 0, 0.015, 0, 91.0, 1128.8447,
                          46.9, 0, 37.2, 0, 0, 0};
    for (int k = 0; k < 18; ++k)
        ph.elements[static_cast<std::size_t>(k)] =
            static_cast<float>((k < 6 || k > 9) ? v[k] * kDeg : v[k]);
    FrameState f;
    PositionContext ctx;
    const double jd = 2454083.0;
    ctx.currentJD = jd;
    ASSERT_TRUE(BodyPosition(t, f, 200, jd, ctx));
    const BodyState& m = t.states[Mars];
    const BodyState& s = t.states[200];
    const double dx = s.x - m.x, dy = s.y - m.y, dz = s.z - m.z;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 2.2 * kEarthRadiusAU, 0.1 * kEarthRadiusAU);
}

namespace {

std::string Hms(double h)
{
    h = std::fmod(h + 48.0, 24.0);
    const int H = static_cast<int>(h), M = static_cast<int>((h - H) * 60.0);
    const int S = static_cast<int>(((h - H) * 60.0 - M) * 60.0);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", H, M, S);
    return buf;
}

double Hours(const std::string& s)
{
    return std::stoi(s.substr(0, 2)) + std::stoi(s.substr(3, 2)) / 60.0 + std::stoi(s.substr(6, 2)) / 3600.0;
}

constexpr double kSidereal = 1.00273790935;   // solar hours per sidereal hour

} // namespace

TEST(RiseSet, CircumpolarAndRealTimesAtLatitude50)
{
    ObserverSite site;
    site.latitude = static_cast<float>(50.0 * kDeg);
    UpdateObserverTrig(site);
    const TIME noon = MakeTime(2006, 12, 13, 12, 0, 0);
    const float theta = 2.0f;
    const double h0 = kStarRiseSetAltitude;
    EXPECT_EQ(RiseTimeText(theta, static_cast<float>(-45 * kDeg), theta, noon, site, h0), "Never rises.");
    EXPECT_EQ(SetTimeText(theta, static_cast<float>(-45 * kDeg), theta, noon, site, h0), "Never rises.");
    EXPECT_EQ(RiseTimeText(theta, static_cast<float>(45 * kDeg), theta, noon, site, h0), "Never sets.");
    EXPECT_EQ(SetTimeText(theta, static_cast<float>(45 * kDeg), theta, noon, site, h0), "Never sets.");
    // Refraction lifts a star that culminates 0.3 degree below the horizon into view.
    const float grazing = static_cast<float>(-(40.0 + 0.3) * kDeg);
    EXPECT_NE(RiseTimeText(theta, grazing, theta, noon, site, h0), "Never rises.");
    EXPECT_EQ(RiseTimeText(theta, grazing, theta, noon, site, 0.0), "Never rises.");
    // +30 on the meridian at noon: up for 2*H0, centred on noon, the sky turning at the sidereal
    // rate; cos H0 = (sin h0 - sin 30 sin 50) / (cos 30 cos 50).
    for (double alt : {0.0, h0}) {
        const double H0 = std::acos((std::sin(alt) - std::sin(30 * kDeg) * std::sin(50 * kDeg)) /
                                    (std::cos(30 * kDeg) * std::cos(50 * kDeg))) * 12.0 / kPi / kSidereal;
        EXPECT_NEAR(Hours(RiseTimeText(theta, static_cast<float>(30 * kDeg), theta, noon, site, alt)), 12.0 - H0, 1.5 / 3600);
        EXPECT_NEAR(Hours(SetTimeText(theta, static_cast<float>(30 * kDeg), theta, noon, site, alt)), 12.0 + H0, 1.5 / 3600);
    }
}

TEST(RiseSet, MeridianExampleAndTwelveHoursOnTheEquator)
{
    ObserverSite north;
    north.latitude = static_cast<float>(50.0 * kDeg);
    UpdateObserverTrig(north);
    const TIME noon = MakeTime(2006, 12, 13, 12, 0, 0);
    // Six sidereal hours either side of noon at the geometric horizon.
    EXPECT_EQ(SetTimeText(1.0f, 0.0f, 1.0f, noon, north, 0.0), Hms(12.0 + 6.0 / kSidereal));
    EXPECT_EQ(RiseTimeText(1.0f, 0.0f, 1.0f, noon, north, 0.0), Hms(12.0 - 6.0 / kSidereal));

    ObserverSite equator;
    equator.latitude = 0.0f;
    UpdateObserverTrig(equator);
    for (float dec : {-1.2f, -0.5f, 0.0f, 0.4f, 1.3f})
        for (float ra : {0.3f, 1.0f, 2.5f, 4.0f}) {
            const std::string rise = RiseTimeText(ra, dec, 1.0f, noon, equator, 0.0);
            const std::string set = SetTimeText(ra, dec, 1.0f, noon, equator, 0.0);
            ASSERT_EQ(rise.size(), 8u) << rise;
            double up = Hours(set) - Hours(rise);
            if (up < 0)
                up += 24.0;
            EXPECT_NEAR(up, 12.0 / kSidereal, 1.0 / 1800.0) << dec << " " << ra;
        }
}

TEST(RiseSet, SouthernArcMirrorsTheNorthernOne)
{
    const TIME noon = MakeTime(2006, 12, 13, 12, 0, 0);
    for (float lat : {35.0f, -35.0f}) {
        ObserverSite site;
        site.latitude = static_cast<float>(lat * kDeg);
        UpdateObserverTrig(site);
        const float same = static_cast<float>((lat > 0 ? 30.0 : -30.0) * kDeg);
        // on the observer's side of the equator the object is up longer than half a day
        const std::string rise = RiseTimeText(1.0f, same, 1.0f, noon, site, kStarRiseSetAltitude);
        const std::string set = SetTimeText(1.0f, same, 1.0f, noon, site, kStarRiseSetAltitude);
        EXPECT_LT(rise, "06:00:00") << lat;
        EXPECT_GT(set, "18:00:00") << lat;
        const std::string rise2 = RiseTimeText(1.0f, -same, 1.0f, noon, site, kStarRiseSetAltitude);
        EXPECT_GT(rise2, "06:00:00") << lat;
    }
}

TEST(RiseSet, AMovingPlaceIsFollowedToItsEvent)
{
    // A body that moves a degree of right ascension an hour eastward is up longer than a fixed
    // one: its hour angle gains 15.04 - 1 degrees an hour; a body without a place has no times.
    ObserverSite site;
    site.latitude = static_cast<float>(40.0 * kDeg);
    UpdateObserverTrig(site);
    const TIME noon = MakeTime(2006, 12, 13, 12, 0, 0);
    const double ra0 = 1.0;
    const RiseSetPlaceAt moving = [&](double jd) {
        RiseSetPlace p;
        p.ra = ra0 + (jd - noon.julianDay) * 24.0 * kDeg;
        p.dec = 0.0;
        return p;
    };
    const double fixedRise = Hours(RiseTimeText(float(ra0), 0.0f, float(ra0), noon, site, kStarRiseSetAltitude));
    const double rise = Hours(RiseTimeText(moving, float(ra0), noon, site));
    const double arc = (12.0 - fixedRise) * kSidereal * 15.0;   // degrees of hour angle to the rise
    EXPECT_NEAR(rise, 12.0 - arc / (15.0 * kSidereal - 1.0), 2.0 / 3600);
    const double set = Hours(SetTimeText(moving, float(ra0), noon, site));
    EXPECT_NEAR(set, 12.0 + arc / (15.0 * kSidereal - 1.0), 2.0 / 3600);
    const RiseSetPlaceAt none = [](double) { RiseSetPlace p; p.valid = false; return p; };
    EXPECT_EQ(RiseTimeText(none, 1.0f, noon, site), "n.a.");
}

TEST(RiseSet, TheMoonsAltitudeFollowsItsDistance)
{
    // +0.125 degree at the mean distance (60.27 Earth radii); nearer, the parallax lifts it more.
    EXPECT_NEAR(MoonRiseSetAltitude(60.27) / kDeg, 0.125, 0.01);
    EXPECT_GT(MoonRiseSetAltitude(56.0), MoonRiseSetAltitude(63.8));
    EXPECT_NEAR(kSunsetAltitude / kDeg, -0.8333, 1e-9);
}

TEST(Physical, PhaseAndMagnitude)
{
    ElementTables t;
    BodyState& sun = t.states[Sun];
    sun.longitude = 0.0;
    sun.latitude = 0.0;
    sun.distance = 1.0;
    // Venus at superior conjunction, beyond the Sun: phase angle 0, fully lit
    BodyState& venus = t.states[Venus];
    venus.x = 1.723;
    venus.y = 0.0;
    venus.z = 0.0;
    venus.distance = 1.723;
    PhaseMagnitude pm = PhaseAndMagnitude(t, Venus);
    EXPECT_NEAR(pm.fraction, 1.0, 1e-12);
    EXPECT_NEAR(pm.phaseAngle, 0.0, 1e-4);
    EXPECT_NEAR(pm.magnitude, -4.0 + 5.0 * std::log10(0.723 * 1.723), 1e-6);

    // Mars at quadrature-like geometry: k from the triangle
    BodyState& mars = t.states[Mars];
    mars.x = 0.0;
    mars.y = 1.0;
    mars.z = 0.0;
    mars.distance = 1.0;
    pm = PhaseAndMagnitude(t, Mars);
    const double r = std::sqrt(2.0);
    EXPECT_NEAR(pm.fraction, ((r + 1) * (r + 1) - 1) / (4 * r), 1e-12);
    EXPECT_NEAR(pm.phaseAngle, 45.0, 1e-9);
    EXPECT_NEAR(pm.magnitude, -1.3 + 0.01486 * 45.0 + 5 * std::log10(r), 1e-9);

    t.states[Pluto] = venus;
    EXPECT_EQ(PhaseAndMagnitude(t, Pluto).magnitude, 13.8);
    EXPECT_FALSE(PhaseAndMagnitude(t, Sun).hasMagnitude);

    // Full Moon: opposite the Sun
    BodyState& moon = t.states[Moon];
    moon.longitude = kPi;
    moon.latitude = 0.0;
    moon.distance = 60.0;
    pm = PhaseAndMagnitude(t, Moon);
    EXPECT_NEAR(pm.fraction, 1.0, 1e-3);
    // -12.717 + 1.49 |i| + 0.0431 i^4 + 5 log10(r Delta / 385000.6 km): full at the mean
    // distance and 1 AU shines at -12.7, at quarter (i = 90 deg) at -10.1.
    moon.distance = 385000.6 / 6378.14;
    EXPECT_NEAR(PhaseAndMagnitude(t, Moon).magnitude, -12.72 + 5.0 * std::log10(sun.distance), 0.01);
    moon.longitude = kPi / 2;
    EXPECT_NEAR(PhaseAndMagnitude(t, Moon).magnitude, -12.717 + 1.49 * kPi / 2 + 0.0431 * std::pow(kPi / 2, 4) +
                                                          5.0 * std::log10(sun.distance), 0.02);
    moon.longitude = 0.0; // new Moon
    EXPECT_NEAR(PhaseAndMagnitude(t, Moon).fraction, 0.0, 1e-3);
}

TEST(Physical, SubEarthPointIsTheDiskCentre)
{
    ElementTables t;
    ElementRecord& rec = t.records[Jupiter];
    rec.epoch = 2451545.0;
    rec.elements[12] = static_cast<float>(268.05 * kDeg);
    rec.elements[14] = static_cast<float>(64.49 * kDeg);
    rec.elements[16] = static_cast<float>(284.95 * kDeg);
    rec.elements[17] = static_cast<float>(870.536 * kDeg);
    BodyState& j = t.states[Jupiter];
    j.longitude = 3.9;
    j.latitude = -0.3;
    j.distance = 5.0;
    for (bool retro : {false, true}) {
        if (retro)
            rec.elements[17] = -rec.elements[17];
        DiskOrientation disk;
        ASSERT_TRUE(SetupPlanetDisk(t, Jupiter, 2454083.0, disk));
        EXPECT_EQ(disk.prograde, !retro);
        double u = 1, v = 1;
        EXPECT_TRUE(ProjectSurfacePoint(disk, disk.CM, std::asin(disk.sinD), 0.01, u, v));
        EXPECT_NEAR(u, 0.0, 1e-12);
        EXPECT_NEAR(v, 0.0, 1e-12);
        // the antipode is hidden; a limb point lies on the rim
        EXPECT_FALSE(ProjectSurfacePoint(disk, disk.CM + kPi, -std::asin(disk.sinD), 0.01, u, v));
        EXPECT_NEAR(std::hypot(u, v), 0.0, 1e-12);
        ProjectSurfacePoint(disk, disk.CM + kPi / 2, 0.0, 0.01, u, v);
        EXPECT_NEAR(std::hypot(u, v), 0.01, 1e-9);
        // the pole of the planet lies at the position angle P, at cos D from the centre
        ProjectSurfacePoint(disk, 0.0, kPi / 2, 0.01, u, v);
        EXPECT_NEAR(std::hypot(u, v), 0.01 * disk.cosD, 1e-9);
    }
}

TEST(Positions, GalileanSatelliteOrbitsJupiter)
{
    ElementTables t = SolarSystem();
    t.counts[4] = 1;
    t.records[209].name = "Io";
    t.records[209].epoch = 2443000.5;
    t.records[209].elements[6] = 66.1f; // semi-major axis in Earth radii
    FrameState f;
    PositionContext ctx;
    const double jd = 2454083.0;
    ctx.currentJD = jd;
    ASSERT_TRUE(BodyPosition(t, f, 209, jd, ctx));
    const BodyState& j = t.states[Jupiter];
    const BodyState& io = t.states[209];
    const double dx = io.x - j.x, dy = io.y - j.y, dz = io.z - j.z;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 66.1 * kEarthRadiusAU, 0.02 * 66.1 * kEarthRadiusAU);
    // seen from the Earth it stays within a few arc minutes of the planet
    EXPECT_LT(std::fabs(io.latitude - j.latitude), 0.1 * kDeg);
    // and the whole set computes it the same way
    ElementTables u = t;
    FrameState g;
    ComputeAllPositions(u, g, jd, ctx);
    EXPECT_NEAR(u.states[209].longitude, io.longitude, 1e-12);
}

// Geocentric ecliptic places of the Moon (mean equinox of date), computed once with the lunar
// theory of Montenbruck and Pfleger's "Astronomy on the Personal Computer" (Brown's theory through
// the Improved Lunar Ephemeris, as the astronomy-engine package implements it), at the same
// Julian days taken as dynamical time.
TEST(Positions, MoonAgreesWithAnIndependentLunarTheory)
{
    struct Place { double jd, lon, lat; };
    const Place places[] = {
        {2415020.50, 272.41261, 1.10836},  {2422000.25, 88.98985, -1.60486},
        {2430000.50, 19.93169, -1.25969},  {2440587.50, 190.69217, -2.28744},
        {2451545.00, 223.31891, 5.17092},  {2455197.50, 103.22796, 0.72417},
        {2460000.50, 38.63940, 0.24773},   {2469807.50, 18.66041, 3.39179},
        {2480000.75, 44.13073, -1.33150},  {2488069.50, 157.39967, 1.09241},
    };
    ElementTables t = SolarSystem();
    for (const Place& p : places) {
        PropagateAll(t, p.jd);
        ComputeBodyPosition(t, Sun, p.jd);
        ComputeBodyPosition(t, Moon, p.jd);
        const BodyState& m = t.states[Moon];
        const double dLon = std::remainder(m.longitude * 180.0 / M_PI - p.lon, 360.0) *
                            std::cos(p.lat * M_PI / 180.0);
        const double dLat = m.latitude * 180.0 / M_PI - p.lat;
        EXPECT_LT(std::hypot(dLon, dLat), 0.06) << "JD " << p.jd;
    }
}
