/*
 * Pins the defaults of a fresh AppState and checks that comparing AppSettings notices a change in
 * different kinds of member.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "state/app_state.h"

using namespace kestrune;

TEST(AppStateDefaults, SettingsAndColours)
{
    AppState s;
    EXPECT_EQ(s.Settings.MaxStarMag, 500);
    EXPECT_FLOAT_EQ(s.Settings.R0, 300.0f);
    EXPECT_FALSE(s.Settings.ShowStars);
    EXPECT_EQ(s.Colours.BackGnd, 8400976);
    EXPECT_EQ(s.Settings.ProgPath, "./");
}

TEST(AppStateDefaults, ACopyForUndoComparesEveryMember)
{
    // The star and deep-sky dialogs keep a whole copy for Undo and compare it to see a change.
    const AppSettings original;
    // Each entry changes one thing: plain values, elements well inside arrays, a field of the
    // nested time, a string. A comparison that looked only at first elements or skipped the time
    // would fail, and the printed index names the entry.
    const std::function<void(AppSettings&)> changes[] = {
        [](AppSettings& a) { a.R0 = 301.0f; },
        [](AppSettings& a) { a.UseCat[6] = true; },
        [](AppSettings& a) { a.DrawPPath[8] = true; },
        [](AppSettings& a) { a.StarSizes[11] = 7; },
        [](AppSettings& a) { a.MaxMag[21] = 900; },
        [](AppSettings& a) { a.CurrentTime.minute = 1; },
        [](AppSettings& a) { a.ProgPath = "/data/"; },
        [](AppSettings& a) { a.PlanetResolution = 2.0f; },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        AppSettings copy = original;
        changes[i](copy);
        EXPECT_NE(copy, original) << i;
    }
}
