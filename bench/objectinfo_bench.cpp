// Object information on the real data folder: a pick with every catalogue searched, and the star
// page's record read by direct seek with the linear scan of the name file.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "state/app_state.h"
#include "session/startup.h"
#include "objectinfo/object_info.h"
#include "objectinfo/pick.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "skyview/render.h"

using namespace kestrune;

namespace {

const std::string kRoot = std::string(KESTRUNE_BUILD_DIR) + "/";

std::unique_ptr<AppState> StartedSky()
{
    auto s = std::make_unique<AppState>();
    StartupWindow headless;
    MessageRecorder quiet;
    RunStartup(*s, kRoot + "kestrune", headless);
    SetSkyImageSize(*s, 1920, 1080);
    return s;
}

void BM_PickObject(benchmark::State& state)
{
    if (!FileExists(kRoot + "Catalogs/SAO/SAO_str.DAT")) {
        state.SkipWithError("no data folder: build it with kestrune-mkdata");
        return;
    }
    auto s = StartedSky();
    s->Settings.ShowStars = s->Settings.ShowPlanets = s->Settings.ShowDeepSky = true;
    s->Settings.UseCat.fill(true);
    s->Settings.ShowObjects.fill(true);
    int x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SelectNearestObject(*s, 200 + x, 500));
        x = (x + 37) % 1500;
    }
}
BENCHMARK(BM_PickObject);

void BM_ReadStarPage(benchmark::State& state)
{
    if (!FileExists(kRoot + "Catalogs/SAO/SAO_FULL.DAT")) {
        state.SkipWithError("no data folder: build it with kestrune-mkdata");
        return;
    }
    auto s = StartedSky();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadStarPage(*s, int(state.range(0))));
}
// Betelgeuse (named, early in the name file) and a star without a name (a whole scan).
BENCHMARK(BM_ReadStarPage)->Arg(113271)->Arg(100000);

} // namespace
