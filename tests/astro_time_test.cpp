/*
 * Pins down the calendar and clock functions against known dates, Julian days and formatted texts.
 * Most tests build a TIME with MakeTime, run one conversion and compare the result with a literal.
 * The two long loops instead set the conversions against an independent formula and against their
 * own inverse. The sidereal test first works from angles and then sends the same angles through
 * the element tables, so both routes must agree. Nothing is shared between tests, and each
 * ClockState starts fresh.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "test_support.h"
#include "astro/elements.h"
#include "astro/frames.h"
#include "astro/sky_time.h"

using namespace kestrune;

namespace {

// Leaves out julianDay and hundredths, so a test that cares about them checks them itself. EXPECT
// rather than ASSERT lets one failure show every field that is off.
void ExpectMoment(const TIME& t, int y, int mo, int d, int h, int mi, int s)
{
    EXPECT_EQ(t.year, y);
    EXPECT_EQ(t.month, mo);
    EXPECT_EQ(t.day, d);
    EXPECT_EQ(t.hour, h);
    EXPECT_EQ(t.minute, mi);
    EXPECT_EQ(t.second, s);
}

} // namespace

TEST(SkyTime, LeapYears)
{
    EXPECT_TRUE(IsLeapYear(2008));
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2007));
    EXPECT_EQ(MonthLength(2, true), 29);
    EXPECT_EQ(MonthLength(2, false), 28);
}

TEST(SkyTime, LocalToUniversalAcrossDayMonthAndYear)
{
    struct Case {
        TIME local;
        float zone;
        bool dst;
        TIME ut;
    };
    // Universal time is local time minus the zone, minus one more hour under daylight saving:
    // 12:00 at +8 with dst gives 12 - 8 - 1 = 3:00. The pairs in 2007 and 2008 cross the end of
    // February in both directions, with and without a 29th.
    const Case cases[] = {
        {MakeTime(2006, 12, 31, 23, 30), -8.0f, false, MakeTime(2007, 1, 1, 7, 30)},
        {MakeTime(2008, 3, 1, 1, 0), 3.0f, false, MakeTime(2008, 2, 29, 22, 0)},
        {MakeTime(2007, 3, 1, 1, 0), 3.0f, false, MakeTime(2007, 2, 28, 22, 0)},
        {MakeTime(2007, 1, 1, 0, 15), 0.0f, true, MakeTime(2006, 12, 31, 23, 15)},
        {MakeTime(2008, 2, 28, 20, 0), -5.0f, false, MakeTime(2008, 2, 29, 1, 0)},
        {MakeTime(2007, 2, 28, 20, 0), -5.0f, false, MakeTime(2007, 3, 1, 1, 0)},
        {MakeTime(2006, 6, 15, 12, 0), 8.0f, true, MakeTime(2006, 6, 15, 3, 0)},
        // fractional zones move the minutes: India, Nepal, Newfoundland in summer
        {MakeTime(2006, 6, 15, 3, 10), 5.5f, false, MakeTime(2006, 6, 14, 21, 40)},
        {MakeTime(2006, 6, 15, 12, 0), 5.75f, false, MakeTime(2006, 6, 15, 6, 15)},
        {MakeTime(2006, 7, 1, 22, 45), -3.5f, true, MakeTime(2006, 7, 2, 1, 15)},
    };
    for (const Case& c : cases) {
        // LocalToUniversal changes its argument in place, hence the copy of the const case.
        TIME t = c.local;
        LocalToUniversal(t, c.zone, c.dst);
        ExpectMoment(t, c.ut.year, c.ut.month, c.ut.day, c.ut.hour, c.ut.minute, c.ut.second);
    }
}

TEST(SkyTime, JulianDays)
{
    EXPECT_DOUBLE_EQ(JulianDayOf(MakeTime(2000, 1, 1, 12, 0), 0.0f, false), 2451545.0);
    EXPECT_DOUBLE_EQ(JulianDayOf(MakeTime(1900, 1, 1, 0, 0), 0.0f, false), 2415020.5);
    // Julian days begin at noon, so midnight ends in .5. From 1 January 1900 this is 59 days on,
    // 31 + 28, which holds only if 1900 has no 29 February.
    EXPECT_DOUBLE_EQ(JulianDayOf(MakeTime(1900, 3, 1, 0, 0), 0.0f, false), 2415079.5);
    EXPECT_DOUBLE_EQ(JulianDayOf(MakeTime(2006, 12, 13, 12, 0), 0.0f, false), 2454083.0);
    // local 20:00 at zone +8 with daylight saving is 11:00 UT
    EXPECT_DOUBLE_EQ(JulianDayOf(MakeTime(2000, 1, 1, 20, 0), 8.0f, true), 2451545.0 - 1.0 / 24.0);
    // hundredths are not used
    EXPECT_DOUBLE_EQ(JulianDayOf(MakeTime(2000, 1, 1, 12, 0, 0, 99.0f), 0.0f, false), 2451545.0);
}

// The Gregorian calendar whole: century years are leap years only when divisible by 400, before
// 1900 and after 2099 as well.
TEST(SkyTime, JulianDaysOfTheWholeGregorianCalendar)
{
    struct Case {
        int y, m, d, h;
        double jd;
    } cases[] = {
        {1600, 1, 1, 0, 2305447.5},  {1700, 3, 1, 0, 2342031.5}, {1801, 3, 1, 0, 2378920.5},
        {2000, 1, 1, 12, 2451545.0}, {2100, 2, 28, 0, 2488127.5}, {2100, 3, 1, 0, 2488128.5},
        {2400, 1, 1, 0, 2597641.5},  {1582, 10, 14, 0, 2299159.5}, {0, 1, 1, 0, 1721059.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(JulianDayOf(MakeTime(c.y, c.m, c.d, c.h, 0), 0.0f, false), c.jd)
            << c.y << "-" << c.m << "-" << c.d;
}

TEST(SkyTime, JulianDaysOf1900To2099AreThoseOfTheShortFormula)
{
    // The formula the program used before, exact over these two centuries.
    auto shortFormula = [](int Y, int M, int D) {
        // The divisions are integer divisions and must stay so: (M + 9) / 12 is 0 in January and
        // February and 1 from March on, which moves the leap day to the year's end.
        const double jd = 367 * Y - (7 * (Y + (M + 9) / 12)) / 4 + (275 * M) / 9 + D + 1721013.5;
        // The short formula gives 1900 a leap day. 1 January 1900 comes out as 2415019.5 and needs
        // the extra day to reach 2415020.5, while 1 March gives 2415079.5 and is already right.
        return jd < 2415079.5 ? jd + 1.0 : jd;
    };
    int differ = 0;
    for (int y = 1900; y <= 2099; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= MonthLength(m, IsLeapYear(y)); ++d)
                if (JulianDayOf(MakeTime(y, m, d, 0, 0), 0.0f, false) != shortFormula(y, m, d) && ++differ < 5)
                    ADD_FAILURE() << y << "-" << m << "-" << d;
    EXPECT_EQ(differ, 0);
}

TEST(SkyTime, CalendarDatesUndoJulianDayNumbersDayByDay)
{
    // Every day of the years the date dialog takes, each one day after the one before.
    long long previous = JulianDayNumber(0, 1, 1) - 1;
    // Counts every bad day, but the `++wrong < 5` below lets only the first four print, so a
    // broken formula does not flood the log with millions of lines.
    int wrong = 0;
    for (int y = 0; y <= 9999; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= MonthLength(m, IsLeapYear(y)); ++d) {
                const long long n = JulianDayNumber(y, m, d);
                int yy = 0, mm = 0, dd = 0;
                CalendarDateOf(n, yy, mm, dd);
                // Two separate checks: the day number must rise by exactly one, over month and
                // year ends too, and CalendarDateOf must return the date it came from. `previous`
                // starts one below the first day so that day passes as well.
                if ((n != previous + 1 || yy != y || mm != m || dd != d) && ++wrong < 5)
                    ADD_FAILURE() << y << "-" << m << "-" << d << " gives " << n << ", back " << yy
                                  << "-" << mm << "-" << dd;
                previous = n;
            }
    EXPECT_EQ(wrong, 0);
}

TEST(SkyTime, AddDays)
{
    struct Case {
        TIME from;
        double days;
        TIME to;
    };
    // The fractions test rounding as well as carries. 7.0 / 1440.0 has no exact binary value, yet
    // the result must read 00:07:00 and not 00:06:59.
    const Case cases[] = {
        {MakeTime(2007, 1, 31, 12, 0), 0.0, MakeTime(2007, 1, 31, 12, 0)},
        {MakeTime(2007, 1, 31, 23, 30), 1.0 / 24.0, MakeTime(2007, 2, 1, 0, 30)},
        {MakeTime(2008, 2, 29, 10, 0), 0.0, MakeTime(2008, 2, 29, 10, 0)},
        {MakeTime(2008, 2, 28, 12, 0), 1.0, MakeTime(2008, 2, 29, 12, 0)},
        {MakeTime(2007, 2, 28, 12, 0), 1.0, MakeTime(2007, 3, 1, 12, 0)},
        {MakeTime(2006, 12, 31, 18, 0), 0.5, MakeTime(2007, 1, 1, 6, 0)},
        {MakeTime(2006, 12, 13, 20, 8, 54), 365.0, MakeTime(2007, 12, 13, 20, 8, 54)},
        {MakeTime(2006, 1, 1, 0, 0), 7.0 / 1440.0, MakeTime(2006, 1, 1, 0, 7)},
    };
    for (const Case& c : cases) {
        TIME from = c.from;
        // Marker values unrelated to the date: AddDays must hand both fields through untouched and
        // neither recompute nor clear them.
        from.julianDay = 12.5;
        from.hundredths = 42.0f;
        const TIME t = AddDays(from, c.days);
        ExpectMoment(t, c.to.year, c.to.month, c.to.day, c.to.hour, c.to.minute, c.to.second);
        EXPECT_EQ(t.julianDay, 12.5);
        EXPECT_EQ(t.hundredths, 42.0f);
    }
}

TEST(SkyTime, AdvanceClockAcrossNewYearAndCarries)
{
    // ClockRate 1: a tick over midnight of 31 December advances by the true three seconds.
    const TIME reference = MakeTime(2006, 12, 31, 23, 59, 58);
    TIME current = MakeTime(2007, 5, 10, 23, 59, 59);
    current.julianDay = 7.0;
    ClockState clock;
    // The clock is not yet seeded, so the elapsed time is taken from `reference`: 23:59:58 to
    // 00:00:01 is three seconds, and 23:59:59 plus three is 00:00:02 on the next day. The date of
    // `current` need not match that of the real clock.
    AdvanceClock(current, clock, reference, 1.0f, MakeTime(2007, 1, 1, 0, 0, 1));
    ExpectMoment(current, 2007, 5, 11, 0, 0, 2);
    EXPECT_EQ(current.julianDay, 7.0); // left for the caller
    EXPECT_TRUE(clock.seeded);
    EXPECT_EQ(clock.previous, MakeTime(2007, 1, 1, 0, 0, 1));

    // One real second at a day a second carries across the end of February and the year.
    TIME t = MakeTime(2008, 2, 29, 6, 0);
    ClockState c2;
    // One second times 86400 is one whole day, so 29 February becomes 1 March at the same hour.
    AdvanceClock(t, c2, MakeTime(2008, 1, 1, 0, 0, 0), 86400.0f, MakeTime(2008, 1, 1, 0, 0, 1));
    ExpectMoment(t, 2008, 3, 1, 6, 0, 0);
    TIME u = MakeTime(2006, 12, 31, 23, 0);
    ClockState c3;
    AdvanceClock(u, c3, MakeTime(2008, 1, 1, 0, 0, 0), 3600.0f, MakeTime(2008, 1, 1, 0, 0, 1));
    ExpectMoment(u, 2007, 1, 1, 0, 0, 0);

    // hundredths carry into seconds
    TIME h = MakeTime(2006, 1, 1, 0, 0, 59, 90.0f);
    ClockState c4;
    // 59 seconds and 90 hundredths plus 20 hundredths is 60.10 seconds: the minute turns and 10
    // hundredths remain. The tolerance allows for one hundredth lost in float arithmetic.
    AdvanceClock(h, c4, MakeTime(2006, 1, 1, 0, 0, 0, 0.0f), 1.0f, MakeTime(2006, 1, 1, 0, 0, 0, 20.0f));
    ExpectMoment(h, 2006, 1, 1, 0, 1, 0);
    EXPECT_NEAR(h.hundredths, 10.0f, 1.01f);

    // A clock set back (end of daylight saving) does not move the sky backwards or corrupt it.
    TIME back = MakeTime(2006, 10, 29, 2, 30);
    ClockState c5;
    // The new reading is 3599 seconds before the reference, which at rate 60 would throw the sky
    // back by more than two days. The step is dropped, but the new reading is still stored as
    // `previous`.
    AdvanceClock(back, c5, MakeTime(2006, 10, 29, 2, 59, 59), 60.0f, MakeTime(2006, 10, 29, 2, 0, 0));
    ExpectMoment(back, 2006, 10, 29, 2, 30, 0);
    EXPECT_EQ(c5.previous, MakeTime(2006, 10, 29, 2, 0, 0));
}

TEST(SkyTime, ReadSystemClockIsAPlausibleLocalMoment)
{
    // The reading differs on each run, so only ranges can be checked. julianDay stays 0 until a
    // caller fills it in.
    const TIME t = ReadSystemClock(-8.0f, false);
    EXPECT_GE(t.year, 2000);
    EXPECT_GE(t.month, 1);
    EXPECT_LE(t.month, 12);
    EXPECT_LE(t.hour, 23);
    EXPECT_LT(t.hundredths, 100.0f);
    EXPECT_EQ(t.julianDay, 0.0);
}

TEST(SkyTime, SiderealTimeFromTheSunsMeanLongitude)
{
    // Sun's mean longitude L = 280.46 deg at J2000 gives Greenwich sidereal time L + 180 + UT.
    const double w = 282.94 * kPi / 180.0;
    // w + M is the mean longitude: 282.94 + 357.52 = 640.46, or 280.46 after a full turn. Adding
    // 360 keeps M positive.
    const double M = (280.46 - 282.94 + 360.0) * kPi / 180.0;
    const TIME noon = MakeTime(2000, 1, 1, 12, 0);
    const float lst = SiderealTimeFrom(w, M, noon, 0.0f, false, 0.0f);
    EXPECT_NEAR(lst * 180.0 / kPi, std::fmod(280.46 + 180.0 + 180.0, 360.0), 1e-3);
    // east longitude adds, the time zone is taken out first
    const float east = SiderealTimeFrom(w, M, MakeTime(2000, 1, 1, 20, 0), 8.0f, false, 0.5f);
    EXPECT_NEAR(east, NormalizeAngle(lst + 0.5f), 1e-5);

    // UpdateSiderealTime propagates the elements first.
    ElementTables el;
    // The epoch equals the julianDay set below, so no time passes and propagation must give back w
    // and M as stored. The result then has to match `lst`, and states[0].w shows that the state
    // was filled.
    el.records[0].epoch = 2451545.0;
    el.records[0].elements[4] = static_cast<float>(w);
    el.records[0].elements[10] = static_cast<float>(M);
    TIME t = noon;
    t.julianDay = 2451545.0;
    EXPECT_NEAR(UpdateSiderealTime(el, t, 0.0f, false, 0.0f), lst, 1e-6);
    EXPECT_NEAR(el.states[0].w, w, 1e-6);
}

TEST(SkyTime, Texts)
{
    EXPECT_EQ(DateTimeText(MakeTime(2006, 12, 13, 20, 8, 54)), "20:08:54, December 13, 2006");
    EXPECT_EQ(DateTimeText(MakeTime(2007, 1, 2, 3, 4, 5)), "03:04:05, January 2, 2007");
    TIME t = MakeTime(2006, 12, 13, 20, 8, 54);
    t.julianDay = 2454083.256;
    // The readout prints the stored julianDay, rounded to two decimals, and does not derive it
    // from the date: 2454083.256 is not the Julian day of 20:08:54.
    EXPECT_EQ(TimeReadoutText(t), "LT: 20:08:54, December 13, 2006  JD: 2454083.26");

    EXPECT_EQ(JulianDayText(2454083.0), "12/13/2006");
    EXPECT_EQ(JulianDayText(2451545.0), "1/1/2000");
    EXPECT_EQ(JulianDayText(2415020.5), "1/1/1900");
    EXPECT_EQ(JulianDayText(2299160.5), "10/15/1582");
    // The day before is in the same calendar as the date the program was given.
    EXPECT_EQ(JulianDayText(2299159.5), "10/14/1582");
    EXPECT_EQ(JulianDayText(2488128.5), "3/1/2100");
    EXPECT_EQ(JulianDayText(2488127.49), "2/27/2100");   // before midnight: the day before

    const double hour = 2.0 * kPi / 24.0;
    EXPECT_EQ(RightAscensionText(static_cast<float>((5.0 + 3.0 / 60 + 7.2 / 3600) * hour)),
              "5h 3' 07.2\"");
    // 59.95 seconds shows as 60.0 at one decimal, so it must carry through the minutes into the
    // hour. In the next case the same carry reaches 24h and wraps to 0h.
    EXPECT_EQ(RightAscensionText(static_cast<float>((5.0 + 59.0 / 60 + 59.95 / 3600) * hour)),
              "6h 0' 00.0\"");
    EXPECT_EQ(RightAscensionText(static_cast<float>((23.0 + 59.0 / 60 + 59.95 / 3600) * hour)),
              "0h 0' 00.0\"");
    EXPECT_EQ(RightAscensionText(0.0f), "0h 0' 00.0\"");

    const double deg = kPi / 180.0;
    // The whole degrees are 0 here, so the sign has to come from the angle itself; taken from the
    // degree number, the minus would be lost.
    EXPECT_EQ(DeclinationText(static_cast<float>(-0.5 * deg), false), "-0\u00B0 30' 00.0\"");
    EXPECT_EQ(DeclinationText(static_cast<float>((12.0 + 34.0 / 60 + 56.7 / 3600) * deg), false),
              "12\u00B0 34' 56.7\"");
    // The second argument switches the seconds from one decimal to four.
    EXPECT_EQ(DeclinationText(static_cast<float>(-10.25 * deg), true), "-10\u00B0 15' 00.0000\"");
    // Seconds that would show as 60.0 carry into the minutes and the degrees.
    EXPECT_EQ(DeclinationText(static_cast<float>((48.0 + 59.0 / 60 + 59.97 / 3600) * deg), false), "49\u00B0 0' 00.0\"");
    EXPECT_EQ(DeclinationText(static_cast<float>((10.0 + 20.0 / 60 + 59.98 / 3600) * deg), false), "10\u00B0 21' 00.0\"");
    EXPECT_EQ(DeclinationText(static_cast<float>(-(45.0 + 1.0 / 60 + 2.5 / 3600) * deg), false),
              "-45\u00B0 1' 02.5\"");
}
