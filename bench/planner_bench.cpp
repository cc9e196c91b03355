// The night plan on the real data folder: "Tonight" for a list of 100 objects (the sampled night
// of the Sun and the Moon, then each object's times and dark hours), and the altitude chart of
// ten of them computed and drawn at 900 x 400.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <string>

#include "state/app_state.h"
#include "state/current_object.h"
#include "session/startup.h"
#include "platform/files.h"
#include "planner/night_chart.h"
#include "planner/night_plan.h"
#include "bench_sky.h"

using namespace kestrune;

namespace {

const std::string kRoot = std::string(KESTRUNE_BUILD_DIR) + "/";

struct Plan {
    std::unique_ptr<AppState> s = std::make_unique<AppState>();
    std::vector<SelectionEntry> list;
};

// The first 100 Messier objects as a list, one planet among them.
Plan& ThePlan()
{
    static Plan p = [] {
        Plan p;
        BenchWindow window;
        RunStartup(*p.s, kRoot + "kestrune", window);
        const auto& messier = p.s->DeepSky.Cat[MessierCategory].objects;
        for (const DeepSkyObject& o : messier) {
            if (p.list.size() >= 99)
                break;
            SelectionEntry e;
            e.category = MessierCategory;
            e.number = o.number;
            e.ra = o.ra;
            e.dec = o.dec;
            e.label = "M " + std::to_string(o.number);
            p.list.push_back(e);
        }
        SelectionEntry mars;
        mars.category = PlanetCategory;
        mars.number = Mars;
        mars.label = "Mars";
        p.list.push_back(mars);
        return p;
    }();
    return p;
}

void BM_Tonight100(benchmark::State& state)
{
    Plan& p = ThePlan();
    if (p.list.size() < 100) {
        state.SkipWithError("no Messier catalogue in the data folder");
        return;
    }
    for (auto _ : state) {
        const NightSky night = ComputeNightSky(*p.s);
        benchmark::DoNotOptimize(ComputeTonight(*p.s, night, p.list));
    }
}
BENCHMARK(BM_Tonight100)->Unit(benchmark::kMillisecond);

void BM_NightChart10(benchmark::State& state)
{
    Plan& p = ThePlan();
    std::vector<SelectionEntry> ten(p.list.begin(), p.list.begin() + std::min<std::size_t>(10, p.list.size()));
    QImage image(900, 400, QImage::Format_RGB32);
    // The night's Sun and Moon counted in too, as the window computes them when it opens.
    for (auto _ : state) {
        const NightSky night = ComputeNightSky(*p.s);
        const NightChart chart = BuildNightChart(*p.s, night, ten);
        QPainter painter(&image);
        DrawNightChart(painter, QRectF(image.rect()), chart);
    }
}
BENCHMARK(BM_NightChart10)->Unit(benchmark::kMillisecond);

} // namespace
