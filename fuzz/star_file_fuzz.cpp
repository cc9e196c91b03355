// The star files' layouts: zone counts, zone-sorted stars, full records and names, each read
// over the same bytes until the reader says the file has ended.
#include "fuzz_support.h"

#include <vector>

#include "catalogues/star_file.h"
#include "platform/binary_io.h"

using namespace kestrune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    {
        BinaryReader in(bytes);
        StarZoneCounts counts;
        ReadZoneCounts(in, counts);
    }
    {
        BinaryReader in(bytes);
        SortedStarRecord r;
        while (ReadSortedStarRecord(in, r)) StarZoneOf(r.ra, r.dec);
    }
    {
        BinaryReader in(bytes);
        FullStarRecord r;
        while (ReadFullStarRecord(in, r)) StarSpectralClass(r.spectral);
    }
    {
        BinaryReader in(bytes);
        NameRecord r;
        while (ReadNameRecord(in, r)) {}
    }
    return 0;
}
