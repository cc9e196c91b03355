/*
 * Checks how simulated sky time moves, first by calling the time functions on a bare AppState with
 * fixed clock readings, then by driving a real window through its menu actions, timer, button and
 * list. A tick takes the real time elapsed since ReferenceClock, multiplies it by ClockRate, adds
 * the result to CurrentTime and moves the reference forward to the new reading. A skip ignores the
 * current sky time and counts from the clock reading it is given. Results are read back from
 * CurrentTime, the text in status panel 4 and the FullRedraws counter. In a window the redraw
 * timer stays off until EnableRedrawTimer is called.
 */
#include "test_support.h"
#include "navigation_fixture.h"

#include <QActionGroup>
#include <QTimer>

#include "astro/sky_time.h"
#include "skyview/animation.h"

using namespace kestrune;

namespace {

// Picks the texts sent to status panel 4 out of the recorded (panel, text) pairs, keeping their
// order, so that writes to other panels do not disturb the counts.
std::vector<std::string> Panel4(std::vector<std::pair<int, std::string>>& calls)
{
    std::vector<std::string> out;
    for (auto& c : calls)
        if (c.first == 4)
            out.push_back(c.second);
    return out;
}

} // namespace

// The list item holds 0.33333 days, not a third: 0.33333 * 86400 = 28799.712 seconds, or 7 h 59
// min 59.712 s. From 10:00:00 that gives 17:59:59 once the fraction is dropped.
TEST(TimeSkip, EightHoursIsSevenFiftyNineFiftyNinePointSevenAhead)
{
    AppState s;
    SetSkyImageSize(s, 200, 100);
    s.Settings.TimeZone = 0;
    s.Settings.DaylightSaving = false;
    std::vector<std::pair<int, std::string>> calls;
    const StatusWriter out = [&](int p, const std::string& t) { calls.emplace_back(p, t); };
    TimeSkipTo(s, 4, MakeTime(2026, 3, 10, 10, 0, 0), out);
    const TIME& t = s.Settings.CurrentTime;
    EXPECT_EQ(t.day, 10);
    EXPECT_EQ(t.hour, 17);
    EXPECT_EQ(t.minute, 59);
    EXPECT_EQ(t.second, 59);
    // The Julian day must agree with the whole seconds in the fields, not with the unrounded sum.
    // The tolerance of 1e-9 day is under 0.1 ms, so a leftover 0.712 s would fail here.
    EXPECT_NEAR(t.julianDay, JulianDayOf(MakeTime(2026, 3, 10, 17, 59, 59), 0, false), 1e-9);
    ASSERT_EQ(Panel4(calls).size(), 1u);
    EXPECT_EQ(Panel4(calls)[0], TimeReadoutText(t));
    EXPECT_EQ(s.FullRedraws, 1);

    // "1 year from now", then back to "Local time (now)".
    TimeSkipTo(s, 14, MakeTime(2026, 3, 10, 10, 0, 0), out);
    EXPECT_EQ(s.Settings.CurrentTime.year, 2027);
    // Were skips added to the sky time, this one would leave the year at 2027. Item 0 has to
    // return to the reading passed in.
    TimeSkipTo(s, 0, MakeTime(2026, 3, 10, 10, 0, 0), out);
    EXPECT_EQ(s.Settings.CurrentTime.year, 2026);
    EXPECT_EQ(s.Settings.CurrentTime.hour, 10);
}

// Each reading is one second after the last, so every tick adds 1 s * 86400 = one day, and three
// ticks lead from 20 to 23 December at the same hour.
TEST(ClockTick, ADayPerSecondAtClockRate86400)
{
    AppState s;
    SetSkyImageSize(s, 200, 100);
    s.Settings.RedrawInterval = 1000;
    s.Settings.ClockRate = 86400;
    s.ReferenceClock = MakeTime(2026, 12, 20, 21, 0, 0);
    s.Settings.CurrentTime = s.ReferenceClock;
    std::vector<std::pair<int, std::string>> calls;
    const StatusWriter out = [&](int p, const std::string& t) { calls.emplace_back(p, t); };
    double jd = JulianDayOf(s.Settings.CurrentTime, s.Settings.TimeZone, s.Settings.DaylightSaving);
    for (int tick = 1; tick <= 3; ++tick) {
        EXPECT_TRUE(RedrawTimerTick(s, MakeTime(2026, 12, 20, 21, 0, tick), out));
        EXPECT_NEAR(s.Settings.CurrentTime.julianDay - jd, 1.0, 1e-6);
        // The baseline moves with each tick. If the reference clock stayed at 21:00:00, the second
        // tick would add two days instead of one.
        jd = s.Settings.CurrentTime.julianDay;
    }
    EXPECT_EQ(s.Settings.CurrentTime.day, 23);
    EXPECT_EQ(s.Settings.CurrentTime.hour, 21);
    EXPECT_EQ(Panel4(calls).back(), TimeReadoutText(s.Settings.CurrentTime));
    EXPECT_EQ(s.FullRedraws, 3);

    // On request only: the tick does nothing at all.
    s.Settings.RedrawInterval = 0;
    const TIME before = s.Settings.CurrentTime;
    EXPECT_FALSE(RedrawTimerTick(s, MakeTime(2026, 12, 20, 21, 0, 9), out));
    EXPECT_EQ(s.Settings.CurrentTime, before);
    EXPECT_EQ(s.FullRedraws, 3);
}

// The index lookups turn stored settings into menu positions by exact match and return -1 for a
// value with no item. Half a unit off, as in 86400.5, already counts as no match.
TEST(AnimationMenus, ItemsAndTheirValues)
{
    EXPECT_EQ(UpdateIntervalIndex(600000), 8);  // "10 minutes"
    EXPECT_EQ(UpdateIntervalIndex(0), 9);
    EXPECT_EQ(UpdateIntervalIndex(1234), -1);
    EXPECT_EQ(ClockStepIndex(86400.0f), 5);
    EXPECT_EQ(ClockStepIndex(86400.5f), -1);
    EXPECT_STREQ(kTimeSkipItems[4].text, "8 hours from now");
    EXPECT_DOUBLE_EQ(kTimeSkipItems[4].days, 0.33333);
}

using AnimationWindow = NavigationWindow;

TEST_F(AnimationWindow, StartupStateOfTheTimeControls)
{
    // One row of start-up settings with the object names of the menu items they should check. A
    // null name means that no item in that group may be checked.
    struct Case {
        int interval;
        float rate;
        const char* intervalItem;
        const char* stepItem;
    };
    const Case cases[] = {{1000, 86400, "Interval1000", "Step86400"},
                          {600000, 1, "Interval600000", "Step1"},
                          {0, 31557600, "Interval0", "Step31557600"},
                          {1234, 7, nullptr, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        // Declared before the window so that it is destroyed after it, since the window works on
        // this state. A fresh pair for each row keeps checks from carrying over.
        AppState st;
        st.Settings.RedrawInterval = c.interval;
        st.Settings.ClockRate = c.rate;
        TMainF win(st);
        win.SetControlsFromSettings(st);
        int checked = 0;
        // Counting the whole group, not just the wanted item, also catches a default item that
        // stays checked beside it, or one checked for the unlisted 1234.
        for (QAction* a : win.Action("Interval0")->actionGroup()->actions())
            checked += a->isChecked();
        EXPECT_EQ(checked, c.intervalItem ? 1 : 0);
        if (c.intervalItem) {
            EXPECT_TRUE(win.Action(c.intervalItem)->isChecked());
        }
        checked = 0;
        for (QAction* a : win.Action("Step1")->actionGroup()->actions())
            checked += a->isChecked();
        EXPECT_EQ(checked, c.stepItem ? 1 : 0);
        if (c.stepItem) {
            EXPECT_TRUE(win.Action(c.stepItem)->isChecked());
        }

        auto* skip = win.findChild<QComboBox*>("TimeSkip");
        ASSERT_EQ(skip->count(), 15);
        EXPECT_EQ(skip->itemText(0), "Local time (now)");
        EXPECT_EQ(skip->itemText(4), "8 hours from now");
        EXPECT_EQ(skip->itemText(14), "1 year from now");
        EXPECT_EQ(skip->currentIndex(), 0);

        EXPECT_FALSE(win.RedrawTimer()->isActive());  // enabled only at the end of start-up
        win.EnableRedrawTimer(st);
        // An interval of 0 must leave the timer stopped, because a zero-interval QTimer would fire
        // on every pass of the event loop.
        EXPECT_EQ(win.RedrawTimer()->isActive(), c.interval > 0);
        if (c.interval > 0) {
            EXPECT_EQ(win.RedrawTimer()->interval(), c.interval);
        }
    }
}

TEST_F(AnimationWindow, TenMinutesSetsItsIntervalLikeTheOthers)
{
    w->EnableRedrawTimer(s);
    w->Action("Interval600000")->trigger();
    EXPECT_EQ(s.Settings.RedrawInterval, 600000);
    EXPECT_TRUE(w->RedrawTimer()->isActive());
    EXPECT_EQ(w->RedrawTimer()->interval(), 600000);
    w->Action("Step3600")->trigger();
    EXPECT_FLOAT_EQ(s.Settings.ClockRate, 3600.0f);
    EXPECT_TRUE(w->Action("Step3600")->isChecked());
}

TEST_F(AnimationWindow, OnRequestOnlyKeepsTheTimerSilentWhileUpdateMovesTheClock)
{
    w->EnableRedrawTimer(s);
    w->Action("Interval0")->trigger();
    w->Action("Step1")->trigger();
    EXPECT_EQ(s.Settings.RedrawInterval, 0);
    EXPECT_FALSE(w->RedrawTimer()->isActive());
    // The clock a year behind the computer's: one step moves the sky by that year.
    s.ReferenceClock = ReadUniversalClock();
    s.ReferenceClock.year -= 1;
    s.Settings.CurrentTime = MakeTime(2000, 6, 1, 12, 0, 0);
    // Calls the timer handler directly. With a year of elapsed time waiting, any step taken by
    // mistake would show up as a changed year.
    w->RedrawTimerTimer();
    EXPECT_EQ(s.Settings.CurrentTime.year, 2000);
    // Even a timer started from elsewhere stays silent, and stops rather than spin.
    w->RedrawTimer()->start();
    Pump(20);
    EXPECT_FALSE(w->RedrawTimer()->isActive());
    EXPECT_EQ(s.Settings.CurrentTime.year, 2000);
    EXPECT_EQ(s.FullRedraws, 0);
    // The button steps the clock even though the interval is 0. At rate 1 the year that has built
    // up since the reference is added once, taking June 2000 to June 2001.
    w->findChild<QPushButton*>("Update")->click();
    EXPECT_EQ(s.Settings.CurrentTime.year, 2001);
    EXPECT_EQ(s.FullRedraws, 1);
    EXPECT_EQ(w->StatusText(4).toStdString(), TimeReadoutText(s.Settings.CurrentTime));
    EXPECT_NE(w->StatusText(2), "Center:");
}

TEST_F(AnimationWindow, OneSecondTicksAtADayPerSecondMoveADayEach)
{
    w->SetControlsFromSettings(s);
    w->Action("Interval1000")->trigger();
    w->Action("Step86400")->trigger();
    s.ReferenceClock = ReadUniversalClock();
    s.Settings.CurrentTime = s.ReferenceClock;
    w->EnableRedrawTimer(s);
    std::vector<double> seen;
    std::vector<qint64> at;
    QElapsedTimer t;
    t.start();
    // Qt runs slots in the order they were connected, so this one, added after the window was
    // built, sees the time the window's own handler has just set.
    QObject::connect(w->RedrawTimer(), &QTimer::timeout, w.get(), [&] {
        seen.push_back(s.Settings.CurrentTime.julianDay);
        at.push_back(t.elapsed());
    });
    // The 5 second limit keeps a dead timer from hanging the test; the size check below then
    // reports it.
    while (seen.size() < 2 && t.elapsed() < 5000)
        Pump(20);
    ASSERT_EQ(seen.size(), 2u);
    // A day for each second that really passed between the ticks, however late a busy machine
    // delivers them.
    EXPECT_NEAR(seen[1] - seen[0], double(at[1] - at[0]) / 1000.0, 0.1);
    EXPECT_NEAR(seen[1] - seen[0], 1.0, 0.5);
    EXPECT_NE(w->StatusText(4).toStdString().find("JD: "), std::string::npos);
    EXPECT_EQ(w->StatusText(4).toStdString(), TimeReadoutText(s.Settings.CurrentTime));
}

TEST_F(AnimationWindow, TimeSkipListJumpsFromTheComputersClock)
{
    w->SetControlsFromSettings(s);
    s.Settings.CurrentTime = MakeTime(1999, 1, 1, 0, 0, 0);
    auto* skip = w->findChild<QComboBox*>("TimeSkip");
    const double now = JulianDayOf(ReadSystemClock(s.Settings.TimeZone, s.Settings.DaylightSaving), s.Settings.TimeZone, s.Settings.DaylightSaving);
    skip->setCurrentIndex(4);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test has
    // to emit it.
    emit skip->activated(4);
    // Three seconds of slack cover the dropped fraction of a second and the time spent between the
    // two clock readings.
    EXPECT_NEAR(s.Settings.CurrentTime.julianDay - now, 0.33333, 3.0 / 86400);
    EXPECT_EQ(w->StatusText(4).toStdString(), TimeReadoutText(s.Settings.CurrentTime));
    // The list still shows item 4 here, so the jump has to follow the signal's argument and not
    // the current index.
    emit skip->activated(0);
    EXPECT_NEAR(s.Settings.CurrentTime.julianDay - now, 0.0, 3.0 / 86400);
}
