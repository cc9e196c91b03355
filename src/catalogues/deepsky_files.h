#pragma once
// Record layouts of the deep-sky files that start-up reads: the compact position files of the
// seven catalogues (the files read on demand are in deepsky_records.h). The program's loaders and
// pages and the data builder all use these functions, so each layout exists once.
//
// Readers are bounded: a short or damaged file ends the read where its data ends, counts in a
// file are clamped to what it holds, and nothing is read out of range. Texts are UTF-8 here and
// Windows-1252 in the files; readers drop the blanks that pad a field on the right.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogues/deepsky.h"

namespace kestrune {

class BinaryReader;
class BinaryWriter;

// File names relative to the data root.
inline constexpr const char* kRngcFile = "Catalogs/RNGC/RNGC.DAT";
inline constexpr const char* kRngcFullFile = "Catalogs/RNGC/RNGC_FULL.DAT";
inline constexpr const char* kDreyerDictionaryFile = "Catalogs/RNGC/NGCSTR.DAT";
inline constexpr const char* kPalomarDictionaryFile = "Catalogs/RNGC/RNGCSTR.DAT";
inline constexpr const char* kIcFile = "Catalogs/IC/IC.DAT";
inline constexpr const char* kIcFullFile = "Catalogs/IC/IC_FULL.DAT";
inline constexpr const char* kIcXRefFile = "Catalogs/IC/ICXRef.dat";
inline constexpr const char* kMessierFile = "Catalogs/Messier/Messier.DAT";
inline constexpr const char* kLyndFile = "Catalogs/Lynd/Lynd.dat";
inline constexpr const char* kLyndFullFile = "Catalogs/Lynd/Lynd_FULL.DAT";
inline constexpr const char* kBarnardFile = "Catalogs/Barnard/Barnard.dat";
inline constexpr const char* kArpFile = "Catalogs/Arp/Arp.dat";
inline constexpr const char* kArpXRefFile = "Catalogs/Arp/arp_xref.dat";
inline constexpr const char* kRc3File = "Catalogs/RC3/RC3_SORTED.DAT";
inline constexpr const char* kRc3NamesFile = "Catalogs/RC3/RC3_NAMES.dat";
inline constexpr const char* kRc3XRefFile = "Catalogs/RC3/RC3_XREF.dat";
inline constexpr const char* kNamesFile = "Catalogs/XRef/Names.dat";
inline constexpr const char* kImageListFile = "Images/ImageFiles.dat";

// The position file of catalogue 0..6 (RNGC ... RC3); nullptr for any other index.
const char* DeepSkyPositionFile(int catalogue);

// "Not available" in the magnitude fields (visual magnitude -100).
constexpr float kMagnitudeNotAvailable = -100.0f;

// Record sizes and the record counts the layouts were made for. Files may hold fewer (or, where
// a reader says so, more) records; readers go by the file's size.
constexpr int kRngcPositionSize = 18;
constexpr int kIcPositionSize = 16;
constexpr int kLyndPositionSize = 10;
constexpr int kMessierRecordSize = 71;
constexpr int kMessierRecords = 110;
constexpr int kMessierDescriptionSize = 55;
constexpr int kBarnardRecordSize = 34;
constexpr int kBarnardRecords = 349;
constexpr int kBarnardNameSize = 20;
constexpr int kArpTaxonomies = 44;
constexpr int kArpTaxonomySize = 64;
constexpr int kArpHeaderSize = kArpTaxonomies * kArpTaxonomySize;   // 2816
constexpr int kArpRecordSize = 46;
constexpr int kArpRecords = 338;
constexpr int kArpNameSize = 30;
constexpr int kRc3Starts = kDeepSkyZones + 1;
constexpr int kRc3RecordSize = 28;
constexpr int kRc3Records = 23011;
constexpr int kNamesRecordSize = 128;
constexpr int kNamesRecords = 193;
constexpr int kNamesTextSize = 120;
constexpr int kRngcFullRecordSize = 164;
constexpr int kRngcFullRecords = 8163;
constexpr int kDreyerCodeSize = 50;
constexpr int kPalomarCodeSize = 56;
constexpr int kCrossReferenceSize = 32;
constexpr int kIcFullRecordSize = 65;
constexpr int kIcNumbers = 5386;
constexpr int kIcXRefRecordSize = 8;
constexpr int kIcXRefRecords = 132;
constexpr int kLyndFullRecordSize = 60;
constexpr int kLyndNumbers = 1791;
constexpr int kLyndBarnardSize = 40;
constexpr int kArpXRefRecordSize = 65;
constexpr int kArpXRefRecords = 216;
constexpr int kArpXRefNamesSize = 55;
constexpr int kRc3XRefRecordSize = 8;
constexpr int kRc3NamesRecordSize = 86;
constexpr int kDreyerEntrySize = 90;
constexpr int kDreyerEntries = 533;
constexpr int kPalomarEntrySize = 84;
constexpr int kPalomarEntries = 1714;
constexpr int kImageRecordSize = 142;
constexpr int kImageNameSize = 128;

// Magnitude in hundredths as the loaders hold it: times 100, truncated toward zero (a float within
// 0.00001 of a hundredth counts as that hundredth, so 8.4 is 840); RNGC and IC
// cap it at 2000.
int DeepSkyMag100(float magnitude, bool capAt2000);

// ---- Position files ----------------------------------------------------------------------------

// RNGC.DAT: 432 zone counts, then the records zone by zone.
struct RngcPosition {
    int16_t number = 0;
    int16_t extension = 0;   // 0 none, 1 "A" ... 7 "G"
    int16_t type = 0;        // object type 0..21
    float ra = 0.0f, dec = 0.0f;   // radians, J2000
    float magnitude = kMagnitudeNotAvailable;
};
// IC.DAT: 432 zone counts, then the records zone by zone.
struct IcPosition {
    int16_t number = 0;
    int16_t type = 0;
    float ra = 0.0f, dec = 0.0f;
    float magnitude = kMagnitudeNotAvailable;
};
// Lynd.dat: 432 zone counts, then the records zone by zone.
struct LyndPosition {
    int16_t number = 0;
    float ra = 0.0f, dec = 0.0f;
};
// Messier.DAT: record n - 1 for Messier n. Also the full record of the information window.
struct MessierRecord {
    int16_t rngc = 0;        // RNGC number of the same object, 0 none
    int16_t type = 0;        // 0 uncertain, 1 open cluster, 2 globular, 3 diffuse, 4 planetary, 5 galaxy
    float ra = 0.0f, dec = 0.0f;
    float magnitude = kMagnitudeNotAvailable;
    std::string description;  // 55 characters in the file
};
// Barnard.dat: in ascending number and extension code. Also the full record.
struct BarnardRecord {
    int16_t number = 0;
    int16_t extension = 0;    // 0 none, 1 "A"
    float ra = 0.0f, dec = 0.0f;
    std::string name;         // 20 characters in the file
    int16_t lynd = 0;         // Lynd number of the same nebula, 0 none
};
// Arp.dat: 44 taxonomy texts of 64 characters, then record n at 2816 + 46 (n - 1). A record whose
// name is blank and whose position is 0, 0 holds no object (an Arp number no source places).
struct ArpRecord {
    std::string name;         // 30 characters in the file
    float size = 0.0f;        // arc minutes
    float ra = 0.0f, dec = 0.0f;
    int16_t primary = 0, secondary = 0;   // taxonomy indexes 0..43
    bool empty() const { return name.empty() && ra == 0.0f && dec == 0.0f; }
};
// RC3_SORTED.DAT: 433 zone starts (int32), then the records sorted by zone.
struct Rc3Position {
    int32_t number = 0;       // RC3 number (1-based index of RC3_XREF.dat and RC3_NAMES.dat)
    float ra = 0.0f, dec = 0.0f;
    float magnitude = kMagnitudeNotAvailable;
    float major = 0.0f, minor = 0.0f, posAngle = 0.0f;   // radians
};

// Writers of whole position files. The zone-organised ones take the records in any order and
// write them zone by zone (zone of the position as for the stars), keeping the given order
// within a zone.
void WriteRngcPositions(BinaryWriter& out, const std::vector<RngcPosition>& records);
void WriteIcPositions(BinaryWriter& out, const std::vector<IcPosition>& records);
void WriteLyndPositions(BinaryWriter& out, const std::vector<LyndPosition>& records);
void WriteMessierRecord(BinaryWriter& out, const MessierRecord& rec);
void WriteBarnardRecord(BinaryWriter& out, const BarnardRecord& rec);
// The 44 texts (missing ones blank) then the records, record n - 1 for Arp n.
void WriteArpFile(BinaryWriter& out, const std::vector<std::string>& taxonomies,
                  const std::vector<ArpRecord>& records);
// Sorts by zone (then by the given order) and writes the zone starts and the records.
void WriteRc3Positions(BinaryWriter& out, const std::vector<Rc3Position>& records);

// Readers of whole position files into the in-memory table: objects in file order, zoneStart
// (433 entries) for RNGC, IC, Lynd and RC3, mag100 as DeepSkyMag100 gives it, types fixed for
// Lynd and Barnard (18) and Arp and RC3 (5); draw flags are left true for the loader to set.
// `loaded` is true when the file held at least its header. Zone counts below 0 read as 0; a
// count beyond the records the file holds ends the read there. RC3 zone starts are clamped into
// a rising sequence within the records read. Empty Arp records are left out.
DeepSkyTable ReadRngcPositions(BinaryReader& in);
DeepSkyTable ReadIcPositions(BinaryReader& in);
DeepSkyTable ReadMessierPositions(BinaryReader& in);
DeepSkyTable ReadLyndPositions(BinaryReader& in);
DeepSkyTable ReadBarnardPositions(BinaryReader& in);
DeepSkyTable ReadArpPositions(BinaryReader& in);
DeepSkyTable ReadRc3Positions(BinaryReader& in);
// Dispatches on the catalogue index 0..6 (an empty table for any other).
DeepSkyTable ReadDeepSkyPositions(int catalogue, BinaryReader& in);

} // namespace kestrune
