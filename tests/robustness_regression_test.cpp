// Inputs that once crashed a reader, drew a sky from nonsense, or broke a settings round trip,
// each through the reader it reached. The inputs live in fuzz/regressions, where the fuzz
// targets replay them too.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "state/app_state.h"
#include "astro/elements.h"
#include "astro/positions.h"
#include "astro/riseset.h"
#include "astro/sky_time.h"
#include "catalogues/constellations.h"
#include "catalogues/planet_paths.h"
#include "catalogues/star_file.h"
#include "catalogues/stars.h"
#include "platform/binary_io.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "settings/locations.h"
#include "settings/settings_file.h"
#include "skyview/readouts.h"
#include "skyview/render.h"
#include "skyview_fixtures.h"
#include "test_support.h"

using namespace kestrune;

namespace {

std::string Input(const std::string& name) { return RegressionInput(name); }

void Put(const QTemporaryDir& dir, const char* file, const std::string& bytes)
{
    QFile f(dir.filePath(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), qint64(bytes.size()));
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool AnyMentions(const MessageRecorder& r, const std::string& what)
{
    for (const auto& t : r.texts())
        if (t.find(what) != std::string::npos) return true;
    return false;
}

} // namespace

TEST(Regressions, EmptyReaderReadsAnEmptyText)
{
    BinaryReader in(std::vector<std::uint8_t>{});
    EXPECT_EQ(in.readText(12), "");
    EXPECT_FALSE(in.ok());
}

TEST(Regressions, AHugeMantissaWithANegativeExponentIsNotZero)
{
    // 1 and 400 zeros times 10^-197 is 10^203, not zero.
    EXPECT_DOUBLE_EQ(StrToFloat(Input("convert/overflow-negative-exponent")), 1e203);
    EXPECT_THROW(StrToFloat("1" + std::string(400, '0') + "e-1"), ConversionError);
    EXPECT_DOUBLE_EQ(StrToFloat("1e-400"), 0.0);
    EXPECT_DOUBLE_EQ(StrToFloat("0.00001e-320"), 0.0);
    EXPECT_DOUBLE_EQ(StrToFloat("-123.5e-400"), 0.0);
    EXPECT_THROW(StrToFloat("123.5e308"), ConversionError);
    // An exponent past any integer: its sign still says huge or tiny.
    EXPECT_THROW(StrToFloat("1" + std::string(240, '0') + "e9223372036854775807"), ConversionError);
    EXPECT_DOUBLE_EQ(StrToFloat("1e-99999999999999999999999"), 0.0);
    EXPECT_THROW(StrToFloat("1e99999999999999999999999"), ConversionError);
}

// Damaged elements (an eccentricity of 11, ...) give a body no place: its rise and set say so
// instead of turning a NaN hour into a clock.
TEST(Regressions, ElementsThatGiveNoPlaceGiveNoRiseTime)
{
    QTemporaryDir dir;
    Put(dir, "OElem.dat", Input("elements/nan-rise-time"));
    ElementTables t;
    ReadOrbitalElements(t, dir.filePath("OElem.dat").toStdString());
    FrameState f;
    PositionContext ctx;
    ObserverSite site;
    TIME now;
    now.hour = 21;
    for (int body = 0; body < kBodySlots; ++body) {
        if (!t.HasBody(body) || !BodyPosition(t, f, body, 2451545.0, ctx)) continue;
        const BodyState& b = t.states[std::size_t(body)];
        const std::string rise = RiseTimeText(float(b.longitude), float(b.latitude), 1.0f, now, site, kStarRiseSetAltitude);
        if (!std::isfinite(b.longitude)) {
            EXPECT_EQ(rise, "n.a.") << body;
        }
    }
    // A "nan" in the file itself is refused by the reader.
    ElementTables one;
    one.counts = {1, 0, 0, 0, 0};
    one.records[0].name = "Sun";
    ASSERT_TRUE(WriteOrbitalElements(one, dir.filePath("E.dat").toStdString()));
    std::ifstream in(dir.filePath("E.dat").toStdString(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find("e =");
    ASSERT_NE(at, std::string::npos);
    text.replace(text.find_first_of("-0123456789", at), 1, "nan");
    Put(dir, "E.dat", text);
    ElementTables back;
    const ElementReadResult r = ReadOrbitalElements(back, dir.filePath("E.dat").toStdString());
    EXPECT_FALSE(r.complete);
    EXPECT_NE(r.message.find("is not a valid floating point value"), std::string::npos) << r.message;
}

TEST(Regressions, ALocationNoPlaceHasIsRefused)
{
    QTemporaryDir dir;
    Put(dir, "Cities.dat", Input("locations/timezone-overflow"));
    MessageRecorder rec;
    AppState s;
    s.Settings.ProgPath = dir.path().toStdString() + "/";
    const ObserverSite before = s.Observer;
    const float zone = s.Settings.TimeZone;
    ApplyLocation(s, 0);
    EXPECT_TRUE(AnyMentions(rec, "Cities.dat is damaged")) << (rec.texts().empty() ? "" : rec.texts()[0]);
    EXPECT_EQ(s.Observer.latitude, before.latitude);
    EXPECT_EQ(s.Settings.TimeZone, zone);
    EXPECT_TRUE(std::isfinite(JulianDayOf(s.Settings.CurrentTime, s.Settings.TimeZone, s.Settings.DaylightSaving)));
}

TEST(Regressions, APathStepBeyondAFloatIsRefusedAndNeverWritten)
{
    QTemporaryDir dir;
    Put(dir, "PPath.dat", Input("planet_paths/inf-step"));
    PlanetPaths paths;
    EXPECT_THROW(ReadPlanetPaths(dir.filePath("PPath.dat").toStdString(), paths, 9, 1), ConversionError);
    paths.body[0].step = INFINITY;
    EXPECT_EQ(PlanetPathsText(paths, 9, 1).find("INF"), std::string::npos);
}

// Each settings case: the reader keeps the value it refuses, says so naming the file and the
// key, goes on to the later lines, and what it saves reads back the same.
TEST(Regressions, SettingsValuesOutOfRangeAreRefusedAndTheRoundTripHolds)
{
    const struct {
        const char* input;
        const char* refused;   // what the message names
    } cases[] = {
        {"settings_file/frame-overflow", "MouseCoordType=1e10"},
        {"settings_file/inf-written", "=1e39"},
        {"settings_file/r0-writer-overflow", "R0="},
        {"startup/r0-negative-lambert", "R0="},
        {"startup/r0-negative-mercator", "R0="},
        {"startup/r0-zero-readout", "R0="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        QTemporaryDir dir;
        std::string bytes = Input(c.input);
        if (std::string(c.input).rfind("startup/", 0) == 0) bytes.erase(0, 1);   // the file selector
        Put(dir, "Kestrune.ini", bytes);
        MessageRecorder rec;
        AppState s;
        s.Settings.ProgPath = dir.path().toStdString() + "/";
        const AppState defaults;
        try {
            ReadSettingsFile(s, dir.filePath("Kestrune.ini").toStdString(), SkyImageSize{800, 600});
        } catch (const ConversionError&) {
            // A later line that does not convert ends the read, as it always has.
        }
        ASSERT_FALSE(rec.texts().empty());
        const std::string said = rec.texts().back();
        EXPECT_NE(said.find("Kestrune.ini is damaged: "), std::string::npos) << said;
        EXPECT_NE(said.find(c.refused), std::string::npos) << said;
        if (std::string(c.refused) == "R0=") {
            EXPECT_EQ(s.Settings.R0, defaults.Settings.R0);
        }
        if (std::string(c.refused).rfind("MouseCoordType", 0) == 0) {
            EXPECT_EQ(s.Settings.MouseCoordType, defaults.Settings.MouseCoordType);
        }
        EXPECT_TRUE(std::isfinite(s.Settings.MinLatInc));

        // What is saved has only values the reader takes back.
        const std::string text = SettingsFileText(s);
        EXPECT_EQ(text.find("INF"), std::string::npos);
        Put(dir, "Again.ini", text);
        AppState again;
        again.Settings.ProgPath = s.Settings.ProgPath;
        MessageRecorder quiet;
        ReadSettingsFile(again, dir.filePath("Again.ini").toStdString(), SkyImageSize{800, 600});
        EXPECT_EQ(again.Settings.R0, s.Settings.R0);
        EXPECT_EQ(again.Settings.MinLatInc, s.Settings.MinLatInc);
        EXPECT_FALSE(AnyMentions(quiet, "is damaged"));

        // And the sky and the read-outs draw from what was kept.
        SetSkyImageSize(s, 800, 600);
        UpdateViewTrig(s.View);
        RedrawSky(s, false);
        EXPECT_FALSE(CursorReadoutText(s, 10, 10).empty());
    }
}

// A writer that dies before its rename leaves its own temporary; the next write neither
// reuses nor removes it, and each write still replaces the file whole.
TEST(Regressions, AWriterNeverReusesATemporaryLeftBehind)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("Kestrune.ini").toStdString();
    std::vector<std::string> left;
    {
        ScopedAtomicReplaceHook crash([&](const std::string& temporary, const std::string&) {
            left.push_back(temporary);
            return ReplaceStep::Crash;
        });
        for (int k = 0; k < 3; ++k) AtomicReplace(path, "x=" + std::to_string(k) + "\n");
    }
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0], path + ".tmp");
    EXPECT_NE(left[1], left[0]);
    EXPECT_NE(left[2], left[1]);
    EXPECT_FALSE(FileExists(path));
    EXPECT_TRUE(AtomicReplace(path, "done\n"));
    EXPECT_EQ(ReadText(path), "done\n");
    for (int k = 0; k < 3; ++k) EXPECT_EQ(ReadText(left[std::size_t(k)]), "x=" + std::to_string(k) + "\n");
}

namespace {

// A three-star catalogue and a small constellation set, then one of their files spoilt.
struct DamageCase {
    const char* name;
    const char* file;                                        // the file that must be named
    std::function<void(const std::string& root)> spoil;     // nullptr: nothing spoilt
};

void Truncate(const std::string& path, std::size_t keep)
{
    std::filesystem::resize_file(path, keep);
}

void Append(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

void Patch(const std::string& path, std::size_t at, const std::string& bytes)
{
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(std::streamoff(at));
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string FloatBytes(float v)
{
    BinaryWriter w;
    w.writeFloat(v);
    return w.str();
}

} // namespace

// What a loader can see for certain is said once, naming the file; what is valid is kept and the
// sky still draws. A sound folder says nothing.
TEST(Regressions, DamagedStarAndConstellationFilesAreNamedOnce)
{
    const DamageCase cases[] = {
        {"sound", nullptr, nullptr},
        {"counts cut short", "SAO_str.DAT",
         [](const std::string& r) { Truncate(r + "Catalogs/SAO/SAO_str.DAT", 1000); }},
        {"stars cut short", "SAO_SORTED.DAT",
         [](const std::string& r) { Truncate(r + "Catalogs/SAO/SAO_SORTED.DAT", 20); }},
        {"a star without a place", "SAO_SORTED.DAT",
         [](const std::string& r) { Patch(r + "Catalogs/SAO/SAO_SORTED.DAT", 4, FloatBytes(NAN)); }},
        {"a symbol code out of range", "SAO_SORTED.DAT",
         [](const std::string& r) { Patch(r + "Catalogs/SAO/SAO_SORTED.DAT", 12, std::string("\xC8\x00", 2)); }},
        {"boundaries cut short", "Boundaries.dat",
         [](const std::string& r) { Truncate(r + "Constellations/Boundaries.dat", 30); }},
        {"bytes after the figures", "Figures.dat",
         [](const std::string& r) { Append(r + "Constellations/Figures.dat", std::string(7, '\x01')); }},
        {"names cut short", "CNames.dat",
         [](const std::string& r) { Truncate(r + "Constellations/CNames.dat", 40); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testfix::DataDir dir;
        const std::string root = dir.Root();
        testfix::StarFixture stars;
        for (int k = 0; k < 3; ++k) {
            SortedStarRecord rec;
            rec.number = 100 + k;
            rec.ra = 0.1f * float(k + 1);
            rec.dec = 0.3f;
            rec.symbol = 7 * k + 2;
            stars.Add(StarZoneOf(rec.ra, rec.dec), rec, 0);
        }
        stars.Write(root);
        testfix::ConstellationFixture con;
        con.boundaries[0].vertices = {{0.1f, 0.2f}, {0.2f, 0.2f}, {0.2f, 0.3f}};
        con.figures[0].polylines = {{{0.1f, 0.3f}, {0.2f, 0.3f}}};
        for (auto& n : con.names) n.name = "Orion";
        con.Write(root);
        if (c.spoil) c.spoil(root);

        MessageRecorder rec;
        AppState s;
        s.Settings.ProgPath = root;
        ASSERT_TRUE(ReadStarZoneCounts(s.Stars.Zones, root));
        LoadStars(s.Stars, root, 1100);
        LoadConstellations(s.Constellations, root);
        std::vector<std::string> damaged;
        for (const auto& t : rec.texts())
            if (t.find(" is damaged: ") != std::string::npos) damaged.push_back(t);
        if (!c.file) {
            EXPECT_TRUE(damaged.empty()) << damaged.front();
            continue;
        }
        ASSERT_EQ(damaged.size(), 1u) << damaged.front() << " / " << damaged.back();
        EXPECT_NE(damaged[0].find(std::string("File ") + root), std::string::npos) << damaged[0];
        EXPECT_NE(damaged[0].find(c.file), std::string::npos) << damaged[0];
        s.Settings.ShowStars = s.Settings.DrawConstBound = s.Settings.DrawConstFig = true;
        SetSkyImageSize(s, 320, 200);
        UpdateViewTrig(s.View);
        RedrawSky(s, false);
    }
}

// Cities.dat cut inside its records, or with bytes past them: the locations that are whole are
// kept, and the file is named once.
TEST(Regressions, ADamagedLocationFileIsNamedAndKeepsItsWholeRecords)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("Cities.dat").toStdString();
    LocationFile file;
    file.favourites = {0, 1};
    for (const char* name : {"Athens", "Berlin", "Cairo"}) {
        LocationRecord r;
        r.name = name;
        r.latitude = 40.0f;
        r.timeZone = 2.0f;
        file.records.push_back(r);
    }
    ASSERT_TRUE(WriteLocationFile(path, file));
    const auto size = std::filesystem::file_size(path);
    {
        MessageRecorder rec;
        ASSERT_TRUE(ReadLocationFile(path));
        EXPECT_TRUE(rec.texts().empty());
    }
    std::filesystem::resize_file(path, size - 10);
    MessageRecorder rec;
    const auto cut = ReadLocationFile(path);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->records.size(), 2u);
    ASSERT_EQ(rec.texts().size(), 1u);
    EXPECT_EQ(rec.texts()[0], "File " + path + " is damaged: it holds 2 locations where its count says 3");
    // Each settings read reads only the head, and names the damage as the whole read does.
    const auto head = ReadLocationFileHead(path);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->records, 2);
    EXPECT_EQ(head->favourites, (std::vector<int>{0, 1}));
    ASSERT_EQ(rec.texts().size(), 2u);
    EXPECT_EQ(rec.texts()[1], rec.texts()[0]);
}
