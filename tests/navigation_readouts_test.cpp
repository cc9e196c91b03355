#include "navigation_fixture.h"

#include <cmath>

#include "astro/sky_time.h"
#include "skyview/readouts.h"

using namespace kestrune;

namespace {

// Puts the zenith at an equatorial position: latitude = declination, sidereal time = RA.
void ZenithAt(AppState& s, double raDeg, double decDeg)
{
    s.Observer.latitude = float(decDeg * kDeg);
    UpdateObserverTrig(s.Observer);
    s.LocalSiderealTime = float(raDeg * kDeg);
    s.View.Elevation = 1.5707963f;
    s.View.Azimuth = 0.3f;
    UpdateViewTrig(s.View);
}

} // namespace

using Readout = NavigationWindow;

// The frame -> the zenith placed on a known point of that frame and its expected coordinates
// there (first and second value, hours for RA, degrees otherwise).
struct FrameCase {
    int frame;
    double raDeg, decDeg;
    double first, second;
};

TEST_F(Readout, CentreAndCursorInEachFrame)
{
    s.Settings.CurrentTime.julianDay = 2451545.0;
    const FrameCase cases[] = {
        {Equatorial, 75.0, -20.5, 5.0, -20.5},
        // The north galactic pole: b = 90.
        {Galactic, 192.85948, 27.12825, -1, 90.0},
        // The summer solstice point: lambda 90, beta 0.
        {Ecliptic, 90.0, 23.4393, 90.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        ZenithAt(s, c.raDeg, c.decDeg);
        s.Settings.CenterCoordType = c.frame;
        s.Settings.MouseCoordType = c.frame;
        w->ShowReadouts(400, 300, true, true);
        for (int panel : {1, 2}) {
            const auto v = ReadoutValues(w->StatusText(panel).toStdString());
            ASSERT_EQ(v.size(), 2u) << w->StatusText(panel).toStdString();
            if (c.first >= 0) {
                EXPECT_NEAR(v[0], c.first, 0.02) << panel;
            }
            EXPECT_NEAR(v[1], c.second, 0.02) << panel;
        }
    }
}

TEST_F(Readout, HorizonFrameAltitudeFirst)
{
    s.View.Elevation = 0.5f;
    s.View.Azimuth = 3.14f;
    UpdateViewTrig(s.View);
    s.LocalSiderealTime = 2.0f;
    s.Settings.CenterCoordType = Horizon;
    s.Settings.MouseCoordType = Horizon;
    w->ShowReadouts(400, 300, true, true);
    // The centre is the stored view angles as they stand, elevation first.
    EXPECT_EQ(w->StatusText(2).toStdString(), "28° 38' 52.4\", 179° 54' 31.5\"");
    // The cursor at the image centre is the same direction, through the sky and back.
    const auto v = ReadoutValues(w->StatusText(1).toStdString());
    ASSERT_EQ(v.size(), 2u);
    EXPECT_NEAR(v[0], 0.5 / kDeg, 0.01);
    EXPECT_NEAR(v[1], 3.14 / kDeg, 0.01);
}

TEST_F(Readout, CursorAtTheCentreMatchesTheCentreAndFollowsThePointer)
{
    s.View.Elevation = 0.7f;
    UpdateViewTrig(s.View);
    s.LocalSiderealTime = 4.0f;
    w->LayoutSkyView();  // both panels for (cx, cy)
    const auto cursor = ReadoutValues(w->StatusText(1).toStdString());
    const auto centre = ReadoutValues(w->StatusText(2).toStdString());
    ASSERT_EQ(cursor.size(), 2u);
    ASSERT_EQ(centre.size(), 2u);
    EXPECT_NEAR(cursor[0], centre[0], 1.0 / 3600);
    EXPECT_NEAR(cursor[1], centre[1], 1.0 / 3600);

    // Moving the pointer without a button changes the cursor panel only.
    const QString before = w->StatusText(2);
    Move(30, 20);  // outside the sky disc: still a position
    EXPECT_NE(w->StatusText(1).toStdString(), RightAscensionText(0) + ", " + DeclinationText(0, false));
    EXPECT_EQ(ReadoutValues(w->StatusText(1).toStdString()).size(), 2u);
    EXPECT_NE(w->StatusText(1), w->StatusText(2));
    EXPECT_EQ(w->StatusText(2), before);
    EXPECT_EQ(s.LastPointer.x, 30);
}

TEST(ReadoutTexts, OnlyThePanelsAskedFor)
{
    AppState s;
    SetSkyImageSize(s, 200, 100);
    UpdateViewTrig(s.View);
    UpdateObserverTrig(s.Observer);
    const Readouts none = ShowReadouts(s, 10, 10, false, false);
    EXPECT_FALSE(none.cursor || none.centre);
    const Readouts both = ShowReadouts(s, 10, 10, true, true);
    ASSERT_TRUE(both.cursor && both.centre);
    EXPECT_NE(both.centre->find("h "), std::string::npos);  // right ascension first
}
