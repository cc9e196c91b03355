// The deep-sky pages of the object window on the real data folder with one of the files they read
// replaced: the first byte (modulo the list's length) picks the file, the next 8 bytes are the two
// numbers asked for (little-endian int32 each, their low 16 bits taken), the rest is the file.
// Every catalogue's page is filled for both numbers and its timed fields computed, as a pick and
// the clock do.
#include "fuzz_support.h"

#include <cstring>

#include "catalogues/deepsky_files.h"
#include "objectinfo/deepsky_info.h"
#include "objectinfo/object_info.h"
#include "platform/convert.h"
#include "state/app_state.h"
#include "state/catalogue_loading.h"

using namespace kestrune;

namespace {

// The page files in catalogue order, position files before record files (Messier's one file
// opens the list, as its page reads nothing else).
const char* const kFiles[] = {
    kMessierFile, kRngcFile,     kRngcFullFile, kIcFile,       kIcFullFile,    kIcXRefFile,
    kMessierFile, kLyndFullFile, kBarnardFile,  kArpFile,      kArpXRefFile,   kRc3NamesFile,
    kRc3XRefFile, kRc3File,      kNamesFile,    kDreyerDictionaryFile,
};
constexpr std::size_t kFileCount = sizeof kFiles / sizeof kFiles[0];

int Number(const std::uint8_t* p)
{
    std::int32_t n = 0;
    std::memcpy(&n, p, 4);
    return int(std::uint32_t(n) & 0xffffu);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 9) return 0;
    fuzz::QuietMessages();
    const std::string name = kFiles[data[0] % kFileCount];
    const int numbers[2] = {Number(data + 1), Number(data + 5)};
    static const DeepSkyTable rc3 = [] {
        fuzz::MirrorDataFolder();
        AppState first;
        first.Settings.ProgPath = fuzz::Scratch();
        LoadDeepSky(first, Rc3Cat);
        return first.DeepSky.Cat[Rc3Cat];
    }();
    fuzz::ReplaceDataFile(name, data + 9, size - 9);
    {
        AppState s;
        s.Settings.ProgPath = fuzz::Scratch();
        // The RC3 page reads its galaxy from the loaded table, loaded from the real file once; a
        // replaced position file is loaded for each input.
        s.DeepSky.Cat[Rc3Cat] = rc3;
        for (int c = 0; c < kDeepSkyCatalogueCount; ++c)
            if (name == DeepSkyPositionFile(c)) LoadDeepSky(s, c);
        TIME t;
        t.year = 2026;
        t.month = 1;
        t.day = 15;
        t.hour = 21;
        t.julianDay = 2461056.708;
        for (int c = 0; c < kDeepSkyCatalogueCount; ++c) {
            for (int n : numbers) {
                s.CurrentObject = CurrentObjectRecord();
                s.CurrentObject.category = c;
                s.CurrentObject.numberOf(c) = n;
                s.CurrentObject.extension = n % 3;
                try {
                    const DeepSkyPageFill fill = ShowDeepSkyRecord(s, c);
                    (void)fill.desc.Html();
                    if (fill.refreshTimed) ComputeTimedFields(s, t);
                } catch (const ConversionError&) {
                }
            }
        }
    }
    fuzz::RestoreDataFile(name);
    return 0;
}
