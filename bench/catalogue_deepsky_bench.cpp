// Loading the deep-sky position files of the built data folder, and the on-demand look-ups of
// full records that the information window makes each time it fills a page.

#include <benchmark/benchmark.h>

#include <string>

#include "catalogues/deepsky_files.h"
#include "platform/binary_io.h"
#include "catalogues/deepsky_records.h"

using namespace kestrune;

namespace {

std::string DataPath(const char* name) { return std::string(KESTRUNE_BUILD_DIR) + "/" + name; }

void BM_LoadDeepSkyPositions(benchmark::State& state)
{
    const int catalogue = int(state.range(0));
    const std::string path = DataPath(DeepSkyPositionFile(catalogue));
    std::size_t objects = 0;
    for (auto _ : state) {
        // Opened and parsed anew in each round, so the time includes reading the file as well as
        // building the table.
        BinaryReader in = BinaryReader::FromFile(path);
        DeepSkyTable t = ReadDeepSkyPositions(catalogue, in);
        // Overwritten, not added up, so the counter shows the size of one load however many rounds
        // run.
        objects = t.objects.size();
        benchmark::DoNotOptimize(t.objects.data());
    }
    state.counters["objects"] = double(objects);
}
BENCHMARK(BM_LoadDeepSkyPositions)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

void BM_FindRngcFullRecord(benchmark::State& state)
{
    const std::string path = DataPath(kRngcFullFile);
    RngcFullRecord rec;
    int n = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindRngcFullRecord(path, n, 0, rec));
        // Strides of 97 (1, 98, 195 and so on) make successive look-ups ask for records well apart
        // instead of neighbours.
        n = n % 7840 + 97;
    }
}
BENCHMARK(BM_FindRngcFullRecord)->Unit(benchmark::kMicrosecond);

void BM_FindBarnardRecord(benchmark::State& state)
{
    const std::string path = DataPath(kBarnardFile);
    BarnardRecord rec;
    int n = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindBarnardRecord(path, n, 0, rec));
        // Runs through 1 to 370 in order and then starts again: 369 gives 370, and 370 gives 0 + 1
        // = 1.
        n = n % 370 + 1;
    }
}
BENCHMARK(BM_FindBarnardRecord)->Unit(benchmark::kMicrosecond);

} // namespace
