#pragma once
// The star catalogue: 432 sky zones (24 hours of right ascension x 18 bands of 10 degrees of
// declination), each ordered bright to faint, with a count table saying how many stars of each zone
// lie within each of 20 limiting-magnitude steps. No Qt here.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogues/star_file.h"

namespace kestrune {

// The limit step for a limit in hundredths of a magnitude: 150 -> 0, 525 -> 7, 1100 -> 19.
// Limits outside 150..1100 are clamped into it.
int StarLimitStep(int limit);

struct StarZoneTable {
    // count[m][z]: stars of zone z within step m; cum[m][z]: the same summed over zones 0..z.
    std::array<std::array<int16_t, kStarZones>, kStarMagSteps> count{};
    std::array<std::array<int32_t, kStarZones>, kStarMagSteps> cum{};
    bool valid = false;
    bool damaged = false;   // the count file was not what it should be (and has said so)

    // First loaded index and one past the last of zone z for step m.
    int32_t ZoneBegin(int m, int z) const { return z == 0 ? 0 : cum[m][z - 1]; }
    int32_t ZoneEnd(int m, int z) const { return cum[m][z]; }
};

// The loaded stars, parallel arrays indexed from 0 (precession works on the position arrays).
struct StarRecord {
    std::vector<float> ra;       // radians, equinox of date once precessed
    std::vector<float> dec;
    // The file's places (J2000), from which precise positions place the stars anew each time.
    std::vector<float> ra2000, dec2000;
    std::vector<int32_t> number; // SAO number
    std::vector<int16_t> code;   // 7 * magnitude class + spectral class
    int count = 0;               // stars loaded
    int step = -1;               // limit step they were loaded for
};

// Unit vectors of the loaded positions, kept by the star layer for its quick tests and rebuilt
// whenever the positions they were made from change (another load, another precession), with the
// cosine and sine of each declination, which the projection takes instead of the declination.
// Precession leaves them behind as it goes; otherwise the first redraw makes them.
struct StarDirections {
    std::vector<float> xyz;
    std::vector<float> cosDec, sinDec;
    int count = -1;
    const float* from = nullptr;
    double heldAt = 0.0;
    float first = 0.0f, last = 0.0f;
};

// A loaded star with a common name.
struct NamedStar {
    int32_t index = 0;       // in Loaded
    int32_t mag100 = 0;      // visual magnitude in hundredths
    std::string name;
};

struct StarCatalogue {
    StarZoneTable Zones;
    StarRecord Loaded;
    StarDirections Directions;
    std::vector<NamedStar> Named;   // brightest first
};

std::string StarCountPath(const std::string& progPath);
std::string StarFilePath(const std::string& progPath);

// Reads the count table and builds the cumulative table. False (and nothing changed) when the file
// is missing. A short file leaves the rest of the counts 0; negative counts read as 0 and no step
// counts more stars than the zone holds, so the cumulative table always matches what LoadStars reads.
bool ReadStarZoneCounts(StarZoneTable& table, const std::string& progPath);

// Loads the stars within `limit` (hundredths of a magnitude), replacing the previous load. A missing
// star file gives "Could not open file " + path and keeps what was loaded. The caller precesses the
// positions from kJ2000Epoch to the date shown; ra2000 and dec2000 keep them as read.
bool LoadStars(StarCatalogue& cat, const std::string& progPath, int limit);

// The names of the loaded stars from the name file, with their magnitudes from the full records,
// brightest first; run after LoadStars. Missing files leave no names (the star page reports them
// when it reads them).
void LoadStarNames(StarCatalogue& cat, const std::string& progPath);

// Once xyz holds a unit vector for each loaded star: fills cosDec and sinDec from the loaded
// declinations and marks the directions as made from these positions, held at `heldAt`.
void FinishStarDirections(StarCatalogue& cat, double heldAt);

} // namespace kestrune
