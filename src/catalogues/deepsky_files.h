#pragma once
// Record layouts of the deep-sky files: the compact position files of the seven catalogues, the
// full records read by the information window, the names and cross-reference files, the two
// description dictionaries and the picture list. The program's loaders and pages and the data
// builder all use these functions, so each layout exists once.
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

// ---- Full records and cross references ---------------------------------------------------------

// RNGC_FULL.DAT: 164-byte records sorted by number and extension code.
struct RngcFullRecord {
    int16_t number = 0;
    int16_t extension = 0;
    int16_t type = 0;         // one or two decimal digits: main type, then the associated one
    float ra = 0.0f, dec = 0.0f;
    float unread1 = 0.0f, unread2 = 0.0f;   // not shown by the program
    float magnitude = kMagnitudeNotAvailable;   // visual
    std::string dreyer;       // 50 characters in the file
    std::string palomar;      // 56
    std::string crossReferences;   // 32
};
// IC_FULL.DAT: record n - 1 for IC n.
struct IcFullRecord {
    int16_t type = 0;         // index into the IC type list 0..16
    float ra = 0.0f, dec = 0.0f;
    float spare = 0.0f;       // not shown
    int8_t magnitude = -100;  // whole magnitudes, -100 not available
    std::string dreyer;       // 50
};
// ICXRef.dat.
struct IcXRefRecord {
    int16_t ic = 0, rngc = 0, extension = 0, messier = 0;
};
// Lynd_FULL.DAT: 60-byte records in ascending Lynd number.
struct LyndFullRecord {
    int16_t number = 0;
    float ra = 0.0f, dec = 0.0f;
    float area = 0.0f;        // square degrees
    int16_t opacity = 0;      // 1..6
    int16_t idNumber = 0, revised = 0;
    std::string barnard;      // 40: Barnard cross references
};
// arp_xref.dat.
struct ArpXRefRecord {
    int16_t arp = 0, rngc = 0, extension = 0, ic = 0, messier = 0;
    std::string names;        // 55
};
// RC3_XREF.dat: record n - 1 for RC3 n.
struct Rc3XRefRecord {
    int16_t rngc = 0, rngcExtension = 0, ic = 0, icExtension = 0;
};
// RC3_NAMES.dat: record n - 1 for RC3 n.
struct Rc3NamesRecord {
    std::string designations;     // 56
    std::string galaxyType;       // 10
    std::string hubbleStage;      // 10
    std::string luminosityClass;  // 10
};
// Names.dat: common names of RNGC, IC and Messier objects.
struct NamesRecord {
    int16_t rngc = 0, extension = 0, messier = 0, ic = 0;
    std::string names;        // 120
};

// Record writers and sequential record readers: a reader returns false (and marks the reader
// failed) when the file ends inside the record.
void WriteRngcFullRecord(BinaryWriter& out, const RngcFullRecord& rec);
bool ReadRngcFullRecord(BinaryReader& in, RngcFullRecord& rec);
void WriteIcFullRecord(BinaryWriter& out, const IcFullRecord& rec);
bool ReadIcFullRecord(BinaryReader& in, IcFullRecord& rec);
void WriteIcXRefRecord(BinaryWriter& out, const IcXRefRecord& rec);
bool ReadIcXRefRecord(BinaryReader& in, IcXRefRecord& rec);
void WriteLyndFullRecord(BinaryWriter& out, const LyndFullRecord& rec);
bool ReadLyndFullRecord(BinaryReader& in, LyndFullRecord& rec);
void WriteArpXRefRecord(BinaryWriter& out, const ArpXRefRecord& rec);
bool ReadArpXRefRecord(BinaryReader& in, ArpXRefRecord& rec);
void WriteRc3XRefRecord(BinaryWriter& out, const Rc3XRefRecord& rec);
bool ReadRc3XRefRecord(BinaryReader& in, Rc3XRefRecord& rec);
void WriteRc3NamesRecord(BinaryWriter& out, const Rc3NamesRecord& rec);
bool ReadRc3NamesRecord(BinaryReader& in, Rc3NamesRecord& rec);
void WriteNamesRecord(BinaryWriter& out, const NamesRecord& rec);
bool ReadNamesRecord(BinaryReader& in, NamesRecord& rec);
bool ReadMessierRecord(BinaryReader& in, MessierRecord& rec);
bool ReadBarnardRecord(BinaryReader& in, BarnardRecord& rec);
bool ReadArpRecord(BinaryReader& in, ArpRecord& rec);

// Every whole record of a file read sequentially (the name and cross-reference files are
// scanned linearly; the search reads whole files). Bounded by the file's size.
std::vector<NamesRecord> ReadNamesFile(BinaryReader& in);
std::vector<IcXRefRecord> ReadIcXRefFile(BinaryReader& in);
std::vector<ArpXRefRecord> ReadArpXRefFile(BinaryReader& in);
std::vector<Rc3XRefRecord> ReadRc3XRefFile(BinaryReader& in);
std::vector<BarnardRecord> ReadBarnardFile(BinaryReader& in);

// On-demand look-ups in a file given by its full path; they read only the bytes they need.
// False when the file cannot be read or holds no such record.
//
// RNGC: forward scan from record trunc(0.9 n) for number n and extension e, to the end of the
// file. Without a match `rec` holds the last record read (what the page shows). When the scan
// starts past the object (the first record read has a greater number), it starts again from
// the first record, so a file with fewer records than numbers still finds it.
bool FindRngcFullRecord(const std::string& path, int number, int extension, RngcFullRecord& rec);
// IC n, Messier n, RC3 n (cross reference and names): direct seek to record n - 1.
bool LoadIcFullRecord(const std::string& path, int number, IcFullRecord& rec);
bool LoadMessierRecord(const std::string& path, int number, MessierRecord& rec);
bool LoadRc3XRefRecord(const std::string& path, int number, Rc3XRefRecord& rec);
bool LoadRc3NamesRecord(const std::string& path, int number, Rc3NamesRecord& rec);
// Lynd n: forward scan from record max(0, n - 15); Barnard n, e: from max(0, n - 22). Both end at
// the end of the file and start again from the first record as the RNGC scan does.
bool FindLyndFullRecord(const std::string& path, int number, LyndFullRecord& rec);
bool FindBarnardRecord(const std::string& path, int number, int extension, BarnardRecord& rec);
// Arp: the 44 taxonomy texts (each at most 64 characters, a line feed ending it early) and
// record n, which starts where the 44th text ends.
bool LoadArpTaxonomies(const std::string& path, std::array<std::string, kArpTaxonomies>& texts);
bool LoadArpRecord(const std::string& path, int number, ArpRecord& rec);

// ---- Description dictionaries ------------------------------------------------------------------

// NGCSTR.DAT (10 + 80 characters) and RNGCSTR.DAT (20 + 64): code and expansion.
struct DictionaryEntry {
    std::string code;
    std::string expansion;
};
// Write exactly the layout's record count: the first 533 (1714) entries, padded with blank
// records, which never match a token.
void WriteDreyerDictionary(BinaryWriter& out, const std::vector<DictionaryEntry>& entries);
void WritePalomarDictionary(BinaryWriter& out, const std::vector<DictionaryEntry>& entries);
// Every whole record in file order, blank ones included (their positions matter to the Palomar
// groups); codes and expansions trimmed of blanks on both ends.
std::vector<DictionaryEntry> ReadDreyerDictionary(BinaryReader& in);
std::vector<DictionaryEntry> ReadPalomarDictionary(BinaryReader& in);

// ---- Picture list ------------------------------------------------------------------------------

// Images/ImageFiles.dat: an int16 count, then 142-byte records.
struct ImageRecord {
    int16_t rngc = 0, rngcExtension = 0, ic = 0, messier = 0;
    int16_t otherCategory = 0;   // ObjectCategory 3 Lynd, 4 Barnard, 5 Arp, 6 RC3; 0 none
    int16_t otherNumber = 0, otherExtension = 0;
    std::string file;            // 128: file name relative to the Images folder
};
void WriteImageRecord(BinaryWriter& out, const ImageRecord& rec);
bool ReadImageRecord(BinaryReader& in, ImageRecord& rec);
// The count, then the records.
void WriteImageList(BinaryWriter& out, const std::vector<ImageRecord>& records);
// The records the count names, clamped to the whole records the file holds (a negative count
// reads none). The file name ends early at a line break.
std::vector<ImageRecord> ReadImageList(BinaryReader& in);
// Replaces record k (1-based) of the list at `path`, or appends when k is 0 or past the records
// the file holds, then rewrites the count; through AtomicReplace. Returns the record's 1-based
// number, 0 when the file could not be read or written.
int StoreImageRecord(const std::string& path, int k, const ImageRecord& rec);

} // namespace kestrune
