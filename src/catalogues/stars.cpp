#include "catalogues/stars.h"

#include <algorithm>
#include <cmath>

#include "platform/binary_io.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace kestrune {

int StarLimitStep(int limit)
{
    return (std::clamp(limit, 150, 1100) - 150) / 50;
}

std::string StarCountPath(const std::string& progPath)
{
    return progPath + "Catalogs/SAO/SAO_str.DAT";
}

std::string StarFilePath(const std::string& progPath)
{
    return progPath + "Catalogs/SAO/SAO_SORTED.DAT";
}

bool ReadStarZoneCounts(StarZoneTable& table, const std::string& progPath)
{
    const std::string path = StarCountPath(progPath);
    if (!FileExists(path))
        return false;
    BinaryReader in = BinaryReader::FromFile(path);
    StarZoneCounts counts;
    ReadZoneCounts(in, counts);
    std::string damage;
    if (in.size() != std::size_t(kZoneCountFileSize))
        damage = "it holds " + std::to_string(in.size()) + " bytes, not " + std::to_string(kZoneCountFileSize);
    // The loader skips (full count - step count) records per zone, so a step may never claim more
    // than the zone holds nor less than nothing; otherwise the cumulative table would point past
    // the stars actually read.
    for (int z = 0; z < kStarZones; ++z) {
        const int16_t full = std::max<int16_t>(counts.count[kStarMagSteps - 1][z], 0);
        for (int m = 0; m < kStarMagSteps; ++m) {
            table.count[m][z] = std::clamp<int16_t>(counts.count[m][z], 0, full);
            if (damage.empty() && table.count[m][z] != counts.count[m][z])
                damage = "zone " + std::to_string(z) + " counts more stars at a limit than in all";
        }
    }
    table.damaged = !damage.empty();
    if (table.damaged)
        ReportDamagedFile(path, damage);
    for (int m = 0; m < kStarMagSteps; ++m) {
        int32_t sum = 0;
        for (int z = 0; z < kStarZones; ++z) {
            sum += table.count[m][z];
            table.cum[m][z] = sum;
        }
    }
    table.valid = true;
    return true;
}

bool LoadStars(StarCatalogue& cat, const std::string& progPath, int limit)
{
    const std::string path = StarFilePath(progPath);
    if (!FileExists(path)) {
        ShowMessage("Could not open file " + path);
        return false;
    }
    BinaryReader in = BinaryReader::FromFile(path);
    const StarZoneTable& zt = cat.Zones;
    const int m = StarLimitStep(limit);
    const int total = zt.cum[m][kStarZones - 1];

    StarRecord& st = cat.Loaded;
    st = StarRecord();
    st.ra.resize(total + 1);
    st.dec.resize(total + 1);
    st.number.resize(total + 1);
    st.code.resize(total + 1);
    st.step = m;

    // What the counts say the file holds, every step included.
    std::size_t all = 0;
    for (int z = 0; z < kStarZones; ++z) all += std::size_t(zt.count[kStarMagSteps - 1][z]);
    std::string damage;
    // Against damaged counts the star file's size says nothing more.
    if (!zt.damaged && in.size() != all * kSortedStarRecordSize)
        damage = "it holds " + std::to_string(in.size()) + " bytes where its counts say " +
                 std::to_string(all) + " stars of " + std::to_string(kSortedStarRecordSize);
    int unusable = 0;

    int i = 0;
    SortedStarRecord rec;
    for (int z = 0; z < kStarZones; ++z) {
        const int want = zt.count[m][z];
        int got = 0;
        for (; got < want; ++got) {
            if (!ReadSortedStarRecord(in, rec))
                break;
            st.number[i] = rec.number;
            st.ra[i] = rec.ra;
            st.dec[i] = rec.dec;
            st.code[i] = rec.symbol;
            // A star with no direction or no symbol keeps its place in its zone but is not drawn.
            if (!std::isfinite(rec.ra) || !std::isfinite(rec.dec) || rec.symbol < 0 || rec.symbol >= 84) {
                st.ra[i] = st.dec[i] = 0.0f;
                st.code[i] = -1;
                ++unusable;
            }
            ++i;
        }
        if (got < want)
            break;  // the file ended: keep what was read
        in.skip(std::size_t(zt.count[kStarMagSteps - 1][z] - want) * kSortedStarRecordSize);
    }
    st.count = i;
    if (unusable > 0)
        damage += (damage.empty() ? "" : "; ") + std::to_string(unusable) +
                  " stars without a finite position or with a symbol code outside 0..83";
    if (!damage.empty())
        ReportDamagedFile(path, damage);
    return true;
}

} // namespace kestrune
