// The deep-sky part of the data folder that the build wrote (kestrune-mkdata runs after it
// links): known objects in their places, the files' counts consistent with their sizes, the
// cross references and names the pages follow, and the pictures the picture list names.

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <map>
#include <set>

#include "catalogues/deepsky_files.h"
#include "catalogues/star_file.h"
#include "objectinfo/translate.h"
#include "platform/binary_io.h"
#include "platform/files.h"
#include "test_support.h"
#include "catalogues/deepsky_records.h"

using namespace kestrune;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
constexpr double kArcmin = kDeg / 60.0;

std::string Path(const char* name) { return BuildDataRoot() + name; }

BinaryReader Open(const char* name)
{
    BinaryReader r = BinaryReader::FromFile(Path(name));
    EXPECT_TRUE(r.ok() && r.size() > 0) << name;
    return r;
}

DeepSkyTable Table(int catalogue)
{
    BinaryReader r = Open(DeepSkyPositionFile(catalogue));
    return ReadDeepSkyPositions(catalogue, r);
}

double Separation(double ra1, double dec1, double ra2, double dec2)
{
    double c = std::sin(dec1) * std::sin(dec2) + std::cos(dec1) * std::cos(dec2) * std::cos(ra1 - ra2);
    return std::acos(std::min(1.0, std::max(-1.0, c)));
}

double Ra(int h, double m) { return (h + m / 60.0) * 15.0 * kDeg; }
double Dec(int sign, int d, double m) { return sign * (d + m / 60.0) * kDeg; }

const DeepSkyObject* FindObject(const DeepSkyTable& t, int number, int extension = 0)
{
    for (const auto& o : t.objects)
        if (o.number == number && o.extension == extension) return &o;
    return nullptr;
}

TEST(MkdataDeepSky, KnownObjectsStandInTheirPlaces)
{
    // Messier 31 is RNGC 224, a galaxy at 0h 42.7m +41 16' in its own zone.
    MessierRecord m31;
    ASSERT_TRUE(LoadMessierRecord(Path(kMessierFile), 31, m31));
    EXPECT_EQ(m31.rngc, 224);
    EXPECT_EQ(m31.type, 5);
    EXPECT_NE(m31.description.find("Andromeda"), std::string::npos) << m31.description;
    DeepSkyTable rngc = Table(RngcCat);
    ASSERT_TRUE(rngc.loaded);
    const DeepSkyObject* ngc224 = FindObject(rngc, 224);
    ASSERT_NE(ngc224, nullptr);
    EXPECT_EQ(ngc224->type, kGalaxyType);
    EXPECT_LT(Separation(ngc224->ra, ngc224->dec, Ra(0, 42.7), Dec(1, 41, 16)), 1.0 * kArcmin);
    const int zone = StarZoneOf(ngc224->ra, ngc224->dec);
    const std::ptrdiff_t index = ngc224 - rngc.objects.data();
    EXPECT_GE(index, rngc.zoneBegin(zone));
    EXPECT_LT(index, rngc.zoneEnd(zone));
    EXPECT_LT(ngc224->mag100, 500);

    RngcFullRecord full;
    ASSERT_TRUE(FindRngcFullRecord(Path(kRngcFullFile), 224, 0, full));
    EXPECT_EQ(full.type, 5);
    EXPECT_NE(full.dreyer.find("eL"), std::string::npos) << full.dreyer;
    EXPECT_NE(full.crossReferences.find("M31"), std::string::npos) << full.crossReferences;
    // Every abbreviation of Dreyer's code has its words in the dictionary.
    BinaryReader dr = Open(kDreyerDictionaryFile);
    std::map<std::string, std::string> dict;
    for (const auto& e : ReadDreyerDictionary(dr))
        if (!e.code.empty()) dict.emplace(e.code, e.expansion);
    for (const char* token : {"!!!", "eeB", "eL", "vmE", "="}) {
        ASSERT_NE(full.dreyer.find(token), std::string::npos) << token;
        ASSERT_TRUE(dict.count(token)) << token;
    }
    EXPECT_EQ(dict["eL"], "extremely large");
    EXPECT_EQ(dict["vmE"], "very much extended");
    EXPECT_EQ(dict["="], "same as (similar to)");
    // Nearly every token of the real descriptions, cut as the translation cuts them, has its
    // entry (the rest are rare numbers, object numbers and words too long for the code field).
    long tokens = 0, known = 0;
    auto count = [&](const std::string& code) {
        std::string t;
        auto take = [&] {
            for (int k = 0; k < 3 && !t.empty() && std::string(";?)").find(t.back()) != std::string::npos; ++k) t.pop_back();
            for (int k = 0; k < 3 && !t.empty() && std::string(";?(").find(t[0]) != std::string::npos; ++k) t.erase(0, 1);
            if (!t.empty() && !(t.size() > 2 && t.compare(t.size() - 3, 3, "deg") == 0)) {
                ++tokens;
                known += dict.count(t) ? 1 : 0;
            }
            t.clear();
        };
        for (char c : code) {
            if (c == ':' || c == ' ') take();
            else t += c;
        }
        take();
    };
    BinaryReader all = Open(kRngcFullFile);
    while (ReadRngcFullRecord(all, full)) count(full.dreyer);
    BinaryReader allIc = Open(kIcFullFile);
    for (IcFullRecord r; ReadIcFullRecord(allIc, r);) count(r.dreyer);
    EXPECT_GT(tokens, 60000);
    EXPECT_GE(double(known) / double(tokens), 0.97) << known << " of " << tokens;

    // Messier 42 is NGC 1976; Messier 1 names RNGC 1952, whose record is found without suffix.
    MessierRecord m42, m1;
    ASSERT_TRUE(LoadMessierRecord(Path(kMessierFile), 42, m42));
    EXPECT_EQ(m42.rngc, 1976);
    ASSERT_TRUE(LoadMessierRecord(Path(kMessierFile), 1, m1));
    EXPECT_EQ(m1.rngc, 1952);
    ASSERT_TRUE(FindRngcFullRecord(Path(kRngcFullFile), 1952, 0, full));
    EXPECT_EQ(full.number, 1952);
    EXPECT_EQ(full.extension, 0);
    EXPECT_LT(Separation(full.ra, full.dec, m1.ra, m1.dec), 1.0 * kArcmin);

    // IC 434 and the Horsehead, Barnard 33, in front of it.
    DeepSkyTable ic = Table(IcCat);
    const DeepSkyObject* ic434 = FindObject(ic, 434);
    ASSERT_NE(ic434, nullptr);
    EXPECT_EQ(ic434->type, 3);
    EXPECT_LT(Separation(ic434->ra, ic434->dec, Ra(5, 41.0), Dec(-1, 2, 24)), 5.0 * kArcmin);
    IcFullRecord icFull;
    ASSERT_TRUE(LoadIcFullRecord(Path(kIcFullFile), 434, icFull));
    EXPECT_EQ(icFull.ra, ic434->ra);
    EXPECT_EQ(icFull.type, 3);
    BarnardRecord b33;
    ASSERT_TRUE(FindBarnardRecord(Path(kBarnardFile), 33, 0, b33));
    EXPECT_EQ(b33.name, "Horsehead Nebula");
    EXPECT_LT(Separation(b33.ra, b33.dec, Ra(5, 40.9), Dec(-1, 2, 27)), 2.0 * kArcmin);
    EXPECT_LT(Separation(b33.ra, b33.dec, ic434->ra, ic434->dec), 30.0 * kArcmin);
    // Barnard numbers past the gap (176 to 200) and with suffixes are found too.
    ASSERT_TRUE(FindBarnardRecord(Path(kBarnardFile), 370, 0, b33));
    EXPECT_EQ(b33.number, 370);

    // Common names: M31's record carries its Messier number and the galaxy's name.
    BinaryReader nr = Open(kNamesFile);
    std::vector<NamesRecord> names = ReadNamesFile(nr);
    EXPECT_EQ(names.size(), std::size_t(kNamesRecords));
    bool andromeda = false;
    for (const auto& n : names)
        if (n.rngc == 224) andromeda = n.messier == 31 && n.names.find("Andromeda") != std::string::npos;
    EXPECT_TRUE(andromeda);
}

TEST(MkdataDeepSky, CountsAgreeWithTheFilesSizes)
{
    // Zone files: the 432 counts add up to the records that follow them, and every object lies
    // in the zone it is filed under.
    struct Z { int catalogue; int recordSize; std::size_t atLeast; };
    for (const Z& z : {Z{RngcCat, kRngcPositionSize, 8000}, Z{IcCat, kIcPositionSize, 5000}, Z{LyndCat, kLyndPositionSize, 1700}}) {
        BinaryReader r = Open(DeepSkyPositionFile(z.catalogue));
        long sum = 0;
        for (int k = 0; k < kDeepSkyZones; ++k) {
            int n = r.readInt16();
            EXPECT_GE(n, 0);
            sum += n;
        }
        EXPECT_EQ(r.size(), std::size_t(2 * kDeepSkyZones + sum * z.recordSize)) << z.catalogue;
        DeepSkyTable t = Table(z.catalogue);
        EXPECT_EQ(long(t.objects.size()), sum);
        EXPECT_GE(t.objects.size(), z.atLeast);
        for (int zone = 0; zone < kDeepSkyZones; ++zone)
            for (int k = t.zoneBegin(zone); k < t.zoneEnd(zone); ++k)
                ASSERT_EQ(StarZoneOf(t.objects[std::size_t(k)].ra, t.objects[std::size_t(k)].dec), zone) << z.catalogue;
    }

    // RC3: rising zone starts from 0 to the number of records, galaxies in their zones,
    // numbers 1..n each once, and one cross-reference and one names record per number.
    BinaryReader rc = Open(kRc3File);
    std::vector<int> starts;
    for (int k = 0; k < kRc3Starts; ++k) starts.push_back(rc.readInt32());
    EXPECT_EQ(starts.front(), 0);
    for (int k = 0; k < kDeepSkyZones; ++k) ASSERT_LE(starts[std::size_t(k)], starts[std::size_t(k + 1)]);
    const int galaxies = starts.back();
    EXPECT_EQ(galaxies, kRc3Records);
    EXPECT_EQ(rc.size(), std::size_t(4 * kRc3Starts + galaxies * kRc3RecordSize));
    DeepSkyTable rc3 = Table(Rc3Cat);
    ASSERT_EQ(int(rc3.objects.size()), galaxies);
    std::set<int> numbers;
    for (int zone = 0; zone < kDeepSkyZones; ++zone)
        for (int k = rc3.zoneBegin(zone); k < rc3.zoneEnd(zone); ++k) {
            const DeepSkyObject& g = rc3.objects[std::size_t(k)];
            ASSERT_EQ(StarZoneOf(g.ra, g.dec), zone);
            numbers.insert(g.number);
        }
    EXPECT_EQ(int(numbers.size()), galaxies);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), galaxies);
    EXPECT_EQ(BinaryReader::FromFile(Path(kRc3XRefFile)).size(), std::size_t(galaxies * kRc3XRefRecordSize));
    EXPECT_EQ(BinaryReader::FromFile(Path(kRc3NamesFile)).size(), std::size_t(galaxies * kRc3NamesRecordSize));

    // Files of fixed record counts.
    struct F { const char* name; std::size_t size; };
    for (const F& f : {F{kMessierFile, std::size_t(kMessierRecords * kMessierRecordSize)},
                       F{kBarnardFile, std::size_t(kBarnardRecords * kBarnardRecordSize)},
                       F{kArpFile, std::size_t(kArpHeaderSize + kArpRecords * kArpRecordSize)},
                       F{kIcFullFile, std::size_t(kIcNumbers * kIcFullRecordSize)},
                       F{kNamesFile, std::size_t(kNamesRecords * kNamesRecordSize)},
                       F{kDreyerDictionaryFile, std::size_t(kDreyerEntries * kDreyerEntrySize)},
                       F{kPalomarDictionaryFile, std::size_t(kPalomarEntries * kPalomarEntrySize)}})
        EXPECT_EQ(BinaryReader::FromFile(Path(f.name)).size(), f.size) << f.name;
    for (const char* name : {kRngcFullFile, kIcXRefFile, kLyndFullFile, kArpXRefFile}) {
        const std::size_t size = BinaryReader::FromFile(Path(name)).size();
        const int recordSize = name == kRngcFullFile ? kRngcFullRecordSize : name == kIcXRefFile ? kIcXRefRecordSize
                             : name == kLyndFullFile ? kLyndFullRecordSize : kArpXRefRecordSize;
        EXPECT_GT(size, 0u) << name;
        EXPECT_EQ(size % std::size_t(recordSize), 0u) << name;
    }

    // The full RNGC records are sorted by number and extension code, as the page's scan needs.
    BinaryReader fr = Open(kRngcFullFile);
    RngcFullRecord prev, cur;
    ASSERT_TRUE(ReadRngcFullRecord(fr, prev));
    while (ReadRngcFullRecord(fr, cur)) {
        ASSERT_TRUE(cur.number > prev.number || (cur.number == prev.number && cur.extension > prev.extension))
            << prev.number << " " << cur.number;
        prev = cur;
    }
    // Lynds: every record of the full file is on the sky view too.
    DeepSkyTable lynd = Table(LyndCat);
    EXPECT_EQ(BinaryReader::FromFile(Path(kLyndFullFile)).size(), lynd.objects.size() * std::size_t(kLyndFullRecordSize));
    // Arp objects no source places are not shown as objects.
    DeepSkyTable arp = Table(ArpCat);
    EXPECT_GT(arp.objects.size(), 330u);
    for (const auto& a : arp.objects) ASSERT_FALSE(a.ra == 0.0f && a.dec == 0.0f) << a.number;
}

TEST(MkdataDeepSky, CrossReferencesPointAtTheSameObject)
{
    DeepSkyTable rngc = Table(RngcCat), ic = Table(IcCat);
    // IC objects said to be NGC objects lie where those are.
    BinaryReader xr = Open(kIcXRefFile);
    std::vector<IcXRefRecord> xref = ReadIcXRefFile(xr);
    ASSERT_FALSE(xref.empty());
    int checked = 0;
    for (const auto& x : xref) {
        if (!x.rngc) continue;
        const DeepSkyObject* a = FindObject(ic, x.ic);
        const DeepSkyObject* b = FindObject(rngc, x.rngc);
        ASSERT_TRUE(a && b) << x.ic;
        // Within the larger nebulae the two positions may lie apart by half the size.
        EXPECT_LT(Separation(a->ra, a->dec, b->ra, b->dec), 20.0 * kArcmin) << "IC " << x.ic << " NGC " << x.rngc;
        ++checked;
    }
    EXPECT_GT(checked, 50);
    // Every Messier object with an RNGC number is where that RNGC object is.
    for (int m = 1; m <= kMessierRecords; ++m) {
        MessierRecord r;
        ASSERT_TRUE(LoadMessierRecord(Path(kMessierFile), m, r));
        EXPECT_FALSE(r.ra == 0.0f && r.dec == 0.0f) << m;
        if (!r.rngc) continue;
        const DeepSkyObject* o = FindObject(rngc, r.rngc);
        ASSERT_NE(o, nullptr) << m;
        EXPECT_LT(Separation(o->ra, o->dec, r.ra, r.dec), 10.0 * kArcmin) << "M" << m;
    }
    // Barnard objects that name a Lynds cloud lie near it.
    DeepSkyTable lynd = Table(LyndCat);
    BinaryReader br = Open(kBarnardFile);
    int pairs = 0;
    for (const auto& b : ReadBarnardFile(br)) {
        if (!b.lynd) continue;
        const DeepSkyObject* l = FindObject(lynd, b.lynd);
        ASSERT_NE(l, nullptr) << b.number;
        EXPECT_LT(Separation(l->ra, l->dec, b.ra, b.dec), 2.0 * kDeg) << "B" << b.number << " LDN " << b.lynd;
        LyndFullRecord lf;
        ASSERT_TRUE(FindLyndFullRecord(Path(kLyndFullFile), b.lynd, lf));
        EXPECT_NE(lf.barnard.find("B " + std::to_string(b.number)), std::string::npos) << lf.barnard;
        ++pairs;
    }
    EXPECT_GT(pairs, 100);
}

TEST(MkdataDeepSky, EveryListedPictureExistsAndLoads)
{
    BinaryReader r = Open(kImageListFile);
    const int count = r.readInt16();
    r.seek(0);
    std::vector<ImageRecord> list = ReadImageList(r);
    ASSERT_EQ(int(list.size()), count);
    EXPECT_EQ(r.size(), std::size_t(2 + count * kImageRecordSize));
    EXPECT_GT(count, 400);
    std::set<std::string> files;
    bool m31 = false, horsehead = false;
    for (const auto& rec : list) {
        EXPECT_TRUE(rec.rngc || rec.ic || rec.messier || rec.otherCategory) << rec.file;
        if (rec.otherCategory) {
            EXPECT_TRUE(rec.otherCategory >= LyndCat && rec.otherCategory <= Rc3Cat) << rec.file;
        }
        m31 = m31 || (rec.messier == 31 && rec.rngc == 224);
        horsehead = horsehead || rec.ic == 434;
        files.insert(rec.file);
    }
    EXPECT_TRUE(m31);
    EXPECT_TRUE(horsehead);
    for (const auto& f : files) {
        const std::string path = BuildDataRoot() + "Images/" + f;
        ASSERT_TRUE(FileExists(path)) << path;
        QImage img(QString::fromStdString(path));
        ASSERT_FALSE(img.isNull()) << path;
        EXPECT_LE(std::max(img.width(), img.height()), 512) << path;
    }
    EXPECT_TRUE(FileExists(BuildDataRoot() + "Images/Credits.txt"));
}

// Each table below holds objects a comparison with NGC 2000.0, OpenNGC and stellarium found wrong
// once, one table per kind of fault.

TEST(MkdataDeepSky, ObjectsOpenNgcLeavesUnplacedStandAtNgc2000sPlace)
{
    // OpenNGC holds these numbers at 0h 0: NGC 2000.0's places (to its 0.1m and 1').
    struct P { int catalogue; int number; int h; double m; int sign; int d; double dm; };
    const P places[] = {
        {RngcCat, 6991, 20, 56.6, 1, 47, 25}, {IcCat, 1064, 14, 52.2, 1, 4, 40}, {IcCat, 1326, 20, 33.0, 1, 9, 54},
        {IcCat, 1642, 1, 12.4, 1, 15, 45},    {IcCat, 2172, 6, 46.9, 1, 1, 20},  {IcCat, 2688, 11, 17.3, 1, 13, 29},
        {IcCat, 2915, 11, 32.3, 1, 14, 29},   {IcCat, 3398, 12, 29.0, 1, 13, 34}, {IcCat, 4670, 17, 55.1, -1, 21, 48},
        {IcCat, 5112, 21, 29.5, 1, 6, 47},
    };
    const DeepSkyTable rngc = Table(RngcCat), ic = Table(IcCat);
    for (const P& p : places) {
        const DeepSkyObject* o = FindObject(p.catalogue == RngcCat ? rngc : ic, p.number);
        ASSERT_NE(o, nullptr) << p.number;
        EXPECT_LT(Separation(o->ra, o->dec, Ra(p.h, p.m), Dec(p.sign, p.d, p.dm)), 5.0 * kArcmin) << p.number;
    }
}

TEST(MkdataDeepSky, MagnitudesAreVisualNeverAFaintVOfAnotherMeasure)
{
    struct M { int number; double low, high; };
    const M cases[] = {
        {2415, 11.5, 13.0},   // NGC 2000.0 12.4; stellarium's V 21.4
        {776, 12.0, 14.5},    // stellarium's V 24.9
        {157, 10.0, 11.0},    // NGC 2000.0 10.4; stellarium's V 19.0
        {2451, 2.5, 3.2},     // NGC 2000.0 2.8; stellarium 9.5
        {224, 3.0, 4.0},      // M31
    };
    for (const M& c : cases) {
        RngcFullRecord r;
        ASSERT_TRUE(FindRngcFullRecord(Path(kRngcFullFile), c.number, 0, r));
        EXPECT_GE(r.magnitude, c.low) << "NGC " << c.number;
        EXPECT_LE(r.magnitude, c.high) << "NGC " << c.number;
    }
}

TEST(MkdataDeepSky, ARecordShowsOneObjectWhereTheCataloguesPlaceANumberApart)
{
    // OpenNGC's re-identified object with OpenNGC's type; NGC 2000.0's object where OpenNGC finds
    // nothing; the description is Dreyer's in both.
    struct I { int number; int type; int h; double m; int sign; int d; double dm; const char* dreyer; };
    const I cases[] = {
        {2029, 18, 5, 35.7, -1, 66, 2.1, "pB:pL:R"},    // an open cluster of the LMC, 1.5 deg from NGC 2000.0's place
        {1128, 5, 2, 57.7, 1, 6, 1.5, "eF:S:lE"},       // a galaxy that NGC 2000.0 calls non-existent
        {7644, 5, 23, 24.5, 1, 13, 58, "vF:pS:lE"},     // NGC 2000.0's galaxy, 2 deg from OpenNGC's empty place
    };
    for (const I& c : cases) {
        RngcFullRecord r;
        ASSERT_TRUE(FindRngcFullRecord(Path(kRngcFullFile), c.number, 0, r));
        EXPECT_EQ(r.type, c.type) << "NGC " << c.number;
        EXPECT_LT(Separation(r.ra, r.dec, Ra(c.h, c.m), Dec(c.sign, c.d, c.dm)), 3.0 * kArcmin) << "NGC " << c.number;
        EXPECT_EQ(r.dreyer.rfind(c.dreyer, 0), 0u) << r.dreyer;
    }
}

TEST(MkdataDeepSky, CommonNamesAreTheOnesObserversUse)
{
    BinaryReader nr = Open(kNamesFile);
    const std::vector<NamesRecord> names = ReadNamesFile(nr);
    auto namesOf = [&](int rngc, int ic) {
        std::string all;
        for (const auto& n : names)
            if ((rngc && n.rngc == rngc) || (ic && n.ic == ic)) all += n.names + "|";
        return all;
    };
    struct N { int rngc, ic; const char* name; };
    for (const N& n : {N{2392, 0, "Eskimo"}, N{7317, 0, "Stephan's Quintet"}, N{7320, 0, "Stephan's Quintet"},
                       N{3242, 0, "Ghost of Jupiter"}, N{6826, 0, "Blinking planetary"}, N{7635, 0, "Bubble"},
                       N{1499, 0, "California"}, N{0, 5070, "Pelican"}, N{4038, 0, "Antennae"}, N{4676, 0, "Mice"},
                       N{4567, 0, "Siamese Twins"}, N{6445, 0, "Little Gem"}, N{6523, 0, "Lagoon"}})
        EXPECT_NE(namesOf(n.rngc, n.ic).find(n.name), std::string::npos) << n.name;
    int eagle = 0;
    for (const auto& n : names) {
        EXPECT_EQ(n.names.find("Harry Potter"), std::string::npos) << n.names;
        EXPECT_EQ(n.names.find("Lump Star"), std::string::npos) << n.names;
        eagle += n.names.find("Eagle") != std::string::npos;
    }
    EXPECT_EQ(eagle, 1);   // M16 is NGC 6611 and IC 4703: one record
}

TEST(MkdataDeepSky, MessierPicturesAreFiledUnderTheirNgcNumber)
{
    BinaryReader r = Open(kImageListFile);
    bool m8 = false;
    for (const auto& rec : ReadImageList(r))
        if (rec.rngc == 6523) m8 = rec.messier == 8 && FileExists(BuildDataRoot() + "Images/" + rec.file);
    EXPECT_TRUE(m8);
}

TEST(MkdataDeepSky, DescriptionsReadAsWords)
{
    BinaryReader dr = Open(kDreyerDictionaryFile);
    const Dictionary dict = ReadDreyerDictionary(dr);
    std::map<std::string, std::string> by;
    for (const auto& e : dict)
        if (!e.code.empty()) by.emplace(e.code, e.expansion);
    struct R { const char* code; const char* words; };
    for (const R& r : {R{"slbM", "suddenly little brighter in the middle"},
                       R{"vsvmbM", "very suddenly very much brighter in the middle"},
                       R{"psbM", "pretty suddenly brighter in the middle"}, R{"sp", "south preceding"},
                       R{"cl.", "cluster"}, R{"Dneb", "double nebula"}, R{"neb*", "nebulous star"},
                       R{"*9.5", "a star of mag. 9.5"}, R{"*10", "a star of 10th magnitude"},
                       R{"9...11", "of mag. 9 to 11"}, R{"vg", "very gradually"},
                       R{"npsf", "north preceding to south following"}, R{"st", "stars"},
                       R{"inv", "involved"}, R{"S*", "small star"}, R{"dist", "distance"}}) {
        ASSERT_TRUE(by.count(r.code)) << r.code;
        EXPECT_EQ(by[r.code], r.words) << r.code;
    }
    // One sense each, without the key's asides.
    for (const auto& [code, words] : by) {
        EXPECT_EQ(words.find(", or"), std::string::npos) << code << ": " << words;
        EXPECT_EQ(words.find("(pl.)"), std::string::npos) << code << ": " << words;
    }
    EXPECT_EQ(TranslateDreyerCode("B:L:3 st inv", dict), "Bright, large, 3 stars involved ");
}

TEST(MkdataDeepSky, Rc3GalaxiesHaveTheirAxes)
{
    BinaryReader r = Open(kRc3File);
    const DeepSkyTable t = ReadRc3Positions(r);
    ASSERT_EQ(t.objects.size(), std::size_t(kRc3Records));
    std::size_t withAxes = 0;
    for (const auto& o : t.objects) withAxes += o.major > 0;
    EXPECT_GT(withAxes, std::size_t(20000));
    // RC3's own D25 of M81 (26.9' x 14.1'), held by stellarium.
    bool m81 = false;
    for (const auto& o : t.objects)
        if (Separation(o.ra, o.dec, Ra(9, 55.6), Dec(1, 69, 4)) < 2.0 * kArcmin && o.major > 0) {
            m81 = true;
            EXPECT_NEAR(o.major / kArcmin, 26.9, 0.5);
            EXPECT_NEAR(o.minor / kArcmin, 14.1, 0.5);
        }
    EXPECT_TRUE(m81);
}

} // namespace
