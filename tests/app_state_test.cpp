#include <gtest/gtest.h>

#include "state/app_state.h"

using namespace kestrune;

TEST(AppStateDefaults, SettingsAndColours)
{
    AppState s;
    EXPECT_EQ(s.Settings.MaxStarMag, 500);
    EXPECT_FLOAT_EQ(s.Settings.R0, 300.0f);
    EXPECT_FALSE(s.Settings.ShowStars);
    EXPECT_EQ(s.Colours.BackGnd, 8400976);
    AppSettings copy = s.Settings;
    EXPECT_EQ(copy, s.Settings);
}
