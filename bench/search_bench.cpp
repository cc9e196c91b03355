// The text search on the real data folder: "nebula" in every catalogue's names, one search per
// catalogue, each name file read once per search. The search index over everything: its build
// and one look-up per key typed.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "state/app_state.h"
#include "astro/elements.h"
#include "catalogues/deepsky_files.h"
#include "catalogues/star_file.h"
#include "platform/binary_io.h"
#include "objectinfo/search.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "catalogues/deepsky_records.h"

using namespace kestrune;

namespace {

const std::string kRoot = std::string(KESTRUNE_BUILD_DIR) + "/";

bool HaveData()
{
    for (const char* rel : {"Catalogs/SAO/NAME_CROSSREF.DAT", kNamesFile, kBarnardFile, kArpXRefFile, kRc3XRefFile})
        if (!FileExists(kRoot + rel))
            return false;
    return true;
}

// Every catalogue of the search page in turn, the number of rows the page keeps by default.
void BM_TextSearchEveryCatalogue(benchmark::State& state)
{
    if (!HaveData()) {
        state.SkipWithError("no deep-sky names in the data folder: build it with kestrune-mkdata");
        return;
    }
    auto s = std::make_unique<AppState>();
    s->Settings.ProgPath = kRoot;
    ReadOrbitalElements(s->Elements, kRoot + "OElem.dat");
    MessageRecorder messages;
    const int keep = int(state.range(0));
    int found = 0;
    for (auto _ : state) {
        for (int entry = 0; entry < kSearchCatalogueCount; ++entry) {
            SearchSlots rows;
            TextSearch(*s, entry, "nebula", keep, rows);
            found += rows[0].score;
            benchmark::DoNotOptimize(rows);
        }
    }
    state.counters["messages"] = double(messages.calls.size());
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_TextSearchEveryCatalogue)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);

// The worst case the layouts allow: every name file at its full record count with names filling
// their fields, and every RC3 galaxy an RNGC object with names.
void BM_TextSearchFullSizeFiles(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString() + "/";
    for (const char* folder : {"Catalogs/SAO", "Catalogs/XRef", "Catalogs/Barnard", "Catalogs/Arp", "Catalogs/RC3"})
        QDir().mkpath(QString::fromStdString(root + folder));
    auto text = [](int i, int width) {
        std::string t = "Nebulous object number " + std::to_string(i) + " near the bright nebula";
        while (int(t.size()) < width)
            t += " and more";
        return t.substr(0, std::size_t(width));
    };
    BinaryWriter stars, names, barnard, arp, rc3;
    for (int i = 0; i < kNameRecords; ++i)
        WriteNameRecord(stars, {i + 1, MakeStarDesignation(i % 100, "Alp", ' ', "Ori"), text(i, 24)});
    for (int i = 0; i < kNamesRecords; ++i)
        WriteNamesRecord(names, {int16_t(i + 1), 0, int16_t(i % 110 + 1), int16_t(i + 1), text(i, kNamesTextSize)});
    for (int i = 0; i < kBarnardRecords; ++i)
        WriteBarnardRecord(barnard, {int16_t(i + 1), 0, 0.0f, 0.0f, text(i, kBarnardNameSize), int16_t(i + 1)});
    for (int i = 0; i < kArpXRefRecords; ++i)
        WriteArpXRefRecord(arp, {int16_t(i + 1), 0, 0, 0, 0, text(i, kArpXRefNamesSize)});
    for (int i = 0; i < kRc3Records; ++i)
        WriteRc3XRefRecord(rc3, {int16_t(i % kNamesRecords + 1), 0, 0, 0});
    AtomicReplace(root + "Catalogs/SAO/NAME_CROSSREF.DAT", stars.str());
    AtomicReplace(root + kNamesFile, names.str());
    AtomicReplace(root + kBarnardFile, barnard.str());
    AtomicReplace(root + kArpXRefFile, arp.str());
    AtomicReplace(root + kRc3XRefFile, rc3.str());
    auto s = std::make_unique<AppState>();
    s->Settings.ProgPath = root;
    for (int i = 0; i < kBodySlots; ++i)
        s->Elements.records[std::size_t(i)].name = "Body " + std::to_string(i);
    MessageRecorder messages;
    for (auto _ : state) {
        for (int entry = 0; entry < kSearchCatalogueCount; ++entry) {
            SearchSlots rows;
            TextSearch(*s, entry, "nebula", 5, rows);
            benchmark::DoNotOptimize(rows);
        }
    }
    state.counters["messages"] = double(messages.calls.size());
}
BENCHMARK(BM_TextSearchFullSizeFiles)->Unit(benchmark::kMillisecond);

// The index built from the real data folder, as the search box builds it on its first key.
// Reported: the index's own bytes.
void BM_SearchIndexBuild(benchmark::State& state)
{
    if (!HaveData()) {
        state.SkipWithError("no deep-sky names in the data folder: build it with kestrune-mkdata");
        return;
    }
    ElementTables elements;
    ReadOrbitalElements(elements, kRoot + "OElem.dat");
    std::size_t bytes = 0, entries = 0, keys = 0;
    for (auto _ : state) {
        SearchIndex index;
        index.Build(kRoot, elements);
        bytes = index.MemoryBytes();
        entries = index.Entries();
        keys = index.Keys();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["MiB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["entries"] = double(entries);
    state.counters["keys"] = double(keys);
}
BENCHMARK(BM_SearchIndexBuild)->Unit(benchmark::kMillisecond);

// One look-up per key of a typed text, the list the box shows (12 rows); the short prefixes
// match the most keys. Arg: which text.
void BM_SearchIndexKeystroke(benchmark::State& state)
{
    if (!HaveData()) {
        state.SkipWithError("no deep-sky names in the data folder: build it with kestrune-mkdata");
        return;
    }
    static const char* const kTyped[] = {"a", "n", "s", "ngc 1", "m", "bete", "Alpha Orionis", "sao 113271",
                                         "horsehead nebula", "pgc 1"};
    ElementTables elements;
    ReadOrbitalElements(elements, kRoot + "OElem.dat");
    SearchIndex index;
    index.Build(kRoot, elements);
    const std::string typed = kTyped[state.range(0)];
    std::size_t rows = 0;
    for (auto _ : state) {
        const std::vector<SearchMatch> found = index.Find(typed, 12);
        rows = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.SetLabel(typed);
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_SearchIndexKeystroke)->DenseRange(0, 9)->Unit(benchmark::kMicrosecond);

} // namespace
