#pragma once
// Date-time records and the clock. No Qt here.

#include <string>

namespace kestrune {

// A moment in local civil time (or Universal Time after LocalToUniversal). Field order as stored:
// day before month, minute before hour.
struct TIME {
    int year = 2000;
    int day = 1;
    int month = 1;
    int minute = 0;
    int hour = 0;
    int second = 0;
    float hundredths = 0.0f;
    double julianDay = 0.0;

    bool operator==(const TIME&) const = default;
};

// The animation clock's memory between ticks: the previous reading of the computer's clock.
struct ClockState {
    bool seeded = false;
    TIME previous;
};

struct ElementTables;

// The computer's clock in Universal Time; julianDay = 0.
TIME ReadUniversalClock();
// Universal Time to local civil time at a fixed zone (an hour more with daylight saving). The
// zones of the tz database are applied in settings/time_zones through this offset.
TIME UniversalToLocal(const TIME& ut, float timeZone, bool daylightSaving);
// The observer's clock at a fixed zone: the computer's clock in Universal Time as local civil
// time; julianDay = 0.
TIME ReadSystemClock(float timeZone, bool daylightSaving);
bool IsLeapYear(int year);
int MonthLength(int month, bool leapYear);

// Local civil time to Universal Time, in place. Fractions of an hour in the zone move the
// minutes (India +5.5, Nepal +5.75, Newfoundland -3.5).
void LocalToUniversal(TIME& t, float timeZone, bool daylightSaving);
// The Julian day number (the day that begins at the date's noon) of a date of the Gregorian
// calendar, carried back before 1582 as it is; and the date of a day number, its inverse.
long long JulianDayNumber(int year, int month, int day);
void CalendarDateOf(long long jdn, int& year, int& month, int& day);
// Julian day (Universal Time) of a local moment.
double JulianDayOf(const TIME& local, float timeZone, bool daylightSaving);
// The calendar record advanced by a span of days (>= 0); julianDay is copied unchanged.
TIME AddDays(const TIME& t, double days);

// One animation tick: advances current by the real time elapsed since the previous tick (now
// minus the previous clock reading) times clockRate. The first tick measures from reference.
// A clock that went backwards (daylight-saving change, manual reset) advances nothing.
void AdvanceClock(TIME& current, ClockState& clock, const TIME& reference, float clockRate,
                  const TIME& now);
// With the computer's clock read now, in Universal Time.
void AdvanceClock(TIME& current, ClockState& clock, const TIME& reference, float clockRate);

// Local sidereal time from the Sun's propagated argument of perihelion and mean anomaly.
float SiderealTimeFrom(double sunOmega, double sunMeanAnomaly, const TIME& local, float timeZone,
                       bool daylightSaving, float longitude);
// Propagates every element set to local.julianDay and returns the local sidereal time.
float UpdateSiderealTime(ElementTables& elements, const TIME& local, float timeZone,
                         bool daylightSaving, float longitude);

// The Universal Time of a Julian day as a calendar record (seconds truncated, hundredths kept),
// the inverse of JulianDayOf in zone 0; julianDay = jd.
TIME UniversalTimeOf(double jd);
// The local sidereal time at any Julian day (Universal Time), from the Sun's elements propagated
// to it: what UpdateSiderealTime gives for that moment, without propagating the other bodies.
float SiderealTimeAt(ElementTables& elements, double jd, float longitude);

std::string DateTimeText(const TIME& t);
std::string TimeReadoutText(const TIME& t);
// month/day/year of the Universal date of a Julian day, in the calendar JulianDayOf counts in.
std::string JulianDayText(double jd);
// An angle that is not finite or far beyond a turn (a damaged record) reads "n.a.".
std::string RightAscensionText(float ra);
std::string DeclinationText(float dec, bool fine);

} // namespace kestrune
