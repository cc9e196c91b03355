// Precise positions: the Sun, Moon and planets from the theories against independent
// references, Delta T, and the switch as the program uses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "astro/frames.h"
#include "astro/positions.h"
#include "astro/precise_positions.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "settings/settings_file.h"
#include "state/app_state.h"
#include "state/sky_model.h"
#include "test_support.h"

using namespace kestrune;

namespace {

// Geocentric apparent places of date from Moshier's theories fitted to the JPL ephemeris DE404,
// as the npm package ephemeris 3.2.1 gives them (tools/reference/precise_reference.js --moshier):
// Julian day (TT), body, right ascension and declination in radians.
struct Reference {
    double tt;
    int body;
    double ra, dec;
};
const Reference kReference[] = {
    {2415020.5, 0, 4.905178317276, -0.402523832467},      {2415020.5, 1, 4.505300656267, -0.381755741898},
    {2415020.5, 2, 5.396698810066, -0.354626164975},      {2415020.5, 3, 4.977091854073, -0.412762073870},
    {2415020.5, 4, 4.174440985843, -0.342094641224},      {2415020.5, 5, 4.669284800524, -0.391379693465},
    {2415020.5, 6, 4.337459237446, -0.382551309190},      {2415020.5, 7, 1.480757952173, 0.385131323356},
    {2415020.5, 100, 4.757977985081, -0.389582190293},    {2448604.32625, 0, 4.547225026253, -0.404137321119},
    {2448604.32625, 1, 4.338788002175, -0.336733911190},  {2448604.32625, 2, 3.790226198720, -0.212761468496},
    {2448604.32625, 3, 4.344163235974, -0.389268278096},  {2448604.32625, 4, 2.894385671795, 0.126305135490},
    {2448604.32625, 5, 5.347768941851, -0.345999743687},  {2448604.32625, 6, 4.952358158029, -0.405016233943},
    {2448604.32625, 7, 5.005251314241, -0.380519049089},  {2448604.32625, 100, 6.007515196109, -0.027124195280},
    {2480664.58465278, 0, 3.145362606294, -0.001631595804}, {2480664.58465278, 1, 3.504595649855, -0.179164556984},
    {2480664.58465278, 2, 2.382687361931, 0.239422750640},  {2480664.58465278, 3, 2.741528670458, 0.190154544612},
    {2480664.58465278, 4, 4.870422195715, -0.407747886827}, {2480664.58465278, 5, 5.229842699943, -0.366933550515},
    {2480664.58465278, 6, 5.235408651039, -0.369315292254}, {2480664.58465278, 7, 2.180349321952, 0.335199910596},
    {2480664.58465278, 100, 2.746362170363, 0.238648279213},
};

// The Universal Time at which our Delta T gives a moment of Terrestrial Time.
double UniversalOf(double tt)
{
    double jd = tt;
    for (int k = 0; k < 3; ++k)
        jd = tt - DeltaTSeconds(jd) / 86400.0;
    return jd;
}

// What each theory holds to at the 95th percentile over 1900-2100: the Sun 2", the planets 5",
// the Moon 15". Against Moshier's theories the largest differences are 0.05", 4.4" (Neptune,
// where VSOP87's DE200 and Moshier's DE404 part) and 13".
double Tolerance(int body)
{
    switch (body) {
    case 0: return 2.0;
    case 100: return 15.0;
    default: return 5.0;
    }
}

// astronomy-engine sums its own short extract of VSOP87, which moves its planets by 6" to 19"
// (95th percentile over 1900-2100) from the full series: against it, that is the limit.
double AstronomyEngineTolerance(int body)
{
    switch (body) {
    case 0: return 2.0;
    case 100: return 15.0;
    case 1: case 2: case 3: return 9.0;
    case 4: return 11.0;
    default: return 22.0;
    }
}

TEST(PrecisePositions, AgreeWithTheReferenceTable)
{
    for (const Reference& r : kReference) {
        ApparentPlace p;
        ASSERT_TRUE(PrecisePlace(r.body, UniversalOf(r.tt), p)) << r.body;
        EXPECT_LE(ArcsecBetween(p.ra, p.dec, r.ra, r.dec), Tolerance(r.body)) << r.body << " at " << r.tt;
    }
    ApparentPlace none;
    EXPECT_FALSE(PrecisePlace(8, 2451545.0, none)) << "Pluto keeps its elements";
    EXPECT_FALSE(PrecisePlace(209, 2451545.0, none));
}

TEST(PrecisePositions, DeltaTFollowsThePublishedValues)
{
    // Espenak and Meeus's polynomials before 1955 (1900 -2.79 s, 1950 29.07 s); from 1955 the
    // observed values of the USNO and the IERS (1990 January 56.86 s, 2000 January 63.83 s, 2023
    // May 69.18 s); past them the polynomials' growth from the last value, their 2100 202.7 s
    // eased down to 201.0 s.
    const struct {
        int year, month;
        double seconds, tolerance;
    } cases[] = {{1900, 1, -2.79, 0.1}, {1950, 1, 29.07, 0.1}, {1990, 1, 56.86, 0.01}, {2000, 1, 63.83, 0.01},
                 {2023, 5, 69.18, 0.01}, {2026, 1, 70.8, 0.2}, {2100, 1, 201.0, 0.3}};
    for (const auto& c : cases) {
        const double jd = JulianDayOf(MakeTime(c.year, c.month, 1, 0, 0), 0.0f, false);
        EXPECT_NEAR(DeltaTSeconds(jd), c.seconds, c.tolerance) << c.year << "-" << c.month;
    }
    // No step where the polynomials give way to the table, nor where the table ends.
    for (const double jd : {JulianDayOf(MakeTime(1955, 1, 1, 0, 0), 0.0f, false), 2460065.5})
        EXPECT_NEAR(DeltaTSeconds(jd - 1e-6), DeltaTSeconds(jd + 1e-6), 0.05) << jd;
    // Monthly values: halfway between two months, halfway between their values.
    const double feb = JulianDayOf(MakeTime(2010, 2, 1, 0, 0), 0.0f, false);
    const double mar = JulianDayOf(MakeTime(2010, 3, 1, 0, 0), 0.0f, false);
    EXPECT_NEAR(DeltaTSeconds((feb + mar) / 2), (DeltaTSeconds(feb) + DeltaTSeconds(mar)) / 2, 1e-9);
}

// The whole comparison over 1900-2100: KESTRUNE_PRECISE_REFERENCE names a file that
// tools/reference/precise_reference.js wrote. Where the file gives the reference's Terrestrial
// Time, the places are compared at that moment, so the two tables of Delta T do not enter. The
// median, 95th percentile and largest difference of each body are printed.
TEST(PrecisePositions, AgainstAReferenceFile)
{
    const char* path = std::getenv("KESTRUNE_PRECISE_REFERENCE");
    if (!path)
        GTEST_SKIP() << "set KESTRUNE_PRECISE_REFERENCE to a file of reference places";
    std::ifstream in(path);
    ASSERT_TRUE(in.good()) << path;
    std::map<int, std::vector<double>> errors;
    bool astronomyEngine = true;  // files written before the package was named were its
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# ", 0) == 0) {
            astronomyEngine = line.find("astronomy-engine") != std::string::npos;
            continue;
        }
        // jd (UT), body, ra, dec, distance (may be empty), jd (TT, may be missing)
        std::vector<std::string> field;
        std::istringstream row(line);
        for (std::string f; std::getline(row, f, ',');)
            field.push_back(f);
        if (field.size() < 4 || field[0] == "jd")
            continue;
        const int body = std::stoi(field[1]);
        const double ra = std::stod(field[2]), dec = std::stod(field[3]);
        const double jd = field.size() >= 6 && !field[5].empty() ? UniversalOf(std::stod(field[5])) : std::stod(field[0]);
        ApparentPlace p;
        if (PrecisePlace(body, jd, p))
            errors[body].push_back(ArcsecBetween(p.ra, p.dec, ra, dec));
    }
    ASSERT_FALSE(errors.empty()) << path;
    for (auto& [body, e] : errors) {
        std::sort(e.begin(), e.end());
        const double p95 = e[std::size_t(0.95 * double(e.size() - 1))];
        std::printf("body %3d: %zu moments, median %.2f\", p95 %.2f\", max %.2f\"\n", body, e.size(),
                    e[e.size() / 2], p95, e.back());
        EXPECT_LE(p95, astronomyEngine ? AstronomyEngineTolerance(body) : Tolerance(body)) << body;
    }
}

// The switch as the program uses it: Jupiter picked from the element file and from the theory.
TEST(PrecisePositions, TheSwitchMovesJupiterOntoTheReference)
{
    AppState s;
    if (!StartUpOnRealData(s, 800, 600, MakeTime(1991, 12, 1, 0, 0)))
        GTEST_SKIP() << "no data folder";
    const Reference& ref = kReference[13];  // Jupiter, 1991-12-13
    ASSERT_EQ(ref.body, 4);
    const double jd = UniversalOf(ref.tt);
    s.Settings.Topocentric = false;
    s.Settings.PrecisePositions = false;
    ASSERT_TRUE(BodyPosition(s, 4, jd));
    const BodyState mean = s.Elements.states[4];
    s.Settings.PrecisePositions = true;
    ASSERT_TRUE(BodyPosition(s, 4, jd));
    const BodyState precise = s.Elements.states[4];
    const double meanError = ArcsecBetween(mean.longitude, mean.latitude, ref.ra, ref.dec);
    const double preciseError = ArcsecBetween(precise.longitude, precise.latitude, ref.ra, ref.dec);
    EXPECT_LE(preciseError, Tolerance(4));
    EXPECT_LT(preciseError, meanError / 2.0) << "the switch takes Jupiter towards the reference";
    EXPECT_NEAR(ArcsecBetween(mean.longitude, mean.latitude, precise.longitude, precise.latitude), meanError,
                preciseError + 1.0);
}

TEST(PrecisePositions, TheSettingIsKept)
{
    MessageRecorder quiet;
    AppState s;
    s.Settings.PrecisePositions = true;
    EXPECT_NE(SettingsFileText(s).find("\nPrecisePositions=true\n"), std::string::npos);
    AppState fresh;
    EXPECT_FALSE(fresh.Settings.PrecisePositions) << "off unless switched on";
}

} // namespace
