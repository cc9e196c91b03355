#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    // Off the screen unless asked otherwise (QT_QPA_PLATFORM=xcb times the windows on an X
    // display with its window manager, as a user sees them).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets too: some benchmarks time the windows.
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
