/*
 * Times the satellites of Saturn and Jupiter in two ways: the theories alone, and the whole path
 * from elements to geocentric place. Both take Saturn's element sets from BenchSaturnGroup, the
 * first directly and the second copied into element records. The first moves its date on in each
 * round; the second keeps one date, because the planets are placed once, ahead of its loop.
 */
#include <benchmark/benchmark.h>

#include "astro/elements.h"
#include "astro/frames.h"
#include "astro/galilean_terms.h"
#include "astro/positions.h"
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

namespace {

ElementRecord BenchPlanet(std::array<double, 18> v)
{
    ElementRecord r;
    r.epoch = 2451543.5;
    // Slots 6 to 9 stay as given; the others go from degrees to radians, so 180 would become
    // 3.14159.
    for (std::size_t k = 0; k < 18; ++k)
        r.elements[k] = static_cast<float>((k < 6 || k > 9) ? v[k] * 0.017453292519943295 : v[k]);
    return r;
}

} // namespace

// All eleven satellites of Saturn and Jupiter propagated and placed (planet-centred position,
// then geocentric equatorial) for one date, their planets already computed.
static void BM_ElevenSatellitesPlaced(benchmark::State& state)
{
    ElementTables t;
    // The last two counts are Saturn's seven satellites, records 202 to 208, and Jupiter's four,
    // 209 to 212.
    t.counts = {9, 0, 0, 7, 4};
    t.records[0] = BenchPlanet({0, 0, 0, 0, 282.9404, 4.70935e-5, 1.0, 0, 0.016709, -1.151e-9, 356.0470,
                                0.9856002585, 0, 0, 0, 0, 0, 0});
    t.records[4] = BenchPlanet({100.4542, 2.76854e-5, 1.3030, -1.557e-7, 273.8777, 1.64505e-5, 5.20256, 0,
                                0.048498, 4.469e-9, 19.8950, 0.0830853001, 0, 0, 0, 0, 0, 0});
    t.records[5] = BenchPlanet({113.6634, 2.38980e-5, 2.4886, -1.081e-7, 339.3939, 2.97661e-5, 9.55475, 0,
                                0.055546, -9.499e-9, 316.9670, 0.0334442282, 0, 0, 0, 0, 0, 0});
    const SaturnGroup g = BenchSaturnGroup();
    for (std::size_t k = 0; k < 7; ++k) {
        ElementRecord& r = t.records[202 + k];
        r.epoch = g[k].epoch;
        for (std::size_t j = 0; j < 9; ++j) {
            // Value and rate alternate, so nine pairs fill the 18 slots: the fourth pair, j = 3,
            // lands in 6 and 7.
            r.elements[2 * j] = static_cast<float>(g[k].v[j]);
            r.elements[2 * j + 1] = static_cast<float>(g[k].r[j]);
        }
    }
    for (std::size_t k = 0; k < 4; ++k)
        t.records[209 + k].elements[6] = static_cast<float>(60.0 + 60.0 * static_cast<double>(k));
    const double jd = 2460000.5;
    FrameState f;
    PositionContext ctx;
    ctx.currentJD = jd;
    // The satellites are placed from their planets, so both must be computed first, and for the
    // same date as the loop uses.
    BodyPosition(t, f, Jupiter, jd, ctx);
    BodyPosition(t, f, Saturn, jd, ctx);
    for (auto _ : state) {
        for (int index = 202; index <= 212; ++index) {
            // The order matters: propagation gives the elements for the date, the next step the
            // planet-centred position, and the last turns that into a geocentric one.
            PropagateBody(t, index, jd);
            ComputeBodyPosition(t, index, jd);
            GeocentricEquatorial(t, index, f, ctx);
        }
        benchmark::DoNotOptimize(t.states[212].x);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ElevenSatellitesPlaced)->Unit(benchmark::kMicrosecond);
