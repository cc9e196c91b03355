/*
 * Reads and writes the detailed deep-sky records, cross references, dictionaries and picture list,
 * and fetches single records from disk without loading the rest. A look-up takes one of two ways.
 * Where a record's place is its number (IC, Messier, Arp, RC3), the offset is computed and LoadAt
 * reads that record alone; where the number is stored in a sorted file (RNGC, Lynd, Barnard),
 * ScanSorted starts near a guessed record and runs forward. Both hand the bytes to the same record
 * readers that serve whole files, so a layout is changed in its read and write function together.
 * Each look-up opens its file anew, and StoreImageRecord is the one function here that replaces a
 * file on disk.
 */
#include "catalogues/deepsky_records.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "catalogues/deepsky_fields.h"
#include "platform/binary_io.h"
#include "platform/files.h"
#include "platform/text_codec.h"

namespace kestrune {

namespace {

using namespace deepsky_fields;

// Drops blanks on the left, then blanks and NULs on the right. A text of blanks only gives an
// empty string, as substr may start at the very end.
std::string TrimBoth(const std::string& s)
{
    std::size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    return TrimRight(s.substr(b));
}

// Reads up to `size` bytes at `offset` of a file; fewer when the file ends first.
bool ReadRange(const std::string& path, std::int64_t offset, std::int64_t size, BinaryReader& out)
{
    if (offset < 0 || size < 0) return false;
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    f.seekg(0, std::ios::end);
    const std::int64_t length = std::int64_t(f.tellg());
    // tellg gives -1 when it fails. An offset at or past the end is a failure, so a record number
    // beyond the file is reported as not found.
    if (length < 0 || offset >= length) return false;
    // A range that is cut by the end of the file still succeeds with fewer bytes. Record look-ups
    // are covered by the Whole test in their reader; the Arp header is meant to accept it.
    const std::int64_t n = std::min(size, length - offset);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
    f.seekg(offset);
    if (n > 0 && !f.read(reinterpret_cast<char*>(bytes.data()), n)) return false;
    out = BinaryReader(std::move(bytes));
    return true;
}

// Reads records until the data ends; a cut last record is dropped without a word. One Rec serves
// for all reads, so a reader passed here must set each field, or a value would carry over from the
// record before.
template <typename Rec>
std::vector<Rec> ReadAll(BinaryReader& in, bool (*readOne)(BinaryReader&, Rec&))
{
    std::vector<Rec> out;
    Rec r;
    while (!in.atEnd() && readOne(in, r)) out.push_back(r);
    return out;
}

// Forward scan over a sorted file of fixed records from record `start` to the end, for the record
// whose first int16 is `number` and, when `hasExtension`, whose second is `extension`. Starts again
// from record 0 when the first record read lies past the target. Only the record returned is
// decoded; without a match that is the last record read.
template <typename Rec>
bool ScanSorted(const std::string& path, int recordSize, std::int64_t start, int number, int extension,
                bool hasExtension, bool (*readOne)(BinaryReader&, Rec&), Rec& rec)
{
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) return false;
    // The stream was opened at its end, so tellg is the file size. The division leaves a cut last
    // record out of the search.
    const std::int64_t records = std::int64_t(f.tellg()) / recordSize;
    if (records < 1) return false;
    // The start is only a guess and may be negative or past the end.
    start = std::clamp<std::int64_t>(start, 0, records - 1);
    if (!hasExtension) extension = 0;
    // Read in blocks of records: a look-up usually ends within the first few.
    constexpr std::int64_t kBlock = 256;
    std::vector<std::uint8_t> bytes;
    // Copies the bytes of one record into a reader of its own, so that readOne sees exactly
    // recordSize bytes.
    auto decode = [&](std::size_t offset) {
        BinaryReader in(std::vector<std::uint8_t>(bytes.begin() + std::ptrdiff_t(offset),
                                                  bytes.begin() + std::ptrdiff_t(offset + std::size_t(recordSize))));
        return readOne(in, rec);
    };
    // The first pass runs from the guess. The second, from record 0, is needed only when the guess
    // lies beyond the target.
    for (int pass = 0; pass < 2; ++pass) {
        bool first = true;
        for (std::int64_t at = start; at < records; at += kBlock) {
            const std::int64_t n = std::min(kBlock, records - at);
            bytes.resize(std::size_t(n * recordSize));
            f.clear();
            f.seekg(at * recordSize);
            if (!f.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) return false;
            for (std::int64_t k = 0; k < n; ++k) {
                const std::size_t o = std::size_t(k * recordSize);
                // Builds a little-endian int16 by hand, so records passed over need no decoding:
                // bytes 2C 01 give 300, and the cast turns FF FF into -1. It requires the number,
                // and the extension if there is one, to lead the record.
                const int num = int16_t(bytes[o] | (bytes[o + 1] << 8));
                const int ext = hasExtension ? int16_t(bytes[o + 2] | (bytes[o + 3] << 8)) : 0;
                if (num == number && ext == extension) return decode(o);
                // In a sorted file the target can lie before the start only if the first record
                // read is already past it. Looking for 100 and finding 105 at the start, the scan
                // leaves with `first` still true, which calls for the second pass.
                if (first && start > 0 && (num > number || (num == number && ext > extension))) break;
                first = false;
                // Without a match `rec` ends up holding the last record although the result is
                // false, so callers must go by the result.
                if (at + k == records - 1) decode(o);
            }
            if (first) break;
        }
        // Once a record has been passed over, the target cannot lie before the start, so the miss
        // is final.
        if (!first || start == 0) return false;
        start = 0;
    }
    return false;
}

// False when the offset lies outside the file or the record is cut short; the second case is
// caught by readOne, which needs its full size.
template <typename Rec>
bool LoadAt(const std::string& path, std::int64_t offset, int recordSize,
            bool (*readOne)(BinaryReader&, Rec&), Rec& rec)
{
    BinaryReader in;
    if (!ReadRange(path, offset, recordSize, in)) return false;
    return readOne(in, rec);
}

// Writes exactly `count` entries: a short list is filled up with blank ones and a long one is cut,
// so the file has a fixed size, 533 times 90 bytes for Dreyer.
void WriteDictionary(BinaryWriter& out, const std::vector<DictionaryEntry>& entries, int count,
                     int codeSize, int expansionSize)
{
    for (int k = 0; k < count; ++k) {
        const DictionaryEntry blank;
        const DictionaryEntry& e = std::size_t(k) < entries.size() ? entries[std::size_t(k)] : blank;
        WriteField(out, e.code, std::size_t(codeSize));
        WriteField(out, e.expansion, std::size_t(expansionSize));
    }
}

std::vector<DictionaryEntry> ReadDictionary(BinaryReader& in, int codeSize, int expansionSize)
{
    std::vector<DictionaryEntry> out;
    // Goes by the size of the data, not by the nominal entry count. Blank entries are kept, so an
    // entry's index is the same in the list and in the file.
    while (in.remaining() >= std::size_t(codeSize + expansionSize)) {
        DictionaryEntry e;
        e.code = TrimBoth(ReadField(in, std::size_t(codeSize)));
        e.expansion = TrimBoth(ReadField(in, std::size_t(expansionSize)));
        out.push_back(std::move(e));
    }
    return out;
}

} // namespace

// ---- Full records and cross references ---------------------------------------------------------

void WriteRngcFullRecord(BinaryWriter& out, const RngcFullRecord& rec)
{
    // The number and extension must stay the first two fields, since ScanSorted compares them in
    // the raw bytes. Three int16, five floats and texts of 50, 56 and 32 make 164 bytes.
    out.writeInt16(rec.number);
    out.writeInt16(rec.extension);
    out.writeInt16(rec.type);
    out.writeFloat(rec.ra);
    out.writeFloat(rec.dec);
    out.writeFloat(rec.unread1);
    out.writeFloat(rec.unread2);
    out.writeFloat(rec.magnitude);
    WriteField(out, rec.dreyer, kDreyerCodeSize);
    WriteField(out, rec.palomar, kPalomarCodeSize);
    WriteField(out, rec.crossReferences, kCrossReferenceSize);
}

bool ReadRngcFullRecord(BinaryReader& in, RngcFullRecord& rec)
{
    if (!Whole(in, kRngcFullRecordSize)) return false;
    rec.number = in.readInt16();
    rec.extension = in.readInt16();
    rec.type = in.readInt16();
    rec.ra = in.readFloat();
    rec.dec = in.readFloat();
    // These two values are carried along so that a record read and written back keeps its layout
    // and contents.
    rec.unread1 = in.readFloat();
    rec.unread2 = in.readFloat();
    rec.magnitude = in.readFloat();
    rec.dreyer = ReadField(in, kDreyerCodeSize);
    rec.palomar = ReadField(in, kPalomarCodeSize);
    rec.crossReferences = ReadField(in, kCrossReferenceSize);
    return true;
}

// 65 bytes with no IC number in them: LoadIcFullRecord finds a record by its place, so a missing
// number needs a record of its own.
void WriteIcFullRecord(BinaryWriter& out, const IcFullRecord& rec)
{
    out.writeInt16(rec.type);
    out.writeFloat(rec.ra);
    out.writeFloat(rec.dec);
    out.writeFloat(rec.spare);
    // The magnitude is one signed byte. -100 is stored as 156, and the int8_t cast in the reader
    // turns that back into -100.
    out.writeUInt8(std::uint8_t(rec.magnitude));
    WriteField(out, rec.dreyer, kDreyerCodeSize);
}

bool ReadIcFullRecord(BinaryReader& in, IcFullRecord& rec)
{
    if (!Whole(in, kIcFullRecordSize)) return false;
    rec.type = in.readInt16();
    rec.ra = in.readFloat();
    rec.dec = in.readFloat();
    rec.spare = in.readFloat();
    rec.magnitude = int8_t(in.readUInt8());
    rec.dreyer = ReadField(in, kDreyerCodeSize);
    return true;
}

void WriteIcXRefRecord(BinaryWriter& out, const IcXRefRecord& rec)
{
    out.writeInt16(rec.ic);
    out.writeInt16(rec.rngc);
    out.writeInt16(rec.extension);
    out.writeInt16(rec.messier);
}

bool ReadIcXRefRecord(BinaryReader& in, IcXRefRecord& rec)
{
    if (!Whole(in, kIcXRefRecordSize)) return false;
    rec.ic = in.readInt16();
    rec.rngc = in.readInt16();
    rec.extension = in.readInt16();
    rec.messier = in.readInt16();
    return true;
}

// 60 bytes. The number leads, as ScanSorted needs, and a float follows it, so a search must not
// look for an extension.
void WriteLyndFullRecord(BinaryWriter& out, const LyndFullRecord& rec)
{
    out.writeInt16(rec.number);
    out.writeFloat(rec.ra);
    out.writeFloat(rec.dec);
    out.writeFloat(rec.area);
    out.writeInt16(rec.opacity);
    out.writeInt16(rec.idNumber);
    out.writeInt16(rec.revised);
    WriteField(out, rec.barnard, kLyndBarnardSize);
}

bool ReadLyndFullRecord(BinaryReader& in, LyndFullRecord& rec)
{
    if (!Whole(in, kLyndFullRecordSize)) return false;
    rec.number = in.readInt16();
    rec.ra = in.readFloat();
    rec.dec = in.readFloat();
    rec.area = in.readFloat();
    rec.opacity = in.readInt16();
    rec.idNumber = in.readInt16();
    rec.revised = in.readInt16();
    rec.barnard = ReadField(in, kLyndBarnardSize);
    return true;
}

// Five int16 and a text of 55, 65 bytes in all. The Arp number is stored, so the file need not
// have a record for each object.
void WriteArpXRefRecord(BinaryWriter& out, const ArpXRefRecord& rec)
{
    out.writeInt16(rec.arp);
    out.writeInt16(rec.rngc);
    out.writeInt16(rec.extension);
    out.writeInt16(rec.ic);
    out.writeInt16(rec.messier);
    WriteField(out, rec.names, kArpXRefNamesSize);
}

bool ReadArpXRefRecord(BinaryReader& in, ArpXRefRecord& rec)
{
    if (!Whole(in, kArpXRefRecordSize)) return false;
    rec.arp = in.readInt16();
    rec.rngc = in.readInt16();
    rec.extension = in.readInt16();
    rec.ic = in.readInt16();
    rec.messier = in.readInt16();
    rec.names = ReadField(in, kArpXRefNamesSize);
    return true;
}

// Holds no RC3 number: record n - 1 belongs to number n, and the names file is laid out the same
// way.
void WriteRc3XRefRecord(BinaryWriter& out, const Rc3XRefRecord& rec)
{
    out.writeInt16(rec.rngc);
    out.writeInt16(rec.rngcExtension);
    out.writeInt16(rec.ic);
    out.writeInt16(rec.icExtension);
}

bool ReadRc3XRefRecord(BinaryReader& in, Rc3XRefRecord& rec)
{
    if (!Whole(in, kRc3XRefRecordSize)) return false;
    rec.rngc = in.readInt16();
    rec.rngcExtension = in.readInt16();
    rec.ic = in.readInt16();
    rec.icExtension = in.readInt16();
    return true;
}

// The widths 56, 10, 10 and 10 add up to kRc3NamesRecordSize, 86, and are repeated in the reader,
// so the three change together.
void WriteRc3NamesRecord(BinaryWriter& out, const Rc3NamesRecord& rec)
{
    WriteField(out, rec.designations, 56);
    WriteField(out, rec.galaxyType, 10);
    WriteField(out, rec.hubbleStage, 10);
    WriteField(out, rec.luminosityClass, 10);
}

bool ReadRc3NamesRecord(BinaryReader& in, Rc3NamesRecord& rec)
{
    if (!Whole(in, kRc3NamesRecordSize)) return false;
    rec.designations = ReadField(in, 56);
    rec.galaxyType = ReadField(in, 10);
    rec.hubbleStage = ReadField(in, 10);
    rec.luminosityClass = ReadField(in, 10);
    return true;
}

// Four int16 and a text of 120 fill the 128 bytes.
void WriteNamesRecord(BinaryWriter& out, const NamesRecord& rec)
{
    out.writeInt16(rec.rngc);
    out.writeInt16(rec.extension);
    out.writeInt16(rec.messier);
    out.writeInt16(rec.ic);
    WriteField(out, rec.names, kNamesTextSize);
}

bool ReadNamesRecord(BinaryReader& in, NamesRecord& rec)
{
    if (!Whole(in, kNamesRecordSize)) return false;
    rec.rngc = in.readInt16();
    rec.extension = in.readInt16();
    rec.messier = in.readInt16();
    rec.ic = in.readInt16();
    rec.names = ReadField(in, kNamesTextSize);
    return true;
}

// These whole-file readers take as many records as the data holds; the nominal record counts in
// the header are not applied.
std::vector<NamesRecord> ReadNamesFile(BinaryReader& in) { return ReadAll(in, &ReadNamesRecord); }
std::vector<IcXRefRecord> ReadIcXRefFile(BinaryReader& in) { return ReadAll(in, &ReadIcXRefRecord); }
std::vector<ArpXRefRecord> ReadArpXRefFile(BinaryReader& in) { return ReadAll(in, &ReadArpXRefRecord); }
std::vector<Rc3XRefRecord> ReadRc3XRefFile(BinaryReader& in) { return ReadAll(in, &ReadRc3XRefRecord); }
std::vector<BarnardRecord> ReadBarnardFile(BinaryReader& in) { return ReadAll(in, &ReadBarnardRecord); }

bool FindRngcFullRecord(const std::string& path, int number, int extension, RngcFullRecord& rec)
{
    // Starts a tenth below the number: for 1000 the scan begins at record 900. A guess that is too
    // low costs only a longer scan, while one that is too high sends ScanSorted back to record 0.
    return ScanSorted<RngcFullRecord>(path, kRngcFullRecordSize, std::int64_t(std::trunc(0.9 * number)),
                                      number, extension, true, &ReadRngcFullRecord, rec);
}

bool FindLyndFullRecord(const std::string& path, int number, LyndFullRecord& rec)
{
    // Record 85 is the start for number 100. The extension is switched off because the bytes after
    // the number belong to the right ascension.
    return ScanSorted<LyndFullRecord>(path, kLyndFullRecordSize, std::max(0, number - 15), number, 0,
                                      false, &ReadLyndFullRecord, rec);
}

// The same scan as for RNGC, with number and extension both compared, starting 22 records below
// the number.
bool FindBarnardRecord(const std::string& path, int number, int extension, BarnardRecord& rec)
{
    return ScanSorted<BarnardRecord>(path, kBarnardRecordSize, std::max(0, number - 22), number,
                                     extension, true, &ReadBarnardRecord, rec);
}

// The record holds no number to check against, so the result rests on the file having one record
// per IC number from 1. Numbers below 1 are refused before the offset is formed; those past the
// end fail in ReadRange.
bool LoadIcFullRecord(const std::string& path, int number, IcFullRecord& rec)
{
    if (number < 1) return false;
    return LoadAt(path, std::int64_t(kIcFullRecordSize) * (number - 1), kIcFullRecordSize,
                  &ReadIcFullRecord, rec);
}

bool LoadMessierRecord(const std::string& path, int number, MessierRecord& rec)
{
    if (number < 1) return false;
    // Messier 31 lies at 71 times 30, byte 2130. The product is formed in 64 bits.
    return LoadAt(path, std::int64_t(kMessierRecordSize) * (number - 1), kMessierRecordSize,
                  &ReadMessierRecord, rec);
}

bool LoadRc3XRefRecord(const std::string& path, int number, Rc3XRefRecord& rec)
{
    if (number < 1) return false;
    return LoadAt(path, std::int64_t(kRc3XRefRecordSize) * (number - 1), kRc3XRefRecordSize,
                  &ReadRc3XRefRecord, rec);
}

bool LoadRc3NamesRecord(const std::string& path, int number, Rc3NamesRecord& rec)
{
    // Record n - 1 exactly: starting a byte early would shift every field by one character.
    if (number < 1) return false;
    return LoadAt(path, std::int64_t(kRc3NamesRecordSize) * (number - 1), kRc3NamesRecordSize,
                  &ReadRc3NamesRecord, rec);
}

namespace {

// The taxonomy texts and the offset where the records begin.
bool ReadArpHeader(const std::string& path, std::array<std::string, kArpTaxonomies>& texts,
                   std::int64_t& recordsAt)
{
    BinaryReader in;
    if (!ReadRange(path, 0, kArpHeaderSize, in)) return false;
    std::size_t pos = 0;
    const auto& b = in.bytes();
    for (auto& t : texts) {
        std::string raw;
        // A text ends after 64 bytes or at a line feed, whichever comes first; the line feed is
        // consumed but not kept. When the file is short, the texts it does not reach come out
        // empty.
        while (raw.size() < std::size_t(kArpTaxonomySize) && pos < b.size()) {
            char c = char(b[pos++]);
            if (c == '\n') break;
            raw += c;
        }
        // TrimBoth takes off only blanks and NULs, so the carriage return of a line ending has to
        // go first.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        t = TrimBoth(Cp1252ToUtf8(raw));
    }
    // With 44 full texts this is 2816. If each were 20 characters ended by carriage return and
    // line feed, it would be 44 times 22, or 968.
    recordsAt = std::int64_t(pos);
    return true;
}

} // namespace

bool LoadArpTaxonomies(const std::string& path, std::array<std::string, kArpTaxonomies>& texts)
{
    std::int64_t at = 0;
    return ReadArpHeader(path, texts, at);
}

// Reads the header for each look-up because the records begin where the texts end. With full texts
// Arp 5 lies at 2816 + 46 * 4 = 3000. A blank record also returns true, so a caller must ask
// empty() to learn whether the number has an object.
bool LoadArpRecord(const std::string& path, int number, ArpRecord& rec)
{
    std::array<std::string, kArpTaxonomies> texts;
    std::int64_t at = 0;
    if (number < 1 || !ReadArpHeader(path, texts, at)) return false;
    return LoadAt(path, at + std::int64_t(kArpRecordSize) * (number - 1), kArpRecordSize,
                  &ReadArpRecord, rec);
}

// ---- Description dictionaries ------------------------------------------------------------------

void WriteDreyerDictionary(BinaryWriter& out, const std::vector<DictionaryEntry>& entries)
{
    // Code and expansion widths, 10 + 80 here and 20 + 64 for Palomar, must match those passed to
    // ReadDictionary below.
    WriteDictionary(out, entries, kDreyerEntries, 10, 80);
}

void WritePalomarDictionary(BinaryWriter& out, const std::vector<DictionaryEntry>& entries)
{
    WriteDictionary(out, entries, kPalomarEntries, 20, 64);
}

std::vector<DictionaryEntry> ReadDreyerDictionary(BinaryReader& in) { return ReadDictionary(in, 10, 80); }
std::vector<DictionaryEntry> ReadPalomarDictionary(BinaryReader& in) { return ReadDictionary(in, 20, 64); }

// ---- Picture list ------------------------------------------------------------------------------

void WriteImageRecord(BinaryWriter& out, const ImageRecord& rec)
{
    // Seven int16 and a name of 128 make the 142 bytes of kImageRecordSize.
    out.writeInt16(rec.rngc);
    out.writeInt16(rec.rngcExtension);
    out.writeInt16(rec.ic);
    out.writeInt16(rec.messier);
    out.writeInt16(rec.otherCategory);
    out.writeInt16(rec.otherNumber);
    out.writeInt16(rec.otherExtension);
    WriteField(out, rec.file, kImageNameSize);
}

bool ReadImageRecord(BinaryReader& in, ImageRecord& rec)
{
    if (!Whole(in, kImageRecordSize)) return false;
    rec.rngc = in.readInt16();
    rec.rngcExtension = in.readInt16();
    rec.ic = in.readInt16();
    rec.messier = in.readInt16();
    rec.otherCategory = in.readInt16();
    rec.otherNumber = in.readInt16();
    rec.otherExtension = in.readInt16();
    std::string name = in.readText(kImageNameSize);
    // The name ends at the first line break, and what follows in the field is dropped. Without a
    // break find_first_of gives npos and substr keeps the whole text.
    name = name.substr(0, name.find_first_of("\r\n"));
    rec.file = TrimRight(Cp1252ToUtf8(name));
    return true;
}

void WriteImageList(BinaryWriter& out, const std::vector<ImageRecord>& records)
{
    // The count is an int16, so the list stops at 32767 records; the loop below uses the same
    // limit, which keeps count and records in step.
    out.writeInt16(int16_t(std::min<std::size_t>(records.size(), 32767)));
    for (std::size_t k = 0; k < records.size() && k < 32767; ++k) WriteImageRecord(out, records[k]);
}

std::vector<ImageRecord> ReadImageList(BinaryReader& in)
{
    std::vector<ImageRecord> out;
    if (in.remaining() < 2) return out;
    const int count = in.readInt16();
    ImageRecord r;
    // The smaller of the count and the whole records present decides. A count of 0 or less gives
    // an empty list, and bytes after the counted records are ignored.
    for (int k = 0; k < count && ReadImageRecord(in, r); ++k) out.push_back(r);
    return out;
}

// Puts a record at place `k`, counted from 1, or appends it when `k` is outside the list, and
// returns the place it got or 0 on failure. With 5 records, k = 3 replaces the third, while 0 or 9
// appends and returns 6.
int StoreImageRecord(const std::string& path, int k, const ImageRecord& rec)
{
    BinaryReader in = BinaryReader::FromFile(path);
    // A list that cannot be read is not started afresh: without at least the 2 bytes of its count
    // nothing is written.
    if (!in.ok() || in.size() < 2) return 0;
    std::vector<ImageRecord> list = ReadImageList(in);
    if (k >= 1 && std::size_t(k) <= list.size()) {
        list[std::size_t(k - 1)] = rec;
    } else {
        // One more record would not fit the int16 count, and WriteImageList would leave it out.
        if (list.size() >= 32767) return 0;
        list.push_back(rec);
        k = int(list.size());
    }
    BinaryWriter out;
    // Writes the whole list again, so the count always agrees with the records that follow it.
    WriteImageList(out, list);
    // The place is returned only once the file has been replaced, so a failed write is not taken
    // for a stored record.
    return AtomicReplace(path, out.str()) ? k : 0;
}

} // namespace kestrune
