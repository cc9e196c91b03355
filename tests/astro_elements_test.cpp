/*
 * Checks that orbital element tables survive a trip through their text file, that damaged files
 * leave a usable table, and that elements are propagated to a date correctly. Most file tests
 * write a sample table, alter the resulting text at one spot, read it back and look at the counts
 * and the records. The table holds angles in radians while the file holds degrees, so a round trip
 * also covers both conversions. The propagation test needs no file: it sets elements directly and
 * reads the computed states.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "astro/elements.h"
#include "astro/frames.h"

using namespace kestrune;

namespace {

constexpr double kDeg = kPi / 180.0;

// Gives each test its own directory, named from the process id and the test name so that parallel
// runs do not overwrite each other's files, and removes it afterwards.
class ElementFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() /
               ("kestrune_elements_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // Binary mode keeps the carriage returns, so searches and cut positions in the tests refer to
    // the exact bytes of the file.
    static std::string Slurp(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Spit(const std::string& path, const std::string& text)
    {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a test reads it.
        std::ofstream(path, std::ios::binary) << text;
    }

    std::filesystem::path dir_;
};

// Builds a record from values as the file states them. The 18 numbers are nine pairs of value and
// daily rate: value(k) is elements[2k] and rate(k) is elements[2k + 1]. Indices 6 to 9 hold a, e
// and their rates and stay as they are; the others are angles and become radians. For the Sun,
// 282.9404 degrees at index 4 is stored as 4.9382, while the 1.0 at index 6 is unchanged.
ElementRecord Record(const std::string& name, double epoch, std::array<double, 18> fileValues,
                     float radius, int symbol)
{
    ElementRecord r;
    r.name = name;
    r.epoch = epoch;
    for (int k = 0; k < 18; ++k) {
        const bool angle = k < 6 || k > 9;
        r.elements[static_cast<std::size_t>(k)] =
            static_cast<float>(angle ? fileValues[static_cast<std::size_t>(k)] * kDeg
                                     : fileValues[static_cast<std::size_t>(k)]);
    }
    r.radius = radius;
    r.symbol = symbol;
    return r;
}

// Two planets, the Moon and one satellite of Mars.
ElementTables Sample()
{
    ElementTables t;
    // The counts follow the groups, and each group starts at a fixed slot: planets at 0, the Moon
    // at 100, satellites of Mars at 200. A record must sit inside its group's count to be treated
    // as present.
    t.counts = {2, 1, 1, 0, 0};
    t.records[0] = Record("Sun", 2451543.5,
                          {0, 0, 0, 0, 282.9404, 4.70935e-5, 1.0, 0, 0.016709, -1.151e-9, 356.047,
                           0.9856002585, 286.13, 0, 63.87, 0, 84.176, 14.1844},
                          0.00465f, 2);
    t.records[1] = Record("Mercury", 2451543.5,
                          {48.3313, 3.24587e-5, 7.0047, 5.0e-8, 29.1241, 1.01444e-5, 0.387098, 0,
                           0.205635, 5.59e-10, 168.6562, 4.0923344368, 281.01, -0.0000897, 61.45,
                           -0.0000137, 329.548, 6.1385025},
                          1.6308e-5f, 0);
    t.records[100] = Record("Moon", 2451543.5,
                            {125.1228, -0.0529538083, 5.1454, 0, 318.0634, 0.1643573223, 60.2666,
                             0, 0.0549, 0, 115.3654, 13.0649929509, 0, 0, 0, 0, 0, 0},
                            1.1617e-5f, 1);
    t.records[200] = Record("Phobos", 2441266.5,
                            {169.2, -0.435, 1.1, 0, 150.2, 0.43, 2.2, 0, 0.015, 0, 91.0,
                             1128.8447, 46.9, 0.0016, 37.2, 0, 0.01, 0},
                            7.5e-8f, 3);
    return t;
}

} // namespace

TEST_F(ElementFile, WriterAndReaderRoundTrip)
{
    const ElementTables written = Sample();
    ASSERT_TRUE(WriteOrbitalElements(written, Path("OElem.dat")));
    ElementTables read;
    const ElementReadResult r = ReadOrbitalElements(read, Path("OElem.dat"));
    EXPECT_TRUE(r.opened);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(read.counts, (std::array<int, 5>{2, 1, 1, 0, 0}));
    for (int index : {0, 1, 100, 200}) {
        const ElementRecord& a = written.records[static_cast<std::size_t>(index)];
        const ElementRecord& b = read.records[static_cast<std::size_t>(index)];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.epoch, b.epoch);
        EXPECT_EQ(a.elements, b.elements) << index; // degrees in the file, the same floats back
        EXPECT_EQ(a.radius, b.radius);
        EXPECT_EQ(a.symbol, b.symbol);
    }
    // Presence follows the counts: two planets make index 1 the last valid one, and a single
    // satellite of Mars leaves 201 empty.
    EXPECT_TRUE(read.HasBody(1));
    EXPECT_FALSE(read.HasBody(2));
    EXPECT_TRUE(read.HasBody(200));
    EXPECT_FALSE(read.HasBody(201));

    // The layout: fields at their fixed character positions, degrees in the file.
    const std::string text = Slurp(Path("OElem.dat"));
    EXPECT_EQ(text.substr(0, 19), "Number of planets 2");
    // Pins the CRLF line ends and the field order, and shows that N prints as 48.3313 again
    // although the table holds it as a float in radians.
    EXPECT_NE(text.find("\r\nName: Mercury\r\nSymbol no. 0\r\nEpoch: 2451543.5\r\nN = 48.3313"),
              std::string::npos);
    EXPECT_NE(text.find("\r\nSatellites of Earth 1\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nSatellites of Jupiter 0\r\n"), std::string::npos);
}

TEST_F(ElementFile, ALineBreakInANameCannotShiftTheFields)
{
    ElementTables t = Sample();
    // Written out raw, this name would add a line that looks like a symbol field and push every
    // later field down by one. The symbol must still read as 2 and the next record must still be
    // Mercury.
    t.records[0].name = "Sun\r\nSymbol no. 7";
    ASSERT_TRUE(WriteOrbitalElements(t, Path("OElem.dat")));
    ElementTables read;
    EXPECT_TRUE(ReadOrbitalElements(read, Path("OElem.dat")).complete);
    EXPECT_EQ(read.records[0].symbol, 2);
    EXPECT_EQ(read.records[1].name, "Mercury");
}

TEST_F(ElementFile, MissingFileKeepsTheDefaults)
{
    ElementTables t;
    const ElementReadResult r = ReadOrbitalElements(t, Path("nothing.dat"));
    EXPECT_FALSE(r.opened);
    EXPECT_EQ(r.message, "Could not open file " + Path("nothing.dat"));
    EXPECT_EQ(t.counts, (std::array<int, 5>{9, 1, 0, 0, 0}));
    EXPECT_EQ(t.records[0].name, "");
}

TEST_F(ElementFile, BadNumberEndsTheReadKeepingEarlierRecords)
{
    ASSERT_TRUE(WriteOrbitalElements(Sample(), Path("OElem.dat")));
    std::string text = Slurp(Path("OElem.dat"));
    const auto at = text.find("i = 7.0047");
    ASSERT_NE(at, std::string::npos);
    // The replacement has the same ten characters, so nothing else in the file moves; only the
    // decimal comma makes the number unreadable. It sits in the second planet, after the Sun has
    // been stored.
    text.replace(at, 10, "i = 7,0047");
    Spit(Path("bad.dat"), text);
    ElementTables t;
    const ElementReadResult r = ReadOrbitalElements(t, Path("bad.dat"));
    EXPECT_TRUE(r.opened);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.message, "'7,0047' is not a valid floating point value");
    EXPECT_EQ(t.records[0].name, "Sun");
    EXPECT_EQ(t.records[1].name, "");   // the record being read is not half stored
    EXPECT_EQ(t.counts[0], 1);          // the count is what was read
    EXPECT_EQ(t.counts[1], 1);          // groups not reached keep theirs

    // A bad count reports the integer form.
    Spit(Path("count.dat"), "Number of planets x\r\n");
    ElementTables c;
    EXPECT_EQ(ReadOrbitalElements(c, Path("count.dat")).message, "'x' is not a valid integer value");
}

TEST_F(ElementFile, LongLinesAndShortFilesDoNotShiftFields)
{
    ASSERT_TRUE(WriteOrbitalElements(Sample(), Path("OElem.dat")));
    std::string text = Slurp(Path("OElem.dat"));
    // A 300-character name: read whole, every later field still in place.
    const std::string longName(300, 'x');
    text.replace(text.find("Name: Mercury"), 13, "Name: " + longName);
    Spit(Path("long.dat"), text);
    ElementTables t;
    EXPECT_TRUE(ReadOrbitalElements(t, Path("long.dat")).complete);
    EXPECT_EQ(t.records[1].name, longName);
    EXPECT_FLOAT_EQ(t.records[1].value(3), 0.387098f);
    EXPECT_EQ(t.records[100].name, "Moon");

    // A file cut inside the Moon record: planets kept, the Moon group holds no body, and the
    // file is said to be damaged.
    Spit(Path("short.dat"), text.substr(0, text.find("Name: Moon") + 40));
    // The 40 characters kept from the Moon record are its name line (12 with the line end), its
    // symbol line (14) and "Epoch: 2451543" (14). What is left of the epoch still parses as a
    // number, so the failure has to come from the missing lines and not from a bad value. Groups
    // and records are counted from 1 in the message.
    ElementTables s;
    const ElementReadResult r = ReadOrbitalElements(s, Path("short.dat"));
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.message, "File " + Path("short.dat") + " is damaged: it ends inside record 1 of group 2");
    EXPECT_EQ(s.counts[0], 2);
    EXPECT_EQ(s.counts[1], 0);
}

TEST_F(ElementFile, CountsBeyondTheSlotsAreReadPast)
{
    ElementTables big = Sample();
    big.counts = {2, 1, 2, 0, 0};
    big.records[201] = big.records[200];
    big.records[201].name = "Deimos";
    ASSERT_TRUE(WriteOrbitalElements(big, Path("OElem.dat")));
    std::string text = Slurp(Path("OElem.dat"));
    // Claim three satellites of Mars (two slots), with a third record, then a Saturn group.
    const auto at = text.find("Satellites of Mars 2");
    // Old and new heading are both 20 characters long; only the claimed count changes.
    text.replace(at, 20, "Satellites of Mars 3");
    const auto saturn = text.find("Satellites of Saturn");
    const std::string deimos = text.substr(text.find("Name: Deimos"), saturn - text.find("Name: Deimos"));
    std::string extra = deimos;
    // "Name: Third " is padded to the 12 characters of "Name: Deimos", so the copied record keeps
    // its remaining fields intact.
    extra.replace(0, 12, "Name: Third ");
    text.insert(saturn, extra);
    Spit(Path("many.dat"), text);
    ElementTables t;
    EXPECT_TRUE(ReadOrbitalElements(t, Path("many.dat")).complete);
    // The count is cut to the two available slots, yet the third record must still be consumed, or
    // the next group heading would be looked for inside it.
    EXPECT_EQ(t.counts[2], 2);
    EXPECT_EQ(t.records[201].name, "Deimos");
    EXPECT_EQ(t.records[202].name, ""); // the extra record went nowhere
    EXPECT_EQ(t.counts[3], 0);
}

TEST(Propagation, ElementsRatesAndGroups)
{
    ElementTables t = Sample();
    // rate 0 keeps the epoch value, a and e as given, negative spans allowed
    t.records[1].elements[2] = static_cast<float>(7.0 * kDeg);
    t.records[1].elements[3] = 0.0f;
    // M starts a full turn too high, so 370 degrees must come out as 10 at all three dates: at the
    // epoch, before it and after it.
    t.records[1].elements[10] = static_cast<float>(370.0 * kDeg); // M = 370 deg
    t.records[1].elements[11] = 0.0f;
    t.records[1].elements[6] = 1.5f;
    for (double jd : {2451543.5, 2451543.5 - 4000.0, 2460000.0}) {
        PropagateAll(t, jd);
        const BodyState& s = t.states[1];
        EXPECT_NEAR(s.i, 7.0 * kDeg, 1e-7);
        EXPECT_NEAR(s.M, 10.0 * kDeg, 1e-6);
        EXPECT_EQ(s.a, 1.5);
    }
    // a negative span with a rate: N = value + rate * delta, reduced into [0, 2pi)
    PropagateBody(t, 1, 2451543.5 - 1.0e6);
    // In degrees this is 48.3313 - 32.4587 = 15.8726. The tolerance allows for the table holding
    // value and rate as floats, while this sum uses doubles.
    const double N = 48.3313 * kDeg + 3.24587e-5 * kDeg * -1.0e6;
    EXPECT_NEAR(t.states[1].N, NormalizeAngle(N), 1e-5);
    EXPECT_GE(t.states[1].N, 0.0);

    // group 200: anomaly and argument from the longitudes, quadratic term on element 6
    const double d = 100.0;
    PropagateBody(t, 200, t.records[200].epoch + d);
    const ElementRecord& r = t.records[200];
    const BodyState& p = t.states[200];
    // Recomputes the linear part, value plus rate times days, in double precision from the stored
    // floats, which is why the checks below can be as tight as 1e-9.
    auto lin = [&](int k) { return double(r.value(k)) + double(r.rate(k)) * d; };
    EXPECT_NEAR(p.N, NormalizeAngle(lin(0)), 1e-9);
    // In degrees, element 2 reaches 150.2 + 43 = 193.2 and element 0 reaches 169.2 - 43.5 = 125.7,
    // so w is 67.5. The difference is normalized again because it can be negative.
    EXPECT_NEAR(p.w, NormalizeAngle(NormalizeAngle(lin(2)) - NormalizeAngle(lin(0))), 1e-9);
    // Element 5 reaches 112975.47 degrees, or 295.47 after whole turns are removed; less the 193.2
    // of element 2, M is 102.27.
    EXPECT_NEAR(p.M, NormalizeAngle(NormalizeAngle(lin(5)) - NormalizeAngle(lin(2))), 1e-9);
    // Element 8 serves twice: its value is the quadratic coefficient here and an angle of its own
    // in p8. In degrees, 46.9 + 0.16 + 0.01 * 100 * 100 = 147.06.
    EXPECT_NEAR(p.p6, NormalizeAngle(lin(6) + double(r.value(8)) * d * d), 1e-9);
    EXPECT_NEAR(p.p8, NormalizeAngle(lin(8)), 1e-9);

    // out-of-range indices are ignored
    PropagateBody(t, -1, 0.0);
    // No expectation follows these calls; the test only needs them to return.
    PropagateBody(t, 213, 0.0);
}
