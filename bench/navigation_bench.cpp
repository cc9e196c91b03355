// A scripted drag across the sky at 1920x1080 with every star to magnitude 11: each frame is one
// pointer move (turn, both read-outs, quick redraw), as the main window does it.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "state/app_state.h"
#include "session/startup.h"
#include "bench_sky.h"
#include "catalogues/stars.h"
#include "platform/files.h"
#include "skyview/navigation.h"
#include "skyview/render.h"
#include "skyview/stars_layer.h"
#include "state/catalogue_loading.h"

using namespace kestrune;

namespace {

const std::string kRoot = std::string(KESTRUNE_BUILD_DIR) + "/";

std::unique_ptr<AppState> DragSky(int projection)
{
    auto s = std::make_unique<AppState>();
    BenchWindow headless;
    RunStartup(*s, kRoot + "kestrune", headless);
    AppSettings& set = s->Settings;
    set.MaxStarMag = 1100;
    LoadAndPrecessStars(*s);
    set.Projection = projection;
    set.R0 = projection == Stereographic ? 1080.0f : 600.0f;
    set.HorizonMask = true;
    set.ShowStars = set.ShowGrid = true;
    set.HorizonPlane = set.EclipticPlane = set.GalacticPlane = true;
    set.DrawConstFig = set.DrawConstBound = set.DrawConstLab = true;
    if (set.MajLatInc <= 0.0f)
        set.MajLatInc = 0.17453293f;
    s->View.Azimuth = 0.0f;
    s->View.Elevation = 0.6f;
    UpdateViewTrig(s->View);
    UpdateObserverTrig(s->Observer);
    SetSkyImageSize(*s, 1920, 1080);
    return s;
}

void BM_DragFrames(benchmark::State& state)
{
    if (!FileExists(StarCountPath(kRoot)) || !FileExists(StarFilePath(kRoot))) {
        state.SkipWithError("no data folder: build it with kestrune-mkdata");
        return;
    }
    auto s = DragSky(int(state.range(0)));
    const StatusWriter panels = [](int, const std::string& text) {
        benchmark::DoNotOptimize(text.data());
    };
    SkyMouseDown(*s, true, 960, 540);
    long frame = 0;
    for (auto _ : state) {
        // Across the sky and back, with a slow swing up and down over the zenith.
        const int x = 960 + int(900.0 * std::sin(frame * 0.01));
        const int y = 540 + int(500.0 * std::sin(frame * 0.023));
        SkyMouseMove(*s, x, y, panels);
        benchmark::DoNotOptimize(s->SkyBitmap.image().constBits());
        ++frame;
    }
    SkyMouseUp(*s);
    state.counters["fps"] = benchmark::Counter(double(frame), benchmark::Counter::kIsRate);
    state.counters["stars"] = double(s->Stars.Loaded.count);
}
BENCHMARK(BM_DragFrames)->Arg(Stereographic)->Arg(Lambert)->Arg(Plane)->Arg(Mercator)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The star layer of the drag's view alone, every star to magnitude 11, in each projection: the
// part of a frame the star projection decides.
void BM_DragStarLayer(benchmark::State& state)
{
    if (!FileExists(StarCountPath(kRoot)) || !FileExists(StarFilePath(kRoot))) {
        state.SkipWithError("no data folder: build it with kestrune-mkdata");
        return;
    }
    auto s = DragSky(int(state.range(0)));
    RedrawSky(*s, true);
    for (auto _ : state) {
        DrawStars(*s);
        benchmark::DoNotOptimize(s->SkyBitmap.image().constBits());
    }
    state.counters["stars"] = double(s->Stars.Loaded.count);
}
BENCHMARK(BM_DragStarLayer)->Arg(Stereographic)->Arg(Lambert)->Arg(Plane)->Arg(Mercator)->Unit(benchmark::kMicrosecond);

} // namespace
