#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "state/app_state.h"
#include "state/sky_model.h"
#include "objectinfo/planet_view.h"
#include "platform/messages.h"

using namespace kestrune;

namespace {

// The state on the data folder next to the executables: elements, textures and Moon.bmp.
std::unique_ptr<AppState> PlanetState()
{
    auto s = std::make_unique<AppState>();
    s->Settings.ProgPath = std::string(KESTRUNE_BUILD_DIR) + "/";
    ReadOrbitalElementsStep(*s);
    return s;
}

constexpr double kChristmas2026 = 2461398.5;

} // namespace

// Jupiter at zoom 8 (the finer disk step) with its four satellites and their orbits, the
// texture read from its file as on every drawing; at the default resolution (4) and the finest.
static void BM_PlanetViewJupiterZoom8WithOrbits(benchmark::State& state)
{
    auto s = PlanetState();
    s->Settings.DrawPPath[Jupiter] = true;
    PlanetView view;
    view.SetDefaults(Jupiter, s->Elements);
    view.resolution = static_cast<int>(state.range(0));
    view.zoom = 8.0f;
    double jd = kChristmas2026;
    for (auto _ : state) {
        view.Draw(*s, jd, jd);
        benchmark::DoNotOptimize(view.Image().image().constBits());
        jd += 0.01;
    }
    state.counters["satellites"] = static_cast<double>(view.Marks().size());
}
BENCHMARK(BM_PlanetViewJupiterZoom8WithOrbits)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond);

// The Moon's photograph turned and shaded on a 512 x 512 view, the disk filling it (zoom 2)
// and overfilling it (zoom 4: every pixel of the view is on the Moon).
static void BM_PlanetViewMoon512(benchmark::State& state)
{
    auto s = PlanetState();
    PlanetView view(512, 512);
    MessageRecorder quiet;
    view.LoadMoonPicture(s->Settings.ProgPath);
    view.SetDefaults(Moon, s->Elements);
    view.zoom = static_cast<float>(state.range(0));
    double jd = kChristmas2026 - 7.0;   // near the first quarter: both sides of the terminator
    for (auto _ : state) {
        view.Draw(*s, jd, jd);
        benchmark::DoNotOptimize(view.Image().image().constBits());
        jd += 0.01;
    }
}
BENCHMARK(BM_PlanetViewMoon512)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
