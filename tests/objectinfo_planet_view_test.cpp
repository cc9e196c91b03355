// The planet view: disks, phases, rings, satellites and the Moon on the real data folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "state/app_state.h"
#include "state/sky_model.h"
#include "astro/riseset.h"
#include "objectinfo/forms/planet_view_panel.h"
#include "objectinfo/planet_view.h"
#include "test_support.h"

namespace kestrune {
namespace {

constexpr double kDeg = kPi / 180.0;

// Hour and minute default to zero, so UT(2026, 12, 24) names the very start of that day, while
// UT(2026, 12, 24, 3) is three hours, or 0.125 day, later.
double UT(int y, int mo, int d, int h = 0, int mi = 0)
{
    return JulianDayOf(MakeTime(y, mo, d, h, mi), 0.0f, false);
}

// Colours are packed with red in the lowest byte, so this reads the red channel alone. It stands
// for the brightness only where the three channels are equal, as with a white texture under
// shading.
int Grey(int colour) { return colour & 0xFF; }
// Sum of the three channels, 0 to 765, for disks drawn with a coloured texture, where one channel
// could be dark on a lit pixel.
int Brightness(int colour) { return (colour & 0xFF) + (colour >> 8 & 0xFF) + (colour >> 16 & 0xFF); }

// Each test gets its own fixture, and so a fresh state and view. The usual path is Place, which
// sets the view's defaults and computes the body's position, then a zoom if one is wanted, then
// drawing, and last a look at single pixels of the view's image. Body places live in the shared
// table s->Elements.states, so a later BodyPosition call changes what DiskRadius and the drawing
// methods work from.
class PlanetViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        s->Settings.ProgPath = BuildDataRoot();
        // The recorder has to exist before the elements are read, so that a complaint about the
        // data ends up in its list and stops the test here rather than in some later pixel check.
        MessageRecorder messages;
        ReadOrbitalElementsStep(*s);
        ASSERT_TRUE(messages.calls.empty());
    }

    // The body placed at jd, the view on it with its defaults.
    void Place(int body, double jd)
    {
        // SetDefaults puts the zoom back to 1, so a test that wants another zoom must set it after
        // Place, not before.
        view.SetDefaults(body, s->Elements);
        ASSERT_TRUE(BodyPosition(*s, body, jd));
    }

    // A texture of one colour: every pixel the disk reads is clamped onto it.
    static Bitmap Plain(int colour)
    {
        Bitmap b(1, 1);
        b.canvas().SetPixel(0, 0, colour);
        return b;
    }

    // The disk's radius in pixels.
    double DiskRadius(int body) const
    {
        // The angular radius is atan(radius / distance), with both lengths in the same unit, and
        // Scale turns radians into pixels. The result holds for the place and zoom of the moment,
        // so ask again after either changes.
        const BodyState& b = s->Elements.states[static_cast<std::size_t>(body)];
        return view.Scale() * std::atan(s->Elements.records[static_cast<std::size_t>(body)].radius / b.distance);
    }

    std::unique_ptr<AppState> s = std::make_unique<AppState>();
    PlanetView view;
};

TEST_F(PlanetViewTest, ZoomStaysWithinItsLimitsAndEveryRefreshResetsIt)
{
    view.SetDefaults(Jupiter, s->Elements);
    EXPECT_EQ(view.satelliteCount, 4);
    // Satellites are numbered in one run from the first, so Jupiter's four are bodies 209 to 212.
    EXPECT_EQ(view.firstSatellite, 209);
    for (int k = 0; k < 10; ++k)
        view.ZoomIn();
    EXPECT_FLOAT_EQ(view.zoom, 64.0f);   // 128 would exceed 100
    for (int k = 0; k < 20; ++k)
        view.ZoomOut();
    // Fifteen halvings take 64 down to 1/512; the other five calls of the loop must change
    // nothing.
    EXPECT_FLOAT_EQ(view.zoom, 1.0f / 512.0f);
    view.SetDefaults(Sun, s->Elements);
    EXPECT_FLOAT_EQ(view.zoom, 1.0f);
    EXPECT_EQ(view.satelliteCount, 0);

    // The field grows as the zoom shrinks: the Sun's 6 degrees at zoom 0.5 become 12 at 0.25. The
    // texts also pin the digits: three significant ones from 1 degree up (1.20, 12.0), two below
    // it (0.20, 0.050, 0.0010).
    struct Case {
        int body;
        float zoom;
        const char* text;
    } cases[] = {{Sun, 0.5f, "Field of view: 6.00°"},      {Sun, 0.25f, "Field of view: 12.0°"},
                 {Moon, 1.0f, "Field of view: 1.20°"},     {Jupiter, 1.0f, "Field of view: 0.20°"},
                 {Saturn, 1.0f, "Field of view: 0.050°"},  {Pluto, 1.0f, "Field of view: 0.0010°"},
                 {101, 1.0f, "Field of view: 0.0010°"}};
    for (const Case& c : cases) {
        view.SetDefaults(c.body, s->Elements);
        view.zoom = c.zoom;
        EXPECT_EQ(view.FieldOfViewText(), c.text) << c.body;
    }
}

// Pole position angle P and planetocentric declination D of the Earth from the disk's state.
double PoleAngle(const DiskOrientation& d) { return NormalizeAngle(std::atan2(d.sinP, d.cosP)) / kDeg; }
// The sine alone is enough here, because a declination lies between -90 and 90 degrees; the
// position angle runs round the full circle and needs sine and cosine to find its quadrant.
double EarthDeclination(const DiskOrientation& d) { return std::asin(d.sinD) / kDeg; }

// Hand-worked: the IAU pole of J2000 (with its rates) carried to the date by the IAU 1976
// precession angles, and P from the planet's place of date.
double ReferencePoleAngle(double a0, double d0, double jd, double ra, double dec)
{
    // Julian centuries since J2000, the argument of the precession polynomials; the end of 2026
    // gives about 0.27.
    const double T = (jd - 2451545.0) / 36525.0;
    const double arcsec = kDeg / 3600.0;
    // The polynomials give arcseconds, hence the factor to radians. For T = 0.27 zeta comes to
    // about 623 arcseconds, or 0.17 degrees, which is more than the tolerance of 0.1 degrees in
    // the test below, so precession can't be left out.
    const double zeta = (2306.2181 * T + 0.30188 * T * T + 0.017998 * T * T * T) * arcsec;
    const double z = (2306.2181 * T + 1.09468 * T * T + 0.018203 * T * T * T) * arcsec;
    const double theta = (2004.3109 * T - 0.42665 * T * T - 0.041833 * T * T * T) * arcsec;
    // A, B and C are the pole's direction cosines after the rotation. atan2(A, B) keeps the
    // quadrant of the right ascension, z completes the turn to the equinox of date, and C is the
    // sine of the new declination.
    const double A = std::cos(d0) * std::sin(a0 + zeta);
    const double B = std::cos(theta) * std::cos(d0) * std::cos(a0 + zeta) - std::sin(theta) * std::sin(d0);
    const double C = std::sin(theta) * std::cos(d0) * std::cos(a0 + zeta) + std::cos(theta) * std::sin(d0);
    const double a = std::atan2(A, B) + z, d = std::asin(C);
    // Bearing of the pole as seen from the planet: the first argument is its eastward part, the
    // second its northward part, so the angle counts from north through east. The planet's ra and
    // dec must be of date like a and d, or the two directions would refer to different equators.
    return NormalizeAngle(std::atan2(std::cos(d) * std::sin(a - ra),
                                     std::sin(d) * std::cos(dec) - std::cos(d) * std::sin(dec) * std::cos(a - ra))) /
           kDeg;
}

TEST_F(PlanetViewTest, PolePositionAnglesAgreeWithReferencesOfDate)
{
    struct Case {
        int body;
        double jd;
        double a0, aT, d0, dT;   // IAU pole, degrees and degrees per century
        // A negative value means that no published angle is at hand, and the loop then works out
        // the reference with ReferencePoleAngle.
        double published;        // position angle of the pole from an ephemeris, or -1
    } cases[] = {
        // Meeus, Astronomical Algorithms, examples 42.a (Mars) and 45.a (Saturn)
        {Mars, 2448935.5, 317.68143, -0.1061, 52.88650, -0.0609, 347.64},
        {Saturn, 2448972.5, 40.589, -0.036, 83.537, -0.004, 6.741},
        {Mars, UT(2026, 12, 24), 317.68143, -0.1061, 52.88650, -0.0609, -1},
        {Saturn, UT(2026, 12, 24), 40.589, -0.036, 83.537, -0.004, -1},
        {Saturn, UT(2060, 6, 1), 40.589, -0.036, 83.537, -0.004, -1},
    };
    for (const Case& c : cases) {
        // The position comes first: the disk's orientation and the ra and dec for the reference
        // are both taken from the table that this call fills.
        ASSERT_TRUE(BodyPosition(*s, c.body, c.jd));
        DiskOrientation disk;
        SetupPlanetDisk(s->Elements, c.body, c.jd, disk);
        const BodyState& b = s->Elements.states[static_cast<std::size_t>(c.body)];
        const double T = (c.jd - 2451545.0) / 36525.0;
        const double reference = c.published >= 0.0
            ? c.published
            : ReferencePoleAngle((c.a0 + c.aT * T) * kDeg, (c.d0 + c.dT * T) * kDeg, c.jd,
                                 b.longitude, b.latitude);
        // Angles on either side of north must compare as close. With 359.95 against 0.02 the plain
        // difference is 359.93; taking off the nearest whole turn leaves -0.07.
        double diff = PoleAngle(disk) - reference;
        diff -= 360.0 * std::round(diff / 360.0);
        EXPECT_LT(std::fabs(diff), 0.1) << c.body << " at " << c.jd << ": " << PoleAngle(disk)
                                        << " against " << reference;
    }
}

TEST_F(PlanetViewTest, SaturnsRingsOpenAndCloseWithTheYears)
{
    struct Case {
        double jd;
        double low, high;   // |B|, degrees
    } cases[] = {
        {UT(2025, 3, 23), 0.0, 0.6},    // edge-on
        {UT(2017, 10, 16), 26.5, 27.5}, // widest
        {2448972.5, 16.2, 16.7},        // Meeus 45.a: 16.442
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(BodyPosition(*s, Saturn, c.jd));
        DiskOrientation disk;
        SetupPlanetDisk(s->Elements, Saturn, c.jd, disk);
        // The sign only tells which face of the rings is turned to the Earth; how far they are
        // open is the absolute value.
        const double B = std::fabs(EarthDeclination(disk));
        EXPECT_GE(B, c.low) << c.jd;
        EXPECT_LE(B, c.high) << c.jd;
    }
}

TEST_F(PlanetViewTest, RingsPassInFrontOfSaturnAndBehindIt)
{
    const double jd = UT(2017, 10, 16);
    Place(Saturn, jd);
    view.zoom = 2.0f;
    // The rings go on last, over the finished and shaded disk. Since the planet's texture has no
    // red at all, red in a pixel can only come from a ring.
    view.DrawPlanetDisk(*s, Plain(0x00FF00), jd);   // a green planet: the rings have red in them
    view.ShadePlanetDisk(*s);
    view.DrawSaturnRings(*s, jd);
    DiskOrientation disk;
    SetupPlanetDisk(s->Elements, Saturn, jd, disk);
    // Radius of the sampled ring circle as an angle in radians: a length over Saturn's distance,
    // which for so small an angle needs no arctangent.
    const double a = 0.00075 / s->Elements.states[Saturn].distance;
    // Projects the point of the ring circle at longitude lambda, in the equator plane, and counts
    // the colours in the 3 by 3 pixels round it, so that rounding by a pixel doesn't matter. Red
    // above 50 counts as ring; green without any red counts as bare planet; black sky counts as
    // neither.
    auto ringNear = [&](double lambda) {
        double u, v;
        ProjectSurfacePoint(disk, lambda, 0.0, a, u, v);
        int x, y;
        view.ToPixel(u, v, x, y);
        int reds = 0, greens = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int c = view.Image().canvas().Pixel(x + dx, y + dy);
                reds += (c & 0xFF) > 50;
                greens += (c & 0xFF) == 0 && (c >> 8 & 0xFF) > 0;
            }
        return std::pair{reds, greens};
    };
    const auto [frontRed, frontGreen] = ringNear(disk.CM);          // the near side, over the disk
    EXPECT_GT(frontRed, 0);
    const auto [backRed, backGreen] = ringNear(disk.CM + kPi);      // the far side, behind it
    EXPECT_EQ(backRed, 0);
    // Green proves that the sampled point does fall on the disk. Without this check the missing
    // red could also mean that the point lay on empty sky.
    EXPECT_GT(backGreen, 0);
    const auto [ansaRed, ansaGreen] = ringNear(disk.CM + kPi / 2);  // beside the disk
    EXPECT_GT(ansaRed, 0);
    EXPECT_EQ(ansaGreen, 0);
}

TEST_F(PlanetViewTest, SubEarthPointLandsOnTheDiskCentre)
{
    const double jd = UT(2026, 12, 24);
    Place(Mars, jd);
    view.resolution = 10;
    view.zoom = 2.0f;
    DiskOrientation disk;
    SetupPlanetDisk(s->Elements, Mars, jd, disk);
    // A grey map with one red mark around the sub-Earth point.
    Bitmap texture(360, 181);
    texture.canvas().SetBrushColour(0x808080);
    texture.canvas().FillRect(0, 0, 360, 181);
    // The map has one pixel per degree: the column is the longitude of the central meridian, the
    // row the distance from the north pole. A declination D of +20 degrees gives row 90 - 20 = 70.
    // The mark is wider than one pixel so that cutting off the fractions can't move it away from
    // the centre.
    const int col = int(NormalizeAngle(disk.CM) * 57.29577951);
    const int row = int((kPi / 2 - std::asin(disk.sinD)) * 57.29577951);
    texture.canvas().SetBrushColour(0x0000FF);
    texture.canvas().FillRect(col - 2, row - 2, col + 3, row + 3);
    // ShadePlanetDisk is left out on purpose, so the texture's colours arrive unchanged and can be
    // compared exactly.
    view.DrawPlanetDisk(*s, texture, jd);
    const Canvas& c = view.Image().canvas();
    EXPECT_EQ(c.Pixel(kPlanetImageWidth / 2, kPlanetImageHeight / 2), 0x0000FF);
    const int r = int(DiskRadius(Mars));
    // On a smaller disk, half a radius from the centre could still touch the red mark, and the two
    // grey checks would mean nothing.
    ASSERT_GT(r, 20);
    EXPECT_EQ(c.Pixel(kPlanetImageWidth / 2 + r / 2, kPlanetImageHeight / 2), 0x808080);
    EXPECT_EQ(c.Pixel(kPlanetImageWidth / 2, kPlanetImageHeight / 2 - r / 2), 0x808080);
    // the disk ends at its rim
    EXPECT_EQ(c.Pixel(kPlanetImageWidth / 2 + r + 3, kPlanetImageHeight / 2), 0x000000);
}

TEST_F(PlanetViewTest, VenusIsLitOnTheSideOfTheSun)
{
    struct Case {
        double jd;
        double phase;   // phase angle near which the date lies, degrees
        bool leftLit, rightLit;
    } cases[] = {
        {UT(2026, 10, 24), 180.0, false, false},   // inferior conjunction: dark
        {UT(2026, 1, 6), 0.0, true, true},         // superior conjunction: full
        {UT(2026, 8, 15), 90.0, false, true},      // evening star at greatest elongation
    };
    for (const Case& c : cases) {
        Place(Venus, c.jd);
        const PhaseMagnitude pm = PhaseAndMagnitude(s->Elements, Venus);
        // The dates are only near the named phases, so the angle may be off by up to 12 degrees.
        EXPECT_NEAR(pm.phaseAngle, c.phase, 12.0) << c.jd;
        // at superior conjunction the disk is tiny at the default field: come closer
        view.zoom = c.phase == 0.0 ? 4.0f : 1.0f;
        // DrawPlanetDisk is called directly for three dates on the same view, so the picture is
        // blanked by hand; otherwise remains of a larger earlier disk could stand round a smaller
        // one.
        view.Image().canvas().SetBrushColour(0);
        view.Image().canvas().FillRect(0, 0, kPlanetImageWidth, kPlanetImageHeight);
        view.DrawPlanetDisk(*s, Plain(0xFFFFFF), c.jd);
        view.ShadePlanetDisk(*s);
        const int r = int(DiskRadius(Venus));
        ASSERT_GT(r, 8);
        const Canvas& cv = view.Image().canvas();
        const int cx = kPlanetImageWidth / 2, cy = kPlanetImageHeight / 2;
        // Two thirds of the radius out, the samples keep clear of both the rim and the middle,
        // where the line between day and night runs at half phase. For the same reason the centre
        // is checked only at full and dark phase.
        const int left = Grey(cv.Pixel(cx - r * 2 / 3, cy)), right = Grey(cv.Pixel(cx + r * 2 / 3, cy));
        EXPECT_EQ(left > 128, c.leftLit) << c.jd << " left " << left;
        EXPECT_EQ(right > 128, c.rightLit) << c.jd << " right " << right;
        if (c.phase == 0.0) {
            EXPECT_GT(Grey(cv.Pixel(cx, cy)), 250);
        }
        if (c.phase == 180.0) {
            EXPECT_LT(Grey(cv.Pixel(cx, cy)), 20);
        }
    }
}

TEST_F(PlanetViewTest, SatellitesStandOnTheirSidesOfTheSkyAndMirrorWithTheView)
{
    const double jd = UT(2026, 12, 24, 3);
    Place(Jupiter, jd);
    view.Draw(*s, jd, jd);
    const BodyState& j = s->Elements.states[Jupiter];
    ASSERT_EQ(view.Marks().size(), 4u);
    for (const PlanetViewMark& m : view.Marks()) {
        const BodyState& k = s->Elements.states[static_cast<std::size_t>(m.index)];
        int x, y;
        view.ToPixel(m.west, m.north, x, y);
        // east (greater right ascension) to the left, north up, as the letters say
        double dra = k.longitude - j.longitude;
        // Takes the difference in right ascension to the range of half a turn either way, so that
        // two bodies on opposite sides of 0h don't seem almost a full circle apart.
        dra -= 2 * kPi * std::round(dra / (2 * kPi));
        // Within two pixels of the planet's centre line rounding may put the dot on either side,
        // so only clearer offsets are tested. The cosine shortens the step in right ascension to
        // its true width on the sky.
        if (std::fabs(dra) * std::cos(j.latitude) * view.Scale() > 2) {
            EXPECT_EQ(x < kPlanetImageWidth / 2, dra > 0) << m.index;
        }
        if (std::fabs(k.latitude - j.latitude) * view.Scale() > 2) {
            EXPECT_EQ(y < kPlanetImageHeight / 2, k.latitude > j.latitude) << m.index;
        }
        // White is expected only for a dot beside the disk and inside the picture; over the disk a
        // satellite is drawn dark.
        if (m.shown && !m.overDisk && x >= 0 && x < kPlanetImageWidth && y >= 0 && y < kPlanetImageHeight) {
            EXPECT_EQ(view.Image().canvas().Pixel(x, y), 0xFFFFFF) << m.index;
        }
    }
    // The dots stand where the program's one calling order puts each satellite.
    for (bool lightTime : {true, false}) {
        s->Settings.lighttime = lightTime;
        view.Draw(*s, jd, jd);
        const auto marks = view.Marks();
        for (const PlanetViewMark& m : marks) {
            ASSERT_TRUE(BodyPosition(*s, m.index, jd));
            const BodyState& p = s->Elements.states[Jupiter];
            const BodyState& k = s->Elements.states[static_cast<std::size_t>(m.index)];
            double dra = k.longitude - p.longitude;
            dra -= 2 * kPi * std::round(dra / (2 * kPi));
            EXPECT_NEAR(m.west, -dra * std::cos(p.latitude), 2e-6) << m.index;   // a tenth of a pixel
            EXPECT_NEAR(m.north, k.latitude - p.latitude, 2e-6) << m.index;
        }
    }
    // The loop ends with light time off and the table rewritten, so the setting and the place are
    // put back before the mirror check.
    s->Settings.lighttime = true;
    Place(Jupiter, jd);
    view.Draw(*s, jd, jd);
    // Mirrored left to right, every satellite moves to the other side.
    std::vector<int> before;
    for (const PlanetViewMark& m : view.Marks()) {
        int x, y;
        view.ToPixel(m.west, m.north, x, y);
        before.push_back(x);
    }
    view.mirrorX = true;
    view.Draw(*s, jd, jd);
    for (std::size_t i = 0; i < view.Marks().size(); ++i) {
        int x, y;
        view.ToPixel(view.Marks()[i].west, view.Marks()[i].north, x, y);
        // Mirroring turns x into width - x: a dot 50 pixels right of the middle comes out 50
        // pixels left of it. One pixel is allowed for rounding.
        EXPECT_NEAR(x, kPlanetImageWidth - before[i], 1);
    }
}

TEST_F(PlanetViewTest, SatelliteInFrontIsDrawnOverTheDiskAndOneBehindIsHidden)
{
    // Walk the days until one Galilean satellite crosses the disk and one is hidden behind it.
    bool sawFront = false, sawBehind = false;
    // A step of 0.05 day is 72 minutes. The walk ends as soon as both cases have been met, and the
    // two checks after the loop fail if the dates never offered one of them.
    for (double jd = UT(2026, 12, 1); jd < UT(2026, 12, 20) && !(sawFront && sawBehind); jd += 0.05) {
        Place(Jupiter, jd);
        view.Draw(*s, jd, jd);
        const BodyState& j = s->Elements.states[Jupiter];
        const double r = DiskRadius(Jupiter);
        for (const PlanetViewMark& m : view.Marks()) {
            int x, y;
            view.ToPixel(m.west, m.north, x, y);
            const double off = std::hypot(x - kPlanetImageWidth / 2, y - kPlanetImageHeight / 2);
            // Near the rim it may not be clear whether a dot counts as in front, hidden or beside
            // the disk, so only marks within 70 percent of the radius are judged.
            if (off > r * 0.7)
                continue;   // well inside the disk only
            const BodyState& k = s->Elements.states[static_cast<std::size_t>(m.index)];
            const bool nearer = k.distance < j.distance;
            EXPECT_EQ(m.shown, nearer) << m.index << " at " << jd;
            const int pixel = view.Image().canvas().Pixel(x, y);
            if (nearer) {
                EXPECT_EQ(pixel, 0x000000) << m.index << " at " << jd;
                sawFront = true;
            } else {
                EXPECT_GT(Brightness(pixel), 60) << m.index << " at " << jd;   // the disk shows
                sawBehind = true;
            }
        }
    }
    EXPECT_TRUE(sawFront);
    EXPECT_TRUE(sawBehind);
}

TEST_F(PlanetViewTest, SatelliteOrbitsAreGreyCurvesAndLeaveTheTableAtTheMoment)
{
    const double jd = UT(2026, 12, 24);
    Place(Jupiter, jd);
    // Counts pixels of exactly the orbit colour. The first drawing, with orbits off, must give
    // zero; this shows that nothing else in the picture has that grey, so the later count belongs
    // to the curves.
    auto greys = [&] {
        int n = 0;
        const Canvas& c = view.Image().canvas();
        for (int y = 0; y < kPlanetImageHeight; ++y)
            for (int x = 0; x < kPlanetImageWidth; ++x)
                n += c.Pixel(x, y) == 0x808080;
        return n;
    };
    s->Settings.DrawPPath[Jupiter] = false;
    view.Draw(*s, jd, jd);
    EXPECT_EQ(greys(), 0);
    // A copy, not a reference: it must keep the places from before the orbits are drawn. The loop
    // at the end then shows that body 0, Jupiter (4) and its satellites stand exactly where they
    // did.
    const auto states = s->Elements.states;
    s->Settings.DrawPPath[Jupiter] = true;
    view.Draw(*s, jd, jd);
    // Io's orbit is inside the field; the outer ones leave it at zoom 1 only in part.
    EXPECT_GT(greys(), 400);
    for (int k : {0, 4, 209, 210, 211, 212}) {
        EXPECT_DOUBLE_EQ(s->Elements.states[static_cast<std::size_t>(k)].longitude,
                         states[static_cast<std::size_t>(k)].longitude) << k;
        EXPECT_DOUBLE_EQ(s->Elements.states[static_cast<std::size_t>(k)].distance,
                         states[static_cast<std::size_t>(k)].distance) << k;
    }
}

TEST_F(PlanetViewTest, MoonPhaseFollowsTheDate)
{
    Bitmap white(256, 256);   // a plain photograph: only the shading shows
    view.SetMoonPicture(white);
    struct Case {
        double jd;
        // Allowed grey values at three points across the disk. At first quarter the centre may
        // have any value from 0 to 255, because the edge of the lit part passes there and a few
        // hours decide its side.
        int leftMin, leftMax, centreMin, centreMax, rightMin, rightMax;
    } cases[] = {
        {UT(2026, 12, 24, 1), 200, 255, 240, 255, 200, 255},   // full
        {UT(2026, 12, 9, 0), 0, 40, 0, 40, 0, 40},             // new: only the dark side's glow
        {UT(2026, 12, 17, 0), 0, 40, 0, 255, 150, 255},        // first quarter: lit on the right
    };
    for (const Case& c : cases) {
        Place(Moon, c.jd);
        view.Draw(*s, c.jd, c.jd);
        const int r = int(DiskRadius(Moon));
        ASSERT_GT(r, 20);
        const Canvas& cv = view.Image().canvas();
        const int cx = kPlanetImageWidth / 2, cy = kPlanetImageHeight / 2;
        const int left = Grey(cv.Pixel(cx - r * 3 / 4, cy)), centre = Grey(cv.Pixel(cx, cy)),
                  right = Grey(cv.Pixel(cx + r * 3 / 4, cy));
        EXPECT_GE(left, c.leftMin) << c.jd;
        EXPECT_LE(left, c.leftMax) << c.jd;
        EXPECT_GE(centre, c.centreMin) << c.jd;
        EXPECT_LE(centre, c.centreMax) << c.jd;
        EXPECT_GE(right, c.rightMin) << c.jd;
        EXPECT_LE(right, c.rightMax) << c.jd;
    }
}

TEST_F(PlanetViewTest, MoonNeverWaitsForTheSkyViewsGuard)
{
    view.SetMoonPicture(Bitmap(256, 256));
    const double jd = UT(2026, 12, 24);
    Place(Moon, jd);
    const auto before = s->Elements.states[Moon];
    // Tries the flag both clear and set: the Moon must be drawn either way, and DrawMoon must
    // leave the flag as it found it, neither taking nor releasing it.
    for (bool held : {false, true}) {
        s->RedrawGuard = held;
        view.DrawMoon(*s, jd);
        EXPECT_EQ(s->RedrawGuard, held);
        EXPECT_GT(Grey(view.Image().canvas().Pixel(kPlanetImageWidth / 2, kPlanetImageHeight / 2)), 200);
    }
    // the motion angle's look ahead leaves the Moon's place of jd in the table
    EXPECT_DOUBLE_EQ(s->Elements.states[Moon].longitude, before.longitude);
    EXPECT_DOUBLE_EQ(s->Elements.states[Moon].p6, before.p6);
    // the Moon runs along the ecliptic, at most some 30 degrees from the east-west line
    EXPECT_LT(std::fabs(view.MoonMotionAngle()), 30.0 * kDeg);
}

TEST_F(PlanetViewTest, TexturesOfAnySizeAndMissingFiles)
{
    const double jd = UT(2026, 12, 24);
    // A texture smaller than the map: positions outside it take its edge.
    Place(Jupiter, jd);
    view.DrawPlanetDisk(*s, Plain(0x00FF00), jd);
    EXPECT_EQ(view.Image().canvas().Pixel(kPlanetImageWidth / 2, kPlanetImageHeight / 2), 0x00FF00);

    // Without its texture file the body gets no disk, and the missing file is named.
    QTemporaryDir empty;
    // File names are appended to ProgPath directly, so the closing slash is part of the value.
    s->Settings.ProgPath = empty.path().toStdString() + "/";
    MessageRecorder messages;
    view.Draw(*s, jd, jd);
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_EQ(messages.calls[0].text,
              "Could not open file " + s->Settings.ProgPath + "Planets/Bitmaps/jup_txt.bmp");
    // This pixel was green after the first drawing, so black shows that Draw starts from an empty
    // picture as well as that no disk was made.
    EXPECT_EQ(view.Image().canvas().Pixel(kPlanetImageWidth / 2, kPlanetImageHeight / 2), 0x000000);
    EXPECT_FALSE(view.LoadMoonPicture(s->Settings.ProgPath));
    EXPECT_EQ(messages.calls.back().text,
              "Could not open file " + s->Settings.ProgPath + "Planets/Bitmaps/Moon.bmp");
}

TEST_F(PlanetViewTest, FurtherBodiesOfTheMoonGroupShowTheirDotOnly)
{
    // The Moon is body 100 and the first of its group, so a second member is number 101. The
    // record and the group's count must both be in place before the view takes its defaults and
    // the position is computed.
    s->Elements.records[101] = s->Elements.records[Moon];
    s->Elements.records[101].name = "Moonlet";
    s->Elements.counts[1] = 2;
    const double jd = UT(2026, 12, 24);
    Place(101, jd);
    MessageRecorder messages;
    view.Draw(*s, jd, jd);
    EXPECT_TRUE(messages.calls.empty());   // no texture asked for
    ASSERT_EQ(view.Marks().size(), 1u);
    EXPECT_EQ(view.Image().canvas().Pixel(kPlanetImageWidth / 2, kPlanetImageHeight / 2), 0xFFFFFF);
    // One pixel beside the dot, to show that the name is found within some reach and not only on
    // the exact spot.
    EXPECT_EQ(view.Readout(kPlanetImageWidth / 2 + 1, kPlanetImageHeight / 2, s->Elements).SatName,
              "Object name: Moonlet");
}

TEST_F(PlanetViewTest, ReadoutNamesWhatLiesUnderTheCursor)
{
    const double jd = UT(2026, 12, 24);
    Place(Jupiter, jd);
    view.Draw(*s, jd, jd);
    const int cx = kPlanetImageWidth / 2, cy = kPlanetImageHeight / 2;
    EXPECT_EQ(view.Readout(cx, cy, s->Elements).SatName, "Object name: Jupiter");
    EXPECT_EQ(view.Readout(3, 3, s->Elements).SatName, "Object name: ?");
    for (const PlanetViewMark& m : view.Marks()) {
        int x, y;
        view.ToPixel(m.west, m.north, x, y);
        // Marks outside the picture's width are skipped, and so are those on the disk or within 12
        // pixels of its rim, where the planet itself could be the answer.
        if (x < 0 || x >= kPlanetImageWidth || std::hypot(x - cx, y - cy) < DiskRadius(Jupiter) + 12)
            continue;
        bool crowded = false;   // another satellite within reach of the cursor
        for (const PlanetViewMark& o : view.Marks()) {
            int ox, oy;
            view.ToPixel(o.west, o.north, ox, oy);
            crowded = crowded || (o.index != m.index && std::hypot(ox - x, oy - y) < 12);
        }
        if (crowded)
            continue;
        EXPECT_EQ(view.Readout(x, y, s->Elements).SatName,
                  "Object name: " + s->Elements.records[static_cast<std::size_t>(m.index)].name);
    }
    const PlanetViewReadoutText t = view.Readout(cx + 10, cy, s->Elements);
    // rfind with start position 0 can match only at the beginning, so these two checks ask for a
    // prefix.
    EXPECT_EQ(t.AngDist.rfind("R: ", 0), 0u);
    EXPECT_EQ(t.PosAngle.rfind("W: ", 0), 0u);
    EXPECT_NE(t.PosAngle.find("    N: "), std::string::npos);
}

TEST_F(PlanetViewTest, PanelControlsDriveTheViewAndTheSettings)
{
    TPlanetViewPanel panel(*s);
    // Set before Activate, which is where the panel takes the stored resolution over into its
    // control and its view.
    s->Settings.PlanetResolution = 6.0f;
    ASSERT_TRUE(panel.Activate());
    EXPECT_EQ(panel.Resolution(), 6);
    EXPECT_EQ(panel.View().resolution, 6);
    for (const char* name : {"Panel1", "PImage", "ShowSatPath", "XFlipBut", "YFlipBut", "PlanetRes",
                             "SatName", "AngDist", "PosAngle", "ZoomInBut", "ZoomOutBut", "Zoom1But"})
        EXPECT_TRUE(panel.objectName() == name || panel.findChild<QWidget*>(name)) << name;
    const double jd = UT(2026, 12, 24);
    s->Settings.DrawPPath[Jupiter] = false;
    panel.SetDefaults(Jupiter);
    auto* sat = panel.findChild<QToolButton*>("ShowSatPath");
    EXPECT_TRUE(sat->isChecked());   // down while the orbits are off
    panel.Redraw(jd);
    // The button works in reverse: it is down while orbits are off, so this click releases it and
    // turns them on.
    sat->click();
    EXPECT_TRUE(s->Settings.DrawPPath[Jupiter]);
    panel.ZoomInButClick();
    EXPECT_FLOAT_EQ(panel.View().zoom, 2.0f);
    // The date given to Redraw stays with the panel, so clicks on its buttons go on working with
    // the same moment.
    EXPECT_DOUBLE_EQ(panel.TimedJD(), jd);
    // A change in the spin box must reach both the stored setting and the view, without any
    // further call.
    panel.findChild<QSpinBox*>("PlanetRes")->setValue(7);
    EXPECT_FLOAT_EQ(s->Settings.PlanetResolution, 7.0f);
    EXPECT_EQ(panel.View().resolution, 7);
    panel.SetResolution(3);
    EXPECT_EQ(panel.Resolution(), 3);
    panel.PImageMouseMove(kPlanetImageWidth / 2, kPlanetImageHeight / 2);
    EXPECT_EQ(panel.findChild<QLabel*>("SatName")->text(), "Object name: Jupiter");
    panel.SetDefaults(Moon);
    EXPECT_FALSE(sat->isEnabled());   // the Moon has no orbit switch
}

// Pictures to look at: KESTRUNE_SHOTS=DIR writes them there.
TEST_F(PlanetViewTest, Shots)
{
    const char* dir = std::getenv("KESTRUNE_SHOTS");
    // Without the variable the test is skipped before it creates a folder or draws anything, so
    // ordinary runs leave no pictures behind.
    if (!dir)
        GTEST_SKIP() << "set KESTRUNE_SHOTS to a folder";
    QDir().mkpath(dir);
    ASSERT_TRUE(view.LoadMoonPicture(s->Settings.ProgPath));
    struct Shot {
        const char* name;
        int body;
        double jd;
        float zoom;
        bool orbits;
    } shots[] = {{"jupiter", Jupiter, UT(2026, 12, 24, 3), 1, true},
                 {"jupiter_zoom8", Jupiter, UT(2026, 12, 24, 3), 8, false},
                 {"jupiter_wide", Jupiter, UT(2026, 12, 26, 0), 0.5f, false},
                 {"saturn", Saturn, UT(2026, 12, 24), 1, true},
                 {"saturn_2017", Saturn, UT(2017, 10, 16), 1, false},
                 {"mars", Mars, UT(2026, 12, 24), 1, false},
                 {"mars_2027", Mars, UT(2027, 6, 1), 1, false},
                 {"venus_2026-08-15", Venus, UT(2026, 8, 15), 1, false},
                 {"moon_2026-12-24_full", Moon, UT(2026, 12, 24, 1), 1, false},
                 {"moon_2026-12-09_new", Moon, UT(2026, 12, 9), 1, false},
                 {"moon_2026-12-17", Moon, UT(2026, 12, 17), 1, false},
                 {"moon_2026-12-17_zoom4", Moon, UT(2026, 12, 17), 4, false},
                 {"sun", Sun, UT(2026, 12, 24), 1, false},
                 {"mercury", Mercury, UT(2026, 12, 24), 1, false},
                 {"uranus", Uranus, UT(2026, 12, 24), 1, false},
                 {"neptune", Neptune, UT(2026, 12, 24), 1, false},
                 {"pluto", Pluto, UT(2026, 12, 24), 1, false}};
    for (const Shot& sh : shots) {
        view.SetDefaults(sh.body, s->Elements);
        view.zoom = sh.zoom;
        // Only bodies 0 to 8 get their orbit switch set here. The Moon, body 100, has none, so the
        // orbits value in its rows has no effect.
        if (sh.body <= 8)
            s->Settings.DrawPPath[static_cast<std::size_t>(sh.body)] = sh.orbits;
        view.Draw(*s, sh.jd, sh.jd);
        EXPECT_TRUE(view.Image().SaveToFile(std::string(dir) + "/" + sh.name + ".bmp"));
        view.Image().image().save(QString::fromStdString(std::string(dir) + "/" + sh.name + ".png"));
    }
}

} // namespace
} // namespace kestrune
