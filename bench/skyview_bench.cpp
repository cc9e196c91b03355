// Sky view on the real data folder at 1920x1080: a quick redraw with stars, grid, the three
// reference lines and the figures, and loading every star.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "state/app_state.h"
#include "session/startup.h"
#include "bench_sky.h"
#include "catalogues/stars.h"
#include "platform/files.h"
#include "platform/png_writer.h"
#include "skyview/layers.h"
#include "skyview/night_vision.h"
#include "skyview/render.h"
#include "skyview/sky_labels.h"
#include "skyview/stars_layer.h"
#include "state/catalogue_loading.h"
#include "state/current_object.h"
#include "state/object_lists_data.h"
#include "state/sky_model.h"

using namespace kestrune;

namespace {

const std::string kRoot = std::string(KESTRUNE_BUILD_DIR) + "/";

bool HaveData()
{
    return FileExists(StarCountPath(kRoot)) && FileExists(StarFilePath(kRoot));
}

// The program's start-up on the data folder, then a view of half the sky with the horizon mask.
std::unique_ptr<AppState> LoadedSky(int maxStarMag)
{
    auto s = std::make_unique<AppState>();
    BenchWindow headless;
    RunStartup(*s, kRoot + "kestrune", headless);
    AppSettings& set = s->Settings;
    set.MaxStarMag = maxStarMag;
    LoadAndPrecessStars(*s);
    set.Projection = Stereographic;
    set.R0 = 1080.0f;
    set.HorizonMask = true;
    set.ShowStars = set.ShowGrid = true;
    set.HorizonPlane = set.EclipticPlane = set.GalacticPlane = true;
    set.DrawConstFig = true;
    set.DrawConstLab = false;
    set.ShowPlanets = set.ShowDeepSky = set.ShowPlanetPaths = false;
    if (set.MajLatInc <= 0.0f)
        set.MajLatInc = 0.17453293f;
    s->View.Azimuth = 0.0f;
    s->View.Elevation = 0.6f;
    UpdateViewTrig(s->View);
    SetSkyImageSize(*s, 1920, 1080);
    return s;
}

void BM_QuickRedraw(benchmark::State& state)
{
    if (!HaveData()) {
        state.SkipWithError("no data folder: build it with kestrune-mkdata");
        return;
    }
    auto s = LoadedSky(int(state.range(0)));
    for (auto _ : state) {
        RedrawSky(*s, true);
        benchmark::DoNotOptimize(s->SkyBitmap.image().constBits());
    }
    state.counters["stars"] = s->Stars.Loaded.count;
    state.counters["labels"] = double(s->PlacedLabels.size());
}
BENCHMARK(BM_QuickRedraw)->Arg(1100)->Arg(600)->Unit(benchmark::kMillisecond);

// The same without the named stars' labels, the only names a quick redraw writes: the
// difference is what the labels cost.
void BM_QuickRedrawUnlabelled(benchmark::State& state)
{
    if (!HaveData()) {
        state.SkipWithError("no data folder: build it with kestrune-mkdata");
        return;
    }
    auto s = LoadedSky(int(state.range(0)));
    s->Settings.LabelStars = false;
    for (auto _ : state) {
        RedrawSky(*s, true);
        benchmark::DoNotOptimize(s->SkyBitmap.image().constBits());
    }
}
BENCHMARK(BM_QuickRedrawUnlabelled)->Arg(1100)->Arg(600)->Unit(benchmark::kMillisecond);

// A full redraw of the shipped sky (stars, planets, the Messier objects) with every label the
// shipped settings write, and without them.
void BM_FullRedrawLabels(benchmark::State& state)
{
    if (!HaveData()) {
        state.SkipWithError("no data folder: build it with kestrune-mkdata");
        return;
    }
    auto s = LoadedSky(600);
    AppSettings& set = s->Settings;
    set.ShowPlanets = set.ShowDeepSky = true;
    set.UseCat.fill(false);
    set.UseCat[MessierCat] = true;
    FollowCatalogueSettings(*s);
    const bool labels = state.range(0) != 0;
    set.LabelPlanets = set.LabelStars = set.LabelMessier = labels;
    for (auto _ : state) {
        RedrawSky(*s, false);
        benchmark::DoNotOptimize(s->SkyBitmap.image().constBits());
    }
    state.counters["labels"] = double(s->PlacedLabels.size());
    state.SetLabel(labels ? "labelled" : "unlabelled");
}
BENCHMARK(BM_FullRedrawLabels)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The named stars' labels: asked (their symbols kept clear), and asked and written.
void AskStarLabelsOnly(AppState& s)
{
    SkyLabels labels;
    labels.Reset(s.View.W, s.View.H);
    AskStarLabels(s, labels);
    benchmark::DoNotOptimize(labels.Candidates().data());
}

void StarLabels(AppState& s)
{
    SkyLabels labels;
    labels.Reset(s.View.W, s.View.H);
    AskStarLabels(s, labels);
    PlaceSkyLabels(s, labels);
}
// The same in night vision: the colours are mapped as they are set, the sheets once per switch.
void BM_QuickRedrawNight(benchmark::State& state)
{
    if (!HaveData()) {
        state.SkipWithError("no data folder: build it with kestrune-mkdata");
        return;
    }
    auto s = LoadedSky(int(state.range(0)));
    SetNightVision(*s, true);
    for (auto _ : state) {
        RedrawSky(*s, true);
        benchmark::DoNotOptimize(s->SkyBitmap.image().constBits());
    }
}
BENCHMARK(BM_QuickRedrawNight)->Arg(1100)->Arg(600)->Unit(benchmark::kMillisecond);


// Each layer of the quick redraw at magnitude 6 on its own, to show where the frame goes.
void BM_QuickRedrawLayer(benchmark::State& state)
{
    if (!HaveData()) {
        state.SkipWithError("no data folder: build it with kestrune-mkdata");
        return;
    }
    auto s = LoadedSky(600);
    RedrawSky(*s, true);
    void (*const layers[])(AppState&) = {DrawSkyBackground, DrawGrid, DrawHorizonLine, DrawEclipticLine,
                                         DrawGalacticLine, DrawConstellationFigures, DrawStars, ComputeGridWindow,
                                         DrawHighlights, AskStarLabelsOnly, StarLabels};
    static const char* const names[] = {"background", "grid", "horizon", "ecliptic", "galactic",
                                        "figures",    "stars", "grid window", "highlights",
                                        "star labels asked", "star labels"};
    const int layer = int(state.range(0));
    ComputeGridWindow(*s);
    // A full highlight list: the hundred brightest stars loaded, most of them in or near view.
    for (int i = 0; i < kObjectListCapacity && i < s->Stars.Loaded.count; ++i)
        s->Lists.Highlights.push_back(
            HighlightEntry{s->Stars.Loaded.ra[std::size_t(i)], s->Stars.Loaded.dec[std::size_t(i)], StarCategory, i + 1, 0});
    for (auto _ : state) {
        layers[layer](*s);
        benchmark::DoNotOptimize(s->SkyBitmap.image().constBits());
    }
    state.SetLabel(names[layer]);
}
BENCHMARK(BM_QuickRedrawLayer)->DenseRange(0, 10)->Unit(benchmark::kMicrosecond);

// The same zoomed in eight times (about 25 degrees across), where most zones and stars are
// left out before they are projected.
void BM_QuickRedrawZoomed(benchmark::State& state)
{
    if (!HaveData()) {
        state.SkipWithError("no data folder: build it with kestrune-mkdata");
        return;
    }
    auto s = LoadedSky(1100);
    s->Settings.R0 = 8640.0f;
    for (auto _ : state) {
        RedrawSky(*s, true);
        benchmark::DoNotOptimize(s->SkyBitmap.image().constBits());
    }
}
BENCHMARK(BM_QuickRedrawZoomed)->Unit(benchmark::kMillisecond);

void BM_LoadStarsAll(benchmark::State& state)
{
    if (!HaveData()) {
        state.SkipWithError("no data folder: build it with kestrune-mkdata");
        return;
    }
    StarCatalogue cat;
    ReadStarZoneCounts(cat.Zones, kRoot);
    for (auto _ : state) {
        LoadStars(cat, kRoot, 1100);
        benchmark::DoNotOptimize(cat.Loaded.ra.data());
    }
    state.counters["stars"] = cat.Loaded.count;
}
BENCHMARK(BM_LoadStarsAll)->Unit(benchmark::kMillisecond);

// Writing a full redraw of the shipped view as the render tool does.
void BM_EncodeSkyPng(benchmark::State& state)
{
    if (!HaveData()) {
        state.SkipWithError("no data folder: build it with kestrune-mkdata");
        return;
    }
    auto s = LoadedSky(1100);
    RedrawSky(*s, false);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string png = EncodePng(s->SkyBitmap.image());
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_EncodeSkyPng)->Unit(benchmark::kMillisecond);

// BM_QuickRedraw with precise positions on: the stars and figures at their apparent places
// (placed by the first redraw, before the timing).
void BM_QuickRedrawPrecise(benchmark::State& state)
{
    if (!HaveData()) {
        state.SkipWithError("no data folder: build it with kestrune-mkdata");
        return;
    }
    auto s = LoadedSky(int(state.range(0)));
    s->Settings.PrecisePositions = true;
    RedrawSky(*s, true);
    for (auto _ : state) {
        RedrawSky(*s, true);
        benchmark::DoNotOptimize(s->SkyBitmap.image().constBits());
    }
    state.counters["stars"] = s->Stars.Loaded.count;
    state.counters["labels"] = double(s->PlacedLabels.size());
}
BENCHMARK(BM_QuickRedrawPrecise)->Arg(1100)->Arg(600)->Unit(benchmark::kMillisecond);

// With precise positions on, every star, the figures and the boundaries placed anew, as when the
// option is switched or the date moves half a day (a new day each time).
void BM_PlaceCataloguesApparent(benchmark::State& state)
{
    if (!HaveData()) {
        state.SkipWithError("no data folder: build it with kestrune-mkdata");
        return;
    }
    auto s = LoadedSky(1100);
    s->Settings.PrecisePositions = true;
    for (auto _ : state) {
        s->Settings.CurrentTime.julianDay += 1.0;
        FollowPlacesOfDate(*s);
        benchmark::DoNotOptimize(s->Stars.Loaded.ra.data());
    }
    state.counters["stars"] = s->Stars.Loaded.count;
}
BENCHMARK(BM_PlaceCataloguesApparent)->Unit(benchmark::kMillisecond);

} // namespace
