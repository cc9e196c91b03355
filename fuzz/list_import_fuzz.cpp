// The import of an object list: the first byte's low bit says a comma-separated file (else one name
// a line), the rest is the file. Each line's name is resolved through the search over the real
// data folder, and what is taken is written out as CSV again.
#include "fuzz_support.h"

#include <string>

#include "objectinfo/list_exchange.h"
#include "state/app_state.h"
#include "state/object_lists_data.h"

using namespace kestrune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    fuzz::QuietMessages();
    fuzz::MirrorDataFolder();
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    AppState s;
    s.Settings.ProgPath = fuzz::Scratch();
    const ListImport in = ImportList(s, bytes, (data[0] & 1) != 0, kObjectListCapacity);
    ListToCsv(s, in.entries);
    return 0;
}
