// The printable star map on the real data folder: Orion at a 30 degree field with every star
// of the catalogue (the map's limit at its widest), the grid, the three reference lines, the
// figures, the names and the legend; the same map written as the printed PDF page; and the
// finder charts as the program opens them (the shipped settings, a 20 degree field on an
// object): the window's redraw, one chart page as a vector PDF, and twenty charts of a list.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>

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
#include "bench_sky.h"
#include "starmap/map_targets.h"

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
        benchmark::DoNotOptimize(WriteMapPdf(*o->s, o->map, path));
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

namespace {

// The shipped settings and the sky of a January evening, the map opened on M 42.
std::unique_ptr<OrionMap> Finder()
{
    auto o = std::make_unique<OrionMap>();
    AppState& s = *o->s;
    struct January : HeadlessSkyWindow {
        January() : HeadlessSkyWindow(1280, 800) {}
        TIME ReadClock(const AppState&) override { return BenchWindow().ReadClock(AppState()); }
    } window;
    RunStartup(s, kRoot + "kestrune", window);
    if (const auto m42 = ResolveObjectName(s, "M 42")) {
        s.CurrentObject.category = m42->category;
        s.CurrentObject.numberOf(m42->category) = m42->number;
    }
    MapControls controls;
    ActivateMap(s, o->map, controls);
    return o;
}

const char* const kTwenty[] = {"M 42", "M 31", "M 45", "M 1", "M 35", "M 37", "M 36", "M 38", "M 41", "M 44",
                               "M 33", "M 74", "M 77", "M 78", "M 79", "M 93", "M 46", "M 47", "M 48", "M 50"};

void BM_FinderWindowRedraw(benchmark::State& state)
{
    if (!HaveData()) {
        state.SkipWithError("no data folder: build it with kestrune-mkdata");
        return;
    }
    auto o = Finder();
    for (auto _ : state) {
        RenderMap(*o->s, o->map);
        benchmark::DoNotOptimize(o->map.image.image().constBits());
    }
    state.counters["stars"] = double(o->map.stars.size());
    state.counters["objects"] = double(o->map.objects.size());
}
BENCHMARK(BM_FinderWindowRedraw)->Unit(benchmark::kMillisecond);

void BM_FinderPagePdf(benchmark::State& state)
{
    if (!HaveData()) {
        state.SkipWithError("no data folder: build it with kestrune-mkdata");
        return;
    }
    auto o = Finder();
    const std::string path = QDir::tempPath().toStdString() + "/kestrune_bench_chart.pdf";
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteMapPdf(*o->s, o->map, path));
    state.counters["bytes"] = double(QFileInfo(QString::fromStdString(path)).size());
    DeleteFile(path);
}
BENCHMARK(BM_FinderPagePdf)->Unit(benchmark::kMillisecond);

void BM_FinderList20Pdf(benchmark::State& state)
{
    if (!HaveData()) {
        state.SkipWithError("no data folder: build it with kestrune-mkdata");
        return;
    }
    auto o = Finder();
    const std::string path = QDir::tempPath().toStdString() + "/kestrune_bench_list.pdf";
    for (auto _ : state) {
        // Resolving the names is part of the work, as for a list file.
        std::vector<ChartTarget> targets;
        for (const char* name : kTwenty)
            if (const auto t = ResolveObjectName(*o->s, name))
                targets.push_back(*t);
        benchmark::DoNotOptimize(WriteChartListPdf(*o->s, o->map, targets, path));
        state.counters["charts"] = double(targets.size());
    }
    state.counters["bytes"] = double(QFileInfo(QString::fromStdString(path)).size());
    DeleteFile(path);
}
BENCHMARK(BM_FinderList20Pdf)->Unit(benchmark::kMillisecond);

} // namespace
