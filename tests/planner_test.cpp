// The night plan on the real data folder: the Sun's edges of the night for London at the winter
// solstice, transits, the table's order and columns, and the chart's lines where the altitudes are.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

#include "test_support.h"
#include "state/app_state.h"
#include "state/current_object.h"
#include "state/sky_model.h"
#include "state/time_zones.h"
#include "astro/frames.h"
#include "astro/sky_time.h"
#include "planner/night_chart.h"
#include "planner/night_plan.h"

namespace kestrune {
namespace {

// Radians per degree. Angles are kept in radians here, so degrees are multiplied by it on the way
// in and radians divided by it for comparison or printing.
constexpr double kDeg = kPi / 180.0;

// Seconds of the day of a Julian day, Universal Time.
double UtSeconds(double jd)
{
    // The date is dropped, so a moment after midnight counts from its own midnight: 23:34:57.00
    // gives 82800 + 2040 + 57 = 84897.
    const TIME t = UniversalTimeOf(jd);
    return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.hundredths / 100.0;
}

// On the same scale as UtSeconds, so the two can be compared directly: 15:53:25 is 57205.
double Hms(int h, int m, int s) { return h * 3600.0 + m * 60.0 + s; }

// Takes catalogue units, hours and degrees, and stores radians in single precision.
SelectionEntry Entry(const char* label, int category, int number, double raHours, double decDegrees)
{
    SelectionEntry e;
    e.label = label;
    e.category = category;
    e.number = number;
    // Twenty-four hours make a full circle, hence pi / 12 per hour: 5 h 35 m 17.3 s is 5.588 h, or
    // 1.463 radians.
    e.ra = float(raHours * kPi / 12.0);
    e.dec = float(decDegrees * kDeg);
    return e;
}

// The minus stands outside the brackets so that minutes and seconds count southwards too, giving
// -5.391 degrees. The comma in the label is what makes the CSV test need quotes.
const SelectionEntry kM42 = Entry("M 42, Great Orion Nebula", MessierCategory, 42, 5 + 35 / 60.0 + 17.3 / 3600.0,
                                  -(5 + 23 / 60.0 + 28 / 3600.0));
const SelectionEntry kM31 = Entry("M 31, Andromeda Galaxy", MessierCategory, 31, 0 + 42 / 60.0 + 44.3 / 3600.0,
                                  41 + 16 / 60.0 + 9 / 3600.0);
// Never rises in London.
const SelectionEntry kCrux = Entry("Acrux", StarCategory, 251904, 12 + 26.6 / 60.0, -63.1);

// The state and its night are built once and shared by the suite, so a test that changed the
// observer or the clock would change them for the tests after it.
class LondonNight : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_ = new AppState;
        ASSERT_TRUE(StartUpOnRealData(*s_, 200, 120, MakeTime(2026, 12, 21, 12, 0)));
        AppState& s = *s_;
        s.Observer.latitude = float(51.5074 * kDeg);
        s.Observer.longitude = float(NormalizeAngle(-0.1278 * kDeg));
        s.Observer.elevation = 0.0f;
        UpdateObserverTrig(s.Observer);
        // With no offset and no summer time the local clock agrees with Universal Time, which lets
        // the tests compare clock texts with UT.
        s.Settings.TimeZone = 0.0f;
        s.Settings.DaylightSaving = false;
        s.PlaceZone = ZoneClock::Find("Europe/London");
        // An hour well inside the night; the chart test needs the present moment to fall within
        // it.
        s.Settings.CurrentTime = MakeTime(2026, 12, 21, 23, 0);
        RefreshCurrentTime(s);
        // Comes last because the night depends on the place, zone and time set above.
        night_ = new NightSky(ComputeNightSky(s));
    }
    static void TearDownTestSuite()
    {
        delete night_;
        delete s_;
    }
    static AppState* s_;
    static NightSky* night_;
};
AppState* LondonNight::s_ = nullptr;
NightSky* LondonNight::night_ = nullptr;

TEST_F(LondonNight, SunEdgesWithinAMinuteOfPublishedTimes)
{
    // Published for London (51.51 N, 0.13 W), 21-22 December 2026, UT.
    const NightEdges& E = night_->edges;
    const struct {
        const char* what;
        double jd;
        double expected;
    } cases[] = {
        {"sunset", E.sunset, Hms(15, 53, 25)},         {"civil dusk", E.civilDusk, Hms(16, 33, 44)},
        {"nautical dusk", E.nauticalDusk, Hms(17, 16, 56)}, {"astronomical dusk", E.astroDusk, Hms(17, 57, 45)},
        {"astronomical dawn", E.astroDawn, Hms(5, 59, 52)}, {"nautical dawn", E.nauticalDawn, Hms(6, 40, 42)},
        {"civil dawn", E.civilDawn, Hms(7, 23, 54)},    {"sunrise", E.sunrise, Hms(8, 4, 12)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(std::isfinite(c.jd)) << c.what;
        // Seconds of the day are enough here, as no expected time lies within a minute of
        // midnight, where the count would wrap.
        EXPECT_NEAR(UtSeconds(c.jd), c.expected, 60.0) << c.what;
    }
    // Whole Julian days are compared, since seconds of the day cannot show the order: dawn at
    // 21592 s is less than dusk at 64665 s, though it comes later.
    EXPECT_LT(E.sunset, E.civilDusk);
    EXPECT_LT(E.astroDusk, E.astroDawn);
    EXPECT_EQ(LocalClockText(*s_, E.sunset), "15:53");
}

TEST_F(LondonNight, TransitIsWhereTheHourAngleIsZero)
{
    const std::vector<TonightRow> rows = ComputeTonight(*s_, *night_, {kM42});
    ASSERT_EQ(rows.size(), 1u);
    const TonightRow& r = rows[0];
    PlanPositions pos(*s_);
    float ra, dec;
    pos.at(kM42, r.transit, ra, dec);
    // The hour angle is sidereal time less right ascension. Just before transit it wraps to nearly
    // a full circle, so the next line takes the shorter way round and turns it into minutes.
    const double ha = NormalizeAngle(double(pos.siderealTime(r.transit)) - ra);
    const double haMinutes = std::min(ha, 2 * kPi - ha) * 12.0 / kPi * 60.0;
    EXPECT_LT(haMinutes, 1.0);
    // An independent reference puts it at 23:34:57 UT.
    EXPECT_NEAR(UtSeconds(r.transit), Hms(23, 34, 57), 60.0);
    // Rise and set straddle it; it culminates in the dark at 90 - 51.5 - 5.4 degrees.
    EXPECT_LT(r.rise, r.transit);
    EXPECT_GT(r.set, r.transit);
    // The tolerance is in days: 0.001 is about 86 seconds.
    EXPECT_NEAR(r.set - r.transit, r.transit - r.rise, 1e-3);
    EXPECT_NEAR(r.highest / kDeg, 90.0 - 51.5074 - 5.391, 0.3);
    EXPECT_DOUBLE_EQ(r.best, r.transit);
    // Peaking at 33.1 degrees, M 42 stays above 30 for roughly three hours, so the bounds are wide
    // but still catch a count of the whole night.
    EXPECT_GT(r.darkHours, 2.0);
    EXPECT_LT(r.darkHours, 6.0);
}

TEST_F(LondonNight, TableSortedByBestTimeAndWrittenAsCsv)
{
    // The objects go in out of order, so the order checked below has to come from the sorting.
    const std::vector<TonightRow> rows = ComputeTonight(*s_, *night_, {kCrux, kM42, kM31});
    ASSERT_EQ(rows.size(), 3u);
    // M 31 is highest in the early evening, M 42 near midnight, Acrux never up.
    EXPECT_EQ(rows[0].name, kM31.label);
    EXPECT_EQ(rows[1].name, kM42.label);
    EXPECT_EQ(rows[2].name, kCrux.label);
    EXPECT_TRUE(rows[2].neverRises);
    // Without a finite best time the row has no place in the order by time, and it goes last.
    EXPECT_FALSE(std::isfinite(rows[2].best));
    EXPECT_DOUBLE_EQ(rows[2].darkHours, 0.0);
    // M 31 stays above 30 degrees from the end of twilight past midnight.
    EXPECT_GT(rows[0].darkHours, 4.0);
    for (const TonightRow& r : rows) {
        ASSERT_TRUE(std::isfinite(r.moonSeparation));
        EXPECT_GE(r.moonSeparation, 0.0);
        EXPECT_LE(r.moonSeparation, 180.0);
    }
    const std::string csv = TonightCsv(*s_, rows);
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "name,rise,transit,set,highest altitude,best time,hours dark and above 30");
    // The transit at about 23:34:57 must be rounded to 23:35; cutting off the seconds would give
    // 23:34.
    EXPECT_NE(csv.find("\"M 42, Great Orion Nebula\"," + LocalClockText(*s_, rows[1].rise) + ",23:35,"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("Acrux,never rises,"), std::string::npos) << csv;
    EXPECT_FALSE(night_->moonPhase.empty());
}

TEST_F(LondonNight, ChartLinesAtTheirAltitudes)
{
    const NightChart chart = BuildNightChart(*s_, *night_, {kM42, kM31});
    ASSERT_EQ(chart.lines.size(), 2u);
    QImage image(900, 420, QImage::Format_RGB32);
    const QRectF area(image.rect());
    {
        // The inner scope ends the painter before any pixel is read back.
        QPainter p(&image);
        DrawNightChart(p, area, chart);
    }
    PlanPositions pos(*s_);
    // Three moments of the night: evening, the transit of M 42, before dawn.
    for (const ChartLine& line : chart.lines) {
        const SelectionEntry& e = line.name == kM42.label ? kM42 : kM31;
        for (double hours : {19.0, 23.5, 4.0}) {
            // Hours count from the noon that opens the night: 19 becomes 7 hours after it, and 4,
            // on the next morning, becomes 16.
            const double jd = night_->edges.noon + (hours < 12 ? hours + 12 : hours - 12) / 24.0;
            float ra, dec, az, alt;
            pos.at(e, jd, ra, dec);
            EquatorialToHorizon(ra, dec, pos.siderealTime(jd), s_->Observer, az, alt);
            // Too close to the horizon, or below it, to expect a line there.
            if (alt < 2 * kDeg)
                continue;
            const QPointF at = ChartPoint(chart, area, jd, alt);
            bool found = false;
            for (int dx = -1; dx <= 1 && !found; ++dx)
                for (int dy = -2; dy <= 2 && !found; ++dy)
                {
                    // Antialiased: the line's own colour, give or take its blending at the edges.
                    const QColor c(image.pixel(int(std::lround(at.x())) + dx, int(std::lround(at.y())) + dy));
                    // The three channel differences are summed, so a slightly blended pixel still
                    // passes while another colour does not.
                    found = std::abs(c.red() - line.colour.red()) + std::abs(c.green() - line.colour.green()) +
                                std::abs(c.blue() - line.colour.blue()) < 60;
                }
            EXPECT_TRUE(found) << line.name << " at " << hours << " h, altitude " << alt / kDeg;
        }
    }
    // The present moment (23:00) is inside the night and gets its line.
    EXPECT_TRUE(std::isfinite(chart.now));
    EXPECT_FALSE(ChartHoverText(*s_, chart, area, ChartPoint(chart, area, chart.now, 20 * kDeg)).empty());
}

} // namespace
} // namespace kestrune
