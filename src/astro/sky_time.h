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

// A yearly daylight-saving rule of a place: in effect from the start edge to the end edge, each
// a day of a month at a time of day. The start time is local standard time, the end time local
// daylight time, as clocks show them. A start later in the year than the end is a southern rule.
struct DaylightEdge {
    int month = 1;      // 1..12
    int day = 0;        // weekday < 0: the day of the month; else the n-th weekday (1..5), 0 the last
    int weekday = -1;   // 0 Sunday .. 6 Saturday, or -1 for a fixed day
    int minutes = 0;    // time of day of the change
    bool operator==(const DaylightEdge&) const = default;
};
struct DaylightRule {
    DaylightEdge start, end;
    bool operator==(const DaylightRule&) const = default;
};

// Whether the rule is in effect at a moment of local civil time. In the hour that repeats when
// the clocks go back the earlier (daylight) reading is meant.
bool DaylightInEffect(const DaylightRule& rule, const TIME& civil);

// The computer's clock in Universal Time; julianDay = 0.
TIME ReadUniversalClock();
// Universal Time to local civil time; with a rule, the rule decides daylight saving for that
// instant (reported in inEffect), otherwise the flag does.
TIME UniversalToLocal(const TIME& ut, float timeZone, bool daylightSaving,
                      const DaylightRule* rule = nullptr, bool* inEffect = nullptr);
// The observer's clock: the computer's clock in Universal Time as local civil time at the place
// (time zone, daylight saving by the rule or the flag); julianDay = 0.
TIME ReadSystemClock(float timeZone, bool daylightSaving, const DaylightRule* rule = nullptr);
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

std::string DateTimeText(const TIME& t);
std::string TimeReadoutText(const TIME& t);
// month/day/year of the Universal date of a Julian day, in the calendar JulianDayOf counts in.
std::string JulianDayText(double jd);
std::string RightAscensionText(float ra);
std::string DeclinationText(float dec, bool fine);

} // namespace kestrune
