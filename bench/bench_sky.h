#pragma once
// The sky benchmarks' start-up: the program's own on the real data folder, with one fixed moment
// in place of the computer's clock, so the stars above the horizon are the same on every run.

#include "session/startup.h"
#include "astro/sky_time.h"

namespace kestrune {

class BenchWindow : public StartupWindow {
public:
    TIME ReadClock(const AppState&) override
    {
        TIME t;
        t.year = 2026;
        t.month = 1;
        t.day = 15;
        t.hour = 21;
        return t;
    }
};

} // namespace kestrune
