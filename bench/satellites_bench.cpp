#include <benchmark/benchmark.h>

#include "astro/galilean_terms.h"
#include "astro/satellites.h"

using namespace kestrune;

namespace {

SaturnGroup BenchSaturnGroup()
{
    SaturnGroup g;
    for (std::size_t k = 0; k < g.size(); ++k) {
        g[k].epoch = 2425977.5;
        g[k].v = {1.0 + 0.1 * static_cast<double>(k), 0.02, 2.0, 30.0 + 20.0 * static_cast<double>(k), 0.01, 3.0, 2.9, 0.49, 0.0};
        g[k].r = {-0.01, 0.0, 0.01, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0};
    }
    return g;
}

} // namespace

// The theories alone: Saturn's seven element sets and Jupiter's four places for one date.
static void BM_SatelliteTheories(benchmark::State& state)
{
    const SaturnGroup g = BenchSaturnGroup();
    double jd = 2460000.5;
    for (auto _ : state) {
        for (int index = 202; index <= 208; ++index)
            benchmark::DoNotOptimize(SaturnSatelliteOrbit(g, index, jd));
        for (int k = 0; k < 4; ++k)
            benchmark::DoNotOptimize(GalileanSatellitePlace(k, jd, galilean::kMeanDistance[static_cast<std::size_t>(k)]));
        jd += 0.001;
    }
}
BENCHMARK(BM_SatelliteTheories)->Unit(benchmark::kMicrosecond);
