// Precise positions: the Sun, Moon and planets from the ERFA theories against an independent
// reference, Delta T, and the switch as the program uses it.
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

constexpr double kArcsecPerRad = 206264.80624709636;

double SeparationArcsec(double ra1, double dec1, double ra2, double dec2)
{
    return AngularSeparation(ra1, dec1, ra2, dec2) * kArcsecPerRad;
}

// Geocentric apparent places of date from the npm package astronomy-engine 2.1.19
// (tools/reference/precise_reference.js): Julian day (UT), body, right ascension and
// declination in radians.
struct Reference {
    double jd;
    int body;
    double ra, dec;
};
const Reference kReference[] = {
    {2415020.5, 0, 4.905180083256, -0.402527816155},          {2415020.5, 3, 4.977090500004, -0.412762376952},
    {2415020.5, 4, 4.174445585316, -0.342114964980},          {2415020.5, 7, 1.480767942122, 0.385115378242},
    {2415020.5, 100, 4.757984520437, -0.389582060276},        {2448604.32625612, 0, 4.547236133502, -0.404141021521},
    {2448604.32625612, 3, 4.344170476269, -0.389267332105},   {2448604.32625612, 4, 2.894380462659, 0.126290150536},
    {2448604.32625612, 7, 5.005252048890, -0.380503883607},   {2448604.32625612, 100, 6.007642348241, -0.027062950461},
    {2480664.58465480, 0, 3.145386394080, -0.001641893840},   {2480664.58465480, 3, 2.741546713301, 0.190150402604},
    {2480664.58465480, 4, 4.870454483330, -0.407736963506},   {2480664.58465480, 7, 2.180409623620, 0.335178433140},
    {2480664.58465480, 100, 2.746768404750, 0.238461655875},
};

// What each theory holds to against the reference at the 95th percentile over 1900-2100, with a
// little room: the Sun 2", the Moon 15"; the planets as Simon et al.'s 1994 series give them
// (their own figures over 1000-3000 are 4" to 86"), about twice to twenty times better than
// the element file's.
double Tolerance(int body)
{
    switch (body) {
    case 0: return 2.0;
    case 100: return 15.0;
    case 1: case 2: return 8.0;
    case 3: return 25.0;
    case 4: return 45.0;
    case 7: return 20.0;
    default: return 80.0;
    }
}

TEST(PrecisePositions, AgreeWithTheReferenceTable)
{
    for (const Reference& r : kReference) {
        ApparentPlace p;
        ASSERT_TRUE(PrecisePlace(r.body, r.jd, p)) << r.body;
        EXPECT_LE(SeparationArcsec(p.ra, p.dec, r.ra, r.dec), Tolerance(r.body)) << r.body << " at " << r.jd;
    }
    ApparentPlace none;
    EXPECT_FALSE(PrecisePlace(8, 2451545.0, none)) << "Pluto keeps its elements";
    EXPECT_FALSE(PrecisePlace(209, 2451545.0, none));
}

TEST(PrecisePositions, DeltaTFollowsThePublishedValues)
{
    // Espenak and Meeus's polynomials at the start of their pieces: 1900 -2.79 s, 1950 29.07 s,
    // 2000 63.86 s; their 2005-2050 piece gives 75.1 s for 2026 (a prediction of 2006: the
    // Earth has since turned faster, and 69 s was observed), 2100 202.7 s.
    const struct {
        int year;
        double seconds, tolerance;
    } cases[] = {{1900, -2.79, 0.1}, {1950, 29.07, 0.1}, {2000, 63.86, 0.1}, {2026, 75.1, 0.3}, {2100, 202.7, 1.0}};
    for (const auto& c : cases) {
        const double jd = JulianDayOf(MakeTime(c.year, 1, 1, 0, 0), 0.0f, false);
        EXPECT_NEAR(DeltaTSeconds(jd), c.seconds, c.tolerance) << c.year;
    }
}

// The whole comparison over 1900-2100: KESTRUNE_PRECISE_REFERENCE names a file that
// tools/reference/precise_reference.js wrote. The 95th percentile of each body is printed.
TEST(PrecisePositions, AgainstAReferenceFile)
{
    const char* path = std::getenv("KESTRUNE_PRECISE_REFERENCE");
    if (!path)
        GTEST_SKIP() << "set KESTRUNE_PRECISE_REFERENCE to a file of reference places";
    std::ifstream in(path);
    ASSERT_TRUE(in.good()) << path;
    std::map<int, std::vector<double>> errors;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream row(line);
        double jd = 0, ra = 0, dec = 0;
        int body = 0;
        char comma = 0;
        row >> jd >> comma >> body >> comma >> ra >> comma >> dec;
        ApparentPlace p;
        if (PrecisePlace(body, jd, p))
            errors[body].push_back(SeparationArcsec(p.ra, p.dec, ra, dec));
    }
    for (auto& [body, e] : errors) {
        std::sort(e.begin(), e.end());
        const double p95 = e[std::size_t(0.95 * double(e.size() - 1))];
        std::printf("body %3d: %zu moments, median %.2f\", p95 %.2f\", max %.2f\"\n", body, e.size(),
                    e[e.size() / 2], p95, e.back());
        EXPECT_LE(p95, Tolerance(body)) << body;
    }
}

// The switch as the program uses it: Jupiter picked from the element file and from the theory.
TEST(PrecisePositions, TheSwitchMovesJupiterOntoTheReference)
{
    AppState s;
    if (!StartUpOnRealData(s, 800, 600, MakeTime(1991, 12, 1, 0, 0)))
        GTEST_SKIP() << "no data folder";
    const Reference& ref = kReference[7];  // Jupiter, 1991-12-01
    s.Settings.Topocentric = false;
    s.Settings.PrecisePositions = false;
    ASSERT_TRUE(BodyPosition(s, 4, ref.jd));
    const BodyState mean = s.Elements.states[4];
    s.Settings.PrecisePositions = true;
    ASSERT_TRUE(BodyPosition(s, 4, ref.jd));
    const BodyState precise = s.Elements.states[4];
    const double meanError = SeparationArcsec(mean.longitude, mean.latitude, ref.ra, ref.dec);
    const double preciseError = SeparationArcsec(precise.longitude, precise.latitude, ref.ra, ref.dec);
    EXPECT_LE(preciseError, Tolerance(4));
    EXPECT_LT(preciseError, meanError / 2.0) << "the switch takes Jupiter towards the reference";
    EXPECT_NEAR(SeparationArcsec(mean.longitude, mean.latitude, precise.longitude, precise.latitude), meanError,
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
