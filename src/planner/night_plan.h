#pragma once
// The night ahead at the observer's place: the Sun's edges of the night and its twilights, the
// Moon, and for each object of a list its rise, transit and set, its highest altitude and the
// hours it stands above 30 degrees in astronomical darkness. Times are Julian days (Universal
// Time); LocalClockText turns them into the observer's clock. No widgets here.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "state/object_lists_data.h"
#include "astro/elements.h"
#include "astro/frames.h"
#include "astro/positions.h"

namespace kestrune {

struct AppState;

constexpr double kNoTime = std::numeric_limits<double>::quiet_NaN();
constexpr int kNightSamplesPerHour = 12;                  // one every five minutes
constexpr double kDarkAltitude = 30.0 * 3.14159265358979323846 / 180.0;

// The Sun through the day that starts at local noon of the date shown. Each edge is kNoTime
// when the Sun does not cross that altitude (polar day or night).
struct NightEdges {
    double noon = 0.0, nextNoon = 0.0;   // the window searched: local noon to local noon
    double sunset = kNoTime, sunrise = kNoTime;
    double civilDusk = kNoTime, civilDawn = kNoTime;
    double nauticalDusk = kNoTime, nauticalDawn = kNoTime;
    double astroDusk = kNoTime, astroDawn = kNoTime;
    double midnight = 0.0;               // half-way between sunset and sunrise (or the window's)
};

// The sampled window shared by the table and the chart: the Sun's and the Moon's altitude and the
// local sidereal time every five minutes from noon to noon.
struct NightSky {
    NightEdges edges;
    double first = 0.0;                  // Julian day of sample 0
    double step = 1.0 / (24.0 * kNightSamplesPerHour);
    std::vector<float> lst, sunAlt, moonAlt, moonRa, moonDec;   // radians, of date
    double moonFraction = 0.0;           // illuminated, at midnight
    bool moonWaxing = false;
    std::string moonPhase;               // "Waxing gibbous, 78% lit"
    float latitude = 0.0f, longitude = 0.0f;

    int count() const { return int(lst.size()); }
    double timeOf(int k) const { return first + k * step; }
};

// The night of the date shown in s.Settings.CurrentTime at s's observer. Uses copies of the
// elements and frames, so the sky shown is left as it was.
NightSky ComputeNightSky(const AppState& s);

// One object's night.
struct TonightRow {
    int entry = 0;                       // index in the list given
    std::string name;
    double rise = kNoTime, transit = kNoTime, set = kNoTime;
    bool neverRises = false, neverSets = false;
    double highest = kNoTime;            // radians, between sunset and sunrise
    double highestAt = kNoTime;
    double best = kNoTime;               // highest while the sky is dark (the night's when never dark)
    double darkHours = 0.0;              // above 30 degrees with the Sun below -18 degrees
    double moonSeparation = kNoTime;     // degrees, at the best time (midnight when none)
};

// The position of date of an entry at Julian day jd: catalogue objects carried from J2000,
// bodies computed (on copies of s's tables).
class PlanPositions {
public:
    explicit PlanPositions(const AppState& s);
    void at(const SelectionEntry& e, double jd, float& ra, float& dec);
    // For rise and set, as the information window takes them: a body's geocentric place (the
    // Moon's standard altitude holds its parallax) and the standard altitude then.
    double riseSetAt(const SelectionEntry& e, double jd, float& ra, float& dec);
    float siderealTime(double jd);

private:
    ElementTables elements_;
    FrameState frames_;
    PositionContext context_;
    float longitude_;
};

// Rows in the order of the best time (objects never up in the night last, then by name).
std::vector<TonightRow> ComputeTonight(const AppState& s, const NightSky& night,
                                       const std::vector<SelectionEntry>& entries);

// The altitude of entry e at every sample of the night (radians).
std::vector<float> AltitudeSamples(const AppState& s, const NightSky& night, const SelectionEntry& e);

// The observer's clock at jd as "HH:MM" (rounded to the minute), "-" for kNoTime.
std::string LocalClockText(const AppState& s, double jd);

// The table as comma-separated lines with a header: name, rise, transit, set, highest altitude,
// best time, hours dark and above 30 degrees.
std::string TonightCsv(const AppState& s, const std::vector<TonightRow>& rows);

// The table's cells as the window and the printed page show them, header first.
std::vector<std::vector<std::string>> TonightCells(const AppState& s, const std::vector<TonightRow>& rows);

// "Tonight at London, 2026-12-21": the place and the date shown.
std::string TonightHeading(const AppState& s);

// "Sunset 15:53, civil 16:34, nautical 17:16, astronomical 17:56 ... sunrise 08:04"
std::string NightSummary(const AppState& s, const NightSky& night);

} // namespace kestrune
