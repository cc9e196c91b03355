#pragma once
// Record layouts of the star files: the zone count table (SAO_str.DAT), the zone-sorted star file
// (SAO_SORTED.DAT), the full records indexed by SAO number (SAO_FULL.DAT) and the designations
// and common names (NAME_CROSSREF.DAT). The program's loaders and the data builder both use these
// functions, so each layout exists once.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrune {

class BinaryReader;
class BinaryWriter;

// 432 zones: 24 hours of right ascension times 18 bands of 10 degrees of declination.
constexpr int kStarZones = 432;
// Limiting-magnitude steps: step m stands for (150 + 50 m) hundredths of a magnitude.
constexpr int kStarMagSteps = 20;
constexpr int kSortedStarRecordSize = 14;
constexpr int kZoneCountFileSize = kStarMagSteps * kStarZones * 2;
constexpr int kFullStarRecordSize = 31;
constexpr int kSaoNumbers = 258997;          // records in SAO_FULL.DAT, record n-1 for SAO n
constexpr int kNameRecordSize = 38;
constexpr int kNameRecords = 3126;           // records in NAME_CROSSREF.DAT

// Zone of a J2000 direction (radians): 18 * hour + band. Values on or past the edges are taken
// into the nearest zone, so every direction has one.
int StarZoneOf(double ra, double dec);

// The zones a circle of the given radius (radians) around a direction reaches: the direction's own
// zone first, then the others in ascending order.
std::vector<int> StarZonesWithin(double ra, double dec, double radius);

// The magnitude class 0..11 of the legend ("< 1.5" ... fainter than 9.5) for a magnitude.
int StarMagnitudeClass(double magnitude);
// Limit in hundredths of a magnitude of step m (150 + 50 m).
constexpr int StarStepLimit(int m) { return 150 + 50 * m; }
// Spectral class 0..6 (O B A F G K M) from the first letter of a spectral type; other letters go to
// their nearest class (W to O, C/R/N/S to K or M, ...). Returns -1 when no letter says anything.
int StarSpectralClass(const std::string& spectralType);

// count[m][z]: the number of stars of zone z within step m.
struct StarZoneCounts {
    std::array<std::array<int16_t, kStarZones>, kStarMagSteps> count{};
};

// Reads the whole table; values missing from a short file read as 0. False when nothing was read.
bool ReadZoneCounts(BinaryReader& in, StarZoneCounts& counts);
void WriteZoneCounts(BinaryWriter& out, const StarZoneCounts& counts);

// One 14-byte record of SAO_SORTED.DAT.
struct SortedStarRecord {
    int32_t number = 0;     // SAO number
    float ra = 0.0f;        // radians, J2000
    float dec = 0.0f;       // radians, J2000
    int16_t symbol = 0;     // 7 * magnitude class + spectral class
};

// False (record untouched beyond what was read) when the file ends inside the record.
bool ReadSortedStarRecord(BinaryReader& in, SortedStarRecord& rec);
void WriteSortedStarRecord(BinaryWriter& out, const SortedStarRecord& rec);

// One 31-byte record of SAO_FULL.DAT.
struct FullStarRecord {
    int32_t number = 0;     // SAO number; 0 in records of numbers we have no star for
    float ra = 0.0f;        // radians, J2000
    float pmRA = 0.0f;      // arc seconds per year
    float dec = 0.0f;       // radians
    float pmDec = 0.0f;     // arc seconds per year
    int32_t magnitude = 0;  // visual magnitude * 100
    int32_t spare = 0;      // not read by the program
    std::string spectral;   // up to 3 characters, blank padded in the file
};

bool ReadFullStarRecord(BinaryReader& in, FullStarRecord& rec);
void WriteFullStarRecord(BinaryWriter& out, const FullStarRecord& rec);
// Byte offset of the record of SAO number n.
constexpr int64_t FullStarRecordOffset(int32_t n) { return int64_t(kFullStarRecordSize) * (n - 1); }

// One 38-byte record of NAME_CROSSREF.DAT. Texts are UTF-8 here and Windows-1252 in the file.
// designation: characters 1-3 Flamsteed number (right-aligned), 4-6 Greek letter abbreviation,
// 7 component digit or blank, 8-10 constellation abbreviation.
struct NameRecord {
    int32_t number = 0;
    std::string designation;   // 10 characters in the file
    std::string name;          // 24 characters in the file; trimmed when read
};

bool ReadNameRecord(BinaryReader& in, NameRecord& rec);
void WriteNameRecord(BinaryWriter& out, const NameRecord& rec);

// Builds the 10-character designation field from its parts: Flamsteed number (0 for none),
// Greek abbreviation ("Alp", "Mu ", ... or empty), component character (' ' for none) and
// constellation abbreviation ("Ori", "Trs", ...).
std::string MakeStarDesignation(int flamsteed, const std::string& greek, char component,
                                const std::string& constellation);

} // namespace kestrune
