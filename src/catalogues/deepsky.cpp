/*
 * Loads a deep-sky catalogue into its table, decides which objects are drawn, moves them to a date
 * and words their labels. Loading replaces the table and sets the draw flags from the type and
 * magnitude settings; the flags can be computed again later without reading the file. Precession
 * rewrites only the working places and leaves the J2000 ones as its starting point.
 */
#include "catalogues/deepsky.h"

#include "catalogues/deepsky_files.h"
#include "platform/binary_io.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace kestrune {

namespace {

// Indexed by DeepSkyCatalogue, so the order must follow that enum.
const char* const kLabelPrefix[kDeepSkyCatalogueCount] = {"NGC ",     "IC ",  "M ",  "Lynd ",
                                                         "Barnard ", "Arp ", "RC3 "};

bool ValidCatalogue(int c) { return c >= 0 && c < kDeepSkyCatalogueCount; }

} // namespace

bool HasDrawFlags(int catalogue)
{
    return catalogue == RngcCat || catalogue == IcCat || catalogue == MessierCat || catalogue == Rc3Cat;
}

void ComputeDrawFlags(DeepSkyTable& table, int catalogue, const std::array<bool, kDeepSkyTypes>& show,
                      const std::array<int, kDeepSkyTypes>& maxMag)
{
    const bool flagged = HasDrawFlags(catalogue);
    for (DeepSkyObject& o : table.objects) {
        // RC3 objects are judged as galaxies whatever their type field says. A limit of 1250
        // admits magnitude 12.50 and rejects 12.51; a type outside 0 to 21 is not drawn.
        const int t = catalogue == Rc3Cat ? kGalaxyType : o.type;
        if (!flagged)
            o.draw = true;
        else
            o.draw = t >= 0 && t < kDeepSkyTypes && show[t] && o.mag100 <= maxMag[t];
    }
}

bool LoadDeepSky(DeepSkyTable& table, int catalogue, const std::string& root,
                 const std::array<bool, kDeepSkyTypes>& show, const std::array<int, kDeepSkyTypes>& maxMag)
{
    // Done before any check, so both early returns leave an empty table and not the previous
    // catalogue.
    ReleaseDeepSky(table);
    if (!ValidCatalogue(catalogue))
        return false;
    const std::string path = root + DeepSkyPositionFile(catalogue);
    BinaryReader in = FileExists(path) ? BinaryReader::FromFile(path) : BinaryReader();
    if (!FileExists(path) || !in.ok()) {
        ShowMessage("Could not open file " + path);
        return false;
    }
    table = ReadDeepSkyPositions(catalogue, in);
    // Damage alone does not make the load fail: the result is whatever the reader put in loaded.
    if (!table.damage.empty())
        ReportDamagedFile(path, table.damage);
    ComputeDrawFlags(table, catalogue, show, maxMag);
    return table.loaded;
}

void ReleaseDeepSky(DeepSkyTable& table)
{
    table = DeepSkyTable();
}

void PrecessDeepSky(DeepSkyTable& table, double date, PrecessionCache& cache)
{
    // PrecessEach starts from J2000, so places already moved by an earlier call must be put back
    // first.
    for (DeepSkyObject& o : table.objects) {
        o.ra = o.ra2000;
        o.dec = o.dec2000;
    }
    PrecessEach(table.objects, date, kJ2000Epoch, cache, [](DeepSkyObject& o) -> float& { return o.ra; },
                [](DeepSkyObject& o) -> float& { return o.dec; });
    // The objects stay in the same vector, so its address and size would not show that the places
    // have changed.
    table.directions.from = nullptr;   // the sky layer's unit vectors are made again
}

std::string DeepSkyLabel(int catalogue, const DeepSkyObject& object)
{
    if (!ValidCatalogue(catalogue))
        return std::string();
    // For RNGC number 1976 with extension 3, 'A' + 3 - 1 is 'C' and the label reads "NGC 1976C";
    // codes outside 1 to 9 add no letter.
    std::string text = kLabelPrefix[catalogue] + std::to_string(object.number);
    // Extension codes 1..9 are the letters "A".."I".
    if ((catalogue == RngcCat || catalogue == BarnardCat) && object.extension >= 1 && object.extension <= 9)
        text += char('A' + object.extension - 1);
    return text;
}

} // namespace kestrune
