/*
 * Converts between clock readings, Julian days and sidereal time, advances the displayed clock and
 * writes times and angles as text. Local and universal time are linked through LocalToUniversal,
 * which the opposite direction reuses with the zone negated. Julian days rest on whole-number
 * calendar arithmetic that runs both ways. The running clock keeps its last reading in a
 * ClockState, so each advance depends on the one before. Sidereal time needs the Sun's elements,
 * which its two wrappers refresh in the shared element tables first.
 */
#include "astro/sky_time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "astro/elements.h"
#include "astro/frames.h"
#include "platform/convert.h"

namespace kestrune {

namespace {

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",
                                         "May",     "June",     "July",      "August",
                                         "September", "October", "November", "December"};

int DaysBefore(int month, bool leap)
{
    if (month < 1 || month > 12)
        return 0;
    // The leap day counts only from March on: March gives 59 in a common year and 60 in a leap
    // year.
    return kDaysBefore[month - 1] + ((leap && month > 2) ? 1 : 0);
}

std::string TwoDigits(int v)
{
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

// Seconds with a fixed number of decimals and at least two integer digits ("00.0", "00.0000").
std::string Seconds(double s, int decimals)
{
    // Four decimals are the only special case; any other count gives one decimal.
    return FormatFloat(decimals == 4 ? "00.0000" : "00.0", s);
}

// Whole units of a span: the cascade of fractions must not lose a unit to rounding noise
// (3 s would otherwise advance as 2.99 s).
int Whole(double x, double& rest)
{
    // With x = 2.99999999 the nudge gives 3. The remainder would then be slightly negative, so it
    // is held at 0 and the smaller units do not run backwards.
    const double w = std::trunc(x + 1e-7);
    rest = std::max(0.0, x - w);
    return static_cast<int>(w);
}

void CarryDay(TIME& t)
{
    // Adds one day and passes the overflow on. The month length must be subtracted before the
    // month changes, because it belongs to the old month. The carries for hour, minute and second
    // work the same way and each hands at most one unit upward.
    t.day += 1;
    if (t.day > MonthLength(t.month, IsLeapYear(t.year))) {
        t.day -= MonthLength(t.month, IsLeapYear(t.year));
        t.month += 1;
        if (t.month > 12) {
            t.month = 1;
            t.year += 1;
        }
    }
}

void CarryHour(TIME& t)
{
    t.hour += 1;
    if (t.hour > 23) {
        t.hour -= 24;
        CarryDay(t);
    }
}

void CarryMinute(TIME& t)
{
    t.minute += 1;
    if (t.minute > 59) {
        t.minute -= 60;
        CarryHour(t);
    }
}

void CarrySecond(TIME& t)
{
    t.second += 1;
    if (t.second > 59) {
        t.second -= 60;
        CarryMinute(t);
    }
}

} // namespace

TIME ReadUniversalClock()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t tt = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&tt, &tm);
    TIME t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec; // a leap second shows as :59
    // Whole hundredths from 0 to 99: 987 ms gives 98.
    t.hundredths = static_cast<float>(ms / 10);
    t.julianDay = 0.0;
    return t;
}

TIME UniversalToLocal(const TIME& ut, float timeZone, bool daylightSaving)
{
    // Local = UT + zone (+ 1 h): the inverse of LocalToUniversal, done by it with the zone negated.
    TIME local = ut;
    // Zone and summer hour go in separate calls, since one call can move the date by one day at
    // most. At 23:30 UT a zone of +1 gives 00:30 on the next day.
    LocalToUniversal(local, -timeZone, false);
    if (daylightSaving)
        LocalToUniversal(local, -1.0f, false);
    local.julianDay = 0.0;
    return local;
}

TIME ReadSystemClock(float timeZone, bool daylightSaving)
{
    return UniversalToLocal(ReadUniversalClock(), timeZone, daylightSaving);
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int MonthLength(int month, bool leapYear)
{
    if (month < 1 || month > 12)
        return 31;
    // Months outside 1..12 have already returned 31, so the table is never read out of bounds and
    // the callers always get a positive length.
    return (month == 2 && leapYear) ? 29 : kMonthDays[month - 1];
}

void LocalToUniversal(TIME& t, float timeZone, bool daylightSaving)
{
    // Taken before the year can change. That makes no difference to the result, because crossing a
    // year leads only into December or January, whose lengths do not depend on it.
    const bool leap = IsLeapYear(t.year);
    // In whole minutes, so that a zone of 5.5 or 5.75 hours moves the minutes too.
    int minutes = t.hour * 60 + t.minute - static_cast<int>(std::lround(timeZone * 60.0f));
    if (daylightSaving)
        minutes -= 60;
    int moved = 0;
    // At 02:15 in a zone of 5.5 hours the count is 135 - 330 = -195; adding 1440 gives 1245, which
    // is 20:45 on the day before.
    if (minutes < 0) {
        minutes += 1440;
        moved = -1;
    } else if (minutes >= 1440) {
        minutes -= 1440;
        moved = 1;
    }
    minutes = std::clamp(minutes, 0, 1439);
    t.hour = minutes / 60;
    t.minute = minutes % 60;
    if (moved > 0) {
        t.day += 1;
        if (t.day > MonthLength(t.month, leap)) {
            t.day = 1;
            t.month += 1;
            if (t.month > 12) {
                t.month = 1;
                t.year += 1;
            }
        }
    } else if (moved < 0) {
        t.day -= 1;
        if (t.day < 1) {
            if (t.month > 1) {
                t.month -= 1;
            } else {
                t.month = 12;
                t.year -= 1;
            }
            // The month has already been stepped back, so this is the length of the new month: 1
            // March becomes 28 or 29 February.
            t.day = MonthLength(t.month, leap);
        }
    }
}

namespace {

// Division rounded toward minus infinity, so that the calendar arithmetic holds for year 0 too.
constexpr long long FloorDiv(long long a, long long b)
{
    // Built-in division truncates toward zero, so one is taken off when there is a remainder and
    // the signs differ: -1 / 4 gives -1, not 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

} // namespace

long long JulianDayNumber(int year, int month, int day)
{
    // Meeus, Astronomical Algorithms, 7.1: January and February count as months 13 and 14 of the
    // year before, so that the leap day falls at the end; B takes out the century years that
    // are not leap years.
    long long y = year, m = month;
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    const long long a = FloorDiv(y, 100);
    const long long b = 2 - a + FloorDiv(a, 4);
    // For 1 January 2000, y is 1999 and m is 13, so a = 19 and b = -13. The sum is 2452653 + 428 +
    // 1 - 13 - 1524 = 2451545.
    return FloorDiv(1461 * (y + 4716), 4) + FloorDiv(306001 * (m + 1), 10000) + day + b - 1524;
}

void CalendarDateOf(long long jdn, int& year, int& month, int& day)
{
    // Meeus, chapter 7, with the Gregorian correction for every day, as JulianDayNumber counts.
    const long long alpha = FloorDiv(4 * jdn - 7468865, 146097);
    const long long a = jdn + 1 + alpha - FloorDiv(alpha, 4);
    const long long b = a + 1524;
    const long long c = FloorDiv(20 * b - 2442, 7305);
    const long long d = FloorDiv(1461 * c, 4);
    const long long e = FloorDiv(10000 * (b - d), 306001);
    // For 2451545, alpha is 15, b is 2453082, c is 6715, d is 2452653 and e is 14. That gives day
    // 429 - 428 = 1, month 14 - 13 = 1 and year 6715 - 4715 = 2000, the inverse of the sum in
    // JulianDayNumber.
    day = int(b - d - FloorDiv(306001 * e, 10000));
    month = int(e < 14 ? e - 1 : e - 13);
    year = int(month > 2 ? c - 4716 : c - 4715);
}

double JulianDayOf(const TIME& local, float timeZone, bool daylightSaving)
{
    // Works on a copy, so the caller's local time stays as it is. Hundredths are not counted. Noon
    // UT on 1 January 2000 gives 2451545 - 0.5 + 0.5 = 2451545.0.
    TIME u = local;
    LocalToUniversal(u, timeZone, daylightSaving);
    // The day number belongs to noon; the day begins half a day earlier.
    return double(JulianDayNumber(u.year, u.month, u.day)) - 0.5 + u.hour / 24.0 + u.minute / 1440.0 +
           u.second / 86400.0;
}

TIME AddDays(const TIME& t, double days)
{
    TIME r = t;
    double p = r.day + r.hour / 24.0 + r.minute / 1440.0 + r.second / 86400.0 + days;
    // Rounding noise of the sum must not turn 00:30:00 into 00:29:59 (1e-9 days is 86 us).
    p += 1e-9;
    // p counts from 1.0 at the first midnight of the month, so the month ends at its length plus
    // 1. 31 January 18:00 plus half a day is 32.25; less 31 that is 1.25, or 1 February 06:00.
    while (p >= MonthLength(r.month, IsLeapYear(r.year)) + 1) {
        p -= MonthLength(r.month, IsLeapYear(r.year));
        r.month += 1;
        if (r.month > 12) {
            r.month -= 12;
            r.year += 1;
        }
    }
    r.day = static_cast<int>(std::floor(p));
    double f = p - r.day;
    r.hour = static_cast<int>(std::floor(24.0 * f));
    f = 24.0 * f - r.hour;
    r.minute = static_cast<int>(std::floor(60.0 * f));
    r.second = static_cast<int>(std::floor(60.0 * (60.0 * f - r.minute)));
    return r;
}

void AdvanceClock(TIME& current, ClockState& clock, const TIME& reference, float clockRate,
                  const TIME& now)
{
    // The first call measures from the reference time, later calls from the previous reading.
    if (!clock.seeded) {
        clock.previous = reference;
        clock.seeded = true;
    }
    const TIME& P = clock.previous;
    const bool leapP = IsLeapYear(P.year);
    const double ysec = leapP ? 31622400.0 : 31536000.0;
    // Seconds counted from the start of P's year, so a step over New Year works: from 31 December
    // 23:59:59 to 1 January 00:00:01 gives 2.
    auto s = [&](const TIME& T) {
        return (T.year - P.year) * ysec + (DaysBefore(T.month, leapP) + T.day) * 86400.0 +
               T.hour * 3600.0 + T.minute * 60.0 + T.second + 0.01 * T.hundredths;
    };
    const double elapsed = s(now) - s(P);
    // P refers to this same object, so elapsed has to be computed before this assignment. It also
    // comes before the early returns: after a clock set back, or a rate of zero, the next call
    // starts from the new reading and does not replay the skipped time.
    clock.previous = now;
    if (!(elapsed > 0.0))
        return;
    double span = elapsed * clockRate / 86400.0;
    // Written as a negation so that a NaN rate also ends here, before the casts to int.
    if (!(span > 0.0))
        return;

    double f;
    // Each step takes the whole units and leaves the fraction in f for the next smaller one. Ten
    // seconds at a rate of 9000 are 1.0416667 days: one day, then one hour, then nothing. Days may
    // cross several months and need a loop; the smaller units overflow once at most.
    current.day += Whole(span, f);
    while (current.day > MonthLength(current.month, IsLeapYear(current.year))) {
        current.day -= MonthLength(current.month, IsLeapYear(current.year));
        current.month += 1;
        if (current.month > 12) {
            current.month = 1;
            current.year += 1;
        }
    }
    current.hour += Whole(24.0 * f, f);
    if (current.hour > 23) {
        current.hour -= 24;
        CarryDay(current);
    }
    current.minute += Whole(60.0 * f, f);
    if (current.minute > 59) {
        current.minute -= 60;
        CarryHour(current);
    }
    current.second += Whole(60.0 * f, f);
    if (current.second > 59) {
        current.second -= 60;
        CarryMinute(current);
    }
    const int c = static_cast<int>(std::trunc(100.0 * f));
    current.hundredths += static_cast<float>(c);
    if (current.hundredths >= 100.0f) {
        current.hundredths -= 100.0f;
        CarrySecond(current);
    }
}

void AdvanceClock(TIME& current, ClockState& clock, const TIME& reference, float clockRate)
{
    AdvanceClock(current, clock, reference, clockRate, ReadUniversalClock());
}

float SiderealTimeFrom(double sunOmega, double sunMeanAnomaly, const TIME& local, float timeZone,
                       bool daylightSaving, float longitude)
{
    // The Sun's mean longitude; half a turn further is the sidereal angle at Greenwich midnight.
    // The time of day adds pi per 12 hours. With L = 0 at 12h UT, pi + pi wraps to 0 at longitude
    // 0. The longitude is in radians and is added, so east counts as positive.
    const double L = NormalizeAngle(sunOmega + sunMeanAnomaly);
    const double G = NormalizeAngle(L + kPi);
    TIME u = local;
    LocalToUniversal(u, timeZone, daylightSaving);
    const double ut = (u.hour / 12.0 + u.minute / 720.0 + u.second / 43200.0) * kPi;
    return static_cast<float>(NormalizeAngle(G + ut + static_cast<double>(longitude)));
}

float UpdateSiderealTime(ElementTables& elements, const TIME& local, float timeZone,
                         bool daylightSaving, float longitude)
{
    // Moves every body in the tables to local.julianDay, which the caller must have set; the clock
    // readers here leave it at 0. SiderealTimeAt updates the Sun alone.
    PropagateAll(elements, local.julianDay);
    const BodyState& sun = elements.states[Sun];
    return SiderealTimeFrom(sun.w, sun.M, local, timeZone, daylightSaving, longitude);
}

TIME UniversalTimeOf(double jd)
{
    // Julian days begin at noon, so half a day is added to make the whole part change at midnight:
    // 2451545.25 becomes 2451545.75, which is 18:00 on 1 January 2000.
    const double shifted = jd + 0.5;
    const double dayStart = std::floor(shifted);
    TIME t;
    CalendarDateOf(static_cast<long long>(dayStart), t.year, t.month, t.day);
    double secs = (shifted - dayStart) * 86400.0;
    // The upper limit keeps the hour at 23 or less even if rounding brings the fraction up to a
    // full day.
    secs = std::clamp(secs, 0.0, 86399.999);
    const int whole = static_cast<int>(secs);
    t.hour = whole / 3600;
    t.minute = whole / 60 % 60;
    t.second = whole % 60;
    t.hundredths = static_cast<float>((secs - whole) * 100.0);
    t.julianDay = jd;
    return t;
}

float SiderealTimeAt(ElementTables& elements, double jd, float longitude)
{
    PropagateBody(elements, Sun, jd);
    const BodyState& sun = elements.states[Sun];
    return SiderealTimeFrom(sun.w, sun.M, UniversalTimeOf(jd), 0.0f, false, longitude);
}

std::string DateTimeText(const TIME& t)
{
    const char* month = (t.month >= 1 && t.month <= 12) ? kMonthNames[t.month - 1] : "";
    return TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second) + ", " +
           month + " " + std::to_string(t.day) + ", " + std::to_string(t.year);
}

std::string TimeReadoutText(const TIME& t)
{
    return "LT: " + DateTimeText(t) + "  JD: " + FormatFloat("###########0.00", t.julianDay);
}

std::string JulianDayText(double jd)
{
    int year = 0, month = 0, day = 0;
    // The half day gives the civil date: 2451544.5, a midnight, becomes 2451545 and reads
    // 1/1/2000.
    CalendarDateOf(static_cast<long long>(std::floor(jd + 0.5)), year, month, day);
    return std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year);
}

std::string RightAscensionText(float ra)
{
    const double h = static_cast<double>(ra) * 24.0 / (2.0 * kPi);
    // No angle a page shows comes near this; a damaged one must not reach the casts below.
    if (!(std::fabs(h) < 1.0e9))
        return "n.a.";
    int H = static_cast<int>(std::floor(h));
    const double m = (h - H) * 60.0;
    int Mi = static_cast<int>(std::floor(m));
    double s = (m - Mi) * 60.0;
    // Carries before the text is made, so the seconds never read 60.0. At 23h 59' 59.95" the carry
    // runs through the minutes and the hour returns to 0.
    if (s >= 59.9) {
        s = 0.0;
        Mi += 1;
        if (Mi == 60) {
            Mi = 0;
            H += 1;
            if (H > 23)
                H = 0;
        }
    }
    return std::to_string(H) + "h " + std::to_string(Mi) + "' " + Seconds(s, 1) + "\"";
}

std::string DeclinationText(float dec, bool fine)
{
    // Degrees in single precision, as the angle is held: -0.5 deg comes out as 0.5 exactly.
    const float d = std::fabs(dec) * 180.0f / kPiF;
    if (!(d < 1.0e9f))
        return "n.a.";
    int D = static_cast<int>(std::floor(d));
    const float f = d - static_cast<float>(D);
    int Mi = static_cast<int>(std::floor(60.0f * f));
    double s = (static_cast<double>(f) - Mi / 60.0) * 3600.0;
    // Seconds that round up to 60 carry into the minutes, and minutes into the degrees, so the
    // text never reads 59' 60.0".
    if (s >= 60.0 - (fine ? 0.00005 : 0.05)) {
        // The limit is half of the last decimal shown: 59.96 carries with one decimal but is
        // printed as it stands with four.
        s = 0.0;
        if (++Mi == 60) {
            Mi = 0;
            ++D;
        }
    }
    // The sign comes from dec itself because the whole degrees can be 0: -0.5 degrees has D = 0
    // and must still read as minus 0 degrees 30 minutes.
    const std::string sign = dec < 0.0f ? "-" : "";
    return sign + std::to_string(D) + "\u00B0 " + std::to_string(Mi) + "' " +
           Seconds(s, fine ? 4 : 1) + "\"";
}

} // namespace kestrune
