// The text search over damaged name files: the first byte (modulo the list's length) picks the
// name file the rest replaces in the real data folder, the second the search text's length (the
// text follows, the file is the rest). Every catalogue of the search page is searched.
#include "fuzz_support.h"

#include "catalogues/deepsky_files.h"
#include "objectinfo/search.h"
#include "state/app_state.h"

using namespace kestrune;

namespace {

const char* const kFiles[] = {
    "Catalogs/SAO/NAME_CROSSREF.DAT", kNamesFile, kLyndFullFile, kBarnardFile, kArpXRefFile,
    kRc3XRefFile,                     kRc3NamesFile,
};
constexpr std::size_t kFileCount = sizeof kFiles / sizeof kFiles[0];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    fuzz::QuietMessages();
    const std::string name = kFiles[data[0] % kFileCount];
    const std::size_t length = std::min<std::size_t>(data[1], size - 2);
    const std::string text(reinterpret_cast<const char*>(data + 2), length);
    fuzz::ReplaceDataFile(name, data + 2 + length, size - 2 - length);
    {
        AppState s;
        s.Settings.ProgPath = fuzz::Scratch();
        for (int entry = 0; entry < kSearchCatalogueCount; ++entry) {
            SearchSlots rows;
            TextSearch(s, entry, text.empty() ? std::string("Nebula") : text, kFoundRows, rows);
            for (const SearchSlot& r : rows)
                if (!r.text.empty()) CatalogueHasObject(s, r.entry, r.number, r.extension);
        }
    }
    fuzz::RestoreDataFile(name);
    return 0;
}
