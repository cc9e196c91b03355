// The printable star map on the real data folder: Orion at a 30 degree field with every star
// of the catalogue (the map's limit at its widest), the grid, the three reference lines, the
// figures, the names and the legend; and the same map written as the printed PDF page.

#include <benchmark/benchmark.h>

#include <QDir>

#include <memory>
#include <string>

#include "state/app_state.h"
#include "session/startup.h"
#include "catalogues/stars.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "skyview/stars_layer.h"
#include "starmap/map_page.h"
#include "starmap/star_map.h"
#include "state/catalogue_loading.h"

using namespace kestrune;

namespace {

const std::string kRoot = std::string(KESTRUNE_BUILD_DIR) + "/";

bool HaveData()
{
    return FileExists(StarCountPath(kRoot)) && FileExists(StarFilePath(kRoot));
}

struct OrionMap {
    std::unique_ptr<AppState> s = std::make_unique<AppState>();
    StarMap map;
};

std::unique_ptr<OrionMap> Orion()
{
    auto o = std::make_unique<OrionMap>();
    AppState& s = *o->s;
    HeadlessSkyWindow headless(1280, 800);
    RunStartup(s, kRoot + "kestrune", headless);
    s.Settings.MaxStarMag = 1100;
    LoadAndPrecessStars(s);
    s.Settings.Projection = Stereographic;
    s.Settings.DrawConstFig = true;
    s.Settings.HorizonMask = false;
    s.Settings.HorizonPlane = s.Settings.EclipticPlane = s.Settings.GalacticPlane = true;
    MapControls controls;
    ActivateMap(s, o->map, controls);
    controls.raText = "05h 35m  0.0s";
    controls.decText = "+00\u00b0 00m  0.0s";
    controls.fieldOfView = 30;
    controls.drawGrid = true;
    controls.showStarLabels = true;
    ReadMapControls(o->map.state, controls);
    return o;
}

void BM_MapOrion30(benchmark::State& state)
{
    if (!HaveData()) {
        state.SkipWithError("no data folder: build it with kestrune-mkdata");
        return;
    }
    auto o = Orion();
    for (auto _ : state) {
        RenderMap(*o->s, o->map);
        benchmark::DoNotOptimize(o->map.image.image().constBits());
    }
    state.counters["stars"] = double(o->map.stars.size());
    state.counters["loaded"] = o->s->Stars.Loaded.count;
}
BENCHMARK(BM_MapOrion30)->Unit(benchmark::kMillisecond);

void BM_MapOrion30Pdf(benchmark::State& state)
{
    if (!HaveData()) {
        state.SkipWithError("no data folder: build it with kestrune-mkdata");
        return;
    }
    auto o = Orion();
    const std::string path = QDir::tempPath().toStdString() + "/kestrune_bench_map.pdf";
    for (auto _ : state) {
        const MapPage page = RenderMapPage(*o->s, o->map);
        benchmark::DoNotOptimize(WriteMapPdf(page, path));
    }
    DeleteFile(path);
}
BENCHMARK(BM_MapOrion30Pdf)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The print rendering alone, without the PDF.
void BM_MapOrion30PrintRender(benchmark::State& state)
{
    if (!HaveData()) {
        state.SkipWithError("no data folder: build it with kestrune-mkdata");
        return;
    }
    auto o = Orion();
    for (auto _ : state) {
        const MapPage page = RenderMapPage(*o->s, o->map);
        benchmark::DoNotOptimize(page.map.image().constBits());
    }
}
BENCHMARK(BM_MapOrion30PrintRender)->Unit(benchmark::kMillisecond);

} // namespace
