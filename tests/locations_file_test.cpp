/*
 * Tests the city list kept in Cities.dat: its byte layout, the reading of records into the
 * observer's site, the degree display, and the edits that save, delete or mark places as
 * favourites. The fixture writes a small file to a temporary folder and builds the lists in
 * AppState from it; an edit test then compares the returned index, the lists in memory and the
 * file read back from disk. Favourites, the current location and the selection are zero-based
 * positions in the sorted list, so an insertion or deletion has to shift them too.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <numbers>

#include "state/app_state.h"
#include "platform/binary_io.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "settings/locations.h"
#include "state/time_zones.h"

namespace kestrune {
namespace {

LocationRecord Place(const std::string& name, float lat, float lon, float tz = 0.0f, bool dst = false,
                     float elevation = 0.0f)
{
    LocationRecord r;
    r.name = name;
    r.latitude = lat;
    r.longitude = lon;
    r.elevation = elevation;
    r.timeZone = tz;
    r.daylightSaving = dst;
    return r;
}

// A data root in a temporary folder holding a small Cities.dat; the lists are built from it as the
// location dialog builds them.
class LocationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        state = std::make_unique<AppState>();
        // The trailing slash matters: file names are appended straight to this path, as the
        // "Cities.tmp" check further down shows.
        state->Settings.ProgPath = dir.path().toStdString() + "/";
    }

    // Favourites are zero-based positions in records. Records go to the file in the order given,
    // so callers pass them already sorted by name.
    void WriteCities(const std::vector<LocationRecord>& records, const std::vector<int>& favourites)
    {
        ASSERT_TRUE(WriteLocationFile(LocationFilePath(*state), {favourites, records}));
        ASSERT_TRUE(AtomicReplace(ZoneFilePath(*state), FormatZoneFile({})));   // no zones: fixed offsets
        ASSERT_TRUE(BuildLocationLists(*state));
    }

    // The five-entry list most tests use: favourites Bergen and Oslo, current Oslo.
    void WriteNordic()
    {
        WriteCities({Place("Aalborg", 57.05f, 9.92f, 1, true), Place("Bergen", 60.39f, 5.32f, 1, true),
                     Place("Copenhagen", 55.68f, 12.57f, 1, true), Place("Oslo", 59.91f, 10.75f, 1, true),
                     Place("Stockholm", 59.33f, 18.07f, 1, true)},
                    {1, 3});
        // Assigned directly, without ApplyLocation, so a later check on the Observer shows what
        // the tested call did and not what this setup did.
        state->Settings.location = 3;
        state->Locations.SelectedLocation = 3;
    }

    // Reads the disk afresh on each call, so it shows what was really written, not the lists in
    // memory. value() throws when the read yields nothing, which fails the test.
    LocationFile File() const { return ReadLocationFile(LocationFilePath(*state)).value(); }

    std::vector<std::string> FileNames() const
    {
        std::vector<std::string> names;
        for (const auto& r : File().records) names.push_back(r.name);
        return names;
    }

    QTemporaryDir dir;
    std::unique_ptr<AppState> state;
    MessageRecorder messages;
};

TEST(LocationRecordLayout, FortyNineBytesNameCutAndPadded)
{
    const std::string forty = "Llanfairpwllgwyngyllgogerychwyrndrobwll";  // 39 characters
    LocationRecord r = Place(forty + "X", -33.5f, 151.2f, 10.0f, true, 58.0f);
    const LocationBytes b = EncodeLocationRecord(r);
    // 32 bytes of name, four 4-byte floats in bytes 32 to 47, and the daylight saving character at
    // 48 make 49.
    ASSERT_EQ(b.size(), 49u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 32), forty.substr(0, 32));
    EXPECT_EQ(b[48], '1');
    const LocationRecord back = DecodeLocationRecord(b.data());
    EXPECT_EQ(back.name, forty.substr(0, 32));
    // The floats are stored as they are, in degrees, so exact equality is right here; conversion
    // to radians happens in ReadLocationRecord.
    EXPECT_EQ(back.latitude, -33.5f);
    EXPECT_EQ(back.longitude, 151.2f);
    EXPECT_EQ(back.elevation, 58.0f);
    EXPECT_EQ(back.timeZone, 10.0f);
    EXPECT_TRUE(back.daylightSaving);

    // Short names are blank-padded; the name is Windows-1252 in the file.
    const LocationBytes z = EncodeLocationRecord(Place("Zürich", 47.37f, 8.54f));
    EXPECT_EQ(z[1], 0xFC);
    // "ü" is one byte in Windows-1252 but two in UTF-8, so the name fills bytes 0 to 5 and the
    // blanks start at 6.
    EXPECT_EQ(z[6], ' ');
    EXPECT_EQ(z[31], ' ');
    EXPECT_EQ(z[48], '0');
    EXPECT_EQ(DecodeLocationRecord(z.data()).name, "Zürich");

    // Any flag character but "0" means daylight saving.
    LocationBytes y = z;
    y[48] = 'Y';
    EXPECT_TRUE(DecodeLocationRecord(y.data()).daylightSaving);
}

TEST_F(LocationsTest, FileLayoutAndDamagedCounts)
{
    WriteCities({Place("Alpha", 1, 2), Place("Beta", 3, 4)}, {1});
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile(LocationFilePath(*state), bytes));
    // Favourite count, one favourite, record count, two records: 4 + 4 + 4 + 98 = 110 bytes. The
    // reads below follow that order.
    ASSERT_EQ(bytes.size(), 4u + 4 + 4 + 2 * 49);
    BinaryReader in(bytes);
    EXPECT_EQ(in.readInt32(), 1);
    EXPECT_EQ(in.readInt32(), 1);
    EXPECT_EQ(in.readInt32(), 2);
    EXPECT_EQ(in.readText(5), "Alpha");

    // A record count beyond the file is clamped to what the file holds.
    BinaryWriter w;
    // No favourites, then a claim of a million records. After the two counts come 49 + 20 = 69
    // bytes, which hold one whole record, so one is kept and the torn one dropped.
    w.writeInt32(0);
    w.writeInt32(1000000);
    const auto rec = EncodeLocationRecord(Place("Gamma", 5, 6));
    w.writeBytes(rec.data(), rec.size());
    w.writeBytes(rec.data(), 20);  // a torn record at the end
    ASSERT_TRUE(AtomicReplace(LocationFilePath(*state), w.str()));
    const LocationFile f = File();
    ASSERT_EQ(f.records.size(), 1u);
    EXPECT_EQ(f.records[0].name, "Gamma");
    EXPECT_FALSE(ReadLocationRecord(*state, 1).has_value());
    EXPECT_FALSE(ReadLocationRecord(*state, -1).has_value());
}

TEST_F(LocationsTest, ReadRecordInRadiansWithEastLongitude)
{
    WriteCities({Place("Here", 49.25f, -123.07f, -8.0f, true, 70.0f), Place("There", -33.5f, 0.0f)}, {0});
    const auto r = ReadLocationRecord(*state, 0);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->name, "Here");
    EXPECT_NEAR(r->latitude, 49.25 * std::numbers::pi / 180.0, 1e-7);
    // West longitudes are negative in the file but come back in the range from 0 eastward: -123.07
    // + 360 = 236.93 degrees.
    EXPECT_NEAR(r->longitude * 180.0 / std::numbers::pi, 236.93, 1e-5);
    EXPECT_EQ(r->timeZone, -8.0f);
    EXPECT_TRUE(r->daylightSaving);

    ApplyLocation(*state, 1);
    EXPECT_EQ(state->Settings.location, 1);
    EXPECT_NEAR(state->Observer.latitude, -33.5 * std::numbers::pi / 180.0, 1e-6);
    // The sine is stored beside the latitude, so applying a location must update both or later sky
    // calculations would mix two places.
    EXPECT_NEAR(state->Observer.sinLat, std::sin(-33.5 * std::numbers::pi / 180.0), 1e-6);
    EXPECT_EQ(state->Observer.longitude, 0.0f);
    EXPECT_EQ(state->Settings.TimeZone, 0.0f);
    EXPECT_FALSE(state->Settings.DaylightSaving);
    EXPECT_TRUE(messages.calls.empty());
}

TEST_F(LocationsTest, MissingFileShowsItsPathAndChangesNothing)
{
    const ObserverSite before = state->Observer;
    EXPECT_FALSE(ReadLocationRecord(*state, 0).has_value());
    ApplyLocation(*state, 0);
    EXPECT_EQ(state->Observer.latitude, before.latitude);
    EXPECT_FALSE(BuildLocationLists(*state));
    EXPECT_FALSE(RewriteLocationFile(*state, {}, false, false, false, 0));
    EXPECT_FALSE(FileExists(LocationFilePath(*state)));
    // One message from each of the four calls above: the read, the apply, the list build and the
    // rewrite. The rewrite must not create the file either.
    ASSERT_EQ(messages.calls.size(), 4u);
    for (const auto& m : messages.texts()) EXPECT_EQ(m, "Could not open file " + LocationFilePath(*state));
}

TEST(LocationDegrees, SplitForDisplay)
{
    struct Case {
        double value;
        bool negative;
        const char *d, *m, *s;
    };
    // The sign is split off first, so -33.5 gives 33 and 30 with the negative flag set. For
    // 49.9997, 0.9997 * 60 = 59.982 minutes, and 0.982 * 60 = 58.92 seconds. For 10.999999 the
    // seconds come to 59.9964, which would print as 60.00, so the carry runs through the minutes
    // into the degrees.
    const Case cases[] = {
        {0.25, false, "0", "15", "0.00"},
        {-33.5, true, "33", "30", "0.00"},
        {236.93000030517578, false, "236", "55", "48.00"},  // -123.07 as stored, seen from the east
        {49.9997, false, "49", "59", "58.92"},
        {10.999999, false, "11", "0", "0.00"},  // never 60.00 seconds
    };
    for (const Case& c : cases) {
        const DmsText t = SplitDegrees(c.value);
        EXPECT_EQ(t.negative, c.negative) << c.value;
        EXPECT_EQ(t.degrees, c.d) << c.value;
        EXPECT_EQ(t.minutes, c.m) << c.value;
        EXPECT_EQ(t.seconds, c.s) << c.value;
    }
}

TEST_F(LocationsTest, BuildListsKeepsOnlyValidAscendingFavourites)
{
    // Of 0, 2, 1, 7 the 1 is dropped because it does not rise above the 2 before it, and the 7
    // because there are just three records.
    WriteCities({Place("A", 0, 0), Place("B", 0, 0), Place("C", 0, 0)}, {0, 2, 1, 7});
    EXPECT_EQ(state->Locations.MasterNames, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(state->Locations.FavouriteList, (std::vector<int>{0, 2}));
    EXPECT_EQ(FavouriteName(*state, 1), "C");
    // A position past the end of the favourites gives an empty name, not an error.
    EXPECT_EQ(FavouriteName(*state, 2), "");
}

TEST_F(LocationsTest, SaveCaseOnlyRenameReplaces)
{
    WriteNordic();
    // Names are matched without regard to case, so this overwrites record 1 instead of inserting a
    // second Bergen; nothing moves, and favourites and location keep their indices.
    const int i = SaveLocation(*state, Place("BERGEN", 60.0f, 5.0f, 1, false));
    EXPECT_EQ(i, 1);
    EXPECT_EQ(state->Locations.MasterNames.size(), 5u);
    EXPECT_EQ(state->Locations.MasterNames[1], "BERGEN");
    const LocationFile f = File();
    ASSERT_EQ(f.records.size(), 5u);
    EXPECT_EQ(f.records[1], Place("BERGEN", 60.0f, 5.0f, 1, false));
    EXPECT_EQ(f.favourites, (std::vector<int>{1, 3}));
    EXPECT_EQ(state->Settings.location, 3);
}

TEST_F(LocationsTest, SaveInsertsInOrderAndShiftsFavouritesAndLocation)
{
    WriteNordic();
    // Sorting ignores case too: in plain byte order the small "b" would land after Stockholm.
    // Inserted at 2, it leaves favourite 1 alone and pushes Oslo from 3 to 4, both as favourite
    // and as current location.
    const int i = SaveLocation(*state, Place("bodø", 67.28f, 14.4f, 1, true));
    EXPECT_EQ(i, 2);
    const std::vector<std::string> names{"Aalborg", "Bergen", "bodø", "Copenhagen", "Oslo", "Stockholm"};
    EXPECT_EQ(state->Locations.MasterNames, names);
    EXPECT_EQ(FileNames(), names);
    EXPECT_EQ(state->Locations.FavouriteList, (std::vector<int>{1, 4}));
    EXPECT_EQ(File().favourites, (std::vector<int>{1, 4}));
    EXPECT_EQ(state->Settings.location, 4);
    EXPECT_EQ(FavouriteName(*state, 1), "Oslo");
    EXPECT_EQ(state->Locations.SelectedLocation, 2);

    // After every name: appended as the last entry.
    EXPECT_EQ(SaveLocation(*state, Place("Zagreb", 45.8f, 15.98f)), 6);
    EXPECT_EQ(FileNames().back(), "Zagreb");
    EXPECT_EQ(state->Settings.location, 4);
}

TEST_F(LocationsTest, SaveIntoEmptyListCreatesEntryZero)
{
    WriteCities({}, {});
    EXPECT_EQ(SaveLocation(*state, Place("Only", 1, 2)), 0);
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"Only"}));
    EXPECT_EQ(state->Settings.location, 0);
}

TEST_F(LocationsTest, SavingTheCurrentLocationAppliesIt)
{
    WriteNordic();
    // Oslo is the current entry, so replacing its record must also move the observer; otherwise
    // the sky would go on using the old coordinates.
    SaveLocation(*state, Place("Oslo", -10.0f, 20.0f, 3, false));
    EXPECT_NEAR(state->Observer.latitude, -10.0 * std::numbers::pi / 180.0, 1e-6);
    EXPECT_EQ(state->Settings.TimeZone, 3.0f);
}

TEST_F(LocationsTest, FavouritesAddUseRemove)
{
    WriteNordic();
    // Takes a position in the master list but returns one in the favourites: Bergen is entry 1
    // there and favourite 0.
    EXPECT_EQ(AddToFavorites(*state, 1), 0);  // already one: nothing
    EXPECT_EQ(AddToFavorites(*state, 2), 1);
    EXPECT_EQ(state->Locations.FavouriteList, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(File().favourites, (std::vector<int>{1, 2, 3}));

    // Stockholm was no favourite, so making it current also adds it: the favourites become 1, 2,
    // 3, 4 and it sits at position 3.
    EXPECT_EQ(UseAsCurrent(*state, 4), 3);
    EXPECT_EQ(state->Settings.location, 4);
    EXPECT_NEAR(state->Observer.longitude, 18.07 * std::numbers::pi / 180.0, 1e-6);

    // Removing the current location's favourite keeps the observer there.
    const double longitude = state->Observer.longitude;
    state->Locations.SelectedLocation = 1;
    // Here the argument is a position in the favourites, not in the master list: position 3 holds
    // entry 4. The selection, set to 1 just before, must return to the current location.
    EXPECT_TRUE(RemoveFromFavorites(*state, 3));
    EXPECT_EQ(state->Locations.FavouriteList, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(state->Settings.location, 4);
    EXPECT_EQ(state->Locations.SelectedLocation, 4);
    EXPECT_EQ(state->Observer.longitude, longitude);
    // So does removing another one.
    EXPECT_TRUE(RemoveFromFavorites(*state, 0));
    EXPECT_EQ(state->Settings.location, 4);
    EXPECT_EQ(state->Observer.longitude, longitude);
    EXPECT_EQ(File().favourites, (std::vector<int>{2, 3}));
}

TEST_F(LocationsTest, RemovingTheOnlyFavouriteDoesNothing)
{
    WriteCities({Place("A", 1, 1), Place("B", 2, 2)}, {1});
    state->Settings.location = 1;
    // Removal refuses to empty the favourites and reports false, leaving lists, file and location
    // as they were.
    EXPECT_FALSE(RemoveFromFavorites(*state, 0));
    EXPECT_EQ(state->Locations.FavouriteList, (std::vector<int>{1}));
    EXPECT_EQ(File().favourites, (std::vector<int>{1}));
    EXPECT_EQ(state->Settings.location, 1);
}

TEST_F(LocationsTest, DeleteKeepsFavouritesOnTheirPlaces)
{
    WriteNordic();
    // Entries after the deleted one move down by one: favourites 1, 3 become 0, 2 and the current
    // location goes from 3 to 2.
    EXPECT_TRUE(DeleteLocation(*state, 0));  // Aalborg: not a favourite, before both
    EXPECT_EQ(state->Locations.FavouriteList, (std::vector<int>{0, 2}));
    EXPECT_EQ(FavouriteName(*state, 0), "Bergen");
    EXPECT_EQ(FavouriteName(*state, 1), "Oslo");
    EXPECT_EQ(state->Settings.location, 2);
    const LocationFile f = File();
    EXPECT_EQ(f.favourites, (std::vector<int>{0, 2}));
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"Bergen", "Copenhagen", "Oslo", "Stockholm"}));

    // The deleted favourite itself is dropped and the other one shifts from 2 to 1.
    EXPECT_TRUE(DeleteLocation(*state, 0));  // Bergen: a favourite
    EXPECT_EQ(state->Locations.FavouriteList, (std::vector<int>{1}));
    EXPECT_EQ(FavouriteName(*state, 0), "Oslo");
}

TEST_F(LocationsTest, DeletingTheCurrentLocationMovesToTheNext)
{
    WriteNordic();
    EXPECT_TRUE(DeleteLocation(*state, 3));  // Oslo, current
    // The number stays 3 but now means Stockholm, so the observer must be applied again. Stockholm
    // also joins the favourites, which is why the list still reads 1, 3.
    EXPECT_EQ(state->Settings.location, 3);  // now Stockholm
    EXPECT_EQ(MasterName(*state, 3), "Stockholm");
    EXPECT_NEAR(state->Observer.longitude, 18.07 * std::numbers::pi / 180.0, 1e-6);
    EXPECT_EQ(state->Locations.FavouriteList, (std::vector<int>{1, 3}));
    EXPECT_EQ(File().favourites, (std::vector<int>{1, 3}));

    EXPECT_TRUE(DeleteLocation(*state, 3));  // Stockholm, current and last
    EXPECT_EQ(state->Settings.location, 2);  // the new last entry, Copenhagen
    EXPECT_NEAR(state->Observer.longitude, 12.57 * std::numbers::pi / 180.0, 1e-6);
    EXPECT_EQ(state->Locations.FavouriteList, (std::vector<int>{1, 2}));
}

TEST_F(LocationsTest, FailedReplaceLeavesOldFileAndLists)
{
    WriteNordic();
    std::vector<std::uint8_t> before, after;
    ASSERT_TRUE(ReadWholeFile(LocationFilePath(*state), before));
    const LocationLists lists = state->Locations;
    std::string temporary;
    {
        // Makes each replace inside this block stop as if the program had crashed, and notes the
        // temporary name. The hook ends with the block, so the later call can succeed.
        ScopedAtomicReplaceHook hook([&](const std::string& tmp, const std::string&) {
            temporary = tmp;
            return ReplaceStep::Crash;
        });
        EXPECT_EQ(SaveLocation(*state, Place("Bodø", 67.28f, 14.4f)), -1);
        EXPECT_EQ(AddToFavorites(*state, 0), -1);
        EXPECT_FALSE(DeleteLocation(*state, 3));
    }
    EXPECT_EQ(temporary, state->Settings.ProgPath + "Cities.tmp");
    ASSERT_TRUE(ReadWholeFile(LocationFilePath(*state), after));
    EXPECT_EQ(after, before);
    // The lists must change after the file is safely replaced; updated earlier, they would hold
    // indices that do not fit the old file.
    EXPECT_EQ(state->Locations.MasterNames, lists.MasterNames);
    EXPECT_EQ(state->Locations.FavouriteList, lists.FavouriteList);
    EXPECT_EQ(state->Settings.location, 3);
    ASSERT_FALSE(messages.calls.empty());
    EXPECT_EQ(messages.texts()[0], "Could not write file " + LocationFilePath(*state));

    // The next rewrite goes through a stale temporary.
    EXPECT_EQ(AddToFavorites(*state, 0), 0);
    EXPECT_EQ(File().favourites, (std::vector<int>{0, 1, 3}));
}

TEST_F(LocationsTest, RewriteCopiesOtherRecordsByteForByte)
{
    WriteNordic();
    std::vector<std::uint8_t> before, after;
    ASSERT_TRUE(ReadWholeFile(LocationFilePath(*state), before));
    // A name byte the encoder would never produce survives the copy.
    before[12 + 4 + 49 * 4 + 31] = 0;
    ASSERT_TRUE(AtomicReplace(LocationFilePath(*state), std::string(before.begin(), before.end())));
    // The favourites are the ones already in the file and no record is changed, so the result must
    // equal the input in full.
    ASSERT_TRUE(RewriteLocationFile(*state, {1, 3}, false, false, false, 0));
    ASSERT_TRUE(ReadWholeFile(LocationFilePath(*state), after));
    EXPECT_EQ(after, before);
    EXPECT_FALSE(RewriteLocationFile(*state, {1, 3}, false, true, false, 5));  // no record 5
}

} // namespace
} // namespace kestrune
