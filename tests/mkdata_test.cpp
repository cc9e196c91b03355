// End to end: runs the built kestrune-mkdata into a temporary folder and checks every file it
// writes: sizes, the invariants the program's readers rely on, and stars everyone knows.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <sstream>

#include "state/app_state.h"
#include "astro/elements.h"
#include "astro/frames.h"
#include "astro/positions.h"
#include "catalogues/constellation_files.h"
#include "catalogues/planet_paths.h"
#include "catalogues/star_file.h"
#include "platform/binary_io.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "settings/locations.h"
#include "state/time_zones.h"
#include "settings/settings_file.h"
#include "test_support.h"

using namespace kestrune;

namespace {

// Runs the data builder once into a temporary folder, then reads back what it wrote through the
// program's own readers. The tests compare the files with each other, with hand-written places and
// magnitudes of well-known stars and planets, and with two source catalogues read from /usr/share.
// The fixture keeps the folder, its path and the builder's output in static members that the tests
// share, so a test must not alter that folder. The rebuild test has to start from a prepared
// folder, so it makes its own and runs the builder a second time.
constexpr double kPi = 3.14159265358979323846;

class MkdataTest : public ::testing::Test {
protected:
    // GoogleTest calls this once, before the first test of the suite, so one builder run serves
    // them all. The steps depend on each other: the folder must exist before its path is handed
    // over, and the process must have ended before its output and exit code are read.
    static void SetUpTestSuite()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir_->isValid());
        QProcess p;
        p.start(QStringLiteral(KESTRUNE_BUILD_DIR "/kestrune-mkdata"), {dir_->path()});
        // The limit is in milliseconds, so the builder has five minutes. The call also returns
        // false when the program could not be started.
        ASSERT_TRUE(p.waitForFinished(300000)) << "kestrune-mkdata did not finish";
        // Standard error is appended after the whole of standard output, so the order of lines
        // between the two streams is lost. Tests should search this text for single lines and not
        // rely on their sequence.
        output_ = p.readAllStandardOutput().toStdString() + p.readAllStandardError().toStdString();
        // The exit status comes first because an exit code means something only after a normal
        // exit; a crash is reported here with the builder's output.
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << output_;
        ASSERT_EQ(p.exitCode(), 0) << output_;
        // The closing slash matters: file names are appended to this string without a separator.
        // It is set last, so it stays empty when the builder failed.
        root_ = dir_->path().toStdString() + "/";
    }
    // Destroying the QTemporaryDir deletes the folder with everything in it, which is why this
    // waits until the last test has run.
    static void TearDownTestSuite() { dir_.reset(); }

    // Takes a name relative to the data folder. It uses EXPECT because ASSERT can only return from
    // a void function; a missing or empty file is therefore recorded as a failure and the caller
    // still gets the reader.
    static BinaryReader Open(const std::string& name)
    {
        BinaryReader r = BinaryReader::FromFile(root_ + name);
        EXPECT_TRUE(r.ok() && r.size() > 0) << name;
        return r;
    }

    // Finds a star by seeking to the offset worked out from its SAO number, with no search. A
    // number without a star gives an empty record whose own number is 0, so callers that need the
    // star compare rec.number with the number they asked for.
    static FullStarRecord Full(int sao)
    {
        BinaryReader r = Open("Catalogs/SAO/SAO_FULL.DAT");
        FullStarRecord rec;
        r.seek(std::size_t(FullStarRecordOffset(sao)));
        EXPECT_TRUE(ReadFullStarRecord(r, rec));
        return rec;
    }

    // Reads the whole name file into a map keyed by SAO number. Records numbered 0 are left out
    // and a repeated number overwrites the earlier one, so the map reaches kNameRecords entries
    // only if every record is used and no number occurs twice.
    static std::map<int, NameRecord> Names()
    {
        BinaryReader r = Open("Catalogs/SAO/NAME_CROSSREF.DAT");
        std::map<int, NameRecord> out;
        for (int k = 0; k < kNameRecords; ++k) {
            NameRecord rec;
            EXPECT_TRUE(ReadNameRecord(r, rec));
            if (rec.number != 0) out[rec.number] = rec;
        }
        EXPECT_TRUE(r.atEnd());
        return out;
    }

    static std::unique_ptr<QTemporaryDir> dir_;
    static std::string root_;
    // Both output streams of the builder, shown when it fails and searched by the zone test for
    // its report lines.
    static std::string output_;
};

std::unique_ptr<QTemporaryDir> MkdataTest::dir_;
std::string MkdataTest::root_;
std::string MkdataTest::output_;

// Great-circle angle in radians by the cosine rule. Rounding can push c slightly past 1 for equal
// directions, where acos would give NaN, so it is clamped first. Near 1 a double resolves about
// 1.5e-8 radians, some 0.003 arc seconds, which is fine enough for the one arc second limits used
// below.
double AngleBetween(double ra1, double de1, double ra2, double de2)
{
    double c = std::sin(de1) * std::sin(de2) + std::cos(de1) * std::cos(de2) * std::cos(ra1 - ra2);
    return std::acos(std::min(1.0, std::max(-1.0, c)));
}

// Cross-checks three files: the zone counts, the stars sorted by zone, and the full records in SAO
// order. The total taken from the counts gives the expected size of the sorted file, which is then
// walked once from start to end.
TEST_F(MkdataTest, StarZonesAreBrightestFirstAndCountsMatchTheFile)
{
    BinaryReader cr = Open("Catalogs/SAO/SAO_str.DAT");
    ASSERT_EQ(cr.size(), std::size_t(kZoneCountFileSize));
    StarZoneCounts counts;
    ASSERT_TRUE(ReadZoneCounts(cr, counts));

    long total = 0;
    for (int z = 0; z < kStarZones; ++z) {
        // The counts are cumulative: step m includes the stars of the steps before it, so along m
        // they may stay equal but not fall.
        for (int m = 1; m < kStarMagSteps; ++m)
            ASSERT_LE(counts.count[m - 1][z], counts.count[m][z]) << "zone " << z << " step " << m;
        // Because the counts are cumulative, the last step alone is the whole zone; adding the
        // other steps would count stars repeatedly.
        total += counts.count[kStarMagSteps - 1][z];
    }
    EXPECT_GT(total, 100000);

    BinaryReader sr = Open("Catalogs/SAO/SAO_SORTED.DAT");
    ASSERT_EQ(sr.size(), std::size_t(total) * kSortedStarRecordSize);
    BinaryReader fr = Open("Catalogs/SAO/SAO_FULL.DAT");
    ASSERT_EQ(fr.size(), std::size_t(kSaoNumbers) * kFullStarRecordSize);

    // The sorted file is read without a seek, so these two loops must take exactly one record per
    // turn. One record too many or too few in a zone shifts the later ones, and the zone check
    // then fails.
    for (int z = 0; z < kStarZones; ++z) {
        for (int k = 0; k < counts.count[kStarMagSteps - 1][z]; ++k) {
            SortedStarRecord s;
            ASSERT_TRUE(ReadSortedStarRecord(sr, s));
            ASSERT_EQ(StarZoneOf(s.ra, s.dec), z) << "SAO " << s.number;
            ASSERT_GE(s.symbol, 0);
            // A symbol is 7 * magnitude class + spectral class. Twelve magnitude classes and seven
            // spectral classes give 84 codes, the largest being 7 * 11 + 6 = 83.
            ASSERT_LE(s.symbol, 83);
            ASSERT_GT(s.number, 0);
            ASSERT_LE(s.number, kSaoNumbers);
            FullStarRecord f;
            // The full file is in number order while the sorted file is in zone order, so each
            // star needs a seek.
            fr.seek(std::size_t(FullStarRecordOffset(s.number)));
            ASSERT_TRUE(ReadFullStarRecord(fr, f));
            ASSERT_EQ(f.number, s.number);
            // Exact comparison is intended: both files must hold the same stored value, not merely
            // nearby places.
            ASSERT_EQ(f.ra, s.ra);
            ASSERT_EQ(f.dec, s.dec);
            // Dividing by 7 drops the spectral part of the symbol. Magnitudes are stored in
            // hundredths, hence the division by 100.
            ASSERT_EQ(s.symbol / 7, StarMagnitudeClass(f.magnitude / 100.0)) << "SAO " << s.number;
            // The first count[m][z] records of the zone are exactly its stars within step m.
            for (int m = 0; m < kStarMagSteps - 1; ++m) {
                // If count[0][z] is 3, records 0, 1 and 2 must be within the limit of step 0 and
                // record 3 must not. This checks the order and the counts together. The last step
                // is left out of the loop because it holds the whole zone.
                bool within = f.magnitude <= StarStepLimit(m);
                ASSERT_EQ(within, k < counts.count[m][z]) << "SAO " << s.number << " step " << m;
            }
        }
    }
    EXPECT_TRUE(sr.atEnd());

    // The numbers without a star of ours hold empty records.
    fr.seek(0);
    long stars = 0;
    // Record n belongs to SAO number n, so a record either carries its own position as its number
    // or is entirely zero.
    for (int n = 1; n <= kSaoNumbers; ++n) {
        FullStarRecord f;
        ASSERT_TRUE(ReadFullStarRecord(fr, f));
        if (f.number == n) { ++stars; continue; }
        ASSERT_EQ(f.number, 0) << "record " << n;
        ASSERT_TRUE(f.ra == 0 && f.dec == 0 && f.pmRA == 0 && f.pmDec == 0 && f.magnitude == 0 && f.spectral.empty()) << n;
    }
    // The zone loop has shown that the sorted stars have full records. A full record with no
    // sorted counterpart would raise this count above the total.
    EXPECT_EQ(stars, total);
}

TEST_F(MkdataTest, KnownStars)
{
    auto names = Names();
    // Right ascension is in hours and declination in degrees. A designation has ten characters:
    // three for the number, three for the letter, one for a component digit or a space, and three
    // for the constellation, as in " 58Alp Ori".
    struct Case { int sao; const char* name; const char* designation; double raH; double decDeg; int magClass; int spectral; };
    const Case cases[] = {
        {113271, "Betelgeuse", " 58Alp Ori", 5 + 55 / 60.0 + 10.3 / 3600.0, 7 + 24 / 60.0 + 25.4 / 3600.0, 0, 6},
        {308, "Polaris", "  1Alp UMi", 2 + 31 / 60.0 + 49.1 / 3600.0, 89 + 15 / 60.0 + 51 / 3600.0, 1, 3},
        {151881, "Sirius", "  9Alp CMa", 6 + 45 / 60.0 + 8.9 / 3600.0, -(16 + 42 / 60.0 + 58 / 3600.0), 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FullStarRecord f = Full(c.sao);
        EXPECT_EQ(f.number, c.sao);
        // Within an arc minute of the catalogue place (proper motion since J2000 aside).
        EXPECT_LT(AngleBetween(f.ra, f.dec, c.raH * kPi / 12, c.decDeg * kPi / 180), kPi / 180 / 60);
        EXPECT_EQ(StarMagnitudeClass(f.magnitude / 100.0), c.magClass);
        EXPECT_EQ(StarSpectralClass(f.spectral), c.spectral);
        ASSERT_TRUE(names.count(c.sao));
        EXPECT_EQ(names[c.sao].name, c.name);
        EXPECT_EQ(names[c.sao].designation, c.designation);
    }
    EXPECT_NEAR(Full(113271).pmRA, 0.0275, 0.002);   // arc seconds per year

    // Their symbol codes in the zone file: 7 * magnitude class + spectral class.
    std::map<int, int> symbols;
    BinaryReader sr = Open("Catalogs/SAO/SAO_SORTED.DAT");
    SortedStarRecord s;
    while (ReadSortedStarRecord(sr, s))
        if (s.number == 113271 || s.number == 308 || s.number == 151881) symbols[s.number] = s.symbol;
    // The expected codes are 7 * 0 + 6 = 6 for Betelgeuse, 7 * 1 + 3 = 10 for Polaris and 7 * 0 +
    // 2 = 2 for Sirius. None is 0, so a star absent from the file, for which the map yields 0,
    // fails too.
    for (const Case& c : cases) EXPECT_EQ(symbols[c.sao], 7 * c.magClass + c.spectral) << c.name;
}

TEST_F(MkdataTest, NameFileFillsItsRecordsWithRealStars)
{
    auto names = Names();
    // Names() drops zero numbers and merges repeated ones, so this equality shows that the file
    // has no spare and no duplicate records.
    EXPECT_EQ(names.size(), std::size_t(kNameRecords));
    BinaryReader fr = Open("Catalogs/SAO/SAO_FULL.DAT");
    int taurus = 0;
    for (const auto& [sao, rec] : names) {
        // This has to stop the test on a wrong length, because substr(7, 3) below throws when the
        // text has fewer than seven characters.
        ASSERT_EQ(rec.designation.size(), 10u);
        FullStarRecord f;
        fr.seek(std::size_t(FullStarRecordOffset(sao)));
        ASSERT_TRUE(ReadFullStarRecord(fr, f));
        EXPECT_EQ(f.number, sao) << "a name for a star the catalogue does not hold";
        EXPECT_NE(rec.designation.substr(7, 3), "Tau") << "Taurus is spelled Trs in the program's table";
        taurus += rec.designation.substr(7, 3) == "Trs";
    }
    EXPECT_GT(taurus, 10);
    // Aldebaran is 87 Alpha Tauri.
    bool aldebaran = false;
    for (const auto& [sao, rec] : names)
        if (rec.name == "Aldebaran") aldebaran = rec.designation == " 87Alp Trs";
    EXPECT_TRUE(aldebaran);
}

// Outlines at J2000 as kstars gives them, to compare the precessed boundaries with.
std::vector<std::vector<std::pair<double, double>>> SourceOutlines()
{
    std::vector<std::vector<std::pair<double, double>>> out;
    std::ifstream in("/usr/share/kstars/cbounds.dat");
    std::string line;
    // A line starting with ':' opens a new outline, and the lines after it give hours and degrees,
    // turned into radians here. Points before the first heading and lines that do not parse are
    // skipped. A missing file gives an empty list, which the caller's check on the count catches.
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == ':') { out.emplace_back(); continue; }
        std::istringstream is(line);
        double ra, dec;
        if (!out.empty() && (is >> ra >> dec)) out.back().emplace_back(ra * kPi / 12, dec * kPi / 180);
    }
    return out;
}

TEST_F(MkdataTest, BoundariesReturnToTheirJ2000Source)
{
    BinaryReader r = Open("Constellations/Boundaries.dat");
    std::vector<BoundaryGroup> groups(kBoundaryGroups);
    for (auto& g : groups) ASSERT_TRUE(ReadBoundaryGroup(r, g));
    EXPECT_TRUE(r.atEnd());
    auto source = SourceOutlines();
    // One more than the 88 constellations, because Serpens is drawn in two separate parts.
    ASSERT_EQ(source.size(), 89u);
    PrecessionCache cache;
    double worst = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // The file has a fixed number of groups; those beyond the source outlines must be present
        // but empty.
        if (g >= source.size()) {
            EXPECT_TRUE(groups[g].vertices.empty());
            continue;
        }
        const auto& v = groups[g].vertices;
        // The written outline may hold more vertices than the source, but the source's points must
        // come first and in the same order, since the loop below pairs them by index.
        ASSERT_GE(v.size(), source[g].size());
        EXPECT_EQ(v.front().ra, v.back().ra) << "outline " << g << " is closed";
        for (std::size_t k = 0; k < source[g].size(); ++k) {
            SkyVector u{std::cos(v[k].dec) * std::cos(v[k].ra), std::cos(v[k].dec) * std::sin(v[k].ra), std::sin(v[k].dec)};
            // Carries the vertex from the epoch of the file back to J2000, where it can be
            // compared with the source; the target epoch is passed first.
            PrecessVector(u, kJ2000Epoch, kBoundaryEpoch, cache);
            // atan2 gives a right ascension from -pi to pi while the source uses 0 to 2 pi. That
            // needs no correction, as AngleBetween uses only the cosine of the difference.
            double ra = std::atan2(double(u.y), double(u.x));
            double dec = std::atan2(double(u.z), std::hypot(double(u.x), double(u.y)));
            worst = std::max(worst, AngleBetween(ra, dec, source[g][k].first, source[g][k].second));
        }
    }
    // 206264.806 is the number of arc seconds in a radian, so the worst vertex must lie within one
    // arc second of its source.
    EXPECT_LT(worst * 206264.806, 1.0);
}

TEST_F(MkdataTest, FiguresAndNames)
{
    BinaryReader fr = Open("Constellations/Figures.dat");
    int points = 0, lines = 0;
    for (int k = 0; k < kFigureRecords; ++k) {
        FigureRecord f;
        ASSERT_TRUE(ReadFigureRecord(fr, f));
        EXPECT_FALSE(f.polylines.empty()) << "figure " << k;
        for (const auto& p : f.polylines) {
            EXPECT_GE(p.size(), 2u);
            points += int(p.size());
            ++lines;
        }
    }
    EXPECT_TRUE(fr.atEnd());
    EXPECT_GT(lines, 88);
    EXPECT_GT(points, 600);

    BinaryReader nr = Open("Constellations/CNames.dat");
    std::map<std::string, SkyPoint> labels;
    for (int k = 0; k < kConstellationNames; ++k) {
        ConstellationName n;
        ASSERT_TRUE(ReadConstellationName(nr, n));
        EXPECT_FALSE(n.name.empty());
        labels[n.name] = n.label;
    }
    EXPECT_TRUE(nr.atEnd());
    // The map merges equal names, so a size of 88 also shows that no name is repeated.
    EXPECT_EQ(labels.size(), 88u);
    ASSERT_TRUE(labels.count("Orion"));
    // Orion's label lies near Betelgeuse.
    FullStarRecord b = Full(113271);
    EXPECT_LT(AngleBetween(labels["Orion"].ra, labels["Orion"].dec, b.ra, b.dec), 15 * kPi / 180);
}

TEST_F(MkdataTest, PicturesHaveTheirSizes)
{
    for (int n = 0; n < 84; ++n) {
        QImage img(QString::fromStdString(root_ + "Symbols/Stars/" + std::to_string(n) + ".bmp"));
        ASSERT_FALSE(img.isNull()) << n;
        // The disc shrinks by one pixel per magnitude class: pictures 0 to 6 are 12 pixels wide
        // and pictures 77 to 83 are a single pixel.
        int d = 12 - n / 7;
        EXPECT_EQ(img.width(), d);
        EXPECT_EQ(img.height(), d);
        // The centre is lit, the corners of the larger discs stay black for the OR-ed sky.
        EXPECT_NE(img.pixel(d / 2, d / 2) & 0xffffff, 0u);
        // This covers pictures 0 to 48; in smaller discs the corner may be lit. The mask removes
        // the alpha byte, which is 255 in an opaque pixel and would otherwise make black differ
        // from 0.
        if (d >= 6) {
            EXPECT_EQ(img.pixel(0, 0) & 0xffffff, 0u);
        }
    }
    struct Sheet { const char* name; int w, h; };
    for (const Sheet& s : {Sheet{"Symbols/Planets.bmp", 60, 210}, Sheet{"Symbols/NonStellar.bmp", 150, 330},
                           Sheet{"Symbols/Compas.bmp", 168, 17}, Sheet{"imblank.bmp", 507, 588},
                           Sheet{"Images/NoImage.bmp", 320, 240}, Sheet{"Planets/Bitmaps/Moon.bmp", 256, 256}}) {
        QImage img(QString::fromStdString(root_ + s.name));
        ASSERT_FALSE(img.isNull()) << s.name;
        EXPECT_EQ(img.width(), s.w) << s.name;
        EXPECT_EQ(img.height(), s.h) << s.name;
    }
    for (const char* t : {"sun", "mer", "ven", "mars", "jup", "sat", "ura", "nep", "plu"}) {
        QImage img(QString::fromStdString(root_ + "Planets/Bitmaps/" + t + "_txt.bmp"));
        ASSERT_FALSE(img.isNull()) << t;
        EXPECT_EQ(img.width(), 360);
        EXPECT_EQ(img.height(), 181);
    }
    // Every body row of the planet sheet has a lit disc in its first column.
    QImage planets(QString::fromStdString(root_ + "Symbols/Planets.bmp"));
    // Rows are 15 pixels apart, so (7, 15 * row + 7) is the middle of the first cell of a row; for
    // row 9 that is y = 142.
    for (int row = 0; row < 10; ++row) EXPECT_NE(planets.pixel(7, 15 * row + 7) & 0xffffff, 0u) << row;
}

TEST_F(MkdataTest, PlanetPathsAreAllOff)
{
    PlanetPaths paths;
    // Switched on beforehand so that the file has to switch it off; from the default state, a
    // reader that left the flag alone could pass unnoticed.
    paths.body[3].pathOn = true;
    ASSERT_TRUE(ReadPlanetPaths(root_ + "PPath.dat", paths, 9, 1));
    for (int b : PlanetPathOrder(9, 1)) {
        EXPECT_FALSE(paths.body[std::size_t(b)].pathOn) << b;
        EXPECT_GT(paths.body[std::size_t(b)].step, 0.5f) << b;
        EXPECT_GT(paths.body[std::size_t(b)].end, 0.0) << b;
    }
    std::ifstream in(root_ + "PPath.dat");
    int lines = 0;
    std::string l;
    while (std::getline(in, l)) ++lines;
    EXPECT_EQ(lines, 210);
}

// Right ascension and declination of date of a body through the program's own positions.
void Place(ElementTables& t, int body, double jd, double& ra, double& dec)
{
    // Frames and context are made anew for each call, so nothing kept in them for one date carries
    // over to the next. The element tables are shared, and their states hold the result of the
    // latest call for a body.
    FrameState frames;
    PositionContext ctx;
    ctx.currentJD = jd;
    ASSERT_TRUE(BodyPosition(t, frames, body, jd, ctx));
    // After BodyPosition the fields named longitude and latitude are read as right ascension and
    // declination.
    ra = t.states[std::size_t(body)].longitude;
    dec = t.states[std::size_t(body)].latitude;
}

TEST_F(MkdataTest, ElementsReadBackAndPlaceTheSun)
{
    ElementTables t;
    ElementReadResult res = ReadOrbitalElements(t, root_ + "OElem.dat");
    ASSERT_TRUE(res.complete) << res.message;
    // Nine bodies from index 0, the Moon at 100, then from 200 the satellites: two of Mars (200
    // and 201), seven of Saturn (202 to 208) and four of Jupiter (209 to 212). The satellite table
    // below relies on these indices.
    EXPECT_EQ(t.counts, (std::array<int, 5>{9, 1, 2, 7, 4}));
    EXPECT_EQ(t.records[0].name, "Sun");
    EXPECT_EQ(t.records[0].symbol, 2);
    EXPECT_EQ(t.records[100].name, "Moon");
    EXPECT_EQ(t.records[207].name, "Titan");
    EXPECT_DOUBLE_EQ(t.records[0].epoch, 2451543.5);
    // Equinoxes and solstices: the Sun at right ascension 0h, 6h, 12h, 18h (Universal Time).
    struct Case { double jd; double raH; double decDeg; };
    // A Julian day begins at noon, so .5 is midnight: 2460389.6296 is 0.1296 of a day after it,
    // which is about 3.11 hours, or 03:06.
    const Case cases[] = {
        {2460389.6296, 0.0, 0.0},      // 2024 March 20, 03:06
        {2459386.6472, 6.0, 23.4367},  // 2021 June 21, 03:32
        {2460210.7847, 12.0, 0.0},     // 2023 September 23, 06:50
        {2459935.4083, 18.0, -23.4362} // 2022 December 21, 21:48
    };
    for (const Case& c : cases) {
        double ra, dec;
        Place(t, Sun, c.jd, ra, dec);
        // The remainder brings the difference into -pi to pi, so a Sun at 359.99 degrees is 0.01
        // away from 0h and not 359.99. The cosine turns the difference in right ascension into an
        // angle on the sky.
        double dra = std::remainder(ra - c.raH * kPi / 12, 2 * kPi) * std::cos(dec);
        // The Sun moves about one degree a day, so 0.02 degrees corresponds to roughly half an
        // hour of error in time.
        EXPECT_LT(std::fabs(dra) * 180 / kPi, 0.02) << c.jd;
        EXPECT_LT(std::fabs(dec * 180 / kPi - c.decDeg), 0.02) << c.jd;
    }

    // Oppositions put a planet opposite the Sun; at the eclipse of 2024 April 8 the Moon covered it.
    struct Meeting { int body; double jd; double minDeg, maxDeg; };
    // The lower limits are below 180 because a planet at opposition can stand off the ecliptic:
    // Mars, 4 degrees north, is about 176 degrees from the Sun.
    const Meeting meetings[] = {
        {Mars, 2460691.5, 174, 180},      // opposition 2025 January 16, Mars 4 degrees north of the ecliptic
        {Saturn, 2460939.5, 176, 180},    // opposition 2025 September 21
        {Jupiter, 2461050.5, 176, 180},   // opposition 2026 January 10
        {Moon, 2460409.2625, 0, 1.5},     // 2024 April 8, 18:18
    };
    for (const Meeting& m : meetings) {
        double sra, sdec, bra, bdec;
        Place(t, Sun, m.jd, sra, sdec);
        Place(t, m.body, m.jd, bra, bdec);
        double sep = AngleBetween(sra, sdec, bra, bdec) * 180 / kPi;
        EXPECT_GE(sep, m.minDeg) << t.records[std::size_t(m.body)].name;
        EXPECT_LE(sep, m.maxDeg) << t.records[std::size_t(m.body)].name;
    }
    // Reads the state left by the last row of the table above, the Moon at the eclipse. Moving
    // that row or placing the Moon again before this line changes what is tested.
    EXPECT_NEAR(t.states[Moon].distance, 58, 5);   // Earth radii

    // Satellites stay within their greatest elongations from their planet (arc minutes; Mars at
    // 0.65 AU in January 2025, Saturn at 8.4 AU in September 2025, Jupiter at 4.2 AU in January 2026).
    struct Moonlet { int body; int planet; double jd; double maxArcmin; };
    const Moonlet moonlets[] = {
        {200, Mars, 2460691.5, 0.35}, {201, Mars, 2460691.5, 0.8},
        {202, Saturn, 2460939.5, 0.55}, {203, Saturn, 2460939.5, 0.7}, {204, Saturn, 2460939.5, 0.85},
        {205, Saturn, 2460939.5, 1.1}, {206, Saturn, 2460939.5, 1.55}, {207, Saturn, 2460939.5, 3.6},
        {208, Saturn, 2460939.5, 10.5},
        {209, Jupiter, 2461050.5, 2.5}, {210, Jupiter, 2461050.5, 4.0}, {211, Jupiter, 2461050.5, 6.3},
        {212, Jupiter, 2461050.5, 11.0},
    };
    for (const Moonlet& m : moonlets) {
        double pra, pdec, sra, sdec;
        Place(t, m.planet, m.jd, pra, pdec);
        Place(t, m.body, m.jd, sra, sdec);
        double sep = AngleBetween(pra, pdec, sra, sdec) * 180 / kPi * 60;
        // A separation of exactly zero would mean that the satellite was given its planet's own
        // place, without an orbit around it.
        EXPECT_GT(sep, 0.0) << t.records[std::size_t(m.body)].name;
        EXPECT_LT(sep, m.maxArcmin) << t.records[std::size_t(m.body)].name;
    }
}

TEST_F(MkdataTest, CitiesAreSortedAndReadBack)
{
    auto file = ReadLocationFile(root_ + "Cities.dat");
    ASSERT_TRUE(file.has_value());
    EXPECT_GT(file->records.size(), 3000u);
    // Strictly less, so the test rejects repeated names as well as wrong order.
    for (std::size_t k = 1; k < file->records.size(); ++k)
        ASSERT_LT(CompareLocationNames(file->records[k - 1].name, file->records[k].name), 0)
            << file->records[k - 1].name << " / " << file->records[k].name;
    ASSERT_GE(file->favourites.size(), 5u);
    // Eight bytes, four per favourite and a fixed size per place: with five favourites, 28 bytes
    // besides the records. Any stray or missing bytes show up here.
    EXPECT_EQ(QFileInfo(QString::fromStdString(root_ + "Cities.dat")).size(),
              qint64(8 + 4 * file->favourites.size() + kLocationRecordSize * file->records.size()));
    EXPECT_TRUE(std::is_sorted(file->favourites.begin(), file->favourites.end()));

    auto state = std::make_unique<AppState>();
    state->Settings.ProgPath = root_;
    state->Locations.FavouriteList = file->favourites;
    MessageRecorder messages;
    // Samples every 97th place, at least 31 of them given the size checked above.
    for (std::size_t k = 0; k < file->records.size(); k += 97) {
        auto r = ReadLocationRecord(*state, int(k));
        ASSERT_TRUE(r.has_value()) << k;
        // The program's reader is compared with the plain file reader: it keeps at most 32 bytes
        // of the name and gives angles in radians, where the file has degrees.
        EXPECT_EQ(r->name, file->records[k].name.substr(0, 32));
        EXPECT_NEAR(r->latitude * 180 / kPi, file->records[k].latitude, 1e-4);
        // The file stores western longitudes as negative, such as -0.1167 for London; this reader
        // must bring them into 0 to 2 pi.
        EXPECT_GE(r->longitude, 0.0);
        EXPECT_LT(r->longitude, 2 * kPi);
    }
    EXPECT_TRUE(messages.calls.empty());
    // London: 51 30' N, 0 07' W, one hour of summer time.
    bool london = false;
    for (const auto& rec : file->records)
        if (rec.name == "London, United Kingdom") {
            london = true;
            EXPECT_NEAR(rec.latitude, 51.5, 0.01);
            EXPECT_NEAR(rec.longitude, -0.1167, 0.01);
            EXPECT_EQ(rec.timeZone, 0.0f);
            EXPECT_TRUE(rec.daylightSaving);
        }
    EXPECT_TRUE(london);
}

TEST_F(MkdataTest, ShippedPlacesKeepDaylightSavingByDate)
{
    auto file = ReadLocationFile(root_ + "Cities.dat");
    ASSERT_TRUE(file.has_value());
    // Returns -1 for a name that is not in the file, which the ASSERT_GE in the loop turns into a
    // failure before the index is used.
    auto index = [&](const std::string& name) {
        for (std::size_t k = 0; k < file->records.size(); ++k)
            if (file->records[k].name == name) return int(k);
        return -1;
    };
    auto state = std::make_unique<AppState>();
    state->Settings.ProgPath = root_;
    MessageRecorder messages;
    struct Case {
        const char* place;
        TIME when;
        bool daylight;
    };
    // Dates fall on both sides of the year and of the equator: daylight saving must be on in July
    // for London but in January for Sydney, and off all through for places that do not keep it.
    const Case cases[] = {
        {"London, United Kingdom", MakeTime(2026, 12, 15, 12, 0), false},
        {"London, United Kingdom", MakeTime(2026, 7, 1, 12, 0), true},
        {"Vancouver, Canada", MakeTime(2026, 1, 15, 12, 0), false},
        {"Vancouver, Canada", MakeTime(2026, 8, 15, 12, 0), true},
        {"Sydney, Australia", MakeTime(2026, 1, 15, 12, 0), true},
        {"Sydney, Australia", MakeTime(2026, 7, 15, 12, 0), false},
        {"Moscow, Russia", MakeTime(2026, 7, 15, 12, 0), false},   // no daylight saving now
        {"Kathmandu", MakeTime(2026, 7, 15, 12, 0), false},
    };
    for (const Case& c : cases) {
        const int k = index(c.place);
        ASSERT_GE(k, 0) << c.place;
        // The time has to be set before the place is applied, because the expected flag depends on
        // the date as well as on the place.
        state->Settings.CurrentTime = c.when;
        ApplyLocation(*state, k);
        EXPECT_EQ(state->Settings.DaylightSaving, c.daylight) << c.place << " month " << c.when.month;
    }
    // This checks what the last case left in the settings, so Kathmandu must stay at the end of
    // the table. 5.75 is exact in a float, so equality can be used.
    EXPECT_EQ(state->Settings.TimeZone, 5.75f);   // Kathmandu keeps its quarter hour
    EXPECT_TRUE(messages.calls.empty());
}

TEST_F(MkdataTest, EveryPlaceHasItsZoneAndTheWrongPositionsAreMoved)
{
    auto file = ReadLocationFile(root_ + "Cities.dat");
    ASSERT_TRUE(file.has_value());
    std::ifstream in(root_ + "CityZones.dat");
    std::stringstream text;
    text << in.rdbuf();
    std::string problem;
    const auto zones = ParseZoneFile(text.str(), problem);
    EXPECT_EQ(problem, "");
    // The place names are distinct, as the sorting test requires, so equal sizes mean one zone for
    // each place.
    EXPECT_EQ(zones.size(), file->records.size());
    // A lambda that returns a value cannot use ASSERT, so an unknown name adds a failure and
    // returns a default record.
    auto record = [&](const std::string& name) {
        for (const auto& r : file->records)
            if (r.name == name) return r;
        ADD_FAILURE() << name;
        return LocationRecord{};
    };
    const struct {
        const char* name;
        const char* zone;
        float latitude, longitude, timeZone;
    } places[] = {
        {"London, United Kingdom", "Europe/London", 51.5f, -0.12f, 0.0f},
        {"Istanbul", "Europe/Istanbul", 41.0f, 29.0f, 3.0f},      // +3 since 2016
        {"Havana", "America/Havana", 23.1f, -82.4f, -5.0f},
        {"Canberra", "Australia/Sydney", -35.3f, 149.1f, 10.0f},
        {"Gibraltar", "Europe/Gibraltar", 36.1f, -5.35f, 1.0f},   // filed under the United Kingdom
        {"Melksham", "Europe/London", 51.37f, -2.14f, 0.0f},      // the longitude's sign
        {"Tórshavn", "Atlantic/Faroe", 62.0f, -6.77f, 0.0f},
        {"Delavan", "America/Chicago", 42.63f, -88.64f, -6.0f},   // 49.6 in the database
        {"Willemstad", "America/Curacao", 12.1f, -68.93f, -4.0f},
        {"Kathmandu", "Asia/Kathmandu", 27.8f, 85.3f, 5.75f},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.name);
        const LocationRecord r = record(p.name);
        // The count is asked first because at() would throw for a missing name and end the test
        // instead of reporting this row.
        EXPECT_EQ(zones.count(p.name) ? zones.at(p.name) : "", p.zone);
        // A tenth of a degree allows for the rounded values in the table but not for a wrong sign:
        // Melksham at +2.14 instead of -2.14 would be 4.28 degrees off.
        EXPECT_NEAR(r.latitude, p.latitude, 0.1f);
        EXPECT_NEAR(r.longitude, p.longitude, 0.1f);
        EXPECT_EQ(r.timeZone, p.timeZone);
    }
    // The number of places is fixed in this text, so a change to the list of cities has to be
    // followed here.
    EXPECT_NE(output_.find("CityZones.dat: 3427 places with an IANA zone"), std::string::npos) << output_;
    EXPECT_NE(output_.find("moved: Teignmouth, United Kingdom: 50.55 N 3.51 E to 50.55 N 3.50 W (the longitude's sign slipped)"),
              std::string::npos);
    EXPECT_FALSE(FileExists(root_ + "CityDST.dat"));
}

TEST_F(MkdataTest, SettingsOpenOnAUsefulSky)
{
    auto state = std::make_unique<AppState>();
    state->Settings.ProgPath = root_;
    MessageRecorder messages;
    ReadSettingsFile(*state, root_ + "Kestrune.ini");
    // The message after << is evaluated only when the check fails, and then there is at least one
    // recorded text for front() to return.
    EXPECT_TRUE(messages.calls.empty()) << messages.texts().front();
    std::ifstream in(root_ + "Kestrune.ini");
    int lines = 0;
    for (std::string l; std::getline(in, l);) ++lines;
    // The 52 in order, then every key added since, as the writer writes them.
    const std::string written = SettingsFileText(AppState());
    // The expected length comes from the program's own writer with default settings, so a setting
    // added there must also appear in the file the builder writes.
    EXPECT_EQ(lines, int(std::count(written.begin(), written.end(), '\n')));
    const AppSettings& s = state->Settings;
    EXPECT_EQ(s.Map, MapSettings{});  // finder charts at 20 degrees
    // Names on the sky from the first start: the planets, the brightest named stars, Messier.
    EXPECT_TRUE(s.LabelPlanets && s.LabelStars && s.LabelMessier);
    EXPECT_EQ(s.StarLabelMag, 200);
    EXPECT_EQ(s.MaxStarMag, 600);
    EXPECT_TRUE(s.ShowStars && s.ShowPlanets && s.ShowGrid && s.ShowLegend);
    EXPECT_TRUE(s.DrawConstFig && s.DrawConstLab);
    EXPECT_NEAR(s.MajLatInc, 10 * kPi / 180, 1e-6);
    EXPECT_EQ(s.RedrawInterval, 1000);
    EXPECT_EQ(s.ClockRate, 1.0f);
    auto file = ReadLocationFile(root_ + "Cities.dat");
    ASSERT_TRUE(file.has_value());
    // The starting place must be among the favourites, not merely somewhere in the file.
    EXPECT_NE(std::find(file->favourites.begin(), file->favourites.end(), s.location), file->favourites.end());
    // The observer is the starting city, Vancouver: 49.25 N, 123.08 W.
    EXPECT_NEAR(state->Observer.latitude * 180 / kPi, 49.25, 0.01);
    // Longitudes count eastwards from 0 to 360, so 123.08 W is read as 236.92.
    EXPECT_NEAR(state->Observer.longitude * 180 / kPi, 360 - 123.08, 0.01);
}

TEST_F(MkdataTest, ARebuildKeepsTheUsersFiles)
{
    // The program rewrites these with the user's choices; running the builder again keeps them.
    QTemporaryDir again;
    ASSERT_TRUE(again.isValid());
    const std::string dir = again.path().toStdString() + "/";
    // Written before the builder runs, so that it finds a settings file already in place.
    ASSERT_TRUE(AtomicReplace(dir + "Kestrune.ini", "mine\n"));
    // A link planted where a file's temporary would go is never written through.
    QTemporaryDir elsewhere;
    const std::string outside = elsewhere.filePath("precious.txt").toStdString();
    ASSERT_TRUE(AtomicReplace(outside, "not the builder's\n"));
    std::filesystem::create_directories(dir + "Catalogs/RNGC");
    // The link occupies the name the output file has with .tmp added. Writing through it would
    // replace the text in the other folder, which is read again below. The Catalogs/RNGC folder
    // has to be made first so that the second link has a place to go.
    std::filesystem::create_symlink(outside, dir + "OElem.dat.tmp");
    std::filesystem::create_symlink(outside, dir + "Catalogs/RNGC/RNGC.DAT.tmp");
    QProcess p;
    p.start(QStringLiteral(KESTRUNE_BUILD_DIR "/kestrune-mkdata"), {again.path()});
    ASSERT_TRUE(p.waitForFinished(300000));
    ASSERT_EQ(p.exitCode(), 0);
    std::ifstream in(dir + "Kestrune.ini");
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "mine");
    EXPECT_TRUE(FileExists(dir + "Cities.dat"));
    EXPECT_TRUE(FileExists(dir + "PPath.dat"));
    std::ifstream kept(outside);
    std::getline(kept, first);
    EXPECT_EQ(first, "not the builder's");
    for (const char* f : {"OElem.dat", "Catalogs/RNGC/RNGC.DAT"}) {
        // symlink_status looks at the entry itself and does not follow it, so a link moved to the
        // final name would not pass as a regular file.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir + f))) << f;
        EXPECT_GT(std::filesystem::file_size(dir + f), 1000u) << f;
    }
}

} // namespace

// Places of epoch 2000.0 for fast-moving stars, the stars the Hipparcos cross identification
// lacks, components with their own SAO numbers, and pairs seen as one star.
TEST_F(MkdataTest, StarsStandAtTheirJ2000PlacesWithTheirComponents)
{
    const double arcsec = M_PI / 180 / 3600;
    struct Place { int sao; double raH, decDeg; };
    const Place places[] = {
        {70919, 21 + 6 / 60.0 + 53.9434 / 3600.0, 38 + 44 / 60.0 + 57.898 / 3600.0},   // 61 Cyg A
        {75151, 2 + 7 / 60.0 + 10.4057 / 3600.0, 23 + 27 / 60.0 + 44.703 / 3600.0},    // Hamal
        {21133, 0 + 9 / 60.0 + 10.6851 / 3600.0, 59 + 8 / 60.0 + 59.212 / 3600.0},     // Caph
    };
    for (const Place& p : places) {
        const FullStarRecord f = Full(p.sao);
        // 61 Cygni moves more than 5 arc seconds a year. A place left at epoch 1991.25 would be
        // some 45 arc seconds off after 8.75 years, far outside this limit.
        EXPECT_LT(AngleBetween(f.ra, f.dec, p.raH * M_PI / 12, p.decDeg * M_PI / 180), 1.0 * arcsec) << p.sao;
    }

    // 17 Crateris: the cross identification misprints its HIP number as that of a star at +43.
    const FullStarRecord crt = Full(179968);
    // The limit is wider here because the place is given to four decimals; 0.0001 hours is already
    // up to 5.4 arc seconds. The wrong star would be over 70 degrees away.
    EXPECT_LT(AngleBetween(crt.ra, crt.dec, 11.5379 * M_PI / 12, -29.2611 * M_PI / 180), 60 * arcsec);

    auto names = Names();
    // Bright stars that only the Bright Star Catalogue gives SAO numbers.
    EXPECT_EQ(Full(252838).number, 252838);
    EXPECT_EQ(names[252838].name, "Rigil Kentaurus");
    // Gamma Virginis: two stars of 3.65 and 3.68 under one SAO number shine as one of 2.9.
    EXPECT_NEAR(Full(138917).magnitude / 100.0, 2.9, 0.25);
    // Gamma Leonis B has an SAO number of its own and is written beside A.
    EXPECT_EQ(Full(81299).number, 81299);
    EXPECT_NEAR(Full(81299).magnitude / 100.0, 3.6, 0.1);
    EXPECT_EQ(names[81298].designation, " 41Gam1Leo");
    // A component digit is kept: gamma-2 Velorum.
    EXPECT_EQ(names[219504].designation, "   Gam2Vel");
}

TEST_F(MkdataTest, BrightStarsHaveTheirNumbersAndDesignations)
{
    auto names = Names();
    // xi Cep's cross identification has its HR number only; theta-1 Ori C's designation names a
    // component of a star the Hipparcos entry holds whole.
    struct D { int sao; const char* designation; };
    // The seventh character tells components apart: Zet1 and Zet2 of CrB share number and letter
    // but are separate stars with their own SAO numbers.
    for (const D& d : {D{19827, " 17Xi  Cep"}, D{132314, " 41The1Ori"}, D{64833, "  7Zet1CrB"}, D{64834, "  7Zet2CrB"},
                       D{92680, "  5Gam1Ari"}, D{92681, "  5Gam2Ari"}, D{146108, " 55Zet2Aqr"}, D{163481, "  9Bet Cap"}}) {
        EXPECT_EQ(Full(d.sao).number, d.sao) << d.designation;
        EXPECT_EQ(names[d.sao].designation, d.designation) << d.sao;
    }
    // Every star the Bright Star Catalogue designates carries its designation where the two
    // agree on the SAO number.
    std::ifstream bsc("/usr/share/xplanet/stars/BSC");
    std::string line;
    int compared = 0;
    while (std::getline(bsc, line)) {
        // The designation stands between the first and last quotation marks; a line with none, or
        // with a single one, is skipped.
        const auto q1 = line.find('"'), q2 = line.rfind('"');
        if (line.empty() || line[0] == '#' || q1 == std::string::npos || q2 <= q1) continue;
        std::string designation = line.substr(q1 + 1, q2 - q1 - 1);
        int hr = 0, hd = 0, sao = 0;
        // The HD number is read only to get past it to the SAO number. If a number cannot be read,
        // sao stays or becomes 0, which Names() does not contain, so the line is skipped below.
        std::istringstream(line.substr(q2 + 1)) >> hr >> hd >> sao;
        if (designation.find_first_not_of(' ') == std::string::npos || !names.count(sao)) continue;
        // The name file spells Taurus Trs, so the catalogue's Tau is changed before the
        // comparison.
        if (designation.substr(7) == "Tau") designation.replace(7, 3, "Trs");
        EXPECT_EQ(names[sao].designation, designation) << "HR " << hr;
        ++compared;
    }
    EXPECT_GT(compared, 2500);
}

TEST_F(MkdataTest, FastStarsStandAtTheirJ2000Places)
{
    // Places for equinox and epoch 2000.0 of stars whose zone places are of epoch 1991.25; the
    // brighter entry of HIP 114962 is its second component, HIP 91772 has only its second.
    const double arcsec = M_PI / 180 / 3600;
    struct Place { int sao; double raDeg, decDeg; };
    for (const Place& p : {Place{31129, 280.6954, 59.6268}, Place{165604, 349.271, -13.851}}) {
        const FullStarRecord f = Full(p.sao);
        EXPECT_LT(AngleBetween(f.ra, f.dec, p.raDeg * M_PI / 180, p.decDeg * M_PI / 180), 1.0 * arcsec) << p.sao;
    }
}

TEST_F(MkdataTest, MultipleStarsShineWithTheLightOfTheirEntry)
{
    // The Hipparcos V of the whole entry, not the sum of component magnitudes that overshoot it.
    struct M { int sao; double v; };
    // The 0.02 limit separates the two ways of reckoning: for 138917, components of 3.65 and 3.68
    // add up to about 2.91, which is 0.17 from the 2.74 expected here.
    for (const M& m : {M{214153, 4.46}, M{252838, -0.01}, M{138917, 2.74}})
        EXPECT_NEAR(Full(m.sao).magnitude / 100.0, m.v, 0.02) << m.sao;
}

namespace {

// Whether a direction lies inside an outline (J2000, radians): the outline winds once around it
// as seen from the point.
bool Encloses(const std::vector<std::pair<double, double>>& outline, double ra, double dec)
{
    // Adds up the change in bearing from vertex to vertex. From inside a square the four steps of
    // 90 degrees make a full turn; from outside they cancel to zero.
    double turn = 0;
    double last = 0;
    bool first = true;
    for (const auto& [vr, vd] : outline) {
        // Bearing of the vertex from the point.
        const double b = std::atan2(std::sin(vr - ra) * std::cos(vd),
                                    std::cos(dec) * std::sin(vd) - std::sin(dec) * std::cos(vd) * std::cos(vr - ra));
        // Takes the short way round: from 179 to -179 degrees is a step of +2, not -358. Without
        // this, the jump where bearings wrap would spoil the sum.
        if (!first) turn += std::remainder(b - last, 2 * M_PI);
        last = b;
        first = false;
    }
    // Half a turn divides the two outcomes, a full turn or none, in either direction of travel. It
    // also leaves room for the step from the last vertex back to the first, which the loop does
    // not add.
    return std::fabs(turn) > M_PI;
}

std::string Folded(const std::string& s)
{
    // Keeps letters only, in lower case, so "Ursa Major" becomes "ursamajor". The cast is needed
    // because isalpha and tolower are undefined for negative char values, which bytes outside
    // ASCII can have.
    std::string out;
    for (char c : s)
        if (std::isalpha(static_cast<unsigned char>(c))) out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

TEST_F(MkdataTest, EveryConstellationLabelLiesInsideItsBoundary)
{
    // The named outlines of the source, J2000.
    std::vector<std::pair<std::string, std::vector<std::pair<double, double>>>> outlines;
    std::ifstream in("/usr/share/kstars/cbounds.dat");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == ':') { outlines.push_back({Folded(line.substr(1)), {}}); continue; }
        std::istringstream is(line);
        double ra, dec;
        if (!outlines.empty() && (is >> ra >> dec)) outlines.back().second.emplace_back(ra * M_PI / 12, dec * M_PI / 180);
    }
    BinaryReader nr = Open("Constellations/CNames.dat");
    std::set<std::string> seen;
    for (int k = 0; k < kConstellationNames; ++k) {
        ConstellationName n;
        ASSERT_TRUE(ReadConstellationName(nr, n));
        seen.insert(n.name);
        const std::string name = Folded(n.name);
        // Two flags, so that a name with no matching outline is reported apart from a label in the
        // wrong place. Both gather over the outlines that match, so for Serpens it is enough that
        // one part encloses the label.
        bool inside = false, known = false;
        for (const auto& [outlineName, outline] : outlines) {
            // "Serpens" is drawn in two parts; "Boötes" folds to "bootes" without its diaeresis.
            if (outlineName.rfind(name.substr(0, 5), 0) != 0) continue;
            known = true;
            inside = inside || Encloses(outline, n.label.ra, n.label.dec);
        }
        EXPECT_TRUE(known) << n.name;
        EXPECT_TRUE(inside) << n.name;
    }
    EXPECT_TRUE(seen.count("Vulpecula"));
    EXPECT_TRUE(seen.count("Serpens"));
}
