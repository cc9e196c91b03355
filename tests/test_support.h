#pragma once
// Small helpers shared by the tests.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "session/startup.h"
#include "platform/messages.h"
#include "astro/sky_time.h"
#include "astro/frames.h"

namespace kestrune {

// An input kept in fuzz/regressions/ (the name without ".input"), as bytes.
inline std::string RegressionInput(const std::string& name)
{
    std::ifstream in(std::string(KESTRUNE_SOURCE_DIR) + "/fuzz/regressions/" + name + ".input", std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The angle between two places (radians) in arc seconds.
inline double ArcsecBetween(double ra1, double dec1, double ra2, double dec2)
{
    return AngularSeparation(ra1, dec1, ra2, dec2) * 206264.80624709636;
}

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

// The build folder, which holds the data folder that kestrune-mkdata writes after it links.
inline std::string BuildDataRoot()
{
    return std::string(KESTRUNE_BUILD_DIR) + "/";
}

// Headless start-up with the computer's clock reading a fixed local moment.
class FixedClockWindow : public HeadlessSkyWindow {
public:
    FixedClockWindow(int w, int h, TIME when) : HeadlessSkyWindow(w, h), when_(when) {}
    TIME ReadClock(const AppState&) override { return when_; }

private:
    TIME when_;
};

// Starts up on the real data folder at a fixed local moment, headless at w x h; false when
// start-up stopped. Messages go to a recorder meanwhile.
inline bool StartUpOnRealData(AppState& s, int w, int h, TIME when)
{
    FixedClockWindow window(w, h, when);
    MessageRecorder messages;
    return RunStartup(s, BuildDataRoot() + "kestrune", window);
}

} // namespace kestrune
