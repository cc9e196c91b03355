// The deep-sky files' layouts: every position file read into its table, every record and list
// reader over the same bytes until the reader says the file has ended, and the on-demand look-ups
// (forward scans, direct records, the picture list's update) on the input written as a file.
#include "fuzz_support.h"

#include <vector>

#include "catalogues/deepsky_files.h"
#include "platform/binary_io.h"
#include "catalogues/deepsky_records.h"

using namespace kestrune;

namespace {

template <typename Rec>
void ReadEach(const std::vector<std::uint8_t>& bytes, bool (*read)(BinaryReader&, Rec&))
{
    BinaryReader in(bytes);
    Rec r;
    while (read(in, r)) {}
}

// Every zone range of a table lies inside its objects and rises.
void Check(const DeepSkyTable& t)
{
    if (t.zoneStart.empty()) return;
    if (t.zoneStart.size() != std::size_t(kDeepSkyZones + 1)) __builtin_trap();
    for (int z = 0; z < kDeepSkyZones; ++z)
        if (t.zoneBegin(z) < 0 || t.zoneBegin(z) > t.zoneEnd(z) || std::size_t(t.zoneEnd(z)) > t.objects.size())
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    for (int c = 0; c < 7; ++c) {
        BinaryReader in(bytes);
        Check(ReadDeepSkyPositions(c, in));
    }
    ReadEach(bytes, &ReadRngcFullRecord);
    ReadEach(bytes, &ReadIcFullRecord);
    ReadEach(bytes, &ReadLyndFullRecord);
    ReadEach(bytes, &ReadRc3NamesRecord);
    ReadEach(bytes, &ReadMessierRecord);
    ReadEach(bytes, &ReadArpRecord);
    {
        BinaryReader a(bytes), b(bytes), c(bytes), d(bytes), e(bytes), f(bytes), g(bytes), h(bytes);
        ReadNamesFile(a);
        ReadIcXRefFile(b);
        ReadArpXRefFile(c);
        ReadRc3XRefFile(d);
        ReadBarnardFile(e);
        ReadDreyerDictionary(f);
        ReadPalomarDictionary(g);
        ReadImageList(h);
    }
    const std::string path = fuzz::WriteInput("deepsky.dat", data, size);
    const int n = size > 0 ? data[0] * 37 + 1 : 1;
    RngcFullRecord rngc;
    FindRngcFullRecord(path, n, n % 8, rngc);
    LyndFullRecord lynd;
    FindLyndFullRecord(path, n, lynd);
    BarnardRecord barnard;
    FindBarnardRecord(path, n % 400, n % 2, barnard);
    IcFullRecord ic;
    LoadIcFullRecord(path, n, ic);
    MessierRecord messier;
    LoadMessierRecord(path, n % 120, messier);
    Rc3XRefRecord x;
    LoadRc3XRefRecord(path, n, x);
    Rc3NamesRecord names;
    LoadRc3NamesRecord(path, n, names);
    std::array<std::string, kArpTaxonomies> texts;
    LoadArpTaxonomies(path, texts);
    ArpRecord arp;
    LoadArpRecord(path, n % 340, arp);
    StoreImageRecord(path, n % 5, ImageRecord{1, 0, 0, 31, 0, 0, 0, "M31.bmp"});
    return 0;
}
