#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "astro/frames.h"
#include "astro/projection.h"

using namespace kestrune;

namespace {

constexpr float kDeg = kPiF / 180.0f;

struct ViewSetup {
    ViewState view;
    ObserverSite site;
    float lst = 1.3f;

    ViewSetup(float latDeg, float az, float el)
    {
        site.latitude = latDeg * kDeg;
        UpdateObserverTrig(site);
        view.Azimuth = az;
        view.Elevation = el;
        UpdateViewTrig(view);
    }
    ProjectionContext Ctx(int kind, bool mask = false) const
    {
        return MakeProjectionContext(view, site, kind, lst, mask);
    }
};

// Angle between two equatorial directions.
float Separation(float d1, float a1, float d2, float a2)
{
    const double c = std::sin(d1) * std::sin(d2) + std::cos(d1) * std::cos(d2) * std::cos(a1 - a2);
    return static_cast<float>(std::acos(std::min(1.0, std::max(-1.0, c))));
}

} // namespace

TEST(Projection, SouthPointAndZenithMapToTheCentre)
{
    for (int kind : {Stereographic, Lambert, Plane}) {
        const ViewSetup s(50.0f, 0.0f, 0.0f);
        int px = -1, py = -1;
        EXPECT_TRUE(SkyToScreen(s.Ctx(kind), s.site.latitude - kHalfPiF, s.lst, 300.0f, 400, 300,
                                false, px, py));
        EXPECT_EQ(px, 400) << kind;
        EXPECT_EQ(py, 300) << kind;

        const ViewSetup z(50.0f, 0.0f, kHalfPiF);
        EXPECT_TRUE(SkyToScreen(z.Ctx(kind), z.site.latitude, z.lst, 300.0f, 400, 300, false, px,
                                py));
        EXPECT_EQ(px, 400) << kind;
        EXPECT_EQ(py, 300) << kind;
    }
}

TEST(Projection, ViewCentreComesBackFromTheImageCentre)
{
    for (int kind : {Stereographic, Lambert, Plane})
        for (float az : {0.0f, 1.0f, 3.14f, 4.5f})
            for (float el : {-0.7785398f, 0.0f, 0.6f, 1.4f}) {
                const ViewSetup s(49.9997f, az, el);
                float dec, ra;
                ScreenToSky(s.Ctx(kind), 400, 300, 300.0f, 400, 300, dec, ra);
                float cd, cr;
                HorizonToEquatorial(el, az, s.lst, s.site, cd, cr);
                EXPECT_LT(Separation(dec, ra, cd, cr), 2e-3f) << kind << " " << az << " " << el;
                EXPECT_GE(ra, 0.0f);
                EXPECT_LT(ra, kTwoPiF);
                // and the centre direction goes to the centre pixel
                int px, py;
                SkyToScreen(s.Ctx(kind), cd, cr, 300.0f, 400, 300, true, px, py);
                EXPECT_NEAR(px, 400, 1);
                EXPECT_NEAR(py, 300, 1);
            }
}

TEST(Projection, RoundTripOverManyViewDirections)
{
    const float scale = 300.0f;
    const int cx = 400, cy = 300;
    for (int kind : {Stereographic, Lambert, Plane})
        for (float lat : {50.0f, -35.0f, 0.0f})
            for (float az = 0.05f; az < 6.28f; az += 0.9f)
                for (float el = -1.2f; el < 1.5f; el += 0.55f) {
                    const ViewSetup s(lat, az, el);
                    const ProjectionContext ctx = s.Ctx(kind);
                    for (float dh = -40.0f; dh <= 40.0f; dh += 20.0f)
                        for (float da = -40.0f; da <= 40.0f; da += 20.0f) {
                            // a direction near the view centre, in horizon coordinates
                            float dec, ra;
                            HorizonToEquatorial(el + dh * kDeg * 0.5f, az + da * kDeg, s.lst,
                                                s.site, dec, ra);
                            int px, py;
                            if (!SkyToScreen(ctx, dec, ra, scale, cx, cy, false, px, py))
                                continue;
                            float d2, r2;
                            ScreenToSky(ctx, px, py, scale, cx, cy, d2, r2);
                            // within a couple of pixels of the direction
                            EXPECT_LT(Separation(dec, ra, d2, r2), 4.0f / scale)
                                << kind << " lat " << lat << " az " << az << " el " << el;
                            int qx, qy;
                            SkyToScreen(ctx, d2, r2, scale, cx, cy, true, qx, qy);
                            EXPECT_NEAR(qx, px, 1);
                            EXPECT_NEAR(qy, py, 1);
                        }
                }
}

TEST(Projection, MercatorRoundTripAndBounds)
{
    const ViewSetup s(45.0f, 0.3f, 0.2f);
    const ProjectionContext ctx = s.Ctx(Mercator);
    for (float d = -1.0f; d <= 1.0f; d += 0.25f)
        for (float a = 0.0f; a < 6.2f; a += 0.5f) {
            int px, py;
            if (!SkyToScreen(ctx, d, a, 200.0f, 400, 300, false, px, py))
                continue;
            float d2, r2;
            ScreenToSky(ctx, px, py, 200.0f, 400, 300, d2, r2);
            int qx, qy;
            SkyToScreen(ctx, d2, r2, 200.0f, 400, 300, true, qx, qy);
            EXPECT_NEAR(qx, px, 2);
            EXPECT_NEAR(qy, py, 2);
        }
}

TEST(Projection, VisibilityOnTheBorderAndBehindTheView)
{
    const ViewSetup s(50.0f, 0.0f, 0.0f);
    const ProjectionContext ctx = s.Ctx(Stereographic);
    // Stereographic at scale 2*cx: the horizon point 90 deg west lies at X = -0.5, so its pixel
    // is cx - 0.5*scale; choose scale so it lands exactly on the left border, then on the right.
    float dec, ra;
    HorizonToEquatorial(0.0f, kHalfPiF * 0.5f, s.lst, s.site, dec, ra);
    int px = -7, py = -7;
    ASSERT_TRUE(SkyToScreen(ctx, dec, ra, 300.0f, 400, 300, false, px, py));
    const int offset = px - 400;
    ASSERT_NE(offset, 0);
    const int cx = std::abs(offset);
    // Now the image is 2*|offset| wide: the point is on the border pixel 0 or 2*cx.
    ASSERT_TRUE(SkyToScreen(ctx, dec, ra, 300.0f, cx, 300, false, px, py));
    EXPECT_TRUE(px == 0 || px == 2 * cx) << px;
    EXPECT_FALSE(SkyToScreen(ctx, dec, ra, 300.0f, cx - 1, 300, false, px, py));

    // The north point is behind a view looking south: its pixel (the centre in the parallel
    // projection) is inside, yet it is not visible; Mercator decides by the pixel alone.
    float nd, nr;
    HorizonToEquatorial(0.0f, kPiF, s.lst, s.site, nd, nr);
    px = py = -7;
    EXPECT_FALSE(SkyToScreen(ctx, nd, nr, 300.0f, 400, 300, false, px, py));
    EXPECT_GE(px, 0);
    EXPECT_LE(px, 800);
    EXPECT_FALSE(SkyToScreen(s.Ctx(Lambert), nd, nr, 300.0f, 400, 300, false, px, py));
    EXPECT_FALSE(SkyToScreen(s.Ctx(Plane), nd, nr, 300.0f, 400, 300, false, px, py));
    const bool merc = SkyToScreen(s.Ctx(Mercator), nd, nr, 50.0f, 400, 300, false, px, py);
    EXPECT_EQ(merc, px >= 0 && px <= 800 && py >= 0 && py <= 600);
    EXPECT_TRUE(merc);
}

TEST(Projection, HorizonMask)
{
    for (float lat : {50.0f, -30.0f}) {
        const ViewSetup s(lat, 0.0f, 0.3f);
        const ProjectionContext masked = s.Ctx(Stereographic, true);
        float dec, ra;
        // just below the horizon by half the tolerance: still drawn
        HorizonToEquatorial(-0.5e-6f, 0.4f, s.lst, s.site, dec, ra);
        int px = -7, py = -7;
        EXPECT_TRUE(SkyToScreen(masked, dec, ra, 300.0f, 400, 300, false, px, py)) << lat;
        // well below: hidden, pixel untouched
        HorizonToEquatorial(-0.05f, 0.4f, s.lst, s.site, dec, ra);
        px = py = -7;
        EXPECT_FALSE(SkyToScreen(masked, dec, ra, 300.0f, 400, 300, false, px, py));
        EXPECT_EQ(px, -7);
        EXPECT_EQ(py, -7);
        // forced: the pixel is computed and the flag is the view test alone
        EXPECT_TRUE(SkyToScreen(masked, dec, ra, 300.0f, 400, 300, true, px, py));
        EXPECT_NE(px, -7);
        // The true altitude decides for southern observers too: above the horizon is shown.
        HorizonToEquatorial(0.2f, 0.4f, s.lst, s.site, dec, ra);
        EXPECT_TRUE(SkyToScreen(masked, dec, ra, 300.0f, 400, 300, false, px, py)) << lat;
        // without the mask the point below is visible (it is in front of the view)
        HorizonToEquatorial(-0.05f, 0.4f, s.lst, s.site, dec, ra);
        EXPECT_TRUE(SkyToScreen(s.Ctx(Stereographic), dec, ra, 300.0f, 400, 300, false, px, py));
    }
}

TEST(Projection, FormsWithKnownTrigGiveTheSamePixels)
{
    // The mask's threshold is exactly where asin lets the sine through.
    const float t = HorizonMinSine();
    float z = t;
    for (int k = 0; k < 2000; ++k)
        z = std::nextafter(z, -1.0f);
    for (int k = 0; k < 4000; ++k, z = std::nextafter(z, 1.0f))
        ASSERT_EQ(std::asin(z) >= -1e-6f, z >= t) << z;

    // Points a few tenths of a microradian either side of the horizon and well away from it, in
    // every kind, mask on and off, forced or not: the same pixel and flag from all three forms.
    for (float lat : {50.0f, -30.0f, 0.0f})
        for (int kind : {Stereographic, Lambert, Plane, Mercator})
            for (bool mask : {false, true}) {
                const ViewSetup s(lat, 0.7f, 0.2f);
                const ProjectionContext c = s.Ctx(kind, mask);
                const ProjectionContext open = s.Ctx(kind, false);
                for (int i = 0; i < 400; ++i) {
                    float dec, ra;
                    HorizonToEquatorial(float(i % 40 - 20) * 1e-7f + float(i / 40) * 0.1f - 0.3f,
                                        float(i) * 0.37f, s.lst, s.site, dec, ra);
                    const float cd = std::cos(dec), sd = std::sin(dec);
                    for (bool force : {false, true}) {
                        int x0 = -7, y0 = -7, x1 = -7, y1 = -7, x2 = -7, y2 = -7, x3 = -7, y3 = -7;
                        const bool a = SkyToScreen(c, dec, ra, 300.0f, 400, 300, force, x0, y0);
                        const bool b = SkyToScreen(c, cd, sd, ra, 300.0f, 400, 300, force, x1, y1);
                        const bool h = SkyToScreen(c, cd, sd, MakeHourTrig(c, ra), 300.0f, 400, 300, force, x2, y2);
                        ASSERT_EQ(a, b);
                        ASSERT_EQ(a, h);
                        ASSERT_EQ(x0, x1);
                        ASSERT_EQ(y0, y1);
                        ASSERT_EQ(x0, x2);
                        ASSERT_EQ(y0, y2);
                        // The mask's own test is the whole difference from no mask.
                        const bool unmasked = SkyToScreen(open, dec, ra, 300.0f, 400, 300, false, x3, y3);
                        ASSERT_EQ(a, unmasked && (!mask || force || HorizonShows(c, cd, sd, ra)));
                    }
                }
            }
}

namespace {

// The error of a float result in units in the last place of the true value rounded to float.
double UlpsOff(float got, double want)
{
    const float w = static_cast<float>(want);
    const double ulp = double(std::nextafter(std::fabs(w), INFINITY)) - double(std::fabs(w));
    return std::fabs(double(got) - want) / ulp;
}

} // namespace

TEST(Projection, FastAtan2WithinFourUlpsAndExactAtTheAxes)
{
    // Round the whole circle at radii from tiny to huge, so the ratio of the two goes through
    // every octant and both divisors.
    double worst = 0.0;
    for (int k = 0; k <= 20000; ++k) {
        const double th = -kPi + 2.0 * kPi * k / 20000.0;
        for (const float r : {1e-38f, 1e-30f, 1e-3f, 1.0f, 1e3f, 1e30f}) {
            const float y = r * float(std::sin(th)), x = r * float(std::cos(th));
            const double e = UlpsOff(FastAtan2(y, x), std::atan2(double(y), double(x)));
            EXPECT_LE(e, 4.0) << y << ", " << x;
            worst = std::max(worst, e);
        }
    }
    // Ratios far from 1 either way, and each side of tan(pi/8) and of the diagonal.
    const float t8 = 0.41421356f;
    const float ratios[][2] = {{1e-30f, 1.0f},  {1.0f, 1e-30f},  {1e30f, -1e-30f}, {-1e-30f, -1e30f},
                               {1e-45f, 1.0f},  {1.0f, 1e-45f},  {t8, 1.0f},       {std::nextafter(t8, 1.0f), 1.0f},
                               {1.0f, 1.0f},    {-1.0f, -1.0f},  {std::nextafter(1.0f, 0.0f), 1.0f},
                               {1.0f, std::nextafter(1.0f, 0.0f)}, {3e-8f, -1.0f}, {-3e-8f, -1.0f}};
    for (const auto& [y, x] : ratios)
        EXPECT_LE(UlpsOff(FastAtan2(y, x), std::atan2(double(y), double(x))), 4.0) << y << ", " << x;
    std::printf("[ measure  ] FastAtan2 at most %.2f ulps off\n", worst);

    // On the axes, signed zeros included, exactly what the library gives.
    const float axes[][2] = {{0.0f, 1.0f},  {-0.0f, 1.0f},  {0.0f, -1.0f}, {-0.0f, -1.0f}, {1.0f, 0.0f},
                             {1.0f, -0.0f}, {-1.0f, 0.0f},  {-1.0f, -0.0f}, {0.0f, 0.0f},  {-0.0f, 0.0f},
                             {0.0f, -0.0f}, {-0.0f, -0.0f}, {0.0f, 1e-45f}, {-0.0f, -1e-45f}};
    for (const auto& [y, x] : axes) {
        const float got = FastAtan2(y, x), want = std::atan2(y, x);
        EXPECT_EQ(got, want) << y << ", " << x;
        EXPECT_EQ(std::signbit(got), std::signbit(want)) << y << ", " << x;
    }
}

TEST(Projection, FastLogWithinAnUlpOverEveryExponent)
{
    double worst = 0.0;
    const auto check = [&](float v) {
        const double e = UlpsOff(FastLog(v), std::log(double(v)));
        EXPECT_LE(e, 1.0) << v;
        worst = std::max(worst, e);
    };
    // Every binade from the least subnormal to the largest float, with the split at sqrt(2).
    for (int e = -149; e <= 127; ++e)
        for (int k = 0; k < 512; ++k)
            check(std::ldexp(1.0f + float(k) / 512.0f, e));
    check(std::numeric_limits<float>::max());
    check(std::numeric_limits<float>::min());
    check(std::nextafter(std::numeric_limits<float>::min(), 0.0f));
    check(std::nextafter(1.41421356f, 0.0f));
    check(std::nextafter(1.41421356f, 2.0f));
    for (float v = 0.9999f; v < 1.0001f; v = std::nextafter(v, 2.0f))
        if (v != 1.0f)
            check(v);
    EXPECT_EQ(FastLog(1.0f), 0.0f);
    // The Mercator latitude's ratio (1 - z) / (1 + z) with z a few steps from either pole.
    for (float z = std::nextafter(1.0f, 0.0f); z > 0.9999f; z = std::nextafter(z, 0.0f)) {
        check((1.0f - z) / (1.0f + z));
        check((1.0f + z) / (1.0f - z));
    }
    std::printf("[ measure  ] FastLog at most %.2f ulps off\n", worst);

    constexpr float kInf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(FastLog(0.0f), -kInf);
    EXPECT_EQ(FastLog(-0.0f), -kInf);
    EXPECT_EQ(FastLog(kInf), kInf);
    EXPECT_EQ(FastLog((1.0f - 1.0f) / (1.0f + 1.0f)), -kInf);   // z = 1
    EXPECT_EQ(FastLog((1.0f + 1.0f) / (1.0f - 1.0f)), kInf);    // z = -1
    EXPECT_TRUE(std::isnan(FastLog(-1.0f)));
    EXPECT_TRUE(std::isnan(FastLog(-kInf)));
    EXPECT_TRUE(std::isnan(FastLog(std::numeric_limits<float>::quiet_NaN())));
}

TEST(Projection, FastSinCosWithinTwoTenMillionthsOverTheLinesReach)
{
    // Every quarter turn and each side of its edges, out to where a grid or reference line's
    // parameter can go (a few turns either way) and well beyond.
    double worst = 0.0;
    const auto check = [&](float t) {
        float s = 0.0f, c = 0.0f;
        FastSinCos(t, s, c);
        const double es = std::fabs(double(s) - std::sin(double(t))), ec = std::fabs(double(c) - std::cos(double(t)));
        EXPECT_LE(es, 2e-7) << t;
        EXPECT_LE(ec, 2e-7) << t;
        worst = std::max({worst, es, ec});
    };
    for (int k = -200000; k <= 200000; ++k)
        check(float(k) * 1e-4f);
    for (int q = -40; q <= 40; ++q) {
        const float edge = float(q) * 0.78539816f;
        check(edge);
        check(std::nextafter(edge, -1e9f));
        check(std::nextafter(edge, 1e9f));
    }
    for (const float t : {1e3f, -1e3f, 9999.5f, -9999.5f, 1e-30f, -1e-30f})
        check(t);
    std::printf("[ measure  ] FastSinCos at most %.2g off\n", worst);
    float s = 1.0f, c = 0.0f;
    FastSinCos(0.0f, s, c);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(c, 1.0f);
}
