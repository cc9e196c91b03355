// Telescope control: what the reticle adds to the quick redraw, and how long a slew takes from
// "Slew to object" to the command leaving the program, against a real indiserver with the
// telescope simulator on a free port of 127.0.0.1 (skipped when indi-bin is missing).

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include "../tests/indi_server.h"
#include "bench_sky.h"
#include "astro/frames.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "skyview/render.h"
#include "skyview/telescope_layer.h"
#include "state/app_state.h"
#include "state/catalogue_loading.h"
#include "telescope/telescope_control.h"

using namespace kestrune;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kRoot = std::string(KESTRUNE_BUILD_DIR) + "/";

// The quick redraw's sky of skyview_bench: half the sky, stars to magnitude 6, grid, lines and
// figures, at 1920 x 1080.
std::unique_ptr<AppState> Sky()
{
    if (!FileExists(StarCountPath(kRoot)))
        return nullptr;
    auto s = std::make_unique<AppState>();
    BenchWindow headless;
    MessageRecorder quiet;
    RunStartup(*s, kRoot + "kestrune", headless);
    AppSettings& set = s->Settings;
    set.MaxStarMag = 600;
    LoadAndPrecessStars(*s);
    set.Projection = Stereographic;
    set.R0 = 1080.0f;
    set.HorizonMask = true;
    set.ShowStars = set.ShowGrid = true;
    set.DrawConstFig = true;
    set.DrawConstLab = false;
    set.ShowPlanets = set.ShowDeepSky = set.ShowPlanetPaths = false;
    s->View.Azimuth = 0.0f;
    s->View.Elevation = 0.6f;
    UpdateViewTrig(s->View);
    SetSkyImageSize(*s, 1920, 1080);
    return s;
}

// The aim in the middle of the view, where the reticle is drawn whole.
void AimAtCentre(AppState& s)
{
    float dec = 0, ra = 0;
    HorizonToEquatorial(s.View.Elevation, s.View.Azimuth, s.LocalSiderealTime, s.Observer, dec, ra);
    s.Telescope.valid = true;
    s.Telescope.ra = NormalizeAngle(ra);
    s.Telescope.dec = dec;
}

// This thread's processor time in milliseconds: on a shared machine the wall clock also counts
// the time other programs had the core.
double ThreadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The quick redraw with and without the reticle in view, alternating redraw by redraw so that
// the machine's load falls on both alike; the counters give each one's mean processor time and
// the difference.
void BM_QuickRedrawReticle(benchmark::State& state)
{
    auto s = Sky();
    if (!s) {
        state.SkipWithError("no data folder: build it with kestrune-mkdata");
        return;
    }
    AimAtCentre(*s);
    double with = 0, without = 0;
    long n = 0;
    for (auto _ : state) {
        // Which of the two goes first changes every time, so neither gains from the order.
        const bool first = (n & 1) != 0;
        s->Telescope.valid = first;
        const double t0 = ThreadMs();
        RedrawSky(*s, true);
        const double t1 = ThreadMs();
        s->Telescope.valid = !first;
        RedrawSky(*s, true);
        const double t2 = ThreadMs();
        benchmark::DoNotOptimize(s->SkyBitmap.image().constBits());
        (first ? with : without) += t1 - t0;
        (first ? without : with) += t2 - t1;
        ++n;
    }
    state.counters["without_ms"] = without / double(n);
    state.counters["with_ms"] = with / double(n);
    state.counters["added_us"] = (with - without) / double(n) * 1000.0;
}
BENCHMARK(BM_QuickRedrawReticle)->Unit(benchmark::kMillisecond);

// The reticle layer on its own: what it adds to every redraw.
void BM_ReticleLayer(benchmark::State& state)
{
    auto s = Sky();
    if (!s) {
        state.SkipWithError("no data folder: build it with kestrune-mkdata");
        return;
    }
    AimAtCentre(*s);
    RedrawSky(*s, true);
    for (auto _ : state) {
        DrawTelescopeReticle(*s);
        benchmark::DoNotOptimize(s->SkyBitmap.image().constBits());
    }
}
BENCHMARK(BM_ReticleLayer)->Unit(benchmark::kMicrosecond);

template <class F>
bool Spin(F done, int ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// From the call of "Slew to object" (the place of date, the horizon and Sun checks, the frame)
// to the worker thread having written the command to the server's socket. Alternates between
// two stars in view, so every slew is a new target.
void BM_SlewToWire(benchmark::State& state)
{
    if (!testfix::IndiServerProcess::Available()) {
        state.SkipWithError("indiserver or indi_simulator_telescope missing: install indi-bin");
        return;
    }
    auto s = Sky();
    if (!s) {
        state.SkipWithError("no data folder: build it with kestrune-mkdata");
        return;
    }
    testfix::IndiServerProcess server;
    if (!server.Start()) {
        state.SkipWithError("indiserver did not start");
        return;
    }
    MessageRecorder answers(true);
    s->Settings.TelescopeHost = "127.0.0.1";
    s->Settings.TelescopePort = server.Port();
    TelescopeControl control(*s);
    control.Connect();
    if (!Spin([&] { return control.State() != TelescopeControl::Link::Connecting; }, 8000) || !control.Connected()) {
        state.SkipWithError("could not connect to the simulator");
        return;
    }
    // Betelgeuse and Rigel at J2000.
    const float targets[2][2] = {{1.5497f, 0.1293f}, {1.3724f, -0.1431f}};
    s->CurrentObject = CurrentObjectRecord{};
    s->CurrentObject.category = StarCategory;
    int k = 0;
    for (auto _ : state) {
        s->CurrentObject.ra = targets[k][0];
        s->CurrentObject.dec = targets[k][1];
        k ^= 1;
        const int before = control.Client().CommandsSent();
        const auto start = Clock::now();
        control.SlewToObject();
        while (control.Client().CommandsSent() == before && Clock::now() - start < std::chrono::seconds(5)) {
        }
        const auto sent = control.Client().LastSentAt();
        state.SetIterationTime(std::chrono::duration<double>(sent - start).count());
        // Let the server's answers arrive before the next slew.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    state.counters["sent"] = control.Client().CommandsSent();
}
BENCHMARK(BM_SlewToWire)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace
