#pragma once
// Record layouts of the deep-sky files read on demand: the full records and cross references
// that the information window shows, the names file, the two description dictionaries and the
// picture list. Readers are bounded as those of the position files are (deepsky_files.h).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogues/deepsky_files.h"

namespace kestrune {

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
