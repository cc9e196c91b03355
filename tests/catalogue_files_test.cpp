// The record layouts of the star, constellation and planet-path files, on small fixtures.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <fstream>
#include <sstream>

#include "catalogues/constellation_files.h"
#include "catalogues/planet_paths.h"
#include "catalogues/star_file.h"
#include "platform/binary_io.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/messages.h"

using namespace kestrune;

namespace {

// Writes star and constellation records into memory, checks the byte sizes, and reads them back in
// the order of writing, since the reader moves through the bytes from front to back. Planet paths
// are text, so their tests use a real file in a temporary directory. Damaged input is tried beside
// the round trips: short tables, negative and oversized counts, overlong names and unreadable
// numbers. Targets are often preset with marker values, which shows whether a read overwrote,
// cleared or left them.
constexpr double kPi = 3.14159265358979323846;

BinaryReader ReaderOf(const BinaryWriter& w) { return BinaryReader(w.bytes()); }

TEST(StarFile, ZonesClassesAndDesignations)
{
    struct Z { double ra, dec; int zone; };
    // A zone is 18 times the hour of right ascension plus a 10-degree declination band counted
    // from the north pole. One hour at 80 degrees gives 18 + 1, so a band edge belongs to the band
    // south of it. The south pole stays in band 17, and angles below 0 or at a full turn wrap:
    // minus half an hour falls in hour 23.
    for (const Z& c : {Z{0, kPi / 2, 0}, Z{0, -kPi / 2, 17}, Z{2 * kPi - 1e-9, 0, 18 * 23 + 9},
                       Z{-kPi / 12 / 2, 0.1, 18 * 23 + 8}, Z{kPi / 12, 80 * kPi / 180, 18 + 1},
                       Z{2 * kPi, 0.0, 9}})
        EXPECT_EQ(StarZoneOf(c.ra, c.dec), c.zone) << c.ra << " " << c.dec;

    struct M { double mag; int cls; };
    // A class begins at its bright edge: 1.49 is still class 0 and 1.5 is class 1. Both ends are
    // open, so -1.46 gives 0 and 12 gives 11.
    for (const M& c : {M{-1.46, 0}, M{1.49, 0}, M{1.5, 1}, M{4.99, 6}, M{5.0, 7}, M{9.49, 10}, M{9.5, 11}, M{12, 11}})
        EXPECT_EQ(StarMagnitudeClass(c.mag), c.cls) << c.mag;

    struct S { const char* type; int cls; };
    // The first usable class letter decides, after prefixes such as "sd", "k", "(" or the D of
    // "DA2" are passed over. W counts with O and C with M; a text without a class letter gives -1.
    for (const S& c : {S{"M1-M2Ia-Iab", 6}, S{"B8Ia", 1}, S{"A1V+DA", 2}, S{"F8Ib", 3}, S{"G8III", 4},
                       S{"K2", 5}, S{"O9.5V", 0}, S{"WC8", 0}, S{"C6,2", 6}, S{"sdB5", 1},
                       S{"kA2hA5mA7V", 2}, S{"(G)w", 4}, S{"DA2", 2}, S{"", -1}, S{"III", -1}})
        EXPECT_EQ(StarSpectralClass(c.type), c.cls) << c.type;

    // Ten characters in fixed columns: three for the number, right-aligned and blank for 0, three
    // for the letter, one for the index and three for the constellation.
    EXPECT_EQ(MakeStarDesignation(58, "Alp", ' ', "Ori"), " 58Alp Ori");
    EXPECT_EQ(MakeStarDesignation(0, "Alp", '1', "Cen"), "   Alp1Cen");
    EXPECT_EQ(MakeStarDesignation(87, "Mu ", ' ', "Trs"), " 87Mu  Trs");
    EXPECT_EQ(MakeStarDesignation(0, "", ' ', ""), std::string(10, ' '));
}

TEST(StarFile, RecordsRoundTripAndShortFilesStop)
{
    BinaryWriter w;
    StarZoneCounts counts;
    counts.count[0][0] = 3;
    // Zone 431 is the last one, 18 * 23 + 17, and the negative value checks that the sign
    // survives.
    counts.count[19][431] = -2;
    WriteZoneCounts(w, counts);
    ASSERT_EQ(w.size(), std::size_t(kZoneCountFileSize));
    SortedStarRecord s{113271, 1.5497f, 0.1293f, 6};
    WriteSortedStarRecord(w, s);
    FullStarRecord f;
    f.number = 308;
    f.ra = 0.66f;
    f.pmRA = 0.04448f;
    f.dec = 1.558f;
    f.pmDec = -0.01185f;
    f.magnitude = 195;
    f.spectral = "F8Ib";   // cut to its field
    WriteFullStarRecord(w, f);
    NameRecord n{27989, " 58Alp Ori", "Betelgeuse"};
    WriteNameRecord(w, n);
    NameRecord b{1, "   Eps Boo", "Izar of Bo\u00f6tes, a name far too long for the field"};
    WriteNameRecord(w, b);
    ASSERT_EQ(w.size(), std::size_t(kZoneCountFileSize + kSortedStarRecordSize + kFullStarRecordSize + 2 * kNameRecordSize));
    // The 0xF6 of the code page stands in the file for the ö.
    EXPECT_EQ(w.bytes()[std::size_t(kZoneCountFileSize + kSortedStarRecordSize + kFullStarRecordSize + kNameRecordSize + 14 + 10)], 0xF6);

    BinaryReader r = ReaderOf(w);
    StarZoneCounts back;
    ASSERT_TRUE(ReadZoneCounts(r, back));
    EXPECT_EQ(back.count[0][0], 3);
    EXPECT_EQ(back.count[19][431], -2);
    SortedStarRecord s2;
    ASSERT_TRUE(ReadSortedStarRecord(r, s2));
    EXPECT_EQ(s2.number, s.number);
    EXPECT_EQ(s2.ra, s.ra);
    EXPECT_EQ(s2.dec, s.dec);
    EXPECT_EQ(s2.symbol, s.symbol);
    FullStarRecord f2;
    ASSERT_TRUE(ReadFullStarRecord(r, f2));
    EXPECT_EQ(f2.number, 308);
    EXPECT_EQ(f2.pmDec, f.pmDec);
    EXPECT_EQ(f2.magnitude, 195);
    EXPECT_EQ(f2.spectral, "F8I");
    NameRecord n2, b2;
    ASSERT_TRUE(ReadNameRecord(r, n2));
    EXPECT_EQ(n2.designation, " 58Alp Ori");
    EXPECT_EQ(n2.name, "Betelgeuse");
    ASSERT_TRUE(ReadNameRecord(r, b2));
    EXPECT_EQ(b2.name, "Izar of Bo\u00f6tes, a name f");   // 24 bytes of the code page
    EXPECT_TRUE(r.atEnd());
    // Reading at the end fails and also leaves the reader itself no longer ok.
    EXPECT_FALSE(ReadSortedStarRecord(r, s2));
    EXPECT_FALSE(r.ok());

    // A count table cut short reads what it holds and zeros after it.
    std::vector<std::uint8_t> part(w.bytes().begin(), w.bytes().begin() + 5);
    BinaryReader shortFile(part);
    StarZoneCounts cut;
    // A marker that must turn into 0: the five bytes do not reach this entry, yet the read
    // succeeds and must not leave the old value.
    cut.count[1][1] = 9;
    EXPECT_TRUE(ReadZoneCounts(shortFile, cut));
    EXPECT_EQ(cut.count[0][0], 3);
    EXPECT_EQ(cut.count[1][1], 0);
}

TEST(ConstellationFiles, CountsAreNeverTrustedBeyondTheFile)
{
    BinaryWriter w;
    WriteBoundaryGroup(w, BoundaryGroup{{{0.1f, 0.2f}, {0.3f, 0.4f}}});
    WriteBoundaryGroup(w, BoundaryGroup{});
    w.writeInt32(-5);                          // a damaged count reads as empty
    FigureRecord fig{{{{1, 2}, {3, 4}, {5, 6}}, {{7, 8}, {9, 10}}}};
    WriteFigureRecord(w, fig);
    // Twelve bytes follow, which is one vertex of two floats and half of another.
    w.writeInt32(1000000);                     // a count far beyond the end
    w.writeFloat(1.0f);
    w.writeFloat(2.0f);
    w.writeFloat(3.0f);

    BinaryReader r = ReaderOf(w);
    // The same group is reused for each read, so the empty results below also prove that earlier
    // vertices are dropped.
    BoundaryGroup g;
    ASSERT_TRUE(ReadBoundaryGroup(r, g));
    ASSERT_EQ(g.vertices.size(), 2u);
    EXPECT_EQ(g.vertices[1].dec, 0.4f);
    ASSERT_TRUE(ReadBoundaryGroup(r, g));
    EXPECT_TRUE(g.vertices.empty());
    ASSERT_TRUE(ReadBoundaryGroup(r, g));
    EXPECT_TRUE(g.vertices.empty());
    FigureRecord f2;
    ASSERT_TRUE(ReadFigureRecord(r, f2));
    ASSERT_EQ(f2.polylines.size(), 2u);
    EXPECT_EQ(f2.polylines[0].size(), 3u);
    EXPECT_EQ(f2.polylines[1][1].ra, 9.0f);
    // The read reports failure but keeps the whole vertex, so a caller must look at the result and
    // not only at the vertices.
    EXPECT_FALSE(ReadBoundaryGroup(r, g));     // cut to the one whole vertex there is
    EXPECT_EQ(g.vertices.size(), 1u);
    EXPECT_FALSE(ReadBoundaryGroup(r, g));
}

TEST(ConstellationFiles, NamesAreLinesOfAtMost24Bytes)
{
    BinaryWriter w;
    WriteConstellationName(w, ConstellationName{"Orion", {1.5f, 0.1f}});
    WriteConstellationName(w, ConstellationName{"A name of exactly 24 chr", {2.5f, -0.2f}});
    WriteConstellationName(w, ConstellationName{"Bo\u00f6tes", {3.5f, 0.3f}});
    EXPECT_EQ(w.bytes()[5], '\n');
    // A name with blanks around it, as a hand-made file may have.
    w.writeBytes("  Lyra   \n", 10);
    w.writeFloat(4.5f);
    w.writeFloat(0.6f);
    // A name shorter than 24 bytes ends in a newline; one of exactly 24 has none, and its position
    // follows at once. Each position takes 8 bytes. The ö is one byte in the file, so "Boötes"
    // takes 6 + 1.
    ASSERT_EQ(w.size(), std::size_t(6 + 8 + 24 + 8 + 7 + 8 + 10 + 8));

    BinaryReader r = ReaderOf(w);
    ConstellationName n;
    ASSERT_TRUE(ReadConstellationName(r, n));
    EXPECT_EQ(n.name, "Orion");
    EXPECT_EQ(n.label.ra, 1.5f);
    ASSERT_TRUE(ReadConstellationName(r, n));
    EXPECT_EQ(n.name, "A name of exactly 24 chr");
    EXPECT_EQ(n.label.dec, -0.2f);
    ASSERT_TRUE(ReadConstellationName(r, n));
    EXPECT_EQ(n.name, "Bo\u00f6tes");
    ASSERT_TRUE(ReadConstellationName(r, n));
    EXPECT_EQ(n.name, "Lyra");
    EXPECT_EQ(n.label.dec, 0.6f);
    EXPECT_FALSE(ReadConstellationName(r, n));
}

class PlanetPathFile : public ::testing::Test {
protected:
    // Only the directory is made here. The file does not exist until a test writes it, which the
    // missing-file test relies on.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); path = dir.path().toStdString() + "/PPath.dat"; }
    std::string Text() const
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    QTemporaryDir dir;
    std::string path;
};

TEST_F(PlanetPathFile, WritesTheRecordsOfTheBodiesInOrder)
{
    PlanetPaths paths;
    paths.body[0] = {30, 30, 5, true, true, true, false, 255, 65280, 16777215};
    paths.body[210].labelColour = 7;
    ASSERT_TRUE(WritePlanetPaths(path, paths, 9, 1));
    std::string text = Text();
    const std::string first = "3.0000000000e+01\n3.0000000000e+01\n5.0000000000e+00\ntrue\ntrue\ntrue\nfalse\n255\n65280\n16777215\n";
    EXPECT_EQ(text.substr(0, first.size()), first);
    // 21 bodies of ten lines each; that this equals the body index 210 used above is chance.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 210);
    EXPECT_EQ(PlanetPathOrder(9, 1).size(), 21u);
    // Body numbers are not continuous: the tenth entry in file order is already body 100.
    EXPECT_EQ(PlanetPathOrder(9, 1)[9], 100);

    PlanetPaths back;
    ASSERT_TRUE(ReadPlanetPaths(path, back, 9, 1));
    EXPECT_EQ(back.body[0], paths.body[0]);
    EXPECT_EQ(back.body[210].labelColour, 7);
}

TEST_F(PlanetPathFile, ReadsFlagsStrictlyAndStopsAtABadNumber)
{
    // One full record of ten lines, then a second that breaks at its second number.
    ASSERT_TRUE(AtomicReplace(path, "1\n2\n0.5\nTrue\n1\ntrue\nyes\n1\n2\n3\n"
                                    "4.5\nfour\n"));
    PlanetPaths paths;
    paths.body[1].end = 99;
    // The exception does not undo what was read, so the caller is left with a partly updated set.
    EXPECT_THROW(ReadPlanetPaths(path, paths, 9, 1), ConversionError);
    const PathSettings& sun = paths.body[0];
    EXPECT_EQ(sun.start, 1);
    EXPECT_FALSE(sun.pathOn);   // "True" is not true
    EXPECT_TRUE(sun.dots);      // "1" is
    EXPECT_TRUE(sun.line);
    EXPECT_FALSE(sun.labels);
    EXPECT_EQ(sun.labelColour, 3);
    EXPECT_EQ(paths.body[1].start, 4.5);   // read before the bad line
    EXPECT_EQ(paths.body[1].end, 99);      // not reached
}

TEST_F(PlanetPathFile, MissingFileChangesNothing)
{
    MessageRecorder messages;
    PlanetPaths paths;
    // A marker value: the failed read must return false with one message and leave it alone.
    paths.body[4].step = 3;
    EXPECT_FALSE(ReadPlanetPaths(path, paths, 9, 1));
    EXPECT_EQ(paths.body[4].step, 3.0f);
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(messages.texts()[0], "Could not open file " + path);
}

} // namespace
