#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>

#include "platform/canvas.h"
#include "platform/colour.h"
#include "platform/convert.h"
#include "platform/png_writer.h"

namespace kestrune {
namespace {

// The star layer's inner step, 100,000 times: stage a symbol from its strip into a cell with a
// plain copy, then OR the cell onto the sky at the star's pixel.
void BM_OrSymbolsOntoSky(benchmark::State& state)
{
    const int d = static_cast<int>(state.range(0));
    Bitmap sky(1000, 600);
    sky.canvas().SetBrushColour(kBlack);
    sky.canvas().FillRect(0, 0, 1000, 600);
    sky.canvas().SetCopyMode(CopyMode::SrcPaint);
    Bitmap strip(7 * d, d);
    for (int x = 0; x < 7 * d; ++x)
        for (int y = 0; y < d; ++y)
            strip.canvas().SetPixel(x, y, RGBColour(x * 9, y * 17, 200));
    Bitmap cell(d, d);
    std::uint32_t seed = 12345;
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const int x = static_cast<int>(seed % 1000) - d / 2;
            const int y = static_cast<int>((seed >> 10) % 600) - d / 2;
            const int c = static_cast<int>(seed >> 28) % 7;
            cell.canvas().CopyRect(CanvasRect{0, 0, d, d}, strip.canvas(), CanvasRect{c * d, 0, c * d + d, d});
            sky.canvas().Draw(x, y, cell);
        }
        benchmark::DoNotOptimize(sky.image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_OrSymbolsOntoSky)->Arg(12)->Arg(15)->Unit(benchmark::kMillisecond);

// One OR copy of a 15 x 15 rectangle straight from a symbol sheet.
void BM_OrCopyRect15(benchmark::State& state)
{
    Bitmap sky(1000, 600);
    sky.canvas().SetCopyMode(CopyMode::SrcPaint);
    Bitmap sheet(150, 330);
    int i = 0;
    for (auto _ : state) {
        const int x = state.range(0) ? (i * 37) % 980 : 500, y = state.range(0) ? (i * 53) % 580 : 300;
        sky.canvas().CopyRect(CanvasRect{x, y, x + 15, y + 15}, sheet.canvas(), CanvasRect{15, 30, 30, 45});
        ++i;
    }
    benchmark::DoNotOptimize(sky.image().constBits());
}
BENCHMARK(BM_OrCopyRect15)->Arg(0)->Arg(1);

// Grid and constellation lines are drawn segment by segment.
void BM_LineTo(benchmark::State& state)
{
    Bitmap sky(1000, 600);
    sky.canvas().SetPenColour(RGBColour(0, 160, 0));
    int i = 0;
    for (auto _ : state) {
        sky.canvas().MoveTo((i * 37) % 1000, (i * 53) % 600);
        sky.canvas().LineTo((i * 71) % 1000, (i * 29) % 600);
        ++i;
    }
}
BENCHMARK(BM_LineTo);

void BM_TextOut(benchmark::State& state)
{
    Bitmap sky(1000, 600);
    sky.canvas().SetFontSize(8);
    sky.canvas().SetBrushStyle(BrushStyle::Clear);
    int i = 0;
    for (auto _ : state) {
        sky.canvas().TextOut((i * 37) % 950, (i * 53) % 580, "12h");
        ++i;
    }
}
BENCHMARK(BM_TextOut);

void BM_FormatFloat(benchmark::State& state)
{
    double v = 2454083.3395;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatFloat("###########0.00", v));
        v += 0.001;
    }
}
BENCHMARK(BM_FormatFloat);

// A 1920 x 1080 chart written as the render tool writes it: a dark sky with stars, lines and
// labels stands in for a redraw. Arg 0: the image kept (its rows packed into a buffer of their
// own); 1: the image given away (packed where the pixels lie). Each round draws it afresh,
// untimed, as each launch of the tool does.
void BM_EncodePng1080(benchmark::State& state)
{
    const bool give = state.range(0) != 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Bitmap sky(1920, 1080);
        Canvas& c = sky.canvas();
        c.SetBrushColour(RGBColour(80, 48, 128));
        c.FillRect(0, 0, 1920, 1080);
        c.SetBrushColour(kBlack);
        c.SetPenColour(kBlack);
        c.Ellipse(360, -600, 1560, 1400);
        std::uint32_t seed = 12345;
        for (int i = 0; i < 3000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            c.SetPixel(int(seed % 1920), int((seed >> 11) % 1080), RGBColour(255, 240, int(seed >> 24)));
        }
        c.SetPenColour(RGBColour(200, 160, 0));
        for (int x = 400; x < 1600; x += 120) {
            c.MoveTo(x, 0);
            c.LineTo(x + 60, 1080);
        }
        state.ResumeTiming();
        const std::string png = give ? EncodePng(std::move(sky.image())) : EncodePng(sky.image());
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_EncodePng1080)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kestrune
