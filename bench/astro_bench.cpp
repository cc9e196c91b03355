#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "astro/frames.h"
#include "astro/projection.h"

using namespace kestrune;

namespace {

struct Sky {
    std::vector<float> ra, dec;
    explicit Sky(std::size_t n) : ra(n), dec(n)
    {
        // a fixed, even spread over the sphere
        for (std::size_t k = 0; k < n; ++k) {
            const double u = (k + 0.5) / static_cast<double>(n);
            dec[k] = static_cast<float>(std::asin(2.0 * u - 1.0));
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

void SkyToScreenLoop(benchmark::State& state, int kind, bool mask)
{
    const Sky sky(4096);
    const ProjectionContext ctx = Context(kind, mask);
    std::size_t k = 0;
    long visible = 0;
    for (auto _ : state) {
        int px, py;
        visible += SkyToScreen(ctx, sky.dec[k], sky.ra[k], 300.0f, 400, 300, false, px, py);
        benchmark::DoNotOptimize(px);
        benchmark::DoNotOptimize(py);
        k = (k + 1) & 4095;
    }
    benchmark::DoNotOptimize(visible);
    state.SetItemsProcessed(state.iterations());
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

} // namespace

BENCHMARK(BM_SkyToScreen_MaskOn);
BENCHMARK(BM_SkyToScreen_MaskOff);
BENCHMARK(BM_SkyToScreen_Lambert_MaskOn);
BENCHMARK(BM_SkyToScreen_Plane_MaskOn);
BENCHMARK(BM_SkyToScreen_Mercator_MaskOff);
BENCHMARK(BM_PrecessCatalogue120k)->Unit(benchmark::kMillisecond);
