// The record layouts of the deep-sky files, on small fixtures: round trips, the on-demand
// look-ups, and files that end early or hold counts they cannot back.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "catalogues/deepsky_files.h"
#include "catalogues/star_file.h"
#include "platform/binary_io.h"
#include "platform/files.h"
#include "catalogues/deepsky_records.h"

using namespace kestrune;

namespace {

// Kept as float because the record fields it scales are floats.
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

BinaryReader ReaderOf(const BinaryWriter& w) { return BinaryReader(w.bytes()); }

// Imitates a file that ends early by keeping the first `size` bytes. `size` must not exceed what
// was written, since the end iterator would then lie past the buffer.
BinaryReader Cut(const BinaryWriter& w, std::size_t size)
{
    return BinaryReader(std::vector<std::uint8_t>(w.bytes().begin(), w.bytes().begin() + std::ptrdiff_t(size)));
}

// The on-demand look-ups take a path and not a reader, so their fixtures must exist on disk. A
// failed write is reported, but the path is still returned and the test runs on.
std::string WriteTemp(const QTemporaryDir& dir, const char* name, const BinaryWriter& w)
{
    std::string path = dir.filePath(name).toStdString();
    EXPECT_TRUE(AtomicReplace(path, w.str()));
    return path;
}

// Covers the layout with a table of 432 two-byte counts, one for each zone, followed by the
// records in zone order. The reader turns the counts into running starts, and the damaged variants
// check that these starts never point past the objects really read.
TEST(DeepSkyFiles, ZoneFilesGroupByZoneAndStopWhereTheDataEnds)
{
    // M31 (zone 1*0 + band 4), a second object in the same zone, one near the south pole.
    std::vector<RngcPosition> rngc = {
        {224, 0, 5, 10.68f * kDeg, 41.27f * kDeg, 3.44f},
        {7000, 0, 3, 314.7f * kDeg, 44.3f * kDeg, 25.3f},
        {221, 1, 5, 10.67f * kDeg, 40.87f * kDeg, kMagnitudeNotAvailable},
    };
    BinaryWriter w;
    // The input order is 224, 7000, 221, but 221 shares a zone with 224. The writer must group
    // them, giving 224, 221, 7000 in the file.
    WriteRngcPositions(w, rngc);
    ASSERT_EQ(w.size(), std::size_t(2 * 432 + 3 * kRngcPositionSize));
    BinaryReader r = ReaderOf(w);
    DeepSkyTable t = ReadRngcPositions(r);
    ASSERT_TRUE(t.loaded);
    ASSERT_EQ(t.objects.size(), 3u);
    // One entry more than there are zones: the last holds the total, so zone 431 has an end like
    // the others.
    ASSERT_EQ(t.zoneStart.size(), 433u);
    const int z31 = StarZoneOf(10.68 * kDeg, 41.27 * kDeg);
    EXPECT_EQ(t.zoneEnd(z31) - t.zoneBegin(z31), 2);
    const DeepSkyObject& m31 = t.objects[std::size_t(t.zoneBegin(z31))];
    EXPECT_EQ(m31.number, 224);
    // Magnitudes are held as whole hundredths, 3.44 becoming 344, with 2000 as the upper limit.
    EXPECT_EQ(m31.mag100, 344);
    EXPECT_EQ(t.objects[std::size_t(t.zoneBegin(z31) + 1)].extension, 1);   // file order kept
    EXPECT_EQ(t.objects.back().number, 7000);
    EXPECT_EQ(t.objects.back().mag100, 2000);                               // 25.3 capped
    EXPECT_EQ(t.zoneStart[432], 3);

    // Cut inside the second record: one object, every zone range still inside the table.
    BinaryReader shortFile = Cut(w, 2 * 432 + kRngcPositionSize + 5);
    // The counts still promise three objects, yet only one whole record follows. The half record
    // is dropped and the table still counts as loaded, so `loaded` alone does not mean the file
    // was complete.
    DeepSkyTable s = ReadRngcPositions(shortFile);
    EXPECT_TRUE(s.loaded);
    EXPECT_EQ(s.objects.size(), 1u);
    for (int z = 0; z < 432; ++z) EXPECT_LE(s.zoneEnd(z), 1);
    // Shorter than the count table: nothing.
    BinaryReader tiny = Cut(w, 100);
    EXPECT_FALSE(ReadRngcPositions(tiny).loaded);

    // A negative count reads as none; a count far past the records stops at the file's end.
    BinaryWriter bad;
    for (int z = 0; z < 432; ++z) bad.writeInt16(z == 0 ? -4 : (z == 1 ? 30000 : 0));
    WriteLyndPositions(bad, {});   // no records follow the counts
    // Drops whatever WriteLyndPositions appended, so that the handmade counts are followed
    // directly by the single record written below: a number and two floats.
    bad.bytes().resize(2 * 432);
    bad.writeInt16(33);
    bad.writeFloat(1.0f);
    bad.writeFloat(-0.1f);
    BinaryReader br = ReaderOf(bad);
    DeepSkyTable l = ReadLyndPositions(br);
    ASSERT_EQ(l.objects.size(), 1u);
    EXPECT_EQ(l.objects[0].number, 33);
    // The record written above carries no type, so the reader has to supply this one.
    EXPECT_EQ(l.objects[0].type, kDarkNebulaType);
    // Zone 0 claims -4 objects. Added as it stands, it would make the next start negative; read as
    // none, it leaves zone 1 starting at 0. The 30000 claimed there then shrinks to the one record
    // present.
    EXPECT_EQ(l.zoneBegin(1), 0);
    EXPECT_EQ(l.zoneEnd(1), 1);

    BinaryWriter ic;
    WriteIcPositions(ic, {{434, 3, 85.25f * kDeg, -2.45f * kDeg, 7.3f}});
    ASSERT_EQ(ic.size(), std::size_t(2 * 432 + kIcPositionSize));
    BinaryReader ir = ReaderOf(ic);
    DeepSkyTable it = ReadIcPositions(ir);
    ASSERT_EQ(it.objects.size(), 1u);
    EXPECT_EQ(it.objects[0].number, 434);
    EXPECT_EQ(it.objects[0].type, 3);
    EXPECT_EQ(it.objects[0].mag100, 730);
}

// Most of these files have no zone table in front, and some do not even store the object's number.
// Each part writes a fixture, checks the exact byte size first, and then reads it back whole or
// cut.
TEST(DeepSkyFiles, RecordFilesRoundTripAndSkipWhatHoldsNoObject)
{
    BinaryWriter m;
    WriteMessierRecord(m, {1952, 3, 83.63f * kDeg, 22.01f * kDeg, 8.4f, "Supernova remnant in Taurus, 6' x 4'"});
    // The description is longer than its field. The size check below shows that the record keeps
    // its fixed length, and the read further down shows that 55 characters survive.
    WriteMessierRecord(m, {0, 1, 0.5f, 0.2f, kMagnitudeNotAvailable, std::string(80, 'x')});
    ASSERT_EQ(m.size(), std::size_t(2 * kMessierRecordSize));
    BinaryReader mr = ReaderOf(m);
    DeepSkyTable mt = ReadMessierPositions(mr);
    ASSERT_EQ(mt.objects.size(), 2u);
    // No number is stored in a Messier record; it follows from the place in the file, starting at
    // 1. Leaving out or reordering a record would renumber the ones after it.
    EXPECT_EQ(mt.objects[0].number, 1);
    EXPECT_EQ(mt.objects[0].mag100, 840);
    EXPECT_EQ(mt.objects[1].number, 2);
    // This table is not divided into zones, so zoneBegin and zoneEnd have nothing to work with
    // here.
    EXPECT_TRUE(mt.zoneStart.empty());
    // The size the description ends with, as the two axes; none where it gives none.
    const float arcmin = kDeg / 60.0f;
    EXPECT_FLOAT_EQ(mt.objects[0].major, 6.0f * arcmin);
    EXPECT_FLOAT_EQ(mt.objects[0].minor, 4.0f * arcmin);
    EXPECT_EQ(mt.objects[1].major, 0.0f);
    struct SizeCase { const char* description; float major, minor; };
    // A single figure serves for both axes, and two figures are ordered by size, so 2.5' x 7.5'
    // gives a major axis of 7.5. If the first axis cannot be read, the second is not used alone:
    // "x' x 3'" yields no size at all.
    for (const SizeCase& c : {SizeCase{"Globular cluster in Aquarius, 16'", 16.0f, 16.0f},
                              {"Galaxy in Andromeda, 189' x 62'", 189.0f, 62.0f},
                              {"Open cluster, 2.5' x 7.5'", 7.5f, 2.5f},
                              {"Galaxy in Virgo", 0.0f, 0.0f},
                              {"Nebula, x' x 3'", 0.0f, 0.0f},
                              {"Nebula, 0'", 0.0f, 0.0f}}) {
        BinaryWriter one;
        WriteMessierRecord(one, {0, 5, 0.1f, 0.1f, 5.0f, c.description});
        BinaryReader in = ReaderOf(one);
        const DeepSkyTable t = ReadMessierPositions(in);
        ASSERT_EQ(t.objects.size(), 1u);
        EXPECT_NEAR(t.objects[0].major, c.major * arcmin, 1e-7f) << c.description;
        EXPECT_NEAR(t.objects[0].minor, c.minor * arcmin, 1e-7f) << c.description;
    }
    MessierRecord back;
    BinaryReader mr2 = ReaderOf(m);
    // Each call moves the reader on by one record and overwrites `back`, so the second call
    // returns the overlong description.
    ASSERT_TRUE(ReadMessierRecord(mr2, back));
    EXPECT_EQ(back.rngc, 1952);
    EXPECT_EQ(back.description, "Supernova remnant in Taurus, 6' x 4'");
    ASSERT_TRUE(ReadMessierRecord(mr2, back));
    EXPECT_EQ(back.description, std::string(55, 'x'));

    BinaryWriter b;
    WriteBarnardRecord(b, {33, 0, 85.3f * kDeg, -2.46f * kDeg, "Horsehead Nebula", 1630});
    WriteBarnardRecord(b, {59, 1, 1.0f, -0.3f, "", 0});
    BinaryReader br = ReaderOf(b);
    std::vector<BarnardRecord> bs = ReadBarnardFile(br);
    ASSERT_EQ(bs.size(), 2u);
    EXPECT_EQ(bs[0].name, "Horsehead Nebula");
    EXPECT_EQ(bs[0].lynd, 1630);
    EXPECT_EQ(bs[1].extension, 1);
    // One whole record and ten bytes of the next: only the whole one may become an object.
    BinaryReader br2 = Cut(b, kBarnardRecordSize + 10);
    DeepSkyTable bt = ReadBarnardPositions(br2);
    ASSERT_EQ(bt.objects.size(), 1u);
    EXPECT_EQ(bt.objects[0].type, kDarkNebulaType);

    // Arp: record 2 holds no object and is left out of the table; the others keep their numbers.
    BinaryWriter a;
    // The empty middle entry still takes up its record in the file. Numbers come from the record's
    // place and not from a count of objects kept, which is why the last one is 3 and not 2.
    std::vector<ArpRecord> arps = {{"NGC 2535, NGC 2536", 3.5f, 2.1f, 0.44f, 0, 0}, {}, {"UGC 10770", 1.2f, 4.5f, 0.6f, 0, 0}};
    WriteArpFile(a, {"Spiral galaxies of low surface brightness"}, arps);
    ASSERT_EQ(a.size(), std::size_t(kArpHeaderSize + 3 * kArpRecordSize));
    BinaryReader ar = ReaderOf(a);
    DeepSkyTable at = ReadArpPositions(ar);
    ASSERT_EQ(at.objects.size(), 2u);
    EXPECT_EQ(at.objects[0].number, 1);
    EXPECT_EQ(at.objects[1].number, 3);
    EXPECT_EQ(at.objects[1].type, kGalaxyType);
    EXPECT_FLOAT_EQ(at.objects[0].major, 3.5f * kDeg / 60.0f);  // the circle round its members
    // The sky view's fixed offset of record 1's position.
    BinaryReader ar2 = ReaderOf(a);
    // Ties the header size and the fields ahead of this float to a fixed byte offset. A change to
    // either in the Arp layout fails here even if writer and reader still agree with each other.
    ar2.seek(2850);
    EXPECT_EQ(ar2.readFloat(), 2.1f);

    // RC3: sorted by zone, starts rising; damaged starts are clamped into a rising sequence.
    std::vector<Rc3Position> rc3 = {{2, 4.0f, 0.1f, 12.0f, 1e-3f, 5e-4f, 0.5f},
                                    {1, 0.1866f, 0.7202f, 4.36f, 0.0555f, 0.0183f, 0.61f},
                                    {3, 0.19f, 0.72f, 13.0f, 0, 0, 0}};
    BinaryWriter c;
    WriteRc3Positions(c, rc3);
    // Unlike the count tables above, this file stores the starts themselves, as 433 four-byte
    // values with the closing total included.
    ASSERT_EQ(c.size(), std::size_t(4 * 433 + 3 * kRc3RecordSize));
    BinaryReader cr = ReaderOf(c);
    DeepSkyTable ct = ReadRc3Positions(cr);
    ASSERT_EQ(ct.objects.size(), 3u);
    // Objects 1 and 3 fall in the same zone and keep their input order; object 2 belongs to a
    // later zone and moves behind them.
    EXPECT_EQ(ct.objects[0].number, 1);
    EXPECT_EQ(ct.objects[1].number, 3);
    EXPECT_EQ(ct.objects[2].number, 2);
    EXPECT_EQ(ct.objects[0].posAngle, 0.61f);
    const int z = StarZoneOf(0.1866, 0.7202);
    EXPECT_EQ(ct.zoneEnd(z) - ct.zoneBegin(z), 2);
    for (int k = 0; k < 432; ++k) EXPECT_LE(ct.zoneStart[std::size_t(k)], ct.zoneStart[std::size_t(k + 1)]);

    BinaryWriter damaged = c;
    // Overwrites one start in place, low byte first as the file stores it. The cast to unsigned
    // comes before the shift so that a negative value gives its plain bit pattern.
    auto put32 = [&](int index, int32_t v) {
        for (int k = 0; k < 4; ++k) damaged.bytes()[std::size_t(4 * index + k)] = std::uint8_t(uint32_t(v) >> (8 * k));
    };
    put32(5, 1000000);
    put32(6, -7);
    BinaryReader dr = Cut(damaged, damaged.size() - 10);   // the last record is cut
    // Start 5 is far too large, start 6 is negative, and the cut leaves two whole records. The
    // loop asks for a sequence that never falls and never passes 2, so that each zone range stays
    // inside `objects`.
    DeepSkyTable dt = ReadRc3Positions(dr);
    ASSERT_EQ(dt.objects.size(), 2u);
    for (int k = 0; k < 432; ++k) {
        EXPECT_LE(dt.zoneStart[std::size_t(k)], dt.zoneStart[std::size_t(k + 1)]);
        EXPECT_LE(dt.zoneStart[std::size_t(k + 1)], 2);
    }

    // The dispatcher reads by catalogue index.
    BinaryReader any = ReaderOf(m);
    EXPECT_EQ(ReadDeepSkyPositions(MessierCat, any).objects.size(), 2u);
    EXPECT_STREQ(DeepSkyPositionFile(RngcCat), "Catalogs/RNGC/RNGC.DAT");
    // An index without a position file gives a null pointer, so a caller has to test the result
    // before opening it.
    EXPECT_EQ(DeepSkyPositionFile(7), nullptr);
}

// Two kinds of look-up are covered. Records that store their own number are searched for by
// number, and by extension where there is one; the others are reached directly from the record
// number. In both, false is the only sign of a miss, because the output record may have been
// overwritten on the way.
TEST(DeepSkyFiles, FullRecordsAreFoundOnDemandAndOnlyWithinTheFile)
{
    QTemporaryDir dir;
    // RNGC 1..300 with a suffixed 224A after 224: the scan for 224 starts at record 201.
    BinaryWriter full;
    // 224 is written twice, with extension 0 and then 1, so the file holds 301 records and each
    // number after 224 sits one record later than its value suggests.
    for (int n = 1; n <= 300; ++n) {
        RngcFullRecord r;
        r.number = int16_t(n);
        r.type = 5;
        r.dreyer = n == 224 ? "!!!:eB:eL:vmE" : "";
        r.crossReferences = n == 224 ? "M31" : "";
        WriteRngcFullRecord(full, r);
        if (n == 224) {
            r.extension = 1;
            r.dreyer = "F";
            WriteRngcFullRecord(full, r);
        }
    }
    ASSERT_EQ(full.size(), std::size_t(301 * kRngcFullRecordSize));
    const std::string rngcPath = WriteTemp(dir, "RNGC_FULL.DAT", full);
    RngcFullRecord rec;
    ASSERT_TRUE(FindRngcFullRecord(rngcPath, 224, 0, rec));
    EXPECT_EQ(rec.dreyer, "!!!:eB:eL:vmE");
    EXPECT_EQ(rec.crossReferences, "M31");
    // Number and extension must both match. A search that stopped at the first 224 would return
    // the long description instead of "F".
    ASSERT_TRUE(FindRngcFullRecord(rngcPath, 224, 1, rec));
    EXPECT_EQ(rec.extension, 1);
    EXPECT_EQ(rec.dreyer, "F");
    // Not in the file: the scan ends at the file's last record and leaves it in `rec`.
    EXPECT_FALSE(FindRngcFullRecord(rngcPath, 250, 3, rec));
    EXPECT_EQ(rec.number, 300);
    EXPECT_FALSE(FindRngcFullRecord(dir.filePath("none").toStdString(), 1, 0, rec));

    // A file holding fewer records than numbers: the estimate lies past the object, the scan
    // starts again from the first record.
    BinaryWriter sparse;
    for (int n : {10, 500, 900}) {
        RngcFullRecord r;
        r.number = int16_t(n);
        WriteRngcFullRecord(sparse, r);
    }
    const std::string sparsePath = WriteTemp(dir, "sparse.DAT", sparse);
    ASSERT_TRUE(FindRngcFullRecord(sparsePath, 500, 0, rec));
    EXPECT_EQ(rec.number, 500);
    // The object is the very first record, so a scan that began at any later one and never went
    // back would miss it.
    ASSERT_TRUE(FindRngcFullRecord(sparsePath, 10, 0, rec));

    BinaryWriter lynd;
    // The numbers have gaps: 1630 is only the fourth record, so a number cannot serve as a file
    // position. 3 falls into a gap and must be reported as missing, although larger numbers
    // follow.
    for (int n : {1, 2, 5, 1630, 1791}) {
        LyndFullRecord r;
        r.number = int16_t(n);
        r.opacity = 6;
        r.barnard = n == 1630 ? "B 33" : "";
        WriteLyndFullRecord(lynd, r);
    }
    const std::string lyndPath = WriteTemp(dir, "Lynd_FULL.DAT", lynd);
    LyndFullRecord lr;
    ASSERT_TRUE(FindLyndFullRecord(lyndPath, 1630, lr));
    EXPECT_EQ(lr.barnard, "B 33");
    ASSERT_TRUE(FindLyndFullRecord(lyndPath, 5, lr));
    EXPECT_FALSE(FindLyndFullRecord(lyndPath, 3, lr));

    BinaryWriter barnard;
    for (int n = 1; n <= 40; ++n) WriteBarnardRecord(barnard, {int16_t(n), 0, 0.1f, 0.2f, "", 0});
    // A second 40 that differs in its extension and is the only record with a name, so the name
    // shows which of the two was found.
    WriteBarnardRecord(barnard, {40, 1, 0.3f, 0.4f, "a", 0});
    const std::string barnardPath = WriteTemp(dir, "Barnard.dat", barnard);
    BarnardRecord bb;
    ASSERT_TRUE(FindBarnardRecord(barnardPath, 40, 1, bb));
    EXPECT_EQ(bb.name, "a");
    ASSERT_TRUE(FindBarnardRecord(barnardPath, 33, 0, bb));
    EXPECT_EQ(bb.number, 33);

    // Direct records: IC n at (n - 1) * 65; a number past the file's end reads nothing.
    BinaryWriter ic;
    for (int n = 1; n <= 3; ++n) {
        IcFullRecord r;
        // The record stores no number of its own, so the type carries n to show which record was
        // read.
        r.type = int16_t(n);
        // A negative value in a single byte: it must come back as -100, not as 156.
        r.magnitude = n == 2 ? int8_t(-100) : int8_t(11);
        r.dreyer = "vF:S:R";
        WriteIcFullRecord(ic, r);
    }
    const std::string icPath = WriteTemp(dir, "IC_FULL.DAT", ic);
    IcFullRecord icr;
    // Record 2 starts at byte 65. Record 4 would start at 195, exactly where the three records
    // end, and record 0 would start before the file, so both are refused.
    ASSERT_TRUE(LoadIcFullRecord(icPath, 2, icr));
    EXPECT_EQ(icr.type, 2);
    EXPECT_EQ(icr.magnitude, -100);
    EXPECT_EQ(icr.dreyer, "vF:S:R");
    EXPECT_FALSE(LoadIcFullRecord(icPath, 4, icr));
    EXPECT_FALSE(LoadIcFullRecord(icPath, 0, icr));

    BinaryWriter names, xref;
    WriteRc3NamesRecord(names, {"NGC 224, M 31, UGC 454", "SA(s)b", "", ""});
    WriteRc3NamesRecord(names, {"NGC 598, M 33", "SA(s)cd", "", ""});
    WriteRc3XRefRecord(xref, {224, 0, 0, 0});
    WriteRc3XRefRecord(xref, {598, 0, 0, 0});
    const std::string namesPath = WriteTemp(dir, "RC3_NAMES.dat", names);
    const std::string xrefPath = WriteTemp(dir, "RC3_XREF.dat", xref);
    Rc3NamesRecord nr;
    // The second record is the one worth testing: with a record size wrong by a single byte the
    // first would still read well, and the fields of this one would be shifted.
    ASSERT_TRUE(LoadRc3NamesRecord(namesPath, 2, nr));
    EXPECT_EQ(nr.designations, "NGC 598, M 33");   // whole fields, not shifted by a byte
    EXPECT_EQ(nr.galaxyType, "SA(s)cd");
    Rc3XRefRecord xr;
    ASSERT_TRUE(LoadRc3XRefRecord(xrefPath, 2, xr));
    EXPECT_EQ(xr.rngc, 598);
    EXPECT_FALSE(LoadRc3XRefRecord(xrefPath, 3, xr));

    BinaryWriter arp;
    WriteArpFile(arp, {"Low surface brightness", "", "Spirals"}, {{"NGC 2535", 3.0f, 1.0f, 0.4f, 2, 0}, {"IC 1234", 1.0f, 2.0f, 0.5f, 0, 1}});
    const std::string arpPath = WriteTemp(dir, "Arp.dat", arp);
    // Only three of the texts are written. The rest of the header must be blank and read as empty
    // strings, up to index 43.
    std::array<std::string, kArpTaxonomies> tax;
    ASSERT_TRUE(LoadArpTaxonomies(arpPath, tax));
    EXPECT_EQ(tax[0], "Low surface brightness");
    EXPECT_EQ(tax[2], "Spirals");
    EXPECT_EQ(tax[43], "");
    ArpRecord ap;
    // Arp records count from 1 after the header, so 2 is the last one here and 3 lies past the
    // end.
    ASSERT_TRUE(LoadArpRecord(arpPath, 2, ap));
    EXPECT_EQ(ap.name, "IC 1234");
    EXPECT_EQ(ap.secondary, 1);
    EXPECT_FALSE(LoadArpRecord(arpPath, 3, ap));

    BinaryWriter mes;
    WriteMessierRecord(mes, {1952, 3, 1.46f, 0.38f, 8.4f, "x"});
    const std::string mesPath = WriteTemp(dir, "Messier.DAT", mes);
    MessierRecord mr;
    ASSERT_TRUE(LoadMessierRecord(mesPath, 1, mr));
    EXPECT_EQ(mr.rngc, 1952);
    EXPECT_FALSE(LoadMessierRecord(mesPath, 2, mr));
}

TEST(DeepSkyFiles, NamesCrossReferencesDictionariesAndThePictureList)
{
    BinaryWriter w;
    // Three record kinds of different sizes share one stream and are read back in the same order.
    // A reader that took too many or too few bytes would spoil the record after it, and the final
    // read must fail because nothing is left.
    WriteNamesRecord(w, {224, 0, 31, 0, "Andromeda Galaxy"});
    WriteIcXRefRecord(w, {1, 7, 0, 0});
    WriteArpXRefRecord(w, {168, 7002, 0, 0, 0, "Arp's Loop"});
    ASSERT_EQ(w.size(), std::size_t(kNamesRecordSize + kIcXRefRecordSize + kArpXRefRecordSize));
    BinaryReader r = ReaderOf(w);
    NamesRecord n;
    ASSERT_TRUE(ReadNamesRecord(r, n));
    EXPECT_EQ(n.messier, 31);
    EXPECT_EQ(n.names, "Andromeda Galaxy");
    IcXRefRecord x;
    ASSERT_TRUE(ReadIcXRefRecord(r, x));
    EXPECT_EQ(x.rngc, 7);
    ArpXRefRecord ax;
    ASSERT_TRUE(ReadArpXRefRecord(r, ax));
    EXPECT_EQ(ax.names, "Arp's Loop");
    EXPECT_FALSE(ReadNamesRecord(r, n));

    // Dictionaries always hold the layout's record count; blank records read as blank.
    BinaryWriter d;
    WriteDreyerDictionary(d, {{"eL", "extremely large"}, {"vF", "very faint"}});
    ASSERT_EQ(d.size(), std::size_t(kDreyerEntries * kDreyerEntrySize));
    BinaryReader dr = ReaderOf(d);
    std::vector<DictionaryEntry> dict = ReadDreyerDictionary(dr);
    ASSERT_EQ(dict.size(), std::size_t(kDreyerEntries));
    EXPECT_EQ(dict[0].code, "eL");
    EXPECT_EQ(dict[1].expansion, "very faint");
    EXPECT_EQ(dict[2].code, "");
    BinaryWriter p;
    // Even an empty list is padded to the full number of entries.
    WritePalomarDictionary(p, {});
    ASSERT_EQ(p.size(), std::size_t(kPalomarEntries * kPalomarEntrySize));
    BinaryReader pr = Cut(p, 10 * kPalomarEntrySize + 3);
    // The reader does no padding of its own: ten whole entries and three stray bytes give ten
    // entries, so callers cannot count on the full size when a file is short.
    EXPECT_EQ(ReadPalomarDictionary(pr).size(), 10u);

    // Picture list: the count is never trusted beyond the records the file holds.
    BinaryWriter img;
    WriteImageList(img, {{224, 0, 0, 31, 0, 0, 0, "m31.bmp"}, {0, 0, 0, 0, 4, 33, 0, "b33.bmp\r\njunk"}});
    // A two-byte count stands in front of the fixed-size records.
    ASSERT_EQ(img.size(), std::size_t(2 + 2 * kImageRecordSize));
    BinaryReader ir = ReaderOf(img);
    std::vector<ImageRecord> list = ReadImageList(ir);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].file, "m31.bmp");
    EXPECT_EQ(list[1].otherCategory, 4);
    EXPECT_EQ(list[1].file, "b33.bmp");   // a line break ends the name
    BinaryWriter lying = img;
    lying.bytes()[0] = 0x10;
    // The count is stored low byte first, so 0x10 and 0x27 make 0x2710, which is 10000. Only the
    // two records present are returned.
    lying.bytes()[1] = 0x27;                 // 10000 records claimed
    BinaryReader lr = ReaderOf(lying);
    EXPECT_EQ(ReadImageList(lr).size(), 2u);
    // The bytes now make 0x8010, which is -32752 as a signed 16-bit number. The list comes back
    // empty even though two records follow.
    lying.bytes()[1] = 0x80;                 // negative
    BinaryReader nr = ReaderOf(lying);
    EXPECT_TRUE(ReadImageList(nr).empty());

    // Replacing record 1 keeps the count; appending raises it.
    QTemporaryDir dir;
    const std::string path = WriteTemp(dir, "ImageFiles.dat", img);
    // Records are numbered from 1, and the return value is the number of the record written. 0 as
    // the argument asks for a new record at the end, here the third; 0 as the result means that
    // nothing was stored.
    EXPECT_EQ(StoreImageRecord(path, 1, {224, 0, 0, 31, 0, 0, 0, "andromeda.bmp"}), 1);
    EXPECT_EQ(StoreImageRecord(path, 0, {0, 0, 434, 0, 0, 0, 0, "ic434.bmp"}), 3);
    // Read again from disk, so that the raised count and the records are checked as the next
    // reader will find them.
    BinaryReader back = BinaryReader::FromFile(path);
    std::vector<ImageRecord> after = ReadImageList(back);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].file, "andromeda.bmp");
    EXPECT_EQ(after[2].ic, 434);
    EXPECT_EQ(StoreImageRecord(dir.filePath("missing").toStdString(), 0, {}), 0);
}

} // namespace
