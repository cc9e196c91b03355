/*
 * Turns the position files of the seven deep-sky catalogues into DeepSkyTable objects and writes
 * such files back. ReadDeepSkyPositions picks the reader by catalogue index: RNGC, IC and Lynd go
 * through one template driven by zone counts, RC3 carries absolute zone starts, and Messier,
 * Barnard and Arp are plain runs of records with no zoneStart. A record whose place
 * PlausibleSkyPlace rejects is left out of the table but still counted, so record numbers, zone
 * ranges and the damage text stay right. The files hold no field tags, so a record's writer and
 * reader must agree on order and widths.
 */
#include "catalogues/deepsky_files.h"

#include <charconv>
#include <string_view>

#include <algorithm>
#include <cmath>

#include "catalogues/deepsky_fields.h"
#include "catalogues/star_file.h"
#include "astro/frames.h"
#include "platform/binary_io.h"
#include "platform/messages.h"
#include "platform/text_codec.h"

namespace kestrune {

namespace deepsky_fields {

// Strips blanks and NULs at the right end only. A field of nothing but padding comes back empty,
// which ArpRecord::empty relies on.
std::string TrimRight(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// The width counts bytes in the file, so the text can come back longer once it is UTF-8. Trimming
// after decoding is sound because blank and NUL are the same single bytes in both encodings.
std::string ReadField(BinaryReader& in, std::size_t width)
{
    return TrimRight(Cp1252ToUtf8(in.readText(width)));
}

// Converts first, so that the width is measured in Windows-1252 bytes: an accented letter takes
// two bytes in UTF-8 but one in the file.
void WriteField(BinaryWriter& out, const std::string& text, std::size_t width)
{
    out.writeText(Utf8ToCp1252(text), width);
}

// Tells whether a full record is left. Record readers call it before they set a field, so a false
// return leaves the caller's record as it was.
bool Whole(BinaryReader& in, int size)
{
    if (in.remaining() >= std::size_t(size)) return true;
    // Asks for one byte more than is left, so a cut record is an overrun of the reader and not a
    // quiet stop before the tail.
    in.skip(in.remaining() + 1);
    return false;
}

} // namespace deepsky_fields

namespace {

using namespace deepsky_fields;

void NoteUnplaced(FileDamage& damage, long n)
{
    if (n > 0) damage.Note(std::to_string(n) + (n == 1 ? " object has" : " objects have") + " no place on the sky");
}

// Bytes the reader left: records it did not take, or a record cut short.
void NoteLeftover(FileDamage& damage, std::size_t bytes)
{
    if (bytes > 0) damage.Note(std::to_string(bytes) + " bytes follow its last whole record");
}
// For readers that test remaining() themselves and never run past the end. Once the reader has
// failed, what it says remains is no measure of the file, so nothing is noted.
void NoteLeftover(FileDamage& damage, const BinaryReader& in)
{
    if (in.ok()) NoteLeftover(damage, in.remaining());
}

// Judges by the size of the whole file, not by what is left to read, so an empty file gets its own
// wording.
std::string TooShort(const BinaryReader& in, const char* what)
{
    return in.size() == 0 ? std::string("it is empty")
                          : "its " + std::to_string(in.size()) + " bytes are too few to hold " + what;
}

// Zone-organised files: 432 counts, then each zone's records. `readOne` reads one record into
// an object and returns false at the end of the data.
template <typename ReadOne>
DeepSkyTable ReadZoneFile(BinaryReader& in, int recordSize, ReadOne readOne)
{
    DeepSkyTable t;
    // The counts are 432 int16 values, 864 bytes. A shorter file returns with loaded still unset
    // and only the damage text filled in.
    if (in.remaining() < std::size_t(2 * kDeepSkyZones)) {
        t.damage = TooShort(in, "its 432 zone counts");
        return t;
    }
    std::array<int, kDeepSkyZones> counts{};
    bool negative = false;
    for (int z = 0; z < kDeepSkyZones; ++z) {
        const int n = in.readInt16();
        negative = negative || n < 0;
        // A negative count is taken as an empty zone; the flag keeps the fact for the damage text.
        counts[std::size_t(z)] = std::max(0, n);
    }
    t.loaded = true;
    // One entry more than there are zones, so zone z is the range from zoneStart[z] up to but not
    // including zoneStart[z + 1], the last zone included.
    t.zoneStart.assign(kDeepSkyZones + 1, 0);
    // Sized by the bytes present, not by the counts, which may be wrong.
    t.objects.reserve(in.remaining() / std::size_t(recordSize));
    FileDamage damage;
    if (negative) damage.Note("a zone count is below 0");
    long said = 0, unplaced = 0;
    for (int z = 0; z < kDeepSkyZones; ++z) {
        // Taken from the objects kept so far, so a record left out in an earlier zone does not
        // shift this one.
        t.zoneStart[std::size_t(z)] = int(t.objects.size());
        said += counts[std::size_t(z)];
        // Once less than a record is left, this zone and the later ones end here. With counts 2,
        // 5, 1 and three records in the file, the zones get 2, 1 and 0 objects and the starts run
        // 0, 2, 3, 3.
        for (int k = 0; k < counts[std::size_t(z)] && in.remaining() >= std::size_t(recordSize); ++k) {
            DeepSkyObject o;
            readOne(in, o);
            if (PlausibleSkyPlace(o.ra, o.dec)) {
                o.ra2000 = o.ra;
                o.dec2000 = o.dec;
                t.objects.push_back(o);
            } else {
                // The rejected record has still used up one of its zone's count, so the next zone
                // begins at the right record.
                ++unplaced;
            }
        }
    }
    t.zoneStart[kDeepSkyZones] = int(t.objects.size());
    // Records kept, records rejected and whole records the counts did not reach. If the counts say
    // 5 and an RNGC file holds 7, nothing is noted here, but NoteLeftover reports the 36 bytes of
    // the other two.
    const long held = long(t.objects.size()) + unplaced + long(in.remaining() / std::size_t(recordSize));
    if (said > held)
        damage.Note("its zone counts say " + std::to_string(said) + " objects, it holds " + std::to_string(held));
    NoteUnplaced(damage, unplaced);
    NoteLeftover(damage, in);
    t.damage = damage.What();
    return t;
}

// Gathers pointers by zone in one pass, which keeps the given order within a zone, then writes the
// 432 counts before the first record. The pointers refer into `records`, which must not change
// meanwhile.
template <typename Rec>
void WriteZoneFile(BinaryWriter& out, const std::vector<Rec>& records,
                   void (*writeOne)(BinaryWriter&, const Rec&))
{
    std::vector<std::vector<const Rec*>> zones(kDeepSkyZones);
    for (const Rec& r : records) zones[std::size_t(StarZoneOf(r.ra, r.dec))].push_back(&r);
    // The count is an int16, so a zone holds at most 32767 records. The loop below must stop at
    // the same number, or the reader would give the surplus to the next zone.
    for (const auto& z : zones) out.writeInt16(int16_t(std::min<std::size_t>(z.size(), 32767)));
    for (const auto& z : zones)
        for (std::size_t k = 0; k < z.size() && k < 32767; ++k) writeOne(out, *z[k]);
}

// Three int16 and three floats make the 18 bytes of kRngcPositionSize, in the order
// ReadRngcPositions takes them.
void WriteRngcPosition(BinaryWriter& out, const RngcPosition& r)
{
    out.writeInt16(r.number);
    out.writeInt16(r.extension);
    out.writeInt16(r.type);
    out.writeFloat(r.ra);
    out.writeFloat(r.dec);
    out.writeFloat(r.magnitude);
}

// Two int16 and three floats, 16 bytes; unlike RNGC there is no extension.
void WriteIcPosition(BinaryWriter& out, const IcPosition& r)
{
    out.writeInt16(r.number);
    out.writeInt16(r.type);
    out.writeFloat(r.ra);
    out.writeFloat(r.dec);
    out.writeFloat(r.magnitude);
}

// 10 bytes, with neither type nor magnitude: the reader supplies the type.
void WriteLyndPosition(BinaryWriter& out, const LyndPosition& r)
{
    out.writeInt16(r.number);
    out.writeFloat(r.ra);
    out.writeFloat(r.dec);
}

// 28 bytes: an int32 number where the other catalogues have an int16, then six floats.
void WriteRc3Position(BinaryWriter& out, const Rc3Position& r)
{
    out.writeInt32(r.number);
    out.writeFloat(r.ra);
    out.writeFloat(r.dec);
    out.writeFloat(r.magnitude);
    out.writeFloat(r.major);
    out.writeFloat(r.minor);
    out.writeFloat(r.posAngle);
}

} // namespace

// The order of the names is the catalogue index, so it must agree with the values
// ReadDeepSkyPositions switches on.
const char* DeepSkyPositionFile(int catalogue)
{
    static const char* const names[7] = {kRngcFile, kIcFile, kMessierFile, kLyndFile,
                                         kBarnardFile, kArpFile, kRc3File};
    return catalogue >= 0 && catalogue < 7 ? names[catalogue] : nullptr;
}

int DeepSkyMag100(float magnitude, bool capAt2000)
{
    // A magnitude written as 8.4 reads back as 8.3999996: take the hundredths it was written
    // with before truncating.
    double v = double(magnitude) * 100.0;
    // NaN and infinity become 2000, magnitude 20, even where the cap is off.
    if (!std::isfinite(v)) v = 2000.0;
    const double nearest = std::round(v);
    // 8.4 as a float gives about 839.99996, within 0.001 of 840, so it becomes 840. 8.456 gives
    // 845.6, which is near no whole number and is cut to 845.
    v = std::abs(v - nearest) < 1e-3 ? nearest : std::trunc(v);
    // Bounds the value before the cast, since converting a double that does not fit an int is
    // undefined.
    v = std::clamp(v, -1.0e6, 1.0e6);
    int m = int(v);
    // The cap works on faint values only: the "not available" magnitude of -100 stays -10000
    // either way.
    return capAt2000 ? std::min(m, 2000) : m;
}

// ---- Position files ----------------------------------------------------------------------------

void WriteRngcPositions(BinaryWriter& out, const std::vector<RngcPosition>& records)
{
    WriteZoneFile(out, records, &WriteRngcPosition);
}

void WriteIcPositions(BinaryWriter& out, const std::vector<IcPosition>& records)
{
    WriteZoneFile(out, records, &WriteIcPosition);
}

void WriteLyndPositions(BinaryWriter& out, const std::vector<LyndPosition>& records)
{
    WriteZoneFile(out, records, &WriteLyndPosition);
}

// 71 bytes: two int16, three floats and 55 of text. The Messier number is not stored, so the
// caller must write the records in number order without gaps.
void WriteMessierRecord(BinaryWriter& out, const MessierRecord& rec)
{
    out.writeInt16(rec.rngc);
    out.writeInt16(rec.type);
    out.writeFloat(rec.ra);
    out.writeFloat(rec.dec);
    out.writeFloat(rec.magnitude);
    WriteField(out, rec.description, kMessierDescriptionSize);
}

bool ReadMessierRecord(BinaryReader& in, MessierRecord& rec)
{
    if (!Whole(in, kMessierRecordSize)) return false;
    rec.rngc = in.readInt16();
    rec.type = in.readInt16();
    rec.ra = in.readFloat();
    rec.dec = in.readFloat();
    rec.magnitude = in.readFloat();
    rec.description = ReadField(in, kMessierDescriptionSize);
    return true;
}

// 34 bytes: two int16, two floats, a name of 20 and an int16.
void WriteBarnardRecord(BinaryWriter& out, const BarnardRecord& rec)
{
    out.writeInt16(rec.number);
    out.writeInt16(rec.extension);
    out.writeFloat(rec.ra);
    out.writeFloat(rec.dec);
    WriteField(out, rec.name, kBarnardNameSize);
    out.writeInt16(rec.lynd);
}

bool ReadBarnardRecord(BinaryReader& in, BarnardRecord& rec)
{
    if (!Whole(in, kBarnardRecordSize)) return false;
    rec.number = in.readInt16();
    rec.extension = in.readInt16();
    rec.ra = in.readFloat();
    rec.dec = in.readFloat();
    rec.name = ReadField(in, kBarnardNameSize);
    rec.lynd = in.readInt16();
    return true;
}

// 46 bytes, the text first. A blank record is still read as a success; the caller asks empty().
bool ReadArpRecord(BinaryReader& in, ArpRecord& rec)
{
    if (!Whole(in, kArpRecordSize)) return false;
    rec.name = ReadField(in, kArpNameSize);
    rec.size = in.readFloat();
    rec.ra = in.readFloat();
    rec.dec = in.readFloat();
    rec.primary = in.readInt16();
    rec.secondary = in.readInt16();
    return true;
}

void WriteArpFile(BinaryWriter& out, const std::vector<std::string>& taxonomies,
                  const std::vector<ArpRecord>& records)
{
    // Writes 44 texts however many are given: missing ones are blank and extra ones are ignored,
    // which keeps the records starting at byte 2816.
    for (int k = 0; k < kArpTaxonomies; ++k)
        WriteField(out, std::size_t(k) < taxonomies.size() ? taxonomies[std::size_t(k)] : std::string(),
                   kArpTaxonomySize);
    for (const ArpRecord& r : records) {
        WriteField(out, r.name, kArpNameSize);
        out.writeFloat(r.size);
        out.writeFloat(r.ra);
        out.writeFloat(r.dec);
        out.writeInt16(r.primary);
        out.writeInt16(r.secondary);
    }
}

// Stores running totals instead of counts. Zones of 3, 0 and 2 records give starts 0, 3, 3, 5, so
// an empty zone repeats its start. The totals are int32, so the 32767 limit of the other zone
// files does not apply.
void WriteRc3Positions(BinaryWriter& out, const std::vector<Rc3Position>& records)
{
    std::vector<std::vector<const Rc3Position*>> zones(kDeepSkyZones);
    for (const Rc3Position& r : records) zones[std::size_t(StarZoneOf(r.ra, r.dec))].push_back(&r);
    int32_t start = 0;
    for (const auto& z : zones) {
        out.writeInt32(start);
        start += int32_t(z.size());
    }
    // The 433rd start is the number of records, which the reader checks against the file's size.
    out.writeInt32(start);
    for (const auto& z : zones)
        for (const Rc3Position* r : z) WriteRc3Position(out, *r);
}

DeepSkyTable ReadRngcPositions(BinaryReader& in)
{
    return ReadZoneFile(in, kRngcPositionSize, [](BinaryReader& r, DeepSkyObject& o) {
        o.number = r.readInt16();
        o.extension = r.readInt16();
        o.type = r.readInt16();
        o.ra = r.readFloat();
        o.dec = r.readFloat();
        o.magnitude = r.readFloat();
        o.mag100 = DeepSkyMag100(o.magnitude, true);
    });
}

DeepSkyTable ReadIcPositions(BinaryReader& in)
{
    return ReadZoneFile(in, kIcPositionSize, [](BinaryReader& r, DeepSkyObject& o) {
        o.number = r.readInt16();
        o.type = r.readInt16();
        o.ra = r.readFloat();
        o.dec = r.readFloat();
        o.magnitude = r.readFloat();
        o.mag100 = DeepSkyMag100(o.magnitude, true);
    });
}

DeepSkyTable ReadLyndPositions(BinaryReader& in)
{
    return ReadZoneFile(in, kLyndPositionSize, [](BinaryReader& r, DeepSkyObject& o) {
        o.number = r.readInt16();
        // The file stores no type or magnitude; the type is set here and the magnitude fields keep
        // the defaults of DeepSkyObject.
        o.type = kDarkNebulaType;
        o.ra = r.readFloat();
        o.dec = r.readFloat();
    });
}

namespace {

constexpr float kArcMinute = 3.14159265f / (180.0f * 60.0f);

// The size the description ends with ("Galaxy in Andromeda, 189' x 62'", "... 16'"), as two
// axes in radians; zero when it has none. Read with the C locale's point whatever the user's.
void SizeFromDescription(const std::string& text, float& major, float& minor)
{
    // Cleared first, so each early return below means "no size".
    major = minor = 0.0f;
    // Searches from the right, so commas earlier in the description do no harm.
    const auto comma = text.rfind(", ");
    if (comma == std::string::npos)
        return;
    const char* p = text.data() + comma + 2;
    const char* end = text.data() + text.size();
    float a = 0.0f, b = 0.0f;
    // The number must begin right after the comma and blank and end at a minute mark. Plain text
    // after the last comma fails here and leaves the size zero.
    auto r = std::from_chars(p, end, a);
    if (r.ec != std::errc() || r.ptr == end || *r.ptr != '\'')
        return;
    // A single figure such as 16' describes a circle, so the second axis equals the first unless
    // one follows.
    b = a;
    const std::string_view rest(r.ptr + 1, std::size_t(end - r.ptr - 1));
    if (rest.substr(0, 3) == " x ") {
        const char* q = rest.data() + 3;
        auto r2 = std::from_chars(q, end, b);
        // A broken second figure drops the first as well, so half a size is never reported.
        if (r2.ec != std::errc() || r2.ptr == end || *r2.ptr != '\'')
            return;
    }
    major = a * kArcMinute;
    minor = b * kArcMinute;
    if (minor > major)
        std::swap(major, minor);
    // Takes sizes above zero and below 0.2 radians, about 688 arc minutes. 189' x 62' gives 0.055
    // and 0.018 and passes. Written as a negated test, it also rejects NaN, for which each
    // comparison is false.
    if (!(minor > 0.0f && major < 0.2f))
        major = minor = 0.0f;
}

} // namespace

DeepSkyTable ReadMessierPositions(BinaryReader& in)
{
    DeepSkyTable t;
    // There is no header, so one whole record is enough to count as loaded.
    t.loaded = in.size() >= std::size_t(kMessierRecordSize);
    if (!t.loaded) {
        t.damage = TooShort(in, "a record");
        return t;
    }
    FileDamage damage;
    long unplaced = 0;
    MessierRecord m;
    std::size_t read = 0;
    // At most 110 records are read. `k` also advances over rejected ones, because the Messier
    // number is the record's place in the file.
    for (int k = 0; k < kMessierRecords && ReadMessierRecord(in, m); ++k) {
        ++read;
        if (!PlausibleSkyPlace(m.ra, m.dec)) {
            ++unplaced;
            continue;
        }
        DeepSkyObject o;
        o.number = k + 1;
        o.type = m.type;
        o.ra = m.ra;
        o.dec = m.dec;
        o.magnitude = m.magnitude;
        o.mag100 = DeepSkyMag100(m.magnitude, false);
        SizeFromDescription(m.description, o.major, o.minor);
        o.ra2000 = o.ra;
        o.dec2000 = o.dec;
        t.objects.push_back(o);
    }
    NoteUnplaced(damage, unplaced);
    // Worked out from the records read, not from remaining(), since a failed Whole has already
    // moved the reader. Records after the 110th count as leftover: a file of 111 reports 71 bytes.
    NoteLeftover(damage, in.size() - read * kMessierRecordSize);
    t.damage = damage.What();
    return t;
}

DeepSkyTable ReadBarnardPositions(BinaryReader& in)
{
    DeepSkyTable t;
    t.loaded = in.size() >= std::size_t(kBarnardRecordSize);
    if (!t.loaded) {
        t.damage = TooShort(in, "a record");
        return t;
    }
    FileDamage damage;
    long unplaced = 0;
    BarnardRecord b;
    std::size_t read = 0;
    // Reads as long as whole records last; kBarnardRecords is not a limit here. The number and
    // extension come from the record, so a rejected record shifts nothing.
    while (ReadBarnardRecord(in, b)) {
        ++read;
        if (!PlausibleSkyPlace(b.ra, b.dec)) {
            ++unplaced;
            continue;
        }
        DeepSkyObject o;
        o.number = b.number;
        o.extension = b.extension;
        o.type = kDarkNebulaType;
        o.ra = b.ra;
        o.dec = b.dec;
        o.ra2000 = o.ra;
        o.dec2000 = o.dec;
        t.objects.push_back(o);
    }
    NoteUnplaced(damage, unplaced);
    NoteLeftover(damage, in.size() - read * kBarnardRecordSize);
    t.damage = damage.What();
    return t;
}

DeepSkyTable ReadArpPositions(BinaryReader& in)
{
    DeepSkyTable t;
    if (!in.seek(kArpHeaderSize)) {
        t.damage = TooShort(in, "its 44 taxonomy texts");
        return t;
    }
    t.loaded = true;
    FileDamage damage;
    // A file with only the taxonomy texts counts as loaded, with an empty table and this note.
    if (in.remaining() < std::size_t(kArpRecordSize)) damage.Note("it holds no record");
    long unplaced = 0;
    ArpRecord a;
    std::size_t read = 0;
    // `n` advances for blank and rejected records too, since an Arp number is the record's place.
    for (int n = 1; ReadArpRecord(in, a); ++n) {
        ++read;
        // A blank record is an expected gap, so it is not counted as unplaced. It was already
        // added to `read`, which keeps the leftover sum right.
        if (a.empty()) continue;
        if (!PlausibleSkyPlace(a.ra, a.dec)) {
            ++unplaced;
            continue;
        }
        DeepSkyObject o;
        o.number = n;
        o.type = kGalaxyType;
        o.ra = a.ra;
        o.dec = a.dec;
        // The circle holding every member.
        if (a.size > 0.0f && a.size < 600.0f)
            o.major = o.minor = a.size * kArcMinute;
        o.ra2000 = o.ra;
        o.dec2000 = o.dec;
        t.objects.push_back(o);
    }
    NoteUnplaced(damage, unplaced);
    NoteLeftover(damage, in.size() - kArpHeaderSize - read * kArpRecordSize);
    t.damage = damage.What();
    return t;
}

DeepSkyTable ReadRc3Positions(BinaryReader& in)
{
    DeepSkyTable t;
    // 433 starts of 4 bytes, 1732 in all.
    if (in.remaining() < std::size_t(4 * kRc3Starts)) {
        t.damage = TooShort(in, "its 433 zone starts");
        return t;
    }
    std::vector<int64_t> starts(kRc3Starts);
    for (auto& s : starts) s = in.readInt32();
    t.loaded = true;
    const std::size_t records = in.remaining() / std::size_t(kRc3RecordSize);
    t.objects.reserve(records);
    FileDamage damage;
    // A record without a place is left out; the zone starts, which count records, then count
    // the records kept before them.
    long unplaced = 0;
    // keptBefore[k] is the number of objects kept before record k of the file. The extra entry
    // serves a start that equals the record count, as the last one should.
    std::vector<int> keptBefore(records + 1, 0);
    for (std::size_t k = 0; k < records; ++k) {
        keptBefore[k] = int(t.objects.size());
        DeepSkyObject o;
        o.number = int16_t(in.readInt32());
        o.type = kGalaxyType;
        o.ra = in.readFloat();
        o.dec = in.readFloat();
        o.magnitude = in.readFloat();
        o.mag100 = DeepSkyMag100(o.magnitude, false);
        o.major = in.readFloat();
        o.minor = in.readFloat();
        o.posAngle = in.readFloat();
        if (PlausibleSkyPlace(o.ra, o.dec)) {
            o.ra2000 = o.ra;
            o.dec2000 = o.dec;
            t.objects.push_back(o);
        } else {
            ++unplaced;
        }
    }
    keptBefore[records] = int(t.objects.size());
    // Starts that fall back or past the records would make a zone's range run backwards or out
    // of the table.
    t.zoneStart.assign(kRc3Starts, 0);
    int64_t prev = 0;
    // The two ends are tested apart from the clamp: a first start of 2 or a last one short of the
    // record count lies within range and is left as it is, but is still noted.
    bool clamped = starts[0] != 0 || starts[kRc3Starts - 1] != int64_t(records);
    for (int z = 0; z < kRc3Starts; ++z) {
        // With 10 records, starts 0, 5, 3, 12 become 0, 5, 5, 10. `prev` never passes the record
        // count, so the lower bound stays at or below the upper one, as std::clamp requires.
        const int64_t next = std::clamp<int64_t>(starts[std::size_t(z)], prev, int64_t(records));
        clamped = clamped || next != starts[std::size_t(z)];
        prev = next;
        // Turns a record index into an object index. If record 1 of four was left out, keptBefore
        // is 0, 1, 1, 2, 3, and a start of 2 becomes 1.
        t.zoneStart[std::size_t(z)] = keptBefore[std::size_t(prev)];
    }
    if (clamped)
        damage.Note("its zone starts do not rise from 0 to its " + std::to_string(records) + " records");
    NoteUnplaced(damage, unplaced);
    NoteLeftover(damage, in);
    t.damage = damage.What();
    return t;
}

namespace {

// Objects whose type is none of the 22 are kept (the layer draws no symbol for them), and named.
DeepSkyTable& NoteTypes(DeepSkyTable& t)
{
    long odd = 0;
    // Each comparison adds 0 or 1, so the sum is the number of objects with an odd type.
    for (const DeepSkyObject& o : t.objects) odd += o.type < 0 || o.type >= kDeepSkyTypes;
    if (odd > 0)
        t.damage += (t.damage.empty() ? "" : "; ") + std::to_string(odd) +
                    (odd == 1 ? " object has a type" : " objects have a type") + " outside 0..21";
    return t;
}

} // namespace

// Only RNGC, IC and Messier take their types from the file, so only they pass through NoteTypes;
// the other four set a fixed type. The result is assigned to `t` first because NoteTypes changes
// the table in place and needs a named one.
DeepSkyTable ReadDeepSkyPositions(int catalogue, BinaryReader& in)
{
    DeepSkyTable t;
    switch (catalogue) {
    case RngcCat: return NoteTypes(t = ReadRngcPositions(in));
    case IcCat: return NoteTypes(t = ReadIcPositions(in));
    case MessierCat: return NoteTypes(t = ReadMessierPositions(in));
    case LyndCat: return ReadLyndPositions(in);
    case BarnardCat: return ReadBarnardPositions(in);
    case ArpCat: return ReadArpPositions(in);
    case Rc3Cat: return ReadRc3Positions(in);
    default: return {};
    }
}

} // namespace kestrune
