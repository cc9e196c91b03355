// Filling the deep-sky page on the real data folder: every fill reads its files again, so a
// click on "RNGC Info" costs the name scan, the record scan from its estimate and one dictionary
// read per translation.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "state/app_state.h"
#include "catalogues/deepsky_files.h"
#include "objectinfo/deepsky_info.h"
#include "platform/files.h"
#include "platform/messages.h"

using namespace kestrune;

namespace {

const std::string kRoot = std::string(KESTRUNE_BUILD_DIR) + "/";

// Arguments: category, number.
void BM_ShowDeepSkyRecord(benchmark::State& state)
{
    if (!FileExists(kRoot + kRngcFullFile)) {
        state.SkipWithError("no deep-sky files: build the data folder with kestrune-mkdata");
        return;
    }
    auto s = std::make_unique<AppState>();
    s->Settings.ProgPath = kRoot;
    const int category = int(state.range(0));
    MessageRecorder messages;
    for (auto _ : state) {
        s->CurrentObject.category = category;
        s->CurrentObject.numberOf(category) = int(state.range(1));
        s->CurrentObject.extension = 0;
        DeepSkyPageFill fill = ShowDeepSkyRecord(*s, category);
        benchmark::DoNotOptimize(fill);
    }
}
// M31 (RNGC 224) and the last RNGC number, which scans furthest; IC 434; M42; Arp 244.
BENCHMARK(BM_ShowDeepSkyRecord)
    ->Args({RngcCategory, 224})
    ->Args({RngcCategory, 7840})
    ->Args({IcCategory, 434})
    ->Args({MessierCategory, 42})
    ->Args({ArpCategory, 244})
    ->Unit(benchmark::kMicrosecond);

} // namespace
