// A full redraw at 1920x1080 on the real data folder with every deep-sky catalogue loaded, every
// type shown to 20.00 and the stars to 11.00, looking at the zenith: the half of the sky above
// the horizon fills the view. The moment is fixed.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "state/app_state.h"
#include "session/startup.h"
#include "catalogues/deepsky_files.h"
#include "catalogues/stars.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "skyview/deepsky_layer.h"
#include "skyview/layers.h"
#include "skyview/render.h"
#include "skyview/stars_layer.h"
#include "state/catalogue_loading.h"

using namespace kestrune;

namespace {

const std::string kRoot = std::string(KESTRUNE_BUILD_DIR) + "/";

// Stops at the first missing file. Only existence is tested, so an empty or damaged file still
// passes and shows up later, when it is loaded.
bool HaveData()
{
    if (!FileExists(StarCountPath(kRoot)))
        return false;
    for (int c = 0; c < kDeepSkyCatalogueCount; ++c)
        if (!FileExists(kRoot + DeepSkyPositionFile(c)))
            return false;
    return true;
}

// Replaces the clock with a set moment, so the same half of the sky is up on each run. The fields
// not set here keep the defaults of TIME.
class FixedMoment : public HeadlessSkyWindow {
public:
    FixedMoment() : HeadlessSkyWindow(1920, 1080) {}
    TIME ReadClock(const AppState&) override
    {
        TIME t;
        t.year = 2026;
        t.month = 3;
        t.day = 20;
        t.hour = 23;
        return t;
    }
};

std::unique_ptr<AppState> EverythingOn(bool labels)
{
    auto s = std::make_unique<AppState>();
    MessageRecorder quiet;
    FixedMoment window;
    // Start-up runs first, so the settings below have the last word over whatever it put in them.
    RunStartup(*s, kRoot + "kestrune", window);
    AppSettings& set = s->Settings;
    // Magnitude limits are in hundredths: 1100 is 11.00, and 2000 below is 20.00. The star limit
    // is set ahead of the load so that the load can go by it.
    set.MaxStarMag = 1100;
    LoadAndPrecessStars(*s);
    set.ShowObjects.fill(true);
    set.MaxMag.fill(2000);
    set.DrawObjLab.fill(labels);
    for (int c = 0; c < kDeepSkyCatalogueCount; ++c) {
        set.UseCat[c] = true;
        LoadDeepSky(*s, c);
    }
    set.Projection = Stereographic;
    set.R0 = 1080.0f;
    set.HorizonMask = true;
    set.ShowStars = set.ShowDeepSky = set.ShowPlanets = set.ShowPlanetPaths = set.ShowGrid = true;
    set.DrawConstBound = set.DrawConstFig = set.DrawConstLab = true;
    s->View.Azimuth = 0.0f;
    // Just short of the zenith: half of pi is 1.570796, so about 0.0001 radian is left. The trig
    // update has to follow any change of these two angles.
    s->View.Elevation = 1.5707f;
    UpdateViewTrig(s->View);
    SetSkyImageSize(*s, 1920, 1080);
    return s;
}

void FullRedraw(benchmark::State& state, bool labels)
{
    if (!HaveData()) {
        state.SkipWithError("no deep-sky data folder: build it with kestrune-mkdata");
        return;
    }
    // Loading happens before the loop, so only the redraw is timed.
    auto s = EverythingOn(labels);
    for (auto _ : state) {
        RedrawSky(*s, false);
        benchmark::DoNotOptimize(s->SkyBitmap.image().constBits());
    }
    // Counts the objects loaded, not those that end up on the picture, and does so after the
    // timing has ended.
    long objects = 0;
    for (const DeepSkyTable& t : s->DeepSky.Cat)
        objects += long(t.objects.size());
    state.counters["stars"] = s->Stars.Loaded.count;
    state.counters["deepsky"] = double(objects);
}

void BM_FullRedrawAllDeepSky(benchmark::State& state) { FullRedraw(state, false); }
BENCHMARK(BM_FullRedrawAllDeepSky)->Unit(benchmark::kMillisecond);

// The same with every type labelled.
void BM_FullRedrawAllDeepSkyLabelled(benchmark::State& state) { FullRedraw(state, true); }
BENCHMARK(BM_FullRedrawAllDeepSkyLabelled)->Unit(benchmark::kMillisecond);

// The deep-sky layer alone, on the sky the full redraw leaves.
void BM_DeepSkyLayer(benchmark::State& state)
{
    if (!HaveData()) {
        state.SkipWithError("no deep-sky data folder: build it with kestrune-mkdata");
        return;
    }
    auto s = EverythingOn(false);
    RedrawSky(*s, false);
    // Set after the redraw, so that nothing it does to the flags carries over into the timed loop.
    // The loop does not clear the picture, so each round draws over the last.
    s->ZoneFlags.fill(true);
    for (auto _ : state) {
        DrawDeepSky(*s);
        benchmark::DoNotOptimize(s->SkyBitmap.image().constBits());
    }
}
BENCHMARK(BM_DeepSkyLayer)->Unit(benchmark::kMillisecond);

} // namespace
