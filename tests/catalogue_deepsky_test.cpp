// Loading and releasing the deep-sky catalogues from small position files, their draw flags,
// and start-up's deep-sky step.

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "state/app_state.h"
#include "session/startup.h"
#include "catalogues/deepsky.h"
#include "catalogues/deepsky_files.h"
#include "platform/binary_io.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "settings/settings_file.h"
#include "skyview/deepsky_layer.h"
#include "skyview_fixtures.h"
#include "test_support.h"
#include "state/catalogue_loading.h"

using namespace kestrune;
using namespace kestrune::testfix;

namespace {

// Writes small position files for the seven deep-sky catalogues, loads them with LoadDeepSky and
// checks the resulting DeepSkyTable: counts, types, zone index, magnitudes and draw flags.
// WriteCatalogues is the common starting point, and the expected values further down are tied to
// its records, so a record changed there changes counts, indexes and magnitudes here. AllShown and
// Limits build the two arrays that decide what a load flags for drawing. The last test reaches the
// same files through RunStartup, steered by a settings file it writes first.
constexpr float kDeg = 0.017453292f;

// Root() has to end in a slash, because rel is appended as it stands. A failed ASSERT here only
// leaves this helper; the calling test records the failure and runs on.
void WriteFile(const DataDir& dir, const std::string& rel, const BinaryWriter& w)
{
    const std::string path = dir.Root() + rel;
    // The catalogue files lie in subdirectories, so the parent directories are made before the
    // file is put in place.
    QDir().mkpath(QString::fromStdString(path.substr(0, path.find_last_of('/'))));
    ASSERT_TRUE(AtomicReplace(path, w.str()));
}

// One small file for each catalogue.
void WriteCatalogues(const DataDir& dir)
{
    BinaryWriter rngc, ic, messier, lynd, barnard, arp, rc3;
    // 25.3 is held as 20.00.
    WriteRngcPositions(rngc, {{1976, 0, 3, 83.8f * kDeg, -5.4f * kDeg, 4.0f},
                              {7000, 0, 3, 314.7f * kDeg, 44.3f * kDeg, 25.3f}});
    WriteIcPositions(ic, {{434, 3, 85.25f * kDeg, -2.45f * kDeg, 7.3f}});
    WriteMessierRecord(messier, {1976, 3, 83.8f * kDeg, -5.4f * kDeg, 4.0f, ""});
    // This is the object the flag cases reach as index 1; its 8.4 is held as 840 hundredths.
    WriteMessierRecord(messier, {0, 1, 130.1f * kDeg, 19.7f * kDeg, 8.4f, ""});
    WriteLyndPositions(lynd, {{1630, 85.3f * kDeg, -2.4f * kDeg}});
    WriteBarnardRecord(barnard, {33, 0, 85.3f * kDeg, -2.46f * kDeg, "Horsehead Nebula", 1630});
    WriteArpFile(arp, {}, {{"NGC 2535", 2.0f, 122.7f * kDeg, 25.2f * kDeg, 0, 0}});
    // Zone 1 (declination 70 to 80 degrees at 0 hours) holds no galaxy.
    WriteRc3Positions(rc3, {{1, 0.1f, 85.0f * kDeg, 11.0f, 0.01f, 0.005f, 0.3f},
                            {2, 0.1f, 65.0f * kDeg, 12.0f, 0.01f, 0.005f, 0.3f}});
    // The order must be that of the catalogue indexes, since c picks both the writer here and the
    // path from DeepSkyPositionFile.
    const BinaryWriter* files[7] = {&rngc, &ic, &messier, &lynd, &barnard, &arp, &rc3};
    for (int c = 0; c < 7; ++c)
        WriteFile(dir, DeepSkyPositionFile(c), *files[c]);
}

std::array<bool, kDeepSkyTypes> AllShown()
{
    std::array<bool, kDeepSkyTypes> a;
    a.fill(true);
    return a;
}
// The limit is in hundredths of a magnitude, so 2000 stands for 20.00, and it is the same for each
// object type.
std::array<int, kDeepSkyTypes> Limits(int m)
{
    std::array<int, kDeepSkyTypes> a;
    a.fill(m);
    return a;
}

} // namespace

TEST(DeepSkyCatalogues, EachCatalogueLoadsFromItsFileAndReleases)
{
    DataDir dir;
    WriteCatalogues(dir);
    MessageRecorder messages;
    const int counts[7] = {2, 1, 2, 1, 1, 1, 2};
    // The 18 of Lynd and Barnard and the 5 of Arp and RC3 stand in no record written above; the
    // load supplies them.
    const int types[7] = {3, 3, 3, 18, 18, 5, 5};
    for (int c = 0; c < 7; ++c) {
        SCOPED_TRACE(c);
        DeepSkyTable t;
        ASSERT_TRUE(LoadDeepSky(t, c, dir.Root(), AllShown(), Limits(2000)));
        EXPECT_TRUE(t.loaded);
        // An ASSERT, because the next line reads objects[0] and must not run on an empty table.
        ASSERT_EQ(int(t.objects.size()), counts[c]);
        EXPECT_EQ(t.objects[0].type, types[c]);
        const bool zoned = c == RngcCat || c == IcCat || c == LyndCat || c == Rc3Cat;
        // A zoned table holds one start more than it has zones, so that the last zone also has an
        // end, which equals the object count. The unzoned catalogues leave the index empty.
        EXPECT_EQ(t.zoneStart.size(), zoned ? std::size_t(kDeepSkyZones + 1) : 0u);
        if (zoned) {
            EXPECT_EQ(t.zoneEnd(kDeepSkyZones - 1), counts[c]);
        }
        ReleaseDeepSky(t);
        EXPECT_FALSE(t.loaded);
        EXPECT_TRUE(t.objects.empty());
    }
    EXPECT_TRUE(messages.calls.empty());
}

TEST(DeepSkyCatalogues, EmptyRc3ZoneHoldsNoGalaxies)
{
    DataDir dir;
    WriteCatalogues(dir);
    DeepSkyTable t;
    ASSERT_TRUE(LoadDeepSky(t, Rc3Cat, dir.Root(), AllShown(), Limits(2000)));
    // Declination 85 falls in zone 0 and 65 in zone 2. Zone 1 between them must begin where it
    // ends, so that a loop over it runs zero times.
    EXPECT_EQ(t.zoneEnd(0) - t.zoneBegin(0), 1);
    EXPECT_EQ(t.zoneBegin(1), t.zoneEnd(1));
    EXPECT_EQ(t.zoneEnd(2) - t.zoneBegin(2), 1);
    EXPECT_EQ(t.objects[t.zoneBegin(2)].number, 2);
}

// Magnitudes in hundredths against the limits; the draw flags as the load leaves them.
TEST(DeepSkyCatalogues, DrawFlagsFollowTheLimitsAndVisibilities)
{
    DataDir dir;
    WriteCatalogues(dir);
    struct Case {
        const char* name;
        // index is the place in the loaded table, and a hiddenType of -1 hides nothing. mag100 is
        // compared only where HasDrawFlags holds; in the other rows its 0 is a filler.
        int cat, index, mag100, limit, hiddenType;
        bool drawn;
    };
    // The limit itself still counts as visible: 840 is drawn at 840 and 850 but not at 800. The
    // last three rows combine a limit of 100 with a hidden type, and the objects stay drawn all
    // the same.
    const Case cases[] = {
        {"RNGC 25.3 held as 20.00, at 20.00", RngcCat, 1, 2000, 2000, -1, true},
        {"RNGC 25.3 held as 20.00, at 19.50", RngcCat, 1, 2000, 1950, -1, false},
        {"Messier 8.4 at 8.50", MessierCat, 1, 840, 850, -1, true},
        {"Messier 8.4 at 8.00", MessierCat, 1, 840, 800, -1, false},
        {"Messier 8.4 at 8.40", MessierCat, 1, 840, 840, -1, true},
        {"RNGC type hidden", RngcCat, 0, 400, 2000, 3, false},
        {"RC3 judged as type 5", Rc3Cat, 0, 1100, 1100, -1, true},
        {"RC3 hidden with type 5", Rc3Cat, 0, 1100, 2000, 5, false},
        {"Lynd has no flag", LyndCat, 0, 0, 100, 18, true},
        {"Barnard has no flag", BarnardCat, 0, 0, 100, 18, true},
        {"Arp has no flag", ArpCat, 0, 0, 100, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto show = AllShown();
        if (c.hiddenType >= 0)
            show[c.hiddenType] = false;
        DeepSkyTable t;
        ASSERT_TRUE(LoadDeepSky(t, c.cat, dir.Root(), show, Limits(c.limit)));
        const DeepSkyObject& o = t.objects[c.index];
        if (HasDrawFlags(c.cat)) {
            EXPECT_EQ(o.mag100, c.mag100);
        }
        EXPECT_EQ(o.draw, c.drawn);
    }
}

TEST(DeepSkyCatalogues, ZoneBeyondThePerZoneMaximumKeepsAllItsObjects)
{
    DataDir dir;
    std::vector<RngcPosition> many;
    // The right ascensions run over 299 steps of 0.0001 radian, about 1.7 degrees from 10 degrees
    // on, so all 300 objects share one zone.
    for (int i = 0; i < 300; ++i)  // the layout was made for at most 243 a zone
        many.push_back({int16_t(i + 1), 0, 1, 10.0f * kDeg + 1e-4f * float(i), 5.0f * kDeg, 9.0f});
    BinaryWriter w;
    WriteRngcPositions(w, many);
    WriteFile(dir, kRngcFile, w);
    DeepSkyTable t;
    ASSERT_TRUE(LoadDeepSky(t, RngcCat, dir.Root(), AllShown(), Limits(2000)));
    ASSERT_EQ(t.objects.size(), 300u);
    int busiest = 0;
    for (int z = 0; z < kDeepSkyZones; ++z)
        busiest = std::max(busiest, t.zoneEnd(z) - t.zoneBegin(z));
    EXPECT_EQ(busiest, 300);
    EXPECT_EQ(t.objects.back().number, 300);
}

TEST(DeepSkyCatalogues, MissingFileGivesItsMessageAndLeavesTheCatalogueEmpty)
{
    DataDir dir;
    MessageRecorder messages;
    DeepSkyTable t;
    // The table is made to look loaded beforehand, so the checks show that a failed load clears
    // old contents.
    t.loaded = true;
    t.objects.resize(3);
    EXPECT_FALSE(LoadDeepSky(t, IcCat, dir.Root(), AllShown(), Limits(2000)));
    EXPECT_FALSE(t.loaded);
    EXPECT_TRUE(t.objects.empty());
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_EQ(messages.calls[0].text, "Could not open file " + dir.Root() + "Catalogs/IC/IC.DAT");
}

// Start-up loads the catalogues UseCat names, in order; a missing one gives its one message and
// the rest of start-up goes on: the other catalogues, the constellations, the first redraw.
TEST(DeepSkyCatalogues, StartUpLoadsTheUsedCataloguesAndGoesOnPastAMissingOne)
{
    DataDir dir;
    WriteCatalogues(dir);
    // The file goes missing while UseCat still asks for Arp. IC is the opposite case: its file is
    // there, but UseCat leaves it out.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(dir.Root() + kArpFile)));
    StarFixture stars;
    stars.Write(dir.Root());
    ConstellationFixture constellations;
    constellations.names[0].name = "Orion";
    constellations.Write(dir.Root());
    {
        // This state serves only to write the settings file. The one start-up fills is created
        // afterwards, so the settings checked below come from the file.
        AppState written;
        written.Settings.ProgPath = dir.Root();
        written.Settings.UseCat.fill(true);
        written.Settings.UseCat[IcCat] = false;
        written.Settings.ShowObjects.fill(true);
        written.Settings.MaxMag.fill(1000);
        ASSERT_TRUE(WriteSettingsFile(written, dir.Root() + "Kestrune.ini"));
    }
    auto s = std::make_unique<AppState>();
    MessageRecorder messages;
    FixedClockWindow window(200, 100, MakeTime(2026, 1, 15, 21, 0));
    ASSERT_TRUE(RunStartup(*s, dir.Root() + "kestrune", window));
    int deepSkyMessages = 0;
    // Each match adds one. Messages about other paths are left out of the count.
    for (const auto& call : messages.calls)
        deepSkyMessages += call.text.find("/Catalogs/") != std::string::npos;
    EXPECT_EQ(deepSkyMessages, 1);
    const auto texts = messages.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Could not open file " + dir.Root() + kArpFile), texts.end());
    for (int c = 0; c < 7; ++c) {
        SCOPED_TRACE(c);
        const bool expected = c != IcCat && c != ArpCat;
        EXPECT_EQ(s->DeepSky.Cat[c].loaded, expected);
        if (expected) {
            EXPECT_EQ(s->Frames.EpochOf(c), kJ2000Epoch);
        }
    }
    // Positions are held at the date as the stars are, the J2000 place beside them; the limits
    // of the settings file flag them.
    const DeepSkyObject& first = s->DeepSky.Cat[RngcCat].objects[0];
    EXPECT_FLOAT_EQ(first.ra2000, 83.8f * kDeg);
    float ra = first.ra2000, dec = first.dec2000;
    PrecessionCache cache;
    // The expected place is worked out on copies of the J2000 values, with the target epoch given
    // before the source epoch.
    PrecessPosition(ra, dec, s->Frames.PrecessionTarget, kJ2000Epoch, cache);
    EXPECT_FLOAT_EQ(first.ra, ra);
    EXPECT_FLOAT_EQ(first.dec, dec);
    // Without this check, a target equal to J2000 would let the two comparisons above pass with no
    // precession done.
    EXPECT_NE(first.ra, first.ra2000);
    // Held at 2000, it lies beyond the limit of 1000 from the settings file.
    EXPECT_FALSE(s->DeepSky.Cat[RngcCat].objects[1].draw);
    EXPECT_DOUBLE_EQ(s->Frames.PrecessionTarget, s->Settings.CurrentTime.julianDay);
    EXPECT_GT(s->Constellations.nameCount, 0);
    EXPECT_EQ(s->FullRedraws, 1);
}
