#include <gtest/gtest.h>

#include <filesystem>

#include "app/app_state.h"
#include "app/app_state_astro.h"
#include "platform/messages.h"

using namespace kestrune;

TEST(AstroStartupSteps, MissingElementFileIsReportedOnceAndKeepsDefaults)
{
    AppState s;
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
    EXPECT_EQ(text.rfind("LT: ", 0), 0u);
    EXPECT_NE(text.find("  JD: "), std::string::npos);
    EXPECT_GT(s.Settings.CurrentTime.julianDay, 2451544.5);
    EXPECT_EQ(s.ReferenceClock, s.Settings.CurrentTime);

    // A known moment: 2000 January 1, 20:00 local at zone +8 without daylight saving.
    s.Settings.TimeZone = 8.0f;
    s.Settings.DaylightSaving = false;
    s.Settings.CurrentTime = TIME{2000, 1, 1, 0, 20, 0, 0.0f, 0.0};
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
