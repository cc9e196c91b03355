/*
 * Times the projection, precession and position code on fixed inputs. For projection, Sky supplies
 * directions and Context a ready projection, and ProjectLoop sends one through the other; the
 * variants differ in projection kind, horizon mask and where the points lie. The precession run
 * works on a larger Sky. The position runs move the date on in each round, so no round repeats an
 * earlier moment.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "astro/elements.h"
#include "astro/frames.h"
#include "astro/positions.h"
#include "astro/precise_positions.h"
#include "astro/projection.h"
#include "astro/vsop87.h"

using namespace kestrune;

namespace {

struct Sky {
    std::vector<float> ra, dec;
    explicit Sky(std::size_t n) : ra(n), dec(n)
    {
        // a fixed, even spread over the sphere
        for (std::size_t k = 0; k < n; ++k) {
            // Equal steps in the sine of the declination cover equal areas, so the points do not
            // crowd at the poles. The half step keeps them off the poles themselves: for n = 4096,
            // k = 0 gives 2u - 1 = -0.99976 and a declination of about -1.5487.
            const double u = (k + 0.5) / static_cast<double>(n);
            dec[k] = static_cast<float>(std::asin(2.0 * u - 1.0));
            // Folded into one turn while still a double: k = 3 gives 7.19989, stored as 0.91670.
            // Near k = 120000 the unfolded angle is about 288000, where a float moves in steps of
            // 0.03.
            ra[k] = static_cast<float>(std::fmod(k * 2.399963229728653, 2.0 * kPi));
        }
    }
};

ProjectionContext Context(int kind, bool mask)
{
    ViewState view;
    UpdateViewTrig(view);
    ObserverSite site;
    UpdateObserverTrig(site);
    return MakeProjectionContext(view, site, kind, 1.3f, mask);
}

// SkyToScreen over a fixed set of 4096 directions, round and round.
void ProjectLoop(benchmark::State& state, const Sky& sky, const ProjectionContext& ctx)
{
    std::size_t k = 0;
    long visible = 0;
    for (auto _ : state) {
        int px, py;
        visible += SkyToScreen(ctx, sky.dec[k], sky.ra[k], 300.0f, 400, 300, false, px, py);
        benchmark::DoNotOptimize(px);
        benchmark::DoNotOptimize(py);
        // Wraps 4095 to 0 without a division. This relies on the set having 4096 entries, a power
        // of two; a smaller Sky would be read past its end.
        k = (k + 1) & 4095;
    }
    benchmark::DoNotOptimize(visible);
    state.SetItemsProcessed(state.iterations());
}

void SkyToScreenLoop(benchmark::State& state, int kind, bool mask)
{
    ProjectLoop(state, Sky(4096), Context(kind, mask));
}

// Worst case for the mask: every point above the horizon, so every point is projected.
void BM_SkyToScreen_MaskOn_AllAboveHorizon(benchmark::State& state)
{
    Sky sky(4096);
    ObserverSite site;
    UpdateObserverTrig(site);
    for (std::size_t k = 0; k < sky.ra.size(); ++k) {
        // Folding the declination gives an altitude that is never negative: -0.5 becomes 0.5. With
        // 4096 points none is zero either, as the two middle ones have sines of -1/4096 and
        // 1/4096.
        const float h = std::fabs(sky.dec[k]);
        // The old right ascension serves as the azimuth. The 1.3f and the default site must match
        // those in Context, or some points could fall below the horizon there.
        HorizonToEquatorial(h, sky.ra[k], 1.3f, site, sky.dec[k], sky.ra[k]);
    }
    ProjectLoop(state, sky, Context(Stereographic, true));
}

void BM_SkyToScreen_MaskOn(benchmark::State& s) { SkyToScreenLoop(s, Stereographic, true); }
void BM_SkyToScreen_MaskOff(benchmark::State& s) { SkyToScreenLoop(s, Stereographic, false); }
void BM_SkyToScreen_Lambert_MaskOn(benchmark::State& s) { SkyToScreenLoop(s, Lambert, true); }
void BM_SkyToScreen_Plane_MaskOn(benchmark::State& s) { SkyToScreenLoop(s, Plane, true); }
void BM_SkyToScreen_Mercator_MaskOff(benchmark::State& s) { SkyToScreenLoop(s, Mercator, false); }

void BM_PrecessCatalogue120k(benchmark::State& state)
{
    const Sky sky(120000);
    for (auto _ : state) {
        // PrecessArrays works in place, so each round needs unprecessed copies, made off the
        // clock. The new cache keeps a round from profiting from an earlier one.
        state.PauseTiming();
        std::vector<float> ra = sky.ra, dec = sky.dec;
        PrecessionCache cache;
        state.ResumeTiming();
        PrecessArrays(ra.data(), dec.data(), ra.size(), 2461000.5, kJ2000Epoch, cache);
        benchmark::DoNotOptimize(ra.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 120000);
}

// Classic mean elements of the Sun, the eight planets and the Moon (Pluto by its series).
ElementTables MeanElements()
{
    const double v[10][12] = {
        {0, 0, 0, 0, 282.9404, 4.70935e-5, 1.0, 0, 0.016709, -1.151e-9, 356.047, 0.9856002585},
        {48.3313, 3.24587e-5, 7.0047, 5e-8, 29.1241, 1.01444e-5, 0.387098, 0, 0.205635, 5.59e-10, 168.6562, 4.0923344368},
        {76.6799, 2.4659e-5, 3.3946, 2.75e-8, 54.891, 1.38374e-5, 0.72333, 0, 0.006773, -1.302e-9, 48.0052, 1.6021302244},
        {49.5574, 2.11081e-5, 1.8497, -1.78e-8, 286.5016, 2.92961e-5, 1.523688, 0, 0.093405, 2.516e-9, 18.6021, 0.5240207766},
        {100.4542, 2.76854e-5, 1.303, -1.557e-7, 273.8777, 1.64505e-5, 5.20256, 0, 0.048498, 4.469e-9, 19.895, 0.0830853001},
        {113.6634, 2.3898e-5, 2.4886, -1.081e-7, 339.3939, 2.97661e-5, 9.55475, 0, 0.055546, -9.499e-9, 316.967, 0.0334442282},
        {74.0005, 1.3978e-5, 0.7733, 1.9e-8, 96.6612, 3.0565e-5, 19.18171, -1.55e-8, 0.047318, 7.45e-9, 142.5905, 0.011725806},
        {131.7806, 3.0173e-5, 1.77, -2.55e-7, 272.8461, -6.027e-6, 30.05826, 3.313e-8, 0.008606, 2.15e-9, 260.2471, 0.005995147},
        {0, 0, 0, 0, 0, 0, 39.5, 0, 0.25, 0, 0, 0},
        {125.1228, -0.0529538083, 5.1454, 0, 318.0634, 0.1643573223, 60.2666, 0, 0.0549, 0, 115.3654, 13.0649929509},
    };
    ElementTables t;
    t.counts = {9, 1, 0, 0, 0};
    for (int b = 0; b < 10; ++b) {
        // Rows 0 to 8 keep their number, while row 9, the Moon, goes to record 100.
        ElementRecord& r = t.records[static_cast<std::size_t>(b < 9 ? b : 100)];
        r.epoch = 2451543.5;
        // Columns 0 to 5, 10 and 11 are angles and go from degrees to radians, so the Sun's
        // 356.047 becomes 6.21419. Columns 6 to 9, distance and eccentricity with their rates,
        // stay as they are.
        for (int k = 0; k < 12; ++k)
            r.elements[static_cast<std::size_t>(k)] =
                static_cast<float>((k < 6 || k > 9) ? v[b][k] * kPi / 180.0 : v[b][k]);
    }
    return t;
}

void BM_PropagateAllAndPositions(benchmark::State& state)
{
    ElementTables t = MeanElements();
    FrameState frames;
    PositionContext ctx;
    ctx.topocentric = true;
    ctx.latitude = 0.87f;
    ctx.lightTime = state.range(0) != 0;
    double jd = 2454083.0;
    for (auto _ : state) {
        ctx.currentJD = jd;
        ComputeAllPositions(t, frames, jd, ctx);
        benchmark::DoNotOptimize(t.states[Moon].longitude);
        jd += 0.01;
    }
}

} // namespace

BENCHMARK(BM_PropagateAllAndPositions)->Arg(0)->Arg(1)->ArgName("lighttime")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SkyToScreen_MaskOn);
BENCHMARK(BM_SkyToScreen_MaskOn_AllAboveHorizon);
BENCHMARK(BM_SkyToScreen_MaskOff);
BENCHMARK(BM_SkyToScreen_Lambert_MaskOn);
BENCHMARK(BM_SkyToScreen_Plane_MaskOn);
BENCHMARK(BM_SkyToScreen_Mercator_MaskOff);
BENCHMARK(BM_PrecessCatalogue120k)->Unit(benchmark::kMillisecond);

// The Sun, Moon and the planets Mercury to Neptune from the precise theories at one moment (a new
// moment each time, so the Earth and the nutation are computed anew too).
static void BM_PrecisePositionsAll(benchmark::State& state)
{
    double jd = 2461395.5;
    for (auto _ : state) {
        jd += 0.01;
        for (const int body : {0, 1, 2, 3, 4, 5, 6, 7, 100}) {
            kestrune::ApparentPlace p;
            kestrune::PrecisePlace(body, jd, p);
            benchmark::DoNotOptimize(p);
        }
    }
}
BENCHMARK(BM_PrecisePositionsAll)->Unit(benchmark::kMicrosecond);

// VSOP87 alone: the seven planets' heliocentric places at one moment, the largest part of the above.
static void BM_Vsop87Planets(benchmark::State& state)
{
    double jd = 2461395.5;
    for (auto _ : state) {
        // Same starting date and step as BM_PrecisePositionsAll, so the two times can be set side
        // by side.
        jd += 0.01;
        for (int planet = 1; planet <= 7; ++planet) {
            double p[3];
            kestrune::Vsop87Heliocentric(planet, jd, p);
            benchmark::DoNotOptimize(p);
        }
    }
}
BENCHMARK(BM_Vsop87Planets)->Unit(benchmark::kMicrosecond);
