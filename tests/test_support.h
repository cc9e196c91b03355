#pragma once
// Small helpers shared by the tests.

#include "astro/sky_time.h"

namespace kestrune {

// A date-time record; the Julian day is left 0, as a record fresh from the clock has it.
inline TIME MakeTime(int year, int month, int day, int hour, int minute, int second = 0,
                     float hundredths = 0.0f)
{
    TIME t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    t.hundredths = hundredths;
    return t;
}

} // namespace kestrune
