// The windows a user waits for, on the real data folder: from the command to the window shown
// and painted once. "Print Preview" of the map window (the map of the sky view at start-up, as
// "Create map" opens it) and "Full Image" of a deep-sky object's picture (M31). On an X display
// with its window manager, as a user sees them:
//   DISPLAY=:N QT_QPA_PLATFORM=xcb build/kestrune_bench --benchmark_filter=Appears

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "catalogues/stars.h"
#include "objectinfo/forms/deepsky_page.h"
#include "objectinfo/forms/image_panel.h"
#include "objectinfo/forms/object_info_form.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "session/startup.h"
#include "starmap/forms/map_form.h"
#include "state/app_state.h"

using namespace kestrune;

namespace {

const std::string kRoot = std::string(KESTRUNE_BUILD_DIR) + "/";

bool HaveData()
{
    return FileExists(StarCountPath(kRoot)) && FileExists(kRoot + "Images/ImageFiles.dat");
}

std::unique_ptr<AppState> StartedUp()
{
    auto s = std::make_unique<AppState>();
    HeadlessSkyWindow headless(1900, 850);
    RunStartup(*s, kRoot + "kestrune", headless);
    return s;
}

// Watches for the first paint of the window that a command opens, then closes it: the time from
// the command to the end of that paint is what the user waits.
class FirstPaint : public QObject {
public:
    // `isTarget` picks the window among the top-level ones as it is shown.
    explicit FirstPaint(std::function<bool(QWidget*)> isTarget) : isTarget_(std::move(isTarget))
    {
        qApp->installEventFilter(this);
    }
    ~FirstPaint() override { qApp->removeEventFilter(this); }
    qint64 Elapsed() const { return elapsed_; }
    void Start() { clock_.start(); elapsed_ = -1; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || elapsed_ >= 0 || !watched->isWidgetType())
            return false;
        QWidget* window = static_cast<QWidget*>(watched)->window();
        if (!isTarget_(window))
            return false;
        // After this paint and those queued with it, the window is on the screen.
        elapsed_ = -2;
        QTimer::singleShot(0, window, [this, window] {
            elapsed_ = clock_.nsecsElapsed();
            window->close();
        });
        return false;
    }

private:
    std::function<bool(QWidget*)> isTarget_;
    QElapsedTimer clock_;
    qint64 elapsed_ = -1;
};

// The first opening (nothing of the window's machinery warmed up yet) and the slowest one,
// beside the mean the benchmark reports.
struct Slowest {
    double first = -1.0, most = 0.0;
    void Add(benchmark::State& state, qint64 ns)
    {
        const double seconds = double(ns) / 1e9;
        state.SetIterationTime(seconds);
        if (first < 0.0)
            first = seconds;
        most = std::max(most, seconds);
    }
    void Report(benchmark::State& state) const
    {
        state.counters["first_ms"] = first * 1e3;
        state.counters["max_ms"] = most * 1e3;
    }
};

void BM_PrintPreviewAppears(benchmark::State& state)
{
    if (!HaveData()) {
        state.SkipWithError("no data folder: build it with kestrune-mkdata");
        return;
    }
    auto s = StartedUp();
    MessageRecorder messages;
    TMapF map(*s);
    map.FormActivate();
    FirstPaint watch([](QWidget* w) { return w->windowTitle() == "Print Preview"; });
    Slowest slowest;
    for (auto _ : state) {
        watch.Start();
        map.PrintPreviewClick();
        slowest.Add(state, watch.Elapsed());
    }
    slowest.Report(state);
}
BENCHMARK(BM_PrintPreviewAppears)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FullImageAppears(benchmark::State& state)
{
    if (!HaveData()) {
        state.SkipWithError("no data folder: build it with kestrune-mkdata");
        return;
    }
    auto s = StartedUp();
    MessageRecorder messages;
    TObjectInfo info(*s);
    s->CurrentObject.category = MessierCategory;
    s->CurrentObject.numberOf(MessierCategory) = 31;
    info.FormActivate();
    TImagePanel* panel = info.DeepSky()->ImagePanel();
    if (!panel->FullImgBtn->isEnabled()) {
        state.SkipWithError("M31 has no picture");
        return;
    }
    FirstPaint watch([](QWidget* w) { return w->objectName() == "ImgForm"; });
    Slowest slowest;
    for (auto _ : state) {
        watch.Start();
        panel->FullImgBtn->click();
        slowest.Add(state, watch.Elapsed());
    }
    slowest.Report(state);
}
BENCHMARK(BM_FullImageAppears)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
