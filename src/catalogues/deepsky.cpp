#include "catalogues/deepsky.h"

#include <cmath>

#include "platform/files.h"
#include "platform/messages.h"

namespace kestrune {

namespace {

const char* const kFileNames[kDeepSkyCatalogueCount] = {
    "Catalogs/RNGC/RNGC.DAT",   "Catalogs/IC/IC.DAT",         "Catalogs/Messier/Messier.DAT",
    "Catalogs/Lynd/Lynd.dat",   "Catalogs/Barnard/Barnard.dat", "Catalogs/Arp/Arp.dat",
    "Catalogs/RC3/RC3_SORTED.DAT"};

const char* const kLabelPrefix[kDeepSkyCatalogueCount] = {"NGC ",     "IC ",  "M ",  "Lynd ",
                                                         "Barnard ", "Arp ", "RC3 "};

bool ValidCatalogue(int c) { return c >= 0 && c < kDeepSkyCatalogueCount; }

} // namespace

std::string DeepSkyFileName(int catalogue)
{
    return ValidCatalogue(catalogue) ? kFileNames[catalogue] : std::string();
}

bool HasDrawFlags(int catalogue)
{
    return catalogue == RngcCat || catalogue == IcCat || catalogue == MessierCat || catalogue == Rc3Cat;
}

int MagnitudeHundredths(float magnitude, int catalogue)
{
    const bool capped = catalogue == RngcCat || catalogue == IcCat;
    double h = double(magnitude) * 100.0;
    if (!std::isfinite(h))
        return capped ? 2000 : 100000;
    // Away from zero by far less than a hundredth and far more than a float's error at
    // magnitude 30, so a tenth held as a float truncates to its own hundredths.
    h = h < 0.0 ? -std::floor(-h + 1e-3) : std::floor(h + 1e-3);
    h = std::fmax(-100000.0, std::fmin(h, 100000.0));
    const int v = int(h);
    return capped && v > 2000 ? 2000 : v;
}

void ComputeDrawFlags(DeepSkyTable& table, int catalogue, const std::array<bool, kDeepSkyTypes>& show,
                      const std::array<int, kDeepSkyTypes>& maxMag)
{
    const bool flagged = HasDrawFlags(catalogue);
    for (DeepSkyObject& o : table.objects) {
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
    ReleaseDeepSky(table);
    if (!ValidCatalogue(catalogue))
        return false;
    const std::string path = root + kFileNames[catalogue];
    if (!FileExists(path)) {
        ShowMessage("Could not open file " + path);
        return false;
    }
    // The records themselves come from the file layouts' readers.
    table.loaded = true;
    ComputeDrawFlags(table, catalogue, show, maxMag);
    return true;
}

void ReleaseDeepSky(DeepSkyTable& table)
{
    table = DeepSkyTable();
}

std::string DeepSkyLabel(int catalogue, const DeepSkyObject& object)
{
    if (!ValidCatalogue(catalogue))
        return std::string();
    std::string text = kLabelPrefix[catalogue] + std::to_string(object.number);
    // Extension codes 1..9 are the letters "A".."I".
    if ((catalogue == RngcCat || catalogue == BarnardCat) && object.extension >= 1 && object.extension <= 9)
        text += char('A' + object.extension - 1);
    return text;
}

} // namespace kestrune
