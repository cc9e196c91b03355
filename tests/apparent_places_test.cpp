// Precise positions for the fixed sky: stars, deep-sky objects and figures at their apparent
// places of date beside the bodies, the switch that places them anew, and the Moon's rise and set
// followed with its moving place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <erfa.h>

#include "astro/apparent_places.h"
#include "astro/frames.h"
#include "astro/precise_positions.h"
#include "astro/sky_time.h"
#include "objectinfo/object_info.h"
#include "planner/night_plan.h"
#include "starmap/map_targets.h"
#include "telescope/mount_model.h"
#include "state/app_state.h"
#include "state/catalogue_loading.h"
#include "state/sky_model.h"
#include "test_support.h"

using namespace kestrune;

namespace {

// Apparent places of date of fixed catalogue directions from the npm package astronomy-engine
// 2.1.19 (tools/reference/star_reference.js): Julian day (UT), J2000 place, apparent place (rad).
struct StarReference {
    double jd, ra2000, dec2000, ra, dec;
};
const StarReference kStars[] = {
    {2415020.5, 1.767794344728, -0.291751262345, 1.748472633945, -0.289965204031},   // Sirius, 1900
    {2415020.5, 3.141592653590, 0.000000000000, 3.119334827683, 0.009675719651},
    {2433463.75, 3.838179301667, -1.061753178279, 3.821704044369, -1.058133551315},  // alpha Cen, 1950
    {2451545.0, 4.873565511684, 0.676903069120, 4.873398852178, 0.676920251109},     // Vega, 2000
    {2451545.0, 0.026179938780, -1.483529864195, 0.025643591581, -1.483657683814},
    {2461395.83333333, 1.549729068259, 0.129277654706, 1.556248719897, 0.129357851963},  // Betelgeuse, 2026
    {2473930.25, 0.662403502012, 1.557952605909, 1.088617488016, 1.561913005181},    // Polaris, 2061
    {2488068.5, 1.767794344728, -0.291751262345, 1.787410314304, -0.293711152668},   // Sirius, 2099
    {2488068.5, 3.141592653590, 0.000000000000, 3.163987077539, -0.009726314401},
};

TEST(ApparentPlaces, StarsAgainstAstronomyEngineAndErfasOwnChain)
{
    PrecessionCache cache;
    for (const StarReference& r : kStars) {
        float ra = float(r.ra2000), dec = float(r.dec2000);
        CataloguePlaceOfDate(ra, dec, r.jd, kJ2000Epoch, true, cache);
        // astronomy-engine leaves out the Sun's deflection and takes IAU 2000B nutation.
        EXPECT_LT(ArcsecBetween(ra, dec, r.ra, r.dec), 0.3) << r.jd << " " << r.ra2000;
        // ERFA's catalogue-to-CIRS chain, its right ascension counted from the equinox.
        const double tt = r.jd + DeltaTSeconds(r.jd) / 86400.0;
        double ri = 0, di = 0, eo = 0;
        eraAtci13(r.ra2000, r.dec2000, 0, 0, 0, 0, tt, 0.0, &ri, &di, &eo);
        EXPECT_LT(ArcsecBetween(ra, dec, eraAnp(ri - eo), di), 0.1) << r.jd << " " << r.ra2000;
        // And back to the catalogue place.
        CataloguePlaceFromDate(ra, dec, r.jd, kJ2000Epoch, true, cache);
        EXPECT_LT(ArcsecBetween(ra, dec, r.ra2000, r.dec2000), 0.1);
    }
    // With the option off the conversion is the mean precession, to the bit.
    float a = 1.2f, d = 0.3f, b = 1.2f, e = 0.3f;
    CataloguePlaceOfDate(a, d, 2461395.8, kJ2000Epoch, false, cache);
    PrecessPosition(b, e, 2461395.8, kJ2000Epoch, cache);
    EXPECT_EQ(a, b);
    EXPECT_EQ(d, e);
}

// Aldebaran's page with the option on: where ERFA's own chain (eraAtci13 from Hipparcos's place,
// proper motion, parallax and radial velocity) puts it, within what the file's place and the
// page's linear proper motion keep.
TEST(ApparentPlaces, AldebaransPageStandsWhereErfaPutsIt)
{
    AppState s;
    if (!StartUpOnRealData(s, 320, 240, MakeTime(2026, 12, 21, 0, 17, 16)))
        GTEST_SKIP() << "no data folder";
    s.Settings.PrecisePositions = true;
    s.CurrentObject = CurrentObjectRecord();
    s.CurrentObject.category = StarCategory;
    ASSERT_TRUE(ReadStarPage(s, 94027).read);
    const double jd = s.Settings.CurrentTime.julianDay;
    float ra = 0, dec = 0;
    ASSERT_TRUE(PlaceOfDate(s, s.CurrentObject, jd, ra, dec));
    const double rc = (4 + 35 / 60.0 + 55.2391 / 3600) * kPi / 12, dc = (16 + 30 / 60.0 + 33.488 / 3600) * kPi / 180;
    const double mas = kPi / 180 / 3600e3;
    const double tt = jd + DeltaTSeconds(jd) / 86400.0;
    double ri = 0, di = 0, eo = 0;
    eraAtci13(rc, dc, 63.45 * mas / std::cos(dc), -188.94 * mas, 0.04894, 54.26, tt, 0.0, &ri, &di, &eo);
    EXPECT_LT(ArcsecBetween(ra, dec, eraAnp(ri - eo), di), 0.3);
    // With the option off the page is 24" away: the mean place of date.
    s.Settings.PrecisePositions = false;
    ASSERT_TRUE(PlaceOfDate(s, s.CurrentObject, jd, ra, dec));
    EXPECT_GT(ArcsecBetween(ra, dec, eraAnp(ri - eo), di), 10.0);
}

// The star at loaded index i as the sky holds it.
struct Held {
    float ra, dec;
};
Held StarHeld(const AppState& s, int i) { return {s.Stars.Loaded.ra[std::size_t(i)], s.Stars.Loaded.dec[std::size_t(i)]}; }

TEST(ApparentPlaces, TheSwitchPlacesTheCataloguesAnewAndBack)
{
    AppState s;
    if (!StartUpOnRealData(s, 640, 480, MakeTime(2026, 12, 21, 22, 0)))
        GTEST_SKIP() << "no data folder";
    ASSERT_GT(s.Stars.Loaded.count, 100);
    const double jd = s.Settings.CurrentTime.julianDay;
    const int star = 7;
    const Held mean = StarHeld(s, star);
    const std::vector<float> meanRA = s.Stars.Loaded.ra, figureRA = s.Constellations.figureRA;
    const std::vector<float> boundaryDec = s.Constellations.boundaryDec;

    s.Settings.PrecisePositions = true;
    EXPECT_TRUE(FollowPlacesOfDate(s)) << "the switch alone places them anew";
    EXPECT_FALSE(FollowPlacesOfDate(s)) << "and only once";
    const Held apparent = StarHeld(s, star);
    float ra = s.Stars.Loaded.ra2000[std::size_t(star)], dec = s.Stars.Loaded.dec2000[std::size_t(star)];
    CataloguePlaceOfDate(ra, dec, jd, kJ2000Epoch, true, s.Frames.precession);
    EXPECT_EQ(apparent.ra, ra);
    EXPECT_EQ(apparent.dec, dec);
    // Nutation and aberration: tens of arc seconds off the mean place, never degrees.
    const double moved = ArcsecBetween(mean.ra, mean.dec, apparent.ra, apparent.dec);
    EXPECT_GT(moved, 5.0);
    EXPECT_LT(moved, 60.0);
    // The star layer's kept directions follow the new places.
    const float* xyz = &s.Stars.Directions.xyz[3 * std::size_t(star)];
    EXPECT_NEAR(std::atan2(xyz[1], xyz[0]), std::remainder(double(apparent.ra), 2 * kPi), 1e-6);
    EXPECT_NEAR(s.Stars.Directions.sinDec[std::size_t(star)], std::sin(apparent.dec), 1e-6);
    EXPECT_NE(s.Constellations.figureRA, figureRA);
    // What the object page computes for the star is where the sky holds it (proper motion aside).
    CurrentObjectRecord c;
    c.category = StarCategory;
    c.ra = s.Stars.Loaded.ra2000[std::size_t(star)];
    c.dec = s.Stars.Loaded.dec2000[std::size_t(star)];
    float pra = 0, pdec = 0;
    ASSERT_TRUE(PlaceOfDate(s, c, jd, pra, pdec));
    EXPECT_LT(ArcsecBetween(pra, pdec, apparent.ra, apparent.dec), 0.05);
    // A J2000 mount is sent the catalogue place, and its report comes back where the sky has it.
    const MountCoords m = ToMountFrame(apparent.ra, apparent.dec, jd, MountFrame::J2000, s.Frames.precession, true);
    EXPECT_LT(ArcsecBetween(m.raHours * kPi / 12, m.decDeg * kPi / 180, c.ra, c.dec), 0.1);
    ASSERT_TRUE(FromMountFrame(m, jd, MountFrame::J2000, s.Frames.precession, pra, pdec, true));
    EXPECT_LT(ArcsecBetween(pra, pdec, apparent.ra, apparent.dec), 0.1);

    // Half a day on they stay; a day on they follow.
    s.Settings.CurrentTime.julianDay = jd + 0.4;
    EXPECT_FALSE(FollowPlacesOfDate(s));
    s.Settings.CurrentTime.julianDay = jd + 1.0;
    EXPECT_TRUE(FollowPlacesOfDate(s));
    EXPECT_EQ(s.Frames.PrecessionTarget, jd + 1.0);
    s.Settings.CurrentTime.julianDay = jd;

    // Off again: exactly the places of a start-up with the option off.
    s.Settings.PrecisePositions = false;
    EXPECT_TRUE(FollowPlacesOfDate(s));
    EXPECT_EQ(s.Stars.Loaded.ra, meanRA);
    EXPECT_EQ(s.Constellations.figureRA, figureRA);
    EXPECT_EQ(s.Constellations.boundaryDec, boundaryDec);
    EXPECT_FALSE(FollowPlacesOfDate(s));
}

// The Moon's rise (direction 1) or set (-1) as Julian day (UT) from astronomy-engine's
// SearchRiseSet (tools/reference/riseset_reference.js) at a place (degrees, east positive).
struct EventReference {
    double lat, lon;
    int body, direction;
    double jd;
};
const EventReference kMoonEvents[] = {
    {51.48, 0, 100, 1, 2415020.82642406},     {51.48, 0, 100, -1, 2422900.10282592},
    {-33.87, 151.21, 100, 1, 2430010.95490198}, {-33.87, 151.21, 100, -1, 2436612.99064656},
    {40.71, -74.01, 100, 1, 2443647.32951065}, {40.71, -74.01, 100, -1, 2451475.94538221},
    {35.68, 139.69, 100, 1, 2459398.12835136}, {35.68, 139.69, 100, -1, 2466587.12646206},
    {-45, 170.5, 100, 1, 2473198.42856471},    {-45, 170.5, 100, -1, 2480159.62593024},
};

double ClockHours(const std::string& text)
{
    int h = 0, m = 0, sec = 0;
    char c1 = 0, c2 = 0;
    std::istringstream in(text);
    in >> h >> c1 >> m >> c2 >> sec;
    return in.fail() ? NAN : h + m / 60.0 + sec / 3600.0;
}

// Minutes between the information window's time for the event and the reference: the moment
// shown is the reference's event, on Universal Time, at the place.
double MinutesOff(AppState& s, const EventReference& r)
{
    s.PlaceZone.reset();
    s.Settings.TimeZone = 0.0f;
    s.Settings.DaylightSaving = false;
    s.Observer.latitude = float(r.lat * kPi / 180.0);
    s.Observer.longitude = float(NormalizeAngle(r.lon * kPi / 180.0));
    UpdateObserverTrig(s.Observer);
    TIME t = UniversalTimeOf(r.jd);
    t.julianDay = JulianDayOf(t, 0.0f, false);
    s.Settings.CurrentTime = t;
    SiderealTimeStep(s);
    s.CurrentObject = CurrentObjectRecord();
    s.CurrentObject.category = PlanetCategory;
    s.CurrentObject.numberOf(PlanetCategory) = r.body;
    const TimedFieldTexts f = ComputeTimedFields(s, t);
    const std::string& text = r.direction > 0 ? f.RiseTime : f.SetTime;
    const double hours = ClockHours(text.substr(text.find(": ") + 2));
    const double event = std::fmod(r.jd - 0.5, 1.0) * 24.0;
    return std::remainder(hours - event, 24.0) * 60.0;
}

TEST(ApparentPlaces, TheMoonsRiseAndSetFollowItsPlaceToTheReference)
{
    AppState s;
    if (!StartUpOnRealData(s, 320, 240, MakeTime(2026, 12, 21, 22, 0)))
        GTEST_SKIP() << "no data folder";
    s.Settings.PrecisePositions = true;
    s.Settings.Topocentric = true;   // the page takes the geocentric place for the event anyway
    for (const EventReference& r : kMoonEvents)
        EXPECT_LT(std::fabs(MinutesOff(s, r)), 1.0) << r.lat << " " << r.lon << " " << r.jd;
}

// The night planner's Moon rises and sets when the information window says it does, with the
// observer's parallax on or off and either positions: both hold the geocentric place at the
// altitude of the Moon's distance then.
TEST(ApparentPlaces, ThePlannersMoonRisesWithTheInformationWindows)
{
    AppState s;
    if (!StartUpOnRealData(s, 320, 240, MakeTime(2026, 12, 21, 22, 0)))
        GTEST_SKIP() << "no data folder";
    for (const bool precise : {false, true})
        for (const bool topocentric : {false, true}) {
            s.Settings.PrecisePositions = precise;
            s.Settings.Topocentric = topocentric;
            for (const EventReference& r : {kMoonEvents[4], kMoonEvents[6], kMoonEvents[9]}) {
                MinutesOff(s, r);   // the place and the moment of the event
                SelectionEntry moon;
                moon.category = PlanetCategory;
                moon.number = Moon;
                moon.label = "Moon";
                const std::vector<TonightRow> rows = ComputeTonight(s, ComputeNightSky(s), {moon});
                ASSERT_EQ(rows.size(), 1u);
                for (const double event : {rows[0].rise, rows[0].set}) {
                    if (event == kNoTime)
                        continue;
                    EventReference planned = r;
                    planned.jd = event;
                    planned.direction = event == rows[0].rise ? 1 : -1;
                    EXPECT_LT(std::fabs(MinutesOff(s, planned)), 0.5)
                        << "precise " << precise << " topocentric " << topocentric << " at " << r.jd;
                }
            }
        }
}

// The finder charts' list gives the Moon's rise and set of the information window: followed to
// the event, not held where it stands now (it moves half a degree an hour).
TEST(ApparentPlaces, TheChartListsMoonRisesWithTheInformationWindows)
{
    AppState s;
    if (!StartUpOnRealData(s, 320, 240, MakeTime(2026, 12, 21, 22, 0)))
        GTEST_SKIP() << "no data folder";
    for (const bool precise : {false, true}) {
        s.Settings.PrecisePositions = precise;
        for (const EventReference& r : {kMoonEvents[2], kMoonEvents[5]}) {
            MinutesOff(s, r);
            const TimedFieldTexts page = ComputeTimedFields(s, s.Settings.CurrentTime);
            const auto moon = ResolveObjectName(s, "Moon");
            ASSERT_TRUE(moon);
            const ChartRow row = ChartRowTexts(s, *moon);
            EXPECT_EQ("Rising time: " + row.rise, page.RiseTime) << precise << " " << r.jd;
            EXPECT_EQ("Setting time: " + row.set, page.SetTime) << precise << " " << r.jd;
        }
    }
}

// The whole comparison: KESTRUNE_RISESET_REFERENCE names a file riseset_reference.js wrote.
// Prints the median, 95th percentile and largest difference for each body, option on and off.
TEST(ApparentPlaces, RiseAndSetAgainstAReferenceFile)
{
    const char* path = std::getenv("KESTRUNE_RISESET_REFERENCE");
    if (!path)
        GTEST_SKIP() << "set KESTRUNE_RISESET_REFERENCE to a file of reference events";
    AppState s;
    ASSERT_TRUE(StartUpOnRealData(s, 320, 240, MakeTime(2026, 12, 21, 22, 0)));
    std::vector<EventReference> rows;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        EventReference r{};
        char c = 0;
        std::istringstream row(line);
        row >> r.lat >> c >> r.lon >> c >> r.body >> c >> r.direction >> c >> r.jd;
        if (!row.fail())
            rows.push_back(r);
    }
    ASSERT_FALSE(rows.empty());
    for (const bool precise : {true, false}) {
        s.Settings.PrecisePositions = precise;
        for (const int body : {0, 100}) {
            std::vector<double> off;
            int missing = 0;
            for (const EventReference& r : rows) {
                if (r.body != body)
                    continue;
                const double m = std::fabs(MinutesOff(s, r));
                if (std::isfinite(m))
                    off.push_back(m);
                else
                    ++missing;
            }
            std::sort(off.begin(), off.end());
            const double p95 = off[std::size_t(0.95 * double(off.size() - 1))];
            std::printf("%s body %3d: %zu events (%d without a time), median %.2f min, p95 %.2f min, max %.2f min\n",
                        precise ? "precise" : "elements", body, off.size(), missing, off[off.size() / 2], p95,
                        off.back());
            if (precise) {
                EXPECT_LE(p95, 2.0) << body;
            }
        }
    }
}

} // namespace
