/*
 * Runs the startup, clock and precession steps against a bare AppState and checks what they leave
 * in it. Results pass on through that shared state: refreshing the clock gives the Julian day,
 * sidereal time and propagated elements, and the context builders then carry those values out.
 * Precession rewrites coordinates in place, so the catalogue calls depend on the order they run
 * in.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "state/app_state.h"
#include "state/sky_model.h"
#include "platform/messages.h"

using namespace kestrune;

TEST(AstroStartupSteps, MissingElementFileIsReportedOnceAndKeepsDefaults)
{
    AppState s;
    // ProgPath keeps its trailing slash and the expected message adds another, so the reported
    // path has two slashes before OElem.dat.
    s.Settings.ProgPath = (std::filesystem::temp_directory_path() / "kestrune_no_data").string() + "/";
    MessageRecorder rec;
    ReadOrbitalElementsStep(s);
    ASSERT_EQ(rec.texts().size(), 1u);
    EXPECT_EQ(rec.texts()[0], "Could not open file " + s.Settings.ProgPath + "/OElem.dat");
    EXPECT_EQ(s.Elements.counts, (std::array<int, 5>{9, 1, 0, 0, 0}));
    EXPECT_EQ(s.Settings.BodyCounts, (std::array<int, 5>{9, 1, 0, 0, 0}));
}

TEST(AstroStartupSteps, ClockSiderealTimeAndTrigonometry)
{
    AppState s;
    const std::string text = SetTimeFromClockStep(s);
    // rfind from position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(text.rfind("LT: ", 0), 0u);
    EXPECT_NE(text.find("  JD: "), std::string::npos);
    EXPECT_GT(s.Settings.CurrentTime.julianDay, 2451544.5);
    EXPECT_EQ(s.ReferenceClock, s.Settings.CurrentTime);

    // A known moment: 2000 January 1, 20:00 local at zone +8 without daylight saving.
    s.Settings.TimeZone = 8.0f;
    s.Settings.DaylightSaving = false;
    // 20:00 at zone +8 is 12:00 UT, and noon UT on this day is Julian day 2451545.0.
    s.Settings.CurrentTime = TIME{2000, 1, 1, 0, 20, 0, 0.0f, 0.0};
    // With the epoch equal to the current day no time has elapsed, so M must come back as the
    // 6.2400 set below.
    s.Elements.records[0].epoch = 2451545.0;
    s.Elements.records[0].elements[4] = 4.9382f;  // Sun's argument of perihelion
    s.Elements.records[0].elements[10] = 6.2400f; // and mean anomaly
    EXPECT_EQ(RefreshCurrentTime(s), "LT: 20:00:00, January 1, 2000  JD: 2451545.00");
    EXPECT_DOUBLE_EQ(s.Settings.CurrentTime.julianDay, 2451545.0);
    EXPECT_NEAR(s.LocalSiderealTime,
                NormalizeAngle(SiderealTimeFrom(4.9382f, 6.2400f, s.Settings.CurrentTime, 8.0f,
                                                false, s.Observer.longitude)),
                1e-6f);
    EXPECT_NEAR(s.Elements.states[0].M, 6.2400, 1e-6); // propagated on the way

    ViewTrigonometryStep(s);
    EXPECT_FLOAT_EQ(s.Observer.cosLat, std::cos(s.Observer.latitude));
    EXPECT_FLOAT_EQ(s.View.sinEl, std::sin(s.View.Elevation));
    const ProjectionContext ctx = MakeSkyProjection(s);
    EXPECT_EQ(ctx.horizonMask, s.Settings.HorizonMask);
    EXPECT_EQ(ctx.lst, s.LocalSiderealTime);
    const PositionContext pc = MakePositionContext(s);
    EXPECT_EQ(pc.currentJD, 2451545.0);
    EXPECT_EQ(pc.lightTime, s.Settings.lighttime);
}

TEST(AstroPrecessCatalogue, StarsConstellationsAndDeepSky)
{
    AppState s;
    StarRecord& st = s.Stars.Loaded;
    st.ra = {0.0f, 1.0f, 2.0f};
    st.dec = {0.0f, 0.5f, -0.5f};
    st.count = 2; // the third slot is not a loaded star
    ConstellationData& cd = s.Constellations;
    cd.boundaryRA = {0.0f};
    cd.boundaryDec = {0.0f};
    cd.figureRA = {0.0f, 3.0f};
    cd.figureDec = {0.0f, 0.2f};
    cd.figurePointTotal = 2;
    cd.labelRA[0] = 0.0f;
    cd.labelDec[0] = 0.0f;
    cd.nameCount = 1;

    const double date = kJ2000Epoch + 3652.5;
    // A start date of 0.0 selects each list's default epoch; a real Julian day, as in the return
    // to J2000 below, names the start itself.
    PrecessCatalogue(s, kStarSet, date, 0.0);
    EXPECT_GT(st.ra[0], 0.0f); // moved east by precession
    EXPECT_EQ(st.ra[2], 2.0f);
    EXPECT_EQ(s.Frames.PrecessionTarget, date);
    EXPECT_EQ(s.Frames.EpochOf(kStarSet), kJ2000Epoch);

    // From 1875 to 2010 is about 135 years against 10 from J2000, some 13 times the shift, so a
    // factor of 5 leaves ample margin.
    PrecessCatalogue(s, kConstellationSet, date, 0.0);
    // boundaries start from 1875: they move further than the J2000 figures and labels
    EXPECT_GT(cd.boundaryRA[0], cd.figureRA[0] * 5.0f);
    // Equal start positions and dates must give identical floats, whichever list the point belongs
    // to.
    EXPECT_EQ(cd.figureRA[0], cd.labelRA[0]);
    EXPECT_EQ(cd.figureRA[0], st.ra[0]);
    EXPECT_EQ(s.Frames.EpochOf(kConstellationSet), kJ2000Epoch);

    // from the previous date back to J2000: the stars return
    PrecessCatalogue(s, kStarSet, kJ2000Epoch, date);
    EXPECT_NEAR(st.ra[1], 1.0f, 2e-6f);
    EXPECT_NEAR(st.dec[1], 0.5f, 2e-6f);

    // a deep-sky catalogue is only marked
    PrecessCatalogue(s, 4, date + 1.0, 0.0);
    EXPECT_EQ(s.Frames.PrecessionTarget, date + 1.0);
    EXPECT_EQ(s.Frames.EpochOf(4), kJ2000Epoch);
    EXPECT_NEAR(st.ra[1], 1.0f, 2e-6f);
}
