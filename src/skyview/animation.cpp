/*
 * Moves the displayed sky time, in steps from a timer or in one jump, and redraws the sky for it.
 * Both ways settle the new moment first, then compute its Julian day, and only then refresh the
 * time panel, the sidereal time and the picture, because the later steps read what the earlier
 * ones stored in the shared state. The tables pair menu texts with values, and a position in a
 * table is the index the functions take or return.
 */
#include "skyview/animation.h"

#include "state/sky_model.h"
#include "astro/frames.h"
#include "astro/sky_time.h"
#include "skyview/render.h"

namespace kestrune {

// Offsets are in days, so 2 hours is 2 / 24 = 0.083333333. A month counts as 30 days and a year as
// 365, whatever the calendar says.
const std::array<TimeSkipItem, 15> kTimeSkipItems = {{
    {"Local time (now)", 0.0},
    {"1 hour from now", 0.041666666},
    {"2 hours from now", 0.083333333},
    {"4 hours from now", 0.166666666},
    {"8 hours from now", 0.33333},
    {"12 hours from now", 0.5},
    {"1 day from now", 1.0},
    {"2 days from now", 2.0},
    {"4 days from now", 4.0},
    {"1 week from now", 7.0},
    {"2 weeks from now", 14.0},
    {"1 month from now", 30.0},
    {"2 months from now", 60.0},
    {"4 months from now", 120.0},
    {"1 year from now", 365.0},
}};

const std::array<MenuValue, 10> kUpdateIntervals = {{
    {"0.1 Second", 100},
    {"1 Second", 1000},
    {"5 seconds", 5000},
    {"15 seconds", 15000},
    {"30 seconds", 30000},
    {"1 minute", 60000},
    {"2 minutes", 120000},
    {"5 minutes", 300000},
    {"10 minutes", 600000},
    {"On request only", 0},
}};

// A Julian year is 365.25 * 86400 = 31557600 seconds, and a twelfth of it is 2629800.
const std::array<MenuValue, 8> kClockSteps = {{
    {"Real time", 1},
    {"1 Minute", 60},
    {"15 Minutes", 900},
    {"30 Minutes", 1800},
    {"1 Hour", 3600},
    {"1 Day", 86400},
    {"1/12 Julian Year", 2629800},
    {"1 Julian Year", 31557600},
}};

int UpdateIntervalIndex(int ms)
{
    for (std::size_t i = 0; i < kUpdateIntervals.size(); ++i)
        if (int(kUpdateIntervals[i].value) == ms)
            return int(i);
    return -1;
}

int ClockStepIndex(float rate)
{
    // Exact comparison works because a float holds each of these whole numbers exactly, even
    // 31557600. A rate between two items, such as 90, gives -1.
    for (std::size_t i = 0; i < kClockSteps.size(); ++i)
        if (float(kClockSteps[i].value) == rate)
            return int(i);
    return -1;
}

namespace {

void ShowTime(AppState& s, const StatusWriter& out)
{
    if (out)
        out(4, TimeReadoutText(s.Settings.CurrentTime));
}

void RefreshSiderealTime(AppState& s)
{
    const AppSettings& set = s.Settings;
    s.LocalSiderealTime = NormalizeAngle(UpdateSiderealTime(
        s.Elements, set.CurrentTime, set.TimeZone, set.DaylightSaving, s.Observer.longitude));
}

} // namespace

void UpdateTimeDisplay(AppState& s, const StatusWriter& out)
{
    ShowTime(s, out);
    RefreshSiderealTime(s);
    ShowReadouts(s, s.View.cx, s.View.cy, false, true, out);
    GuardedRedrawSky(s, false);
}

void StepClock(AppState& s, const TIME& now, const StatusWriter& out)
{
    AppSettings& set = s.Settings;
    AdvanceClock(set.CurrentTime, s.Clock, s.ReferenceClock, set.ClockRate, now);
    FollowDaylightSaving(s);
    // Has to follow FollowDaylightSaving: the daylight saving flag goes into the Julian day along
    // with the clock reading.
    set.CurrentTime.julianDay = JulianDayOf(set.CurrentTime, set.TimeZone, set.DaylightSaving);
    UpdateTimeDisplay(s, out);
}

bool RedrawTimerTick(AppState& s, const TIME& now, const StatusWriter& out)
{
    if (s.Settings.RedrawInterval == 0)
        return false;
    StepClock(s, now, out);
    return true;
}

namespace {

// The common ending of both jumps. Unlike UpdateTimeDisplay it computes the Julian day itself and
// does not call ShowReadouts.
void ShowSkippedTime(AppState& s, const StatusWriter& out)
{
    AppSettings& set = s.Settings;
    set.CurrentTime.julianDay = JulianDayOf(set.CurrentTime, set.TimeZone, set.DaylightSaving);
    RefreshSiderealTime(s);
    ShowTime(s, out);
    GuardedRedrawSky(s, false);
}

} // namespace

void TimeSkipTo(AppState& s, int index, const TIME& now, const StatusWriter& out)
{
    // An index outside the list leaves the time, the daylight flag and the picture as they were.
    if (index < 0 || index >= int(kTimeSkipItems.size()))
        return;
    AppSettings& set = s.Settings;
    set.CurrentTime = AddDays(now, kTimeSkipItems[std::size_t(index)].days);
    // A new moment: the place's zone decides daylight saving again.
    s.DaylightOverridden = false;
    ReadLocalTime(s, false);
    ShowSkippedTime(s, out);
}

void TimeSkipToUniversal(AppState& s, int index, const TIME& universalNow, const StatusWriter& out)
{
    if (index < 0 || index >= int(kTimeSkipItems.size()))
        return;
    s.DaylightOverridden = false;
    ShowUniversalMoment(s, AddDays(universalNow, kTimeSkipItems[std::size_t(index)].days));
    ShowSkippedTime(s, out);
}

} // namespace kestrune
