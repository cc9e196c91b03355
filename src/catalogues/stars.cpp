/*
 * Loads the stars down to a chosen brightness from the SAO files, zone by zone, into parallel
 * arrays, and attaches names to them. ReadStarZoneCounts must fill the zone table first, since
 * LoadStars takes from it both its array sizes and how many records to read or skip in each zone.
 * LoadStarNames then matches names to the loaded indexes, and a new load clears those names
 * because the indexes change meaning. FinishStarDirections stores the trigonometry of the
 * declinations with a fingerprint of the positions it came from.
 */
#include "catalogues/stars.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <unordered_map>

#include "platform/binary_io.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace kestrune {

int StarLimitStep(int limit)
{
    // Integer division rounds down to the step below: 549 gives 399 / 50 = 7, the same as 500, and
    // 2000 is clamped to 1100, giving 19.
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
        // The last step is the zone's full count. Raising a negative one to 0 also keeps the clamp
        // below valid, as its upper bound may not lie under its lower one.
        const int16_t full = std::max<int16_t>(counts.count[kStarMagSteps - 1][z], 0);
        for (int m = 0; m < kStarMagSteps; ++m) {
            table.count[m][z] = std::clamp<int16_t>(counts.count[m][z], 0, full);
            // Only the first mismatch is worded for the report, but the clamp above corrects each
            // of them.
            if (damage.empty() && table.count[m][z] != counts.count[m][z])
                damage = "zone " + std::to_string(z) + " counts more stars at a limit than in all";
        }
    }
    table.damaged = !damage.empty();
    if (table.damaged)
        ReportDamagedFile(path, damage);
    // Running totals turn counts into index ranges: zones of 3, 0 and 5 stars give 3, 3, 8, so
    // zone 1 is the empty range 3..3 and zone 2 is 3..8.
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
    cat.Named.clear();   // they name loaded indexes
    // One slot more than needed, so the arrays have an element even when no star is within the
    // limit. Use count, not the vector size, as the number of stars.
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
        // Zones are ordered bright to faint, so the wanted stars come first. With 12 wanted of 40,
        // the other 28 records are skipped to reach the next zone.
        in.skip(std::size_t(zt.count[kStarMagSteps - 1][z] - want) * kSortedStarRecordSize);
    }
    st.count = i;
    // Copied before the caller precesses ra and dec, and after unusable stars were set to 0, so
    // both pairs agree at this point.
    st.ra2000 = st.ra;
    st.dec2000 = st.dec;
    if (unusable > 0)
        damage += (damage.empty() ? "" : "; ") + std::to_string(unusable) +
                  " stars without a finite position or with a symbol code outside 0..83";
    if (!damage.empty())
        ReportDamagedFile(path, damage);
    return true;
}

void FinishStarDirections(StarCatalogue& cat, double heldAt)
{
    StarDirections& d = cat.Directions;
    const StarRecord& st = cat.Loaded;
    const int n = std::max(st.count, 0);
    d.cosDec.resize(std::size_t(n));
    d.sinDec.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        d.cosDec[i] = std::cos(st.dec[i]);
        d.sinDec[i] = std::sin(st.dec[i]);
    }
    d.count = n;
    // Only the address is kept, not ownership. Together with the count and the sums of the first
    // and last positions it identifies the positions used here.
    d.from = st.ra.data();
    d.heldAt = heldAt;
    d.first = n > 0 ? st.ra[0] + st.dec[0] : 0.0f;
    d.last = n > 0 ? st.ra[n - 1] + st.dec[n - 1] : 0.0f;
}

void LoadStarNames(StarCatalogue& cat, const std::string& progPath)
{
    cat.Named.clear();
    const std::string namePath = progPath + "Catalogs/SAO/NAME_CROSSREF.DAT";
    const std::string fullPath = progPath + "Catalogs/SAO/SAO_FULL.DAT";
    if (!FileExists(namePath) || !FileExists(fullPath))
        return;
    const StarRecord& st = cat.Loaded;
    std::unordered_map<int32_t, int32_t> loaded;
    const int n = std::min({st.count, int(st.number.size())});
    loaded.reserve(std::size_t(std::max(n, 0)));
    // Maps catalogue number to loaded index. emplace keeps the first index if a number occurs
    // twice.
    for (int i = 0; i < n; ++i)
        loaded.emplace(st.number[std::size_t(i)], i);
    BinaryReader names = BinaryReader::FromFile(namePath);
    std::ifstream full(fullPath, std::ios::binary);
    std::unordered_map<int32_t, bool> seen;
    NameRecord rec;
    for (int k = 0; k < kNameRecords && ReadNameRecord(names, rec); ++k) {
        const auto it = loaded.find(rec.number);
        // The order matters: an empty name does not mark its star as seen, so a later entry can
        // still name it. After that, the first name for a number is the one tried.
        if (rec.name.empty() || it == loaded.end() || !seen.emplace(rec.number, true).second)
            continue;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kFullStarRecordSize));
        // A failed read leaves the stream in a failed state, in which seeking would fail for the
        // names that follow.
        full.clear();
        full.seekg(FullStarRecordOffset(rec.number));
        if (!full.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
            continue;
        BinaryReader r(std::move(bytes));
        FullStarRecord f;
        // The record must carry the number it was looked up by, or its magnitude would belong to
        // another star.
        if (!ReadFullStarRecord(r, f) || f.number != rec.number)
            continue;
        cat.Named.push_back({it->second, f.magnitude, rec.name});
    }
    // Ascending magnitude puts bright stars first; equal magnitudes keep the order of the name
    // file.
    std::stable_sort(cat.Named.begin(), cat.Named.end(),
                     [](const NamedStar& a, const NamedStar& b) { return a.mag100 < b.mag100; });
}

} // namespace kestrune
