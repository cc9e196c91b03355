#pragma once
// Following the clock: the timer tick, "Update Display", the jump list relative to now, and the
// update-interval and clock-step menus.

#include <array>

#include "state/app_state.h"
#include "skyview/readouts.h"

namespace kestrune {

struct TimeSkipItem {
    const char* text;
    double days;  // offset from the computer's clock
};

// The time-skip list, index 0 first.
extern const std::array<TimeSkipItem, 15> kTimeSkipItems;

struct MenuValue {
    const char* text;
    double value;
};
// The update-interval items (milliseconds; 0 = on request only) and clock-step items (seconds of
// sky time per real second), in menu order.
extern const std::array<MenuValue, 10> kUpdateIntervals;
extern const std::array<MenuValue, 8> kClockSteps;

// Index of the update-interval item whose value equals ms, or -1.
int UpdateIntervalIndex(int ms);
// Index of the clock-step item whose value equals rate exactly, or -1.
int ClockStepIndex(float rate);

// Everything that depends on the current time: panel 4, the sidereal time, the centre read-out
// and a guarded full redraw.
void UpdateTimeDisplay(AppState& s, const StatusWriter& out);

// Advances the clock to the reading now (the computer's clock in Universal Time) at ClockRate
// and shows the new time.
void StepClock(AppState& s, const TIME& now, const StatusWriter& out);

// One timer tick: nothing while RedrawInterval is 0, else StepClock. Returns whether it stepped.
bool RedrawTimerTick(AppState& s, const TIME& now, const StatusWriter& out);

// Jumps to the observer's clock reading now plus the offset of the list item.
void TimeSkipTo(AppState& s, int index, const TIME& now, const StatusWriter& out);
// The same from the computer's clock in Universal Time: the offset is real time, and "now" in
// the hour that repeats is the right one of the two.
void TimeSkipToUniversal(AppState& s, int index, const TIME& universalNow, const StatusWriter& out);

} // namespace kestrune
