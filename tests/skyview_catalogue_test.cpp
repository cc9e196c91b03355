// Star zones and constellation files: loaders read what the files hold, with the limit steps,
// the per-zone skips and the reload.

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "catalogues/constellations.h"
#include "catalogues/stars.h"
#include "platform/binary_io.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "skyview_fixtures.h"

using namespace kestrune;
using namespace kestrune::testfix;

// Writes small star and constellation files into a temporary data directory, loads them through
// the production readers and checks the tables that result. Star loading takes two calls in order:
// ReadStarZoneCounts fills the zone table, then LoadStars uses it with a magnitude limit, turned
// into a step by StarLimitStep, to pick records zone by zone. Constellation loading is one call
// that reads boundaries, figures and names in sequence. MessageRecorder captures what the loaders
// report, so tests can require silence or one exact message.
TEST(StarLimitStep, StepsAndClamps)
{
    struct Case { int limit, step; };
    // Steps are 50 wide from 150 and round down: 525 gives (525 - 150) / 50 = 7.5, so 7. Limits
    // below 200, negative ones included, give 0; those from 1100 up give 19.
    for (const Case c : {Case{150, 0}, {199, 0}, {200, 1}, {500, 7}, {525, 7}, {1050, 18}, {1100, 19},
                         {100, 0}, {0, 0}, {1500, 19}, {-40, 0}})
        EXPECT_EQ(StarLimitStep(c.limit), c.step) << c.limit;
}

// count[step][zone] holds the stars of one zone within a step, so it includes those of the
// brighter steps. cum[step][zone] adds these up over the zones through that one, which makes the
// entry for zone 431 the total for the step.
TEST(StarCatalogueLoad, ZoneCountsAndCumulativeTable)
{
    DataDir dir;
    StarFixture fx;
    fx.Add(0, {1, 0.01f, 1.50f, 0}, 0);     // zone 0, within every step
    fx.Add(0, {2, 0.02f, 1.51f, 43}, 7);    // zone 0, 5.00
    fx.Add(5, {3, 0.03f, 0.80f, 76}, 19);   // zone 5, only the faintest step
    fx.Add(431, {4, 6.2f, -1.5f, 10}, 1);   // last zone
    fx.Write(dir.Root());

    StarZoneTable t;
    ASSERT_TRUE(ReadStarZoneCounts(t, dir.Root()));
    EXPECT_EQ(t.count[0][0], 1);
    EXPECT_EQ(t.count[7][0], 2);
    EXPECT_EQ(t.count[18][5], 0);
    EXPECT_EQ(t.count[19][5], 1);
    // Totals grow as the steps admit stars: number 1 at step 0, number 4 at step 1, number 2 at
    // step 7 and number 3 at step 19.
    EXPECT_EQ(t.cum[0][431], 1);
    EXPECT_EQ(t.cum[1][431], 2);
    EXPECT_EQ(t.cum[7][431], 3);
    EXPECT_EQ(t.cum[19][431], 4);
    // A zone begins where the preceding zones end: two stars in zone 0 and one in zone 5 put zone
    // 431 at index 3.
    EXPECT_EQ(t.ZoneBegin(19, 431), 3);
    EXPECT_EQ(t.ZoneBegin(19, 0), 0);
}

// Within a zone, the records past the chosen step must be stepped over before the next zone is
// read. A wrong skip would show up as wrong star numbers in the later zones.
TEST(StarCatalogueLoad, LimitSelectsRecordsAndSkipsTheRestOfEachZone)
{
    DataDir dir;
    StarFixture fx;
    fx.Add(0, {101, 0.01f, 1.50f, 0}, 0);
    fx.Add(0, {102, 0.02f, 1.51f, 43}, 7);
    fx.Add(0, {103, 0.03f, 1.52f, 70}, 19);
    fx.Add(3, {301, 0.04f, 1.00f, 70}, 19);   // a zone with nothing within 5.00: skipped whole
    fx.Add(200, {2001, 2.9f, 0.3f, 8}, 2);
    fx.Add(200, {2002, 2.95f, 0.31f, 50}, 10);
    fx.Write(dir.Root());

    StarCatalogue cat;
    ASSERT_TRUE(ReadStarZoneCounts(cat.Zones, dir.Root()));

    struct Case { int limit; std::vector<int32_t> numbers; };
    // Limit 650 is step 10, which just admits 2002, while 500 and 525 share step 7. Coming after
    // 1100, it also shows that a fainter load leaves no extra stars behind.
    const Case cases[] = {
        {150, {101}},
        {500, {101, 102, 2001}},
        {525, {101, 102, 2001}},
        {1100, {101, 102, 103, 301, 2001, 2002}},
        {650, {101, 102, 2001, 2002}},
    };
    MessageRecorder messages;
    for (const Case& c : cases) {
        ASSERT_TRUE(LoadStars(cat, dir.Root(), c.limit));
        const StarRecord& st = cat.Loaded;
        ASSERT_EQ(st.count, int(c.numbers.size())) << c.limit;
        EXPECT_EQ(st.count, cat.Zones.cum[StarLimitStep(c.limit)][431]);
        // The arrays keep at least one element beyond the stars counted.
        EXPECT_GE(st.ra.size(), std::size_t(st.count + 1));
        for (int i = 0; i < st.count; ++i)
            EXPECT_EQ(st.number[i], c.numbers[i]) << c.limit << " #" << i;
    }
    EXPECT_TRUE(messages.texts().empty());
    // Fields come through as written.
    ASSERT_TRUE(LoadStars(cat, dir.Root(), 1100));
    // Index 5 is star 2002, the last of the six loaded.
    EXPECT_FLOAT_EQ(cat.Loaded.ra[5], 2.95f);
    EXPECT_FLOAT_EQ(cat.Loaded.dec[5], 0.31f);
    EXPECT_EQ(cat.Loaded.code[5], 50);
}

TEST(StarCatalogueLoad, MissingFilesAndShortFiles)
{
    DataDir dir;
    StarCatalogue cat;
    EXPECT_FALSE(ReadStarZoneCounts(cat.Zones, dir.Root()));

    StarFixture fx;
    for (int k = 0; k < 5; ++k)
        fx.Add(10, {k + 1, 0.1f, 0.5f, 40}, 5);
    fx.Write(dir.Root());
    ASSERT_TRUE(ReadStarZoneCounts(cat.Zones, dir.Root()));
    ASSERT_TRUE(LoadStars(cat, dir.Root(), 1100));
    ASSERT_EQ(cat.Loaded.count, 5);

    // A missing star file: one message, the stars held stay.
    DeleteFile(StarFilePath(dir.Root()));
    {
        MessageRecorder messages;
        // The zone table is still in memory, so only opening the star file can fail here.
        EXPECT_FALSE(LoadStars(cat, dir.Root(), 500));
        ASSERT_EQ(messages.texts().size(), 1u);
        EXPECT_EQ(messages.texts()[0], "Could not open file " + StarFilePath(dir.Root()));
        EXPECT_EQ(cat.Loaded.count, 5);
    }

    // A star file cut inside its third record: two stars, nothing read past the end.
    BinaryWriter w;
    for (int k = 0; k < 2; ++k)
        WriteSortedStarRecord(w, SortedStarRecord{k + 1, 0.1f, 0.5f, 40});
    std::string bytes = w.str() + std::string(6, '\0');
    ASSERT_TRUE(AtomicReplace(StarFilePath(dir.Root()), bytes));
    // The zone table still claims five stars in zone 10; the load succeeds and the count follows
    // the complete records in the file.
    ASSERT_TRUE(LoadStars(cat, dir.Root(), 1100));
    EXPECT_EQ(cat.Loaded.count, 2);
}

TEST(StarCatalogueLoad, CountsThatDisagreeWithTheFileAreHeldToIt)
{
    // Negative counts and steps claiming more stars than their zone holds would make the
    // cumulative table point past what was read.
    DataDir dir;
    StarZoneCounts counts;
    for (int m = 0; m < kStarMagSteps; ++m) {
        counts.count[m][0] = -3;
        // The last step gives the zone's size, so the 9 claimed at steps 0 to 9 must come down to
        // 2.
        counts.count[m][1] = m < 10 ? 9 : 2;   // 9 within the bright steps, 2 in the zone
    }
    BinaryWriter cw;
    WriteZoneCounts(cw, counts);
    // The files are written by hand here, without StarFixture, so their directory is made first.
    QDir().mkpath(QString::fromStdString(dir.Root() + "Catalogs/SAO"));
    ASSERT_TRUE(AtomicReplace(StarCountPath(dir.Root()), cw.str()));
    BinaryWriter sw;
    WriteSortedStarRecord(sw, SortedStarRecord{7, 0.5f, 1.4f, 0});
    WriteSortedStarRecord(sw, SortedStarRecord{8, 0.6f, 1.4f, 0});
    ASSERT_TRUE(AtomicReplace(StarFilePath(dir.Root()), sw.str()));

    StarCatalogue cat;
    ASSERT_TRUE(ReadStarZoneCounts(cat.Zones, dir.Root()));
    EXPECT_EQ(cat.Zones.count[0][0], 0);
    EXPECT_EQ(cat.Zones.count[0][1], 2);
    EXPECT_EQ(cat.Zones.cum[0][431], 2);
    ASSERT_TRUE(LoadStars(cat, dir.Root(), 150));
    // Both records load at the brightest step, since the corrected count there is 2.
    EXPECT_EQ(cat.Loaded.count, 2);
    EXPECT_EQ(cat.Loaded.number[1], 8);
}

TEST(ConstellationLoad, TablesFromTheThreeFiles)
{
    DataDir dir;
    ConstellationFixture fx;
    fx.boundaries[0].vertices = {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}};
    // group 1 has no vertices
    fx.boundaries[2].vertices = {{1.0f, -0.1f}, {1.1f, -0.2f}};
    fx.figures[0].polylines = {{{2.0f, 0.1f}, {2.1f, 0.2f}}, {{2.2f, 0.3f}, {2.3f, 0.4f}, {2.4f, 0.5f}}};
    fx.figures[78].polylines = {{{3.0f, -0.5f}, {3.1f, -0.6f}}};
    fx.names[0] = {"Andromeda", {0.2f, 0.6f}};
    // A name that fills its field leaves no room for a terminator or padding; the label position
    // checked below shows that reading stays aligned after it.
    fx.names[1] = {"CanesVenatici123456789AB", {3.3f, 0.7f}};   // exactly 24 characters
    fx.names[2] = {"Orion   ", {1.5f, 0.1f}};                    // trailing blanks
    fx.names[87] = {"Vulpecula", {5.3f, 0.4f}};
    fx.Write(dir.Root());

    ConstellationData cd;
    MessageRecorder messages;
    LoadConstellations(cd, dir.Root());
    EXPECT_TRUE(messages.texts().empty());
    // boundaryStart[g] is the index of group g's first vertex and the next entry is its end, so
    // equal neighbours mean an empty group. Entry 102 closes the table with the vertex total.
    EXPECT_EQ(cd.boundaryStart[0], 0);
    EXPECT_EQ(cd.boundaryStart[1], 3);
    EXPECT_EQ(cd.boundaryStart[2], 3);   // empty group
    EXPECT_EQ(cd.boundaryStart[3], 5);
    EXPECT_EQ(cd.boundaryStart[102], 5);
    ASSERT_EQ(cd.boundaryRA.size(), 5u);
    EXPECT_FLOAT_EQ(cd.boundaryDec[4], -0.2f);
    ASSERT_EQ(cd.figurePolylines.size(), 79u);
    // Figures are stored flat on three levels: polylines per figure, points per polyline, then the
    // coordinates. Here the polylines hold 2, 3 and 2 points, 7 in all, and figure 78 owns the
    // last two, at indices 5 and 6.
    EXPECT_EQ(cd.figurePolylines[0], 2);
    EXPECT_EQ(cd.figurePolylines[78], 1);
    ASSERT_EQ(cd.figurePointCounts.size(), 3u);
    EXPECT_EQ(cd.figurePointCounts[1], 3);
    EXPECT_EQ(cd.figurePointTotal, 7);
    EXPECT_FLOAT_EQ(cd.figureRA[6], 3.1f);
    EXPECT_EQ(cd.nameCount, 88);
    EXPECT_EQ(cd.names[0], "Andromeda");
    EXPECT_EQ(cd.names[1], "CanesVenatici123456789AB");
    EXPECT_FLOAT_EQ(cd.labelRA[1], 3.3f);
    EXPECT_FLOAT_EQ(cd.labelDec[1], 0.7f);
    EXPECT_EQ(cd.names[2], "Orion");
    EXPECT_EQ(cd.names[87], "Vulpecula");
    EXPECT_FLOAT_EQ(cd.labelRA[87], 5.3f);
}

// Files are read in the order boundaries, figures, names, and the first that cannot be opened ends
// the load with a single message.
TEST(ConstellationLoad, MissingFileStopsTheFilesAfterIt)
{
    DataDir dir;
    ConstellationFixture fx;
    fx.boundaries[0].vertices = {{0.1f, 0.2f}, {0.3f, 0.4f}};
    fx.names[0] = {"Andromeda", {0.2f, 0.6f}};
    fx.Write(dir.Root());

    DeleteFile(FigureFilePath(dir.Root()));
    ConstellationData cd;
    {
        MessageRecorder messages;
        LoadConstellations(cd, dir.Root());
        ASSERT_EQ(messages.texts().size(), 1u);
        EXPECT_EQ(messages.texts()[0], "Could not open file " + FigureFilePath(dir.Root()));
    }
    EXPECT_EQ(cd.boundaryRA.size(), 2u);
    EXPECT_TRUE(cd.figurePolylines.empty());
    // The names file exists but comes after the missing one, so it is not read.
    EXPECT_EQ(cd.nameCount, 0);

    DeleteFile(BoundaryFilePath(dir.Root()));
    {
        MessageRecorder messages;
        // Loading into the same object shows that old data is dropped: unlike the stars, the
        // boundaries held before do not survive a failed load. The figure file is missing too, yet
        // only the boundary file is reported.
        LoadConstellations(cd, dir.Root());
        ASSERT_EQ(messages.texts().size(), 1u);
        EXPECT_EQ(messages.texts()[0], "Could not open file " + BoundaryFilePath(dir.Root()));
    }
    EXPECT_TRUE(cd.boundaryRA.empty());
    EXPECT_EQ(cd.boundaryStart[102], 0);
}
