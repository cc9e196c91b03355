#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "astro/elements.h"
#include "astro/frames.h"
#include "astro/galilean_terms.h"
#include "astro/positions.h"
#include "astro/satellites.h"

using namespace kestrune;

namespace {

constexpr double kD = 3.14159265358979323846 / 180.0;

double Wrap(double x)
{
    return x - 2.0 * 3.14159265358979323846 * std::floor(x / (2.0 * 3.14159265358979323846));
}

// Difference of two angles reduced into (-pi, pi].
double AngleDiff(double a, double b)
{
    double d = Wrap(a - b);
    return d > 3.14159265358979323846 ? d - 2.0 * 3.14159265358979323846 : d;
}

// The Saturn group at its epoch of 1930 Jan 1.0 (degrees and degrees per day, converted).
SaturnGroup SaturnFixture()
{
    struct Row {
        double v0, r0, v1, v2, r2, a, e, v5, r5;
    };
    const Row rows[7] = {
        {128.4425741, -0.9995126626, 1.563, 73.97351047, 1.000818617, 29.037825, 0.01905, 275.9193965, 381.994497},
        {106.9922908, -0.4160164271, 0.0262, 130.715212, 0.337963614, 37.279988, 0.00485, 344.4743269, 262.7319002},
        {238.4604661, -0.1977935661, 1.0976, 0.0, 0.0, 46.168728, 0.0, 319.569834, 190.69791226},
        {269.639683, -0.08287474333, 0.0139, 181.9512641, 0.08438056126, 59.106013, 0.002157, 237.5951121, 131.53493193},
        {295.1617618, 0.0, 0.346898, 32.53823819, 0.0, 82.537385, 0.000265, 305.7515484, 79.6900472},
        {21.52870062, 0.001401232033, 0.295999, 297.0612994, 0.001401232033, 191.222351, 0.0292636, 339.5263262, 22.57697855},
        {141.4842033, -0.0001043514926, 18.02458931, 358.1010326, 0.0003206023272, 557.458795, 0.02881045, 112.6228644, 4.53795125},
    };
    SaturnGroup g;
    for (int k = 0; k < 7; ++k) {
        SatelliteConstants& c = g[static_cast<std::size_t>(k)];
        const Row& r = rows[k];
        c.epoch = 2425977.5;
        c.v = {r.v0 * kD, r.v1 * kD, r.v2 * kD, r.a, r.e, r.v5 * kD, 0.0, 0.0, 0.0};
        c.r = {r.r0 * kD, 0.0, r.r2 * kD, 0.0, 0.0, r.r5 * kD, 0.0, 0.0, 0.0};
        if (k < 4) {
            c.v[6] = 168.8112 * kD;
            c.v[7] = 28.0817 * kD;
        }
    }
    return g;
}

// Element records of the Saturn group as the file would give them (floats, radians).
void PutSaturnGroup(ElementTables& t, const SaturnGroup& g, int count)
{
    const char* names[7] = {"Mimas", "Enceladus", "Tethys", "Dione", "Rhea", "Titan", "Iapetus"};
    t.counts[3] = count;
    for (int k = 0; k < count; ++k) {
        ElementRecord& r = t.records[static_cast<std::size_t>(202 + k)];
        const SatelliteConstants& c = g[static_cast<std::size_t>(k)];
        r.name = names[k];
        r.epoch = c.epoch;
        for (std::size_t j = 0; j < 9; ++j) {
            r.elements[2 * j] = static_cast<float>(c.v[j]);
            r.elements[2 * j + 1] = static_cast<float>(c.r[j]);
        }
        r.radius = 0.1f;
        r.symbol = 5;
    }
}

double MeanLongitude(const SatelliteOrbit& o)
{
    return Wrap(o.M + o.w + o.N);
}

} // namespace

TEST(SaturnSatellites, MimasAtEpochIsItsLongitudeLessTheLibration)
{
    const SaturnGroup g = SaturnFixture();
    const double jd = g[0].epoch;
    const double W = 0.08877791773 * ((jd - 2433282.423) * 0.002737909255830788 + 1950.0 - 1866.261);
    const double expected = g[0].v[5] - 0.761574 * std::sin(W) - 0.012566 * std::sin(3 * W) -
                            0.000374198 * std::sin(5 * W);
    const SatelliteOrbit o = SaturnSatelliteOrbit(g, 202, jd);
    EXPECT_NEAR(AngleDiff(MeanLongitude(o), expected), 0.0, 1e-12);
    // The libration is large at that date: the longitude is really moved.
    EXPECT_GT(std::fabs(AngleDiff(expected, g[0].v[5])), 0.1);
    EXPECT_NEAR(o.N, g[0].v[0], 1e-12);
    EXPECT_NEAR(AngleDiff(o.w + o.N, g[0].v[2]), 0.0, 1e-12);
    EXPECT_EQ(o.i, g[0].v[1]);
    EXPECT_EQ(o.a, g[0].v[3]);
    EXPECT_EQ(o.e, g[0].v[4]);
    // Saturn's equator as the reference plane, carried linearly.
    EXPECT_NEAR(o.p6, 168.8112 * kD, 1e-12);
    EXPECT_NEAR(o.p7, 28.0817 * kD, 1e-12);
}

TEST(SaturnSatellites, HyperionNodeAndInclinationAreItsRecordsAtEpoch)
{
    const SaturnGroup g = SaturnFixture();
    const SatelliteOrbit o = SaturnSatelliteOrbit(g, 208, g[0].epoch);
    EXPECT_NEAR(o.N, g[6].v[0], 1e-12);
    EXPECT_NEAR(o.i, g[6].v[1], 1e-12);
    EXPECT_NEAR(MeanLongitude(o), g[6].v[5], 1e-12);
    // A century later the polynomials have moved them.
    const SatelliteOrbit later = SaturnSatelliteOrbit(g, 208, g[0].epoch + 36525.0);
    EXPECT_NEAR(later.i - g[6].v[1], -4.8381817e-07 * 36525 - 8.47758e-13 * 36525.0 * 36525 +
                                         1.934196e-18 * 36525.0 * 36525 * 36525,
                1e-12);
}

TEST(SaturnSatellites, EnceladusPericentreFollowsTheResonance)
{
    SaturnGroup g = SaturnFixture();
    // Enceladus's own pericentre slots are not read: give them nonsense.
    g[1].v[2] = 1.0;
    g[1].r[2] = 0.5;
    for (double D : {0.0, 1.5, -400.25, 3652.5, 20000.0}) {
        const double jd = g[0].epoch + D;
        const double LE = 4.585536714 * D + g[1].v[5];
        const double LD = 2.295717641 * D + g[3].v[5];
        const SatelliteOrbit o = SaturnSatelliteOrbit(g, 203, jd);
        EXPECT_NEAR(AngleDiff(o.w + o.N, 2 * LD - LE), 0.0, 1e-9) << D;
    }
    // It moves at 2 n_D - n_E (about 0.338 deg/day), whatever Dione's own mean longitude is.
    const SatelliteOrbit a = SaturnSatelliteOrbit(g, 203, g[0].epoch);
    const SatelliteOrbit b = SaturnSatelliteOrbit(g, 203, g[0].epoch + 10.0);
    EXPECT_NEAR(AngleDiff(b.w + b.N, a.w + a.N), 10.0 * (2 * 2.295717641 - 4.585536714), 1e-9);
    EXPECT_NEAR((2 * 2.295717641 - 4.585536714) / kD, 0.33796, 1e-4);
}

TEST(SaturnSatellites, EveryTheoryGivesAnOrbitOfItsBody)
{
    const SaturnGroup g = SaturnFixture();
    // At a modern date each satellite's mean motion and size come out of its own theory.
    const double jd = 2451545.0;
    const double mean[7] = {381.994497, 262.7319002, 190.69791226, 131.53493193, 79.6900472, 22.57697855, 4.53795125};
    for (int k = 0; k < 7; ++k) {
        const int index = 202 + k;
        const SatelliteOrbit o0 = SaturnSatelliteOrbit(g, index, jd);
        const SatelliteOrbit o1 = SaturnSatelliteOrbit(g, index, jd + 0.01);
        EXPECT_NEAR(AngleDiff(MeanLongitude(o1), MeanLongitude(o0)) / 0.01 / kD, mean[k], 0.05 * mean[k]) << index;
        EXPECT_NEAR(o0.a, g[static_cast<std::size_t>(k)].v[3], 1e-12) << index;
        EXPECT_GE(o0.e, 0.0) << index;
        EXPECT_LT(o0.e, 0.05) << index;
        for (double x : {o0.N, o0.w, o0.M}) {
            EXPECT_GE(x, 0.0) << index;
            EXPECT_LT(x, 2 * 3.14159265358979323846) << index;
        }
    }
    // Rhea and Titan are referred to the ecliptic: inclination near 28 deg, node near 169 deg.
    for (int index : {206, 207}) {
        const SatelliteOrbit o = SaturnSatelliteOrbit(g, index, jd);
        EXPECT_NEAR(o.i / kD, 28.0, 0.7) << index;
        EXPECT_NEAR(o.N / kD, 168.7, 0.7) << index;
    }
    // Titan's eccentricity swings with its apse, Rhea's stays as its record gives it.
    EXPECT_NEAR(SaturnSatelliteOrbit(g, 207, jd).e, 0.0292636, 3e-4);
    EXPECT_EQ(SaturnSatelliteOrbit(g, 206, jd).e, 0.000265);
}

TEST(SaturnSatellites, EmptyRecordsAndIndicesOutsideTheGroup)
{
    // Only Mimas..Tethys described: Enceladus reads Dione's empty slot, Rhea Titan's.
    SaturnGroup g = SaturnFixture();
    g[3] = SatelliteConstants{};
    g[5] = SatelliteConstants{};
    for (int index = 202; index <= 208; ++index) {
        const SatelliteOrbit o = SaturnSatelliteOrbit(g, index, 2451545.0);
        for (double x : {o.N, o.i, o.w, o.a, o.e, o.M, o.p6, o.p7, o.p8})
            EXPECT_TRUE(std::isfinite(x)) << index;
    }
    const SatelliteOrbit none = SaturnSatelliteOrbit(g, 209, 2451545.0);
    EXPECT_EQ(none.a, 0.0);
    EXPECT_EQ(SaturnSatelliteOrbit(g, 201, 2451545.0).a, 0.0);
}

TEST(GalileanSatellites, TablesAreComplete)
{
    // Longitude, latitude and radius terms of Io, Europa, Ganymede and Callisto.
    const int expected[4][3] = {{21, 7, 7}, {37, 9, 11}, {43, 11, 10}, {50, 8, 16}};
    for (int k = 0; k < 4; ++k) {
        const GalileanTermCounts c = GalileanSeriesSize(k);
        EXPECT_EQ(c.longitude, expected[k][0]) << k;
        EXPECT_EQ(c.latitude, expected[k][1]) << k;
        EXPECT_EQ(c.radius, expected[k][2]) << k;
    }
    EXPECT_EQ(GalileanSeriesSize(4).longitude, 0);
}

TEST(GalileanSatellites, IoAtTheEpochOfTheSeries)
{
    const double jd = 2443000.5;
    const GalileanArguments g = EvaluateGalileanArguments(jd);
    EXPECT_EQ(g.t, 0.0);
    EXPECT_NEAR(g.l[0] / kD, 106.07719, 1e-12);
    EXPECT_NEAR(g.l[3] / kD, 84.44459, 1e-12);
    EXPECT_NEAR(g.psi / kD, 316.5182, 1e-12);
    EXPECT_NEAR(g.Pi / kD, 13.469942, 1e-12);
    const GalileanSums s = EvaluateGalileanSums(g, 0);
    // The sum of Io's longitude terms at that date.
    EXPECT_NEAR(s.longitude / kD, -0.2779302074, 1e-9);

    const GalileanPlace p = GalileanSatellitePlace(0, jd, 66.109313);
    const double T0 = (jd - 2433282.423) / 36525.0;
    const double P = (1.3966626 * T0 + 0.0003088 * T0 * T0) * kD;
    EXPECT_NEAR(AngleDiff(p.longitude - P, 106.07719 * kD + s.longitude), 0.0, 1e-12);
    EXPECT_NEAR(p.latitude, std::atan(s.latitude), 1e-15);
    EXPECT_NEAR(p.distance, 66.109313 * (1 + s.radius), 1e-12);
    EXPECT_NEAR(std::hypot(p.x, p.y, p.z), p.distance, 1e-9);
    EXPECT_NEAR(AngleDiff(p.p6, g.psi + P), 0.0, 1e-12);
    EXPECT_NEAR(p.p7 / kD, 3.120262 + 0.0006 * (jd - 2415019.5) / 36525.0, 1e-12);
}

// Meeus's worked example of the high-accuracy method: 1992 December 16 at 0h UT (JDE
// 2448972.50068). The book's final rotation, applied here to this code's longitudes, latitudes
// and radii, must give the apparent rectangular coordinates the book prints.
TEST(GalileanSatellites, MeeusWorkedExample)
{
    // Earth-Jupiter geometry of that moment (light time taken off t), Jupiter's orbital node and
    // inclination of date: the inputs of the book's final rotation.
    const double t = 5971.967984;
    const double jd = 2443000.5 + t;
    const double Delta = 5.6611216;
    const double lambda0 = -168.1955312 * kD, beta0 = 1.2414822 * kD;
    const double Omega = 100.3925003 * kD, inc = 1.3036541 * kD;
    const double K[4] = {17295, 21819, 27558, 36548};
    // The book's results, in Jupiter radii, west and north positive.
    const double bookX[4] = {-3.4502, 7.4418, 1.2011, 7.0720};
    const double bookY[4] = {0.2137, 0.2753, 0.5900, 1.0291};

    double A6[5], B6[5], C6[5], R[4];
    double psiP = 0.0, I = 0.0;
    for (int k = 0; k < 5; ++k) {
        double X = 0, Y = 0, Z = 1;
        if (k < 4) {
            const GalileanPlace p = GalileanSatellitePlace(k, jd, galilean::kMeanDistance[static_cast<std::size_t>(k)]);
            psiP = p.p6;
            I = p.p7;
            R[k] = p.distance;
            X = R[k] * std::cos(p.longitude - psiP) * std::cos(p.latitude);
            Y = R[k] * std::sin(p.longitude - psiP) * std::cos(p.latitude);
            Z = R[k] * std::sin(p.latitude);
        }
        const double A1 = X, B1 = Y * std::cos(I) - Z * std::sin(I), C1 = Y * std::sin(I) + Z * std::cos(I);
        const double phi = psiP - Omega;
        const double A2 = A1 * std::cos(phi) - B1 * std::sin(phi), B2 = A1 * std::sin(phi) + B1 * std::cos(phi);
        const double A3 = A2, B3 = B2 * std::cos(inc) - C1 * std::sin(inc), C3 = B2 * std::sin(inc) + C1 * std::cos(inc);
        const double A4 = A3 * std::cos(Omega) - B3 * std::sin(Omega), B4 = A3 * std::sin(Omega) + B3 * std::cos(Omega);
        const double A5 = A4 * std::sin(lambda0) - B4 * std::cos(lambda0);
        const double B5 = A4 * std::cos(lambda0) + B4 * std::sin(lambda0);
        A6[k] = A5;
        B6[k] = C3 * std::sin(beta0) + B5 * std::cos(beta0);
        C6[k] = C3 * std::cos(beta0) - B5 * std::sin(beta0);
    }
    const double D = std::atan2(A6[4], C6[4]);
    for (int k = 0; k < 4; ++k) {
        double X = A6[k] * std::cos(D) - C6[k] * std::sin(D);
        const double Y = A6[k] * std::sin(D) + C6[k] * std::cos(D);
        const double Z = B6[k];
        const double d = X / R[k];
        X += std::fabs(Z) / K[k] * std::sqrt(1 - d * d);
        const double W = Delta / (Delta + Z / 2095);
        EXPECT_NEAR(X * W, bookX[k], 2e-4) << k << " " << X * W;
        EXPECT_NEAR(Y * W, bookY[k], 2e-4) << k << " " << Y * W;
    }
}

// Sums of the periodic terms at three dates, from an independent evaluation of the same series:
// a term with a wrong coefficient or argument shows here long before it shows in a position.
TEST(GalileanSatellites, SumsAgreeWithAnIndependentEvaluation)
{
    struct Case {
        double jd;
        double lon[4];  // degrees
        double lat[4];  // tangent of the latitude
        double rad[4];  // relative
    };
    const Case cases[] = {
        {2448972.5,
         {-0.0593725669, 1.0929533033, 0.0382057605, 0.5990571694},
         {7.4952816625e-4, 2.3317202559e-3, -3.9022945134e-3, -2.6057105083e-3},
         {4.0239940804e-3, 1.3010850774e-3, 8.1099273788e-4, -5.6241847559e-3}},
        {2451545.0,
         {-0.1874152698, -0.3442307174, -0.1894026975, 0.9018906699},
         {4.6948910806e-4, 4.5073688283e-3, 1.8892758240e-3, -3.3787694014e-3},
         {-3.6301098559e-3, -9.3570456034e-3, -1.5733521742e-4, -5.7733679115e-4}},
        {2415020.0,
         {0.4558397738, -0.7092006647, 0.0315659057, -0.6072816152},
         {5.3040545630e-4, 2.1654102358e-3, -1.5137986190e-4, 5.1768533491e-3},
         {-1.9342457232e-4, 7.3576582699e-3, 2.1579305551e-3, -4.9573477629e-3}},
    };
    for (const Case& c : cases) {
        const GalileanArguments g = EvaluateGalileanArguments(c.jd);
        for (int k = 0; k < 4; ++k) {
            const GalileanSums s = EvaluateGalileanSums(g, k);
            EXPECT_NEAR(s.longitude / kD, c.lon[k], 2e-10) << c.jd << " " << k;
            EXPECT_NEAR(s.latitude, c.lat[k], 2e-13) << c.jd << " " << k;
            EXPECT_NEAR(s.radius, c.rad[k], 2e-13) << c.jd << " " << k;
        }
    }
}

class SatelliteFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() /
               ("kestrune_sat_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::filesystem::path dir_;
};

// A file that stops before Dione (205) or before Titan (207): the satellites that lean on those
// records read empty slots, give finite elements, and nothing outside the tables is touched (the
// sanitizer build watches the reads).
TEST_F(SatelliteFile, MissingDioneOrTitanRecordsReadEmptySlots)
{
    const SaturnGroup g = SaturnFixture();
    for (int count : {3, 5}) {
        ElementTables written;
        written.counts = {0, 0, 0, count, 0};
        PutSaturnGroup(written, g, count);
        ASSERT_TRUE(WriteOrbitalElements(written, Path("OElem.dat")));
        ElementTables t;
        const ElementReadResult r = ReadOrbitalElements(t, Path("OElem.dat"));
        ASSERT_TRUE(r.complete) << r.message;
        ASSERT_EQ(t.counts[3], count);
        for (int index = 202 + count; index <= 208; ++index) {
            EXPECT_TRUE(t.records[static_cast<std::size_t>(index)].name.empty()) << index;
            EXPECT_EQ(t.records[static_cast<std::size_t>(index)].epoch, 0.0) << index;
        }

        const double jd = 2451545.0;
        PropagateAll(t, jd);
        for (int index = 202; index < 202 + count; ++index) {
            const BodyState& s = t.states[static_cast<std::size_t>(index)];
            for (double x : {s.N, s.i, s.w, s.a, s.e, s.M, s.p6, s.p7, s.p8})
                EXPECT_TRUE(std::isfinite(x)) << count << " " << index;
        }
        // Enceladus with Dione's slot empty: its pericentre runs from a zero mean longitude.
        const double D = jd - g[0].epoch;
        const BodyState& enceladus = t.states[203];
        const double LE = 4.585536714 * D + static_cast<float>(g[1].v[5]);
        const double LD = 2.295717641 * D + (count > 3 ? static_cast<float>(g[3].v[5]) : 0.0f);
        EXPECT_NEAR(AngleDiff(enceladus.w + enceladus.N, 2 * LD - LE), 0.0, 1e-6) << count;
        // Bodies beyond the group stay as they were.
        for (int index = 202 + count; index <= 208; ++index)
            EXPECT_EQ(t.states[static_cast<std::size_t>(index)].a, 0.0) << index;
    }
}

TEST(SatelliteHooks, PropagationFillsTheBodyStates)
{
    ElementTables t;
    t.counts = {0, 0, 0, 7, 4};
    PutSaturnGroup(t, SaturnFixture(), 7);
    const double a[4] = {66.109313, 105.186826, 167.781841, 295.108950};
    for (int k = 0; k < 4; ++k)
        t.records[static_cast<std::size_t>(209 + k)].elements[6] = static_cast<float>(a[k]);
    const double jd = 2448972.5;
    PropagateAll(t, jd);

    const SaturnGroup g = SaturnFixture();
    SaturnGroup asRead;
    for (int k = 0; k < 7; ++k) {
        asRead[static_cast<std::size_t>(k)].epoch = g[static_cast<std::size_t>(k)].epoch;
        for (std::size_t j = 0; j < 9; ++j) {
            asRead[static_cast<std::size_t>(k)].v[j] = static_cast<float>(g[static_cast<std::size_t>(k)].v[j]);
            asRead[static_cast<std::size_t>(k)].r[j] = static_cast<float>(g[static_cast<std::size_t>(k)].r[j]);
        }
    }
    for (int index = 202; index <= 208; ++index) {
        const SatelliteOrbit o = SaturnSatelliteOrbit(asRead, index, jd);
        const BodyState& s = t.states[static_cast<std::size_t>(index)];
        EXPECT_EQ(s.M, o.M) << index;
        EXPECT_EQ(s.w, o.w) << index;
        EXPECT_EQ(s.N, o.N) << index;
        EXPECT_EQ(s.i, o.i) << index;
        EXPECT_EQ(s.e, o.e) << index;
        EXPECT_EQ(s.p7, o.p7) << index;
    }
    for (int k = 0; k < 4; ++k) {
        const GalileanPlace p = GalileanSatellitePlace(k, jd, static_cast<float>(a[k]));
        const BodyState& s = t.states[static_cast<std::size_t>(209 + k)];
        EXPECT_EQ(s.x, p.x) << k;
        EXPECT_EQ(s.y, p.y) << k;
        EXPECT_EQ(s.z, p.z) << k;
        EXPECT_EQ(s.longitude, p.longitude) << k;
        EXPECT_EQ(s.latitude, p.latitude) << k;
        EXPECT_EQ(s.distance, p.distance) << k;
        EXPECT_EQ(s.p6, p.p6) << k;
        EXPECT_EQ(s.p7, p.p7) << k;
        EXPECT_NEAR(s.distance, a[k], 0.01 * a[k]) << k;
    }
    // Indices outside the groups are left alone by the hooks.
    PropagateSaturnSatellite(t, 209, jd);
    PropagateJupiterSatellite(t, 208, jd);
    EXPECT_EQ(t.states[209].x, GalileanSatellitePlace(0, jd, static_cast<float>(a[0])).x);
}

namespace {

// Mean elements of the Sun, Jupiter and Saturn of 2000 January 0.0 (file units).
ElementRecord MeanPlanet(const char* name, std::array<double, 18> v)
{
    ElementRecord r;
    r.name = name;
    r.epoch = 2451543.5;
    for (std::size_t k = 0; k < 18; ++k)
        r.elements[k] = static_cast<float>((k < 6 || k > 9) ? v[k] * kD : v[k]);
    r.radius = 1e-5f;
    return r;
}

ElementTables SkyWithSatellites()
{
    ElementTables t;
    t.counts = {9, 0, 0, 7, 4};
    t.records[0] = MeanPlanet("Sun", {0, 0, 0, 0, 282.9404, 4.70935e-5, 1.0, 0, 0.016709, -1.151e-9,
                                      356.0470, 0.9856002585, 0, 0, 0, 0, 0, 0});
    t.records[4] = MeanPlanet("Jupiter", {100.4542, 2.76854e-5, 1.3030, -1.557e-7, 273.8777, 1.64505e-5,
                                          5.20256, 0, 0.048498, 4.469e-9, 19.8950, 0.0830853001, 268.05,
                                          0, 64.49, 0, 284.95, 870.536});
    t.records[5] = MeanPlanet("Saturn", {113.6634, 2.38980e-5, 2.4886, -1.081e-7, 339.3939, 2.97661e-5,
                                         9.55475, 0, 0.055546, -9.499e-9, 316.9670, 0.0334442282, 40.589,
                                         0, 83.537, 0, 38.9, 810.79});
    PutSaturnGroup(t, SaturnFixture(), 7);
    const double a[4] = {66.109313, 105.186826, 167.781841, 295.108950};
    for (std::size_t k = 0; k < 4; ++k)
        t.records[209 + k].elements[6] = static_cast<float>(a[k]);
    return t;
}

struct SkyOffset {
    double east = 0.0, north = 0.0;  // Earth radii at the planet's distance
};

// Where a satellite stands beside its planet on the sky, from their geocentric places.
SkyOffset OffsetFromPlanet(const ElementTables& t, int index, int planet)
{
    const BodyState& s = t.states[static_cast<std::size_t>(index)];
    const BodyState& p = t.states[static_cast<std::size_t>(planet)];
    const double ra = p.longitude, dec = p.latitude;
    const double d[3] = {s.x - p.x, s.y - p.y, s.z - p.z};
    const double east[3] = {-std::sin(ra), std::cos(ra), 0.0};
    const double north[3] = {-std::sin(dec) * std::cos(ra), -std::sin(dec) * std::sin(ra), std::cos(dec)};
    SkyOffset o;
    for (int k = 0; k < 3; ++k) {
        o.east += d[k] * east[k] / kEarthRadiusAU;
        o.north += d[k] * north[k] / kEarthRadiusAU;
    }
    return o;
}

} // namespace

// Titan's theory gives it a place in the ecliptic of 1950 around Saturn; on the sky it must
// stand on that side of the planet, not mirrored through it.
TEST(SatellitePlaces, TitanLandsOnTheSideItsTheoryGives)
{
    // Meeus's method (ch. 46) at four dates: Titan's offset west of Saturn in Saturn radii.
    const struct {
        double jd, west;
    } cases[] = {{2448972.5, -17.235}, {2451545.0, -20.511}, {2455000.5, 14.365}, {2460000.5, 20.185}};
    const double saturnRadius = 60330.0 / 6378.14;  // Earth radii
    for (const auto& c : cases) {
        ElementTables t = SkyWithSatellites();
        FrameState f;
        PositionContext ctx;
        ctx.currentJD = c.jd;
        ASSERT_TRUE(BodyPosition(t, f, 207, c.jd, ctx));

        // The theory's own vector: Titan's elements of the date, Kepler, ecliptic to equator.
        const SatelliteOrbit o = SaturnSatelliteOrbit(
            [&] {
                SaturnGroup g;
                for (std::size_t k = 0; k < 7; ++k) {
                    const ElementRecord& r = t.records[202 + k];
                    g[k].epoch = r.epoch;
                    for (int j = 0; j < 9; ++j) {
                        g[k].v[static_cast<std::size_t>(j)] = r.value(j);
                        g[k].r[static_cast<std::size_t>(j)] = r.rate(j);
                    }
                }
                return g;
            }(),
            207, c.jd);
        const double E = SolveKepler(o.M, o.e);
        const double xv = o.a * (std::cos(E) - o.e), yv = o.a * std::sqrt(1 - o.e * o.e) * std::sin(E);
        const double r = std::hypot(xv, yv), u = std::atan2(yv, xv) + o.w;
        const double xe = r * (std::cos(o.N) * std::cos(u) - std::sin(o.N) * std::sin(u) * std::cos(o.i));
        const double ye = r * (std::sin(o.N) * std::cos(u) + std::cos(o.N) * std::sin(u) * std::cos(o.i));
        const double ze = r * std::sin(u) * std::sin(o.i);
        const double theory[3] = {xe, ye * f.cosEps - ze * f.sinEps, ye * f.sinEps + ze * f.cosEps};

        const BodyState& titan = t.states[207];
        const BodyState& saturn = t.states[5];
        const double d[3] = {(titan.x - saturn.x) / kEarthRadiusAU, (titan.y - saturn.y) / kEarthRadiusAU,
                             (titan.z - saturn.z) / kEarthRadiusAU};
        const double dot = d[0] * theory[0] + d[1] * theory[1] + d[2] * theory[2];
        // Same direction up to the precession since 1950.
        EXPECT_GT(dot / (std::hypot(d[0], d[1], d[2]) * r), 0.999) << c.jd;
        EXPECT_NEAR(std::hypot(d[0], d[1], d[2]), r, 1e-3 * r) << c.jd;

        // And on the side Meeus's method puts it (west is minus east).
        const SkyOffset sky = OffsetFromPlanet(t, 207, 5);
        EXPECT_NEAR(-sky.east / saturnRadius, c.west, 1.5) << c.jd;
    }
}

// The Galilean satellites on the sky of Meeus's worked example (1992 December 16, 0h): Io east
// of Jupiter, the other three west, at the book's distances from the planet.
TEST(SatellitePlaces, GalileanSatellitesStandWhereTheBookShowsThem)
{
    // The book sees the satellites as they were one light time earlier.
    const double jd = 2443000.5 + 5971.967984;
    const double bookX[4] = {-3.4502, 7.4418, 1.2011, 7.0720};  // west, Jupiter radii
    const double bookY[4] = {0.2137, 0.2753, 0.5900, 1.0291};   // north
    const double jupiterRadius = 71398.0 / 6378.14;
    for (int k = 0; k < 4; ++k) {
        ElementTables t = SkyWithSatellites();
        FrameState f;
        PositionContext ctx;
        ctx.currentJD = jd;
        ASSERT_TRUE(BodyPosition(t, f, 209 + k, jd, ctx));
        const SkyOffset sky = OffsetFromPlanet(t, 209 + k, 4);
        const double west = -sky.east / jupiterRadius, north = sky.north / jupiterRadius;
        // Jupiter's equator leans a little on the sky: compare the distance and the side.
        EXPECT_NEAR(std::hypot(west, north), std::hypot(bookX[k], bookY[k]), 0.01 * std::hypot(bookX[k], bookY[k])) << k << " " << west << " " << north;
        EXPECT_GT(west * bookX[k], 0.0) << k;
    }
}

// Every Saturn satellite, with the group's constants of the element file, against Meeus's
// method (ch. 46) on the sky: Mimas to Dione pass through Saturn's equator, Rhea to record 208
// come straight from the ecliptic. Meeus measures along Saturn's apparent equator, so the whole
// picture is turned by the position angle of the pole: the distances from the planet agree, and
// every satellite is turned by the same angle.
TEST(SatellitePlaces, SaturnGroupAgreesWithMeeusOnTheSky)
{
    const struct {
        double jd, lightTime;
        double west[8], north[8];  // Saturn radii; Meeus's Hyperion (index 6) is not used
    } cases[] = {
        {2451545.0, 0.049974, {2.990, 3.875, 4.880, 6.180, -5.612, -20.511, 0, -0.396},
         {0.130, 0.198, -0.071, 0.283, 2.234, 1.202, 0, 15.877}},
        {2460000.5, 0.062388, {2.980, 3.592, 1.431, -5.371, -8.441, 20.185, 0, -55.873},
         {0.244, 0.299, 0.918, -0.606, -0.423, -0.684, 0, 9.941}},
    };
    const double saturnRadius = 60330.0 / 6378.14;
    const int meeus[7] = {0, 1, 2, 3, 4, 5, 7};
    for (const auto& c : cases) {
        // Meeus sees the satellites one light time earlier.
        const double jd = c.jd - c.lightTime;
        double turn[7];
        for (int k = 0; k < 7; ++k) {
            ElementTables t = SkyWithSatellites();
            FrameState f;
            PositionContext ctx;
            ctx.currentJD = jd;
            ASSERT_TRUE(BodyPosition(t, f, 202 + k, jd, ctx));
            const SkyOffset sky = OffsetFromPlanet(t, 202 + k, 5);
            const double west = -sky.east / saturnRadius, north = sky.north / saturnRadius;
            const double w = c.west[meeus[k]], n = c.north[meeus[k]];
            // Tethys's libration here is twice Meeus's (4.2 deg against 2.1 deg): allow the
            // difference, about 0.18 Saturn radii along its orbit.
            const double slack = k == 2 ? 0.2 : 0.1;
            EXPECT_NEAR(std::hypot(west, north), std::hypot(w, n), slack + 0.01 * std::hypot(w, n))
                << c.jd << " " << 202 + k;
            turn[k] = AngleDiff(std::atan2(north, west), std::atan2(n, w)) / kD;
        }
        for (int k = 0; k < 7; ++k)
            EXPECT_NEAR(turn[k], turn[5], k < 4 ? 4.0 : 1.5) << c.jd << " " << 202 + k;
        EXPECT_LT(std::fabs(turn[5]), 10.0) << c.jd;
    }
}

namespace {

// Io by the lower-accuracy method of Meeus's Astronomical Algorithms (ch. 44), which sees it one
// light time earlier: west and north of Jupiter in Jupiter radii.
void MeeusIo(double jd, double& west, double& north)
{
    const double d = jd - 2451545.0;
    auto sn = [](double deg) { return std::sin(deg * kD); };
    auto cs = [](double deg) { return std::cos(deg * kD); };
    const double V = 172.74 + 0.00111588 * d;
    const double M = 357.529 + 0.9856003 * d;
    const double N = 20.020 + 0.0830853 * d + 0.329 * sn(V);
    const double J = 66.115 + 0.9025179 * d - 0.329 * sn(V);
    const double A = 1.915 * sn(M) + 0.020 * sn(2 * M);
    const double B = 5.555 * sn(N) + 0.168 * sn(2 * N);
    const double K = J + A - B;
    const double R = 1.00014 - 0.01671 * cs(M) - 0.00014 * cs(2 * M);
    const double r = 5.20872 - 0.25208 * cs(N) - 0.00611 * cs(2 * N);
    const double delta = std::sqrt(r * r + R * R - 2 * r * R * cs(K));
    const double psi = std::asin(R / delta * sn(K)) / kD;
    const double lambda = 34.35 + 0.083091 * d + 0.329 * sn(V) + B;
    const double DS = 3.12 * sn(lambda + 42.8);
    const double DE = DS - 2.22 * sn(psi) * cs(lambda + 22) - 1.30 * (r - delta) / delta * sn(lambda - 100.5);
    const double dt = d - delta / 173.0;
    double u1 = 163.8069 + 203.4058646 * dt + psi - B;
    const double u2 = 358.4140 + 101.2916335 * dt + psi - B;
    u1 += 0.473 * sn(2 * (u1 - u2));
    const double r1 = 5.9057 - 0.0244 * cs(2 * (u1 - u2));
    west = r1 * sn(u1);
    north = -r1 * cs(u1) * sn(DE);
}

} // namespace

// With the light time on, Io stands where Meeus's method (which applies it) puts it; computed at
// the moment itself it would be up to 0.7 Jupiter radii off.
TEST(SatellitePlaces, IoIsSeenAtJupitersLightTime)
{
    const double jupiterRadius = 71492.0 / 6378.14;
    for (double jd : {2448972.5, 2455000.3, 2459000.8, 2461400.1}) {
        ElementTables t = SkyWithSatellites();
        FrameState f;
        PositionContext ctx;
        ctx.currentJD = jd;
        ctx.lightTime = true;
        ASSERT_TRUE(BodyPosition(t, f, 209, jd, ctx));
        const SkyOffset sky = OffsetFromPlanet(t, 209, 4);
        double west = 0, north = 0;
        MeeusIo(jd, west, north);
        // Jupiter's equator leans on the sky: compare the distance from the planet and the side.
        EXPECT_NEAR(std::hypot(sky.east, sky.north) / jupiterRadius, std::hypot(west, north), 0.05) << jd;
        if (std::fabs(west) > 0.3) {
            EXPECT_GT(-sky.east * west, 0.0) << jd;
        }
    }
}
