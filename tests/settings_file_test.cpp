/*
 * Pins down the text format of the settings file from both ends: what the writer puts on each
 * line, and what the reader makes of damaged, short, reordered or comma-decimal files. The first
 * 52 lines are found by position and their values by column, while later lines are found by key,
 * and the two groups fail differently: a bad number in the first throws with earlier fields
 * already stored, one in the second is refused with a message. Tests typically write a file from
 * the fixture's state or from edited text and read it into a separate new AppState, so that values
 * left in memory cannot pass for values read.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>

#include "state/app_state.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "settings/locations.h"
#include "state/time_zones.h"
#include "settings/settings_file.h"

namespace kestrune {
namespace {

// Splits at newlines. A newline at the very end gives no extra empty line, and a carriage return
// would stay on its line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The counterpart of Lines. The last line gets a newline too, so splitting and joining gives back
// the same text if that text ended in one.
std::string Join(const std::vector<std::string>& lines)
{
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

// Supplies a data folder with two places and an empty zone file, since reading settings goes on to
// look up the place that the `location` line names.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path().toStdString() + "/";
        state = std::make_unique<AppState>();
        state->Settings.ProgPath = root;
        // The two places differ in hemisphere, offset and daylight saving, so a test can tell from
        // the observer or the clock settings which one was applied.
        LocationRecord a{"Cape Town", -33.92f, 18.42f, 10.0f, 2.0f, false};
        LocationRecord b{"Vancouver", 49.25f, -123.12f, 70.0f, -8.0f, true};
        // The first list holds favourites and the second the records. `location` counts records,
        // so 0 is Cape Town although just Vancouver is a favourite.
        ASSERT_TRUE(WriteLocationFile(root + "Cities.dat", {{1}, {a, b}}));
        ASSERT_TRUE(AtomicReplace(root + "CityZones.dat", FormatZoneFile({})));   // no zones: fixed offsets
    }

    // Binary mode lets a carriage return in a test line reach the file unchanged. The full path is
    // returned so that the call can stand inside the read.
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = root + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // A fresh state with the same data root.
    std::unique_ptr<AppState> Fresh() const
    {
        auto s = std::make_unique<AppState>();
        // Needed before a read, because Cities.dat is looked up under this path.
        s->Settings.ProgPath = root;
        return s;
    }

    QTemporaryDir dir;
    std::string root;
    std::unique_ptr<AppState> state;
    MessageRecorder messages;
};

TEST_F(SettingsFileTest, DefaultsAsWritten)
{
    const std::string z22 = "{0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0}";
    // List elements are padded to a fixed width, as the reader goes by column: one character for
    // flags and Symbol, two for PlanetSymbol and StarSizes, four for MaxMag. MaxMag also closes
    // with two braces, which belong to the format.
    const std::vector<std::string> expected = {
        "ProgPath=" + root,
        "MaxStarMag=500",
        "Projection=0",
        "R0=300",
        "location=0",
        "lighttime=true",
        "refract=false",
        "ShowPlanetPaths=true",
        "ShowObjects=" + z22,
        "Symbol=" + z22,
        "PlanetSymbol={0 ,0 ,0 ,0 ,0 ,0 ,0 ,0 ,0 ,0 ,0 ,0 ,0 ,0 }",
        "PlanetResolution=4",
        "MaxMag={0   ,0   ,0   ,0   ,0   ,0   ,0   ,0   ,0   ,0   ,0   ,0   ,0   ,0   ,0   ,0   ,0   ,0   ,0   ,0   ,0   ,0   }}",
        "UseCat={0,0,0,0,0,0,0}",
        "DrawObjLab=" + z22,
        "HorizonMask=true",
        "MajLngInc=0",
        "MinLngInc=0",
        "MajLatInc=0",
        "MinLatInc=0",
        "MouseCoordType=0",
        "CenterCoordType=0",
        "ShowStars=false",
        "ShowDeepSky=false",
        "ShowPlanets=false",
        "ShowGrid=false",
        "ShowTools=false",
        "ShowLegend=false",
        "StarSizes={0 ,0 ,0 ,0 ,0 ,0 ,0 ,0 ,0 ,0 ,0 ,0 }",
        "Azimuth=3.14e+00",
        "Elevation=-7.785398e-01",
        "RedrawInterval=0",
        "ClockRate=0e+00",
        "DrawConstBound=true",
        "DrawConstFig=true",
        "DrawConstLab=true",
        "Topocentric=false",
        "DrawPPath={0,0,0,0,0,0,0,0,0}",
        "Hor=13656208",
        "Ecl=14540253",
        "Gal=37040",
        "Sky=0",
        "NightSky=0",
        "BackGnd=8400976",
        "HighLight=41215",
        "MainGrid=28832",
        "SubGrid=16512",
        "GridLab=16777215",
        "ConstFig=13647968",
        "ConstLab=5283856",
        "ConstBnd=9498624",
        "GalOutln=0",
        "NightVision=false",
        "PrecisePositions=false",
        "MapShowStars=true",
        "MapShowStarLabels=true",
        "MapLabelAllStars=false",
        "MapStarLabelMag=4",
        "MapShowDeepSky=true",
        "MapShowDeepSkyLabels=true",
        "MapShowPlanets=true",
        "MapShowPlanetLabels=true",
        "MapTitleBlock=true",
        "MapTargetCross=true",
        "MapTelradRings=true",
        "MapEyepieceRing=true",
        "MapEyepieceField=1",
        "MapFieldOfView=20",
        "TelescopeHost=localhost",
        "TelescopePort=7624",
        "TelescopeDevice=",
        "TelescopeTimeout=5",
        "Telescope=3355647",
        "LabelPlanets=true",
        "LabelStars=true",
        "StarLabelMag=200",
        "LabelMessier=true",
    };
    const std::string path = root + "Kestrune.ini";
    ASSERT_TRUE(WriteSettingsFile(*state, path));
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Lines(text), expected);
    // The line comparison above gives a readable difference. This one also catches what Lines
    // hides, such as a missing newline at the end.
    EXPECT_EQ(text, Join(expected));
}

TEST_F(SettingsFileTest, ListLinesAsTheWriterProducesThem)
{
    AppSettings& s = state->Settings;
    s.UseCat = {true, true, false, false, false, false, true};
    // Runs from 0 to 77, so it covers padded one-digit sizes as well as two-digit ones that fill
    // their column.
    for (int i = 0; i < 12; ++i) s.StarSizes[i] = 7 * i;
    s.MaxMag.fill(0);
    s.MaxMag[0] = 1000;
    s.MaxMag[1] = 500;
    s.MaxMag[21] = 12345;  // five digits: cut to four
    s.PlanetSymbol[0] = 12;
    // Three digits in a column of two: cut to 12, which makes the first two elements look alike in
    // the line checked below.
    s.PlanetSymbol[1] = 123;
    s.MajLngInc = 15.0f;
    s.MinLngInc = 7.5f;
    state->View.Azimuth = 0.0125f;
    const auto lines = Lines(SettingsFileText(*state));
    // An assertion that stops the test, since the checks below index into the lines.
    ASSERT_GT(lines.size(), 52u);  // the 52 in order, then the keys added since
    EXPECT_EQ(lines[13], "UseCat={1,1,0,0,0,0,1}");
    EXPECT_EQ(lines[28], "StarSizes={0 ,7 ,14,21,28,35,42,49,56,63,70,77}");
    EXPECT_EQ(lines[12].substr(0, 18), "MaxMag={1000,500 ,");
    // Seven characters from the end: the comma, the four digits kept of 12345, and both braces.
    EXPECT_EQ(lines[12].substr(lines[12].size() - 7), ",1234}}");
    EXPECT_EQ(lines[10].substr(0, 20), "PlanetSymbol={12,12,");
    EXPECT_EQ(lines[16], "MajLngInc=15");
    EXPECT_EQ(lines[17], "MinLngInc=7.5");
    // Real numbers in exponent form carry no padding zeros in the fraction: 0.0125 becomes
    // 1.25e-02, not 1.250000e-02.
    EXPECT_EQ(lines[29], "Azimuth=1.25e-02");
}

TEST_F(SettingsFileTest, RoundTripLosesOnlyTheFractionsOfR0AndPlanetResolution)
{
    AppSettings& s = state->Settings;
    s.MaxStarMag = 650;
    s.Projection = Mercator;
    // The fraction is dropped when the line is written, so 812.75 comes back as 812.
    // PlanetResolution below goes the same way, and shows that this is truncation and not
    // rounding: 2.9 becomes 2.
    s.R0 = 812.75f;
    s.location = 0;
    s.lighttime = false;
    s.refract = true;
    s.ShowPlanetPaths = false;
    for (int i = 0; i < kObjectTypes; ++i) {
        s.ShowObjects[i] = i % 3 == 0;
        // The patterns stay inside the column widths, or the writer would cut them: Symbol has one
        // digit, MaxMag runs from -300 to 1800, and PlanetSymbol below goes no higher than 12.
        s.Symbol[i] = i % 10;
        s.MaxMag[i] = 100 * i - 300;
        s.DrawObjLab[i] = i % 2 == 1;
    }
    for (int i = 0; i < 14; ++i) s.PlanetSymbol[i] = i * 7 % 13;
    s.PlanetResolution = 2.9f;
    s.UseCat = {true, false, true, true, false, false, true};
    s.HorizonMask = false;
    s.MajLngInc = 15.0f;
    s.MinLngInc = 2.5f;
    s.MajLatInc = 10.0f;
    s.MinLatInc = 0.125f;
    s.MouseCoordType = Galactic;
    s.CenterCoordType = Ecliptic;
    s.ShowStars = s.ShowDeepSky = s.ShowPlanets = s.ShowGrid = s.ShowTools = s.ShowLegend = true;
    for (int i = 0; i < 12; ++i) s.StarSizes[i] = 77 - 7 * i;
    state->View.Azimuth = 5.4321f;
    state->View.Elevation = -0.0625f;
    s.RedrawInterval = 1000;
    s.ClockRate = 3600.0f;
    s.DrawConstBound = false;
    s.DrawConstLab = false;
    s.Topocentric = true;
    s.DrawPPath = {true, false, false, false, true, false, false, false, true};
    s.Map.ShowPlanets = false;
    s.Map.LabelAllStars = true;
    s.Map.StarLabelMag = 5.5f;
    s.Map.EyepieceField = 0.75f;
    s.Map.FieldOfView = 35;
    ColourTable& c = state->Colours;
    c.Hor = 1;
    c.Sky = 0x123456;
    c.GalOutln = 16777215;
    c.ConstBnd = 255;

    const std::string path = root + "saved.def";
    ASSERT_TRUE(WriteSettingsFile(*state, path));
    auto back = Fresh();
    ReadSettingsFile(*back, path);
    EXPECT_TRUE(messages.calls.empty());

    // Starts from what was written and then changes just what a read is expected to alter: the two
    // lost fractions, and the clock settings that come with the place.
    AppSettings expected = s;
    expected.R0 = 812.0f;
    expected.PlanetResolution = 2.0f;
    expected.TimeZone = 2.0f;           // from location 0, Cape Town
    expected.DaylightSaving = false;
    // The place's clock shows the same moment as before the file was read, in its own time.
    EXPECT_DOUBLE_EQ(JulianDayOf(back->Settings.CurrentTime, 2.0f, false), JulianDayOf(TIME{}, 8.0f, true));
    // The clock reading was checked above as a moment in time, so it is copied here to keep the
    // comparison of the whole struct from failing on it.
    expected.CurrentTime = back->Settings.CurrentTime;
    EXPECT_EQ(back->Settings, expected);
    EXPECT_EQ(back->Colours, c);
    EXPECT_FLOAT_EQ(back->View.Azimuth, 5.4321f);
    EXPECT_FLOAT_EQ(back->View.Elevation, -0.0625f);
    EXPECT_NEAR(back->Observer.latitude, -33.92 * std::numbers::pi / 180.0, 1e-6);
    EXPECT_NEAR(back->Observer.cosLat, std::cos(-33.92 * std::numbers::pi / 180.0), 1e-6);
    // Writing what was read gives the same text again, so nothing that the format can express is
    // lost on the way.
    EXPECT_EQ(SettingsFileText(*back), SettingsFileText(*state));
}

TEST_F(SettingsFileTest, MapLinesAreReadByKeyAndMayBeMissing)
{
    // A file of the 52 lines only, as written before the map kept its settings: the map's
    // stay as they were, and nothing is reported.
    auto lines = Lines(SettingsFileText(*state));
    // The first 52 lines end with GalOutln; the lines found by key begin after it.
    std::vector<std::string> old(lines.begin(), lines.begin() + 52);
    auto back = Fresh();
    // Differs from the default of 20, so a reader that reset missing keys to their defaults would
    // be noticed.
    back->Settings.Map.FieldOfView = 33;
    ReadSettingsFile(*back, Write("old.def", Join(old)));
    EXPECT_TRUE(messages.calls.empty());
    EXPECT_EQ(back->Settings.Map.FieldOfView, 33);
    // The expected value is a default MapSettings with just the field of view changed, which shows
    // that the other map settings were left alone too.
    EXPECT_EQ(back->Settings.Map, [] { MapSettings m; m.FieldOfView = 33; return m; }());

    // In any order; a number out of its range is refused by key, a switch is on for "true" only.
    old.push_back("MapFieldOfView=45");
    old.push_back("MapShowPlanets=false");
    old.push_back("MapEyepieceField=-1");
    // Not the word "true", so the switch goes off although its default is on. Unlike a bad number
    // this is not reported.
    old.push_back("MapTitleBlock=yes");
    old.push_back("MapStarLabelMag=x");
    const std::string path = Write("map.def", Join(old));
    back = Fresh();
    ReadSettingsFile(*back, path);
    EXPECT_EQ(back->Settings.Map.FieldOfView, 45);
    EXPECT_FALSE(back->Settings.Map.ShowPlanets);
    EXPECT_FLOAT_EQ(back->Settings.Map.EyepieceField, 1.0f);
    EXPECT_FLOAT_EQ(back->Settings.Map.StarLabelMag, 4.0f);
    EXPECT_FALSE(back->Settings.Map.TitleBlock);
    ASSERT_EQ(messages.texts().size(), 1u);
    // Both refused values share one message, and they are named in the reader's order:
    // MapStarLabelMag comes first although it stands later in the file.
    EXPECT_NE(messages.texts()[0].find("MapStarLabelMag=x, MapEyepieceField=-1 are out of range"), std::string::npos)
        << messages.texts()[0];
}

TEST_F(SettingsFileTest, DecimalSeparatorOfTheLocale)
{
    // The separator is shared by the whole program, so it is put back as soon as the file has been
    // read; left as a comma it would change the numbers in later tests.
    SetDecimalSeparator(',');
    state->Settings.MinLngInc = 7.5f;
    state->Settings.ClockRate = 0.0125f;
    const auto lines = Lines(SettingsFileText(*state));
    EXPECT_EQ(lines[17], "MinLngInc=7,5");
    EXPECT_EQ(lines[32], "ClockRate=1,25e-02");
    const std::string path = Write("comma.def", Join(lines));
    auto back = Fresh();
    ReadSettingsFile(*back, path);
    SetDecimalSeparator('.');
    EXPECT_EQ(back->Settings.MinLngInc, 7.5f);
    // 7.5 has an exact float value and can be compared directly. 0.0125 has none, so it gets the
    // tolerant comparison.
    EXPECT_FLOAT_EQ(back->Settings.ClockRate, 0.0125f);
}

// Line n (1-based) of the default file replaced by `text`.
std::string DefaultsWithLine(const AppState& s, int n, const std::string& text)
{
    auto lines = Lines(SettingsFileText(s));
    // The number must be that of an existing line. With 26 this replaces lines[25], the ShowGrid
    // line.
    lines[n - 1] = text;
    return Join(lines);
}

TEST_F(SettingsFileTest, ValuesReadByColumnAndExactWords)
{
    struct Case {
        int line;
        std::string text;
        bool showGrid;
    };
    // The value is taken from a fixed column: "ShowGrid=" has nine characters, so reading starts
    // at the tenth. A misspelling of equal length still works, while "ShowGrids=true" yields
    // "=true", which is not the word "true".
    const Case cases[] = {
        {26, "ShowGrid=true", true},
        {26, "ShowGrid=True", false},
        {26, "ShowGrid=yes", false},
        {26, "ShowGird=true", true},        // misspelt key of the same length
        {26, "  ShowGrid=true \r", true},    // blanks and a CR around the line
        {26, "ShowGrids=true", false},      // longer key: the value column shifts
    };
    for (const Case& c : cases) {
        state->Settings.ShowGrid = !c.showGrid;
        auto fresh = Fresh();
        // Starts from the opposite of the expected value, so the result has to come from the line
        // that was read.
        fresh->Settings.ShowGrid = !c.showGrid;
        ReadSettingsFile(*fresh, Write("case.def", DefaultsWithLine(*state, c.line, c.text)));
        EXPECT_EQ(fresh->Settings.ShowGrid, c.showGrid) << c.text;
    }

    auto fresh = Fresh();
    // The misspelt key is as long as the right one, so 725 is still found in its column. One
    // letter more, as in the next case, would give "=725", which is no integer.
    ReadSettingsFile(*fresh, Write("case.def", DefaultsWithLine(*state, 2, "MaxStraMag=725")));
    EXPECT_EQ(fresh->Settings.MaxStarMag, 725);
    // A shifted column usually fails conversion.
    EXPECT_THROW(ReadSettingsFile(*fresh, Write("case.def", DefaultsWithLine(*state, 2, "MaxStarMags=725"))),
                 ConversionError);
    // The two frames are read as reals and truncated.
    ReadSettingsFile(*fresh, Write("case.def", DefaultsWithLine(*state, 21, "MouseCoordType=2.9")));
    EXPECT_EQ(fresh->Settings.MouseCoordType, 2);
}

TEST_F(SettingsFileTest, ShortListLineGivesEmptyElements)
{
    state->Settings.UseCat.fill(true);
    auto fresh = Fresh();
    // With the flags on beforehand, the false ones below prove that elements missing from the line
    // are stored as false and not skipped.
    fresh->Settings.UseCat.fill(true);
    ReadSettingsFile(*fresh, Write("short.def", DefaultsWithLine(*state, 14, "UseCat={1}")));
    EXPECT_EQ(fresh->Settings.UseCat, (std::array<bool, 7>{true, false, false, false, false, false, false}));

    // An empty integer element fails conversion; the lines before it are already stored.
    fresh = Fresh();
    std::string text = DefaultsWithLine(*state, 2, "MaxStarMag=900");
    auto lines = Lines(text);
    lines[9] = "Symbol={3,4}";
    EXPECT_THROW(ReadSettingsFile(*fresh, Write("short.def", Join(lines))), ConversionError);
    EXPECT_EQ(fresh->Settings.MaxStarMag, 900);
    EXPECT_EQ(fresh->Settings.Symbol[0], 3);
    EXPECT_EQ(fresh->Settings.Symbol[1], 4);
}

TEST_F(SettingsFileTest, ConversionErrorStopsWithEarlierFieldsChanged)
{
    auto lines = Lines(SettingsFileText(*state));
    lines[1] = "MaxStarMag=800";
    lines[2] = "Projection=2";
    // The fourth line fails, so the lines before it take effect and `location` on the fifth does
    // not. The message speaks of an integer because this line is read as one, although R0 can hold
    // a fraction.
    lines[3] = "R0=abc";
    lines[4] = "location=1";
    auto fresh = Fresh();
    const AppSettings before = fresh->Settings;
    try {
        ReadSettingsFile(*fresh, Write("bad.def", Join(lines)));
        // Without this the test would pass when nothing is thrown.
        FAIL() << "no conversion error";
    } catch (const ConversionError& e) {
        EXPECT_EQ(std::string(e.what()), "'abc' is not a valid integer value");
    }
    EXPECT_EQ(fresh->Settings.MaxStarMag, 800);
    EXPECT_EQ(fresh->Settings.Projection, 2);
    EXPECT_EQ(fresh->Settings.R0, before.R0);
    EXPECT_EQ(fresh->Settings.location, before.location);
}

TEST_F(SettingsFileTest, ShortFileReadsEmptyLines)
{
    auto lines = Lines(SettingsFileText(*state));
    lines.resize(8);
    auto fresh = Fresh();
    // Turned on so that the loop below can see that they were cleared by the read.
    fresh->Settings.ShowObjects.fill(true);
    EXPECT_THROW(ReadSettingsFile(*fresh, Write("eight.def", Join(lines))), ConversionError);
    for (bool b : fresh->Settings.ShowObjects) EXPECT_FALSE(b);  // line 9 missing: flags false
}

TEST_F(SettingsFileTest, ImageGeometryFromTheSkyImageAfterLine22)
{
    auto fresh = Fresh();
    ReadSettingsFile(*fresh, root + "none.def", SkyImageSize{1001, 600});
    EXPECT_EQ(fresh->View.W, 0);  // missing file: nothing

    ASSERT_TRUE(WriteSettingsFile(*state, root + "Kestrune.ini"));
    ReadSettingsFile(*fresh, root + "Kestrune.ini", SkyImageSize{1001, 600});
    EXPECT_EQ(fresh->View.W, 1001);
    // The centre is half the size in whole pixels: 1001 gives 500.
    EXPECT_EQ(fresh->View.cx, 500);
    EXPECT_EQ(fresh->View.H, 600);
    EXPECT_EQ(fresh->View.cy, 300);

    auto failing = Fresh();
    EXPECT_THROW(ReadSettingsFile(*failing, Write("bad.def", DefaultsWithLine(*state, 22, "CenterCoordType=x")),
                                  SkyImageSize{1001, 600}),
                 ConversionError);
    EXPECT_EQ(failing->View.W, 0);
}

TEST_F(SettingsFileTest, MissingFileChangesNothingAndShowsOneMessage)
{
    // The read goes into this same state, so it is given a value other than the default to show
    // that a missing file does not reset anything.
    state->Settings.MaxStarMag = 777;
    const AppSettings before = state->Settings;
    const ObserverSite observer = state->Observer;
    ReadSettingsFile(*state, root + "missing.def");
    EXPECT_EQ(state->Settings, before);
    EXPECT_EQ(state->Observer.latitude, observer.latitude);
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Could not open file " + root + "missing.def"}));
}

TEST_F(SettingsFileTest, LocationsHeadReadOncePerRunAndRetriedWhileMissing)
{
    state->Settings.location = 1;
    ASSERT_TRUE(WriteSettingsFile(*state, root + "Kestrune.ini"));
    // The settings file is there but the locations file is not, so the read succeeds as far as the
    // settings go and fails on the place.
    ASSERT_TRUE(DeleteFile(root + "Cities.dat"));
    auto fresh = Fresh();
    const float latitude = fresh->Observer.latitude;
    ReadSettingsFile(*fresh, root + "Kestrune.ini");
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Could not open file " + root + "Cities.dat"}));
    EXPECT_EQ(fresh->Settings.location, 1);  // the settings read stay
    EXPECT_EQ(fresh->Observer.latitude, latitude);
    // Stays false after the failure, and that is what lets the next read try the file again.
    EXPECT_FALSE(fresh->Locations.HeadRead);

    LocationRecord a{"Cape Town", -33.92f, 18.42f, 10.0f, 2.0f, false};
    LocationRecord b{"Vancouver", 49.25f, -123.12f, 70.0f, -8.0f, true};
    // The favourites differ from the fixture's list, so {0, 1} can have come just from this new
    // file.
    ASSERT_TRUE(WriteLocationFile(root + "Cities.dat", {{0, 1}, {a, b}}));
    ReadSettingsFile(*fresh, root + "Kestrune.ini");
    EXPECT_TRUE(fresh->Locations.HeadRead);
    EXPECT_EQ(fresh->Locations.FavouriteList, (std::vector<int>{0, 1}));
    EXPECT_NEAR(fresh->Observer.latitude, 49.25 * std::numbers::pi / 180.0, 1e-6);
    // Longitudes are kept from 0 to 360 degrees, so -123.12 becomes 236.88. The tolerance is wider
    // than for the latitude because a float in radians resolves about 0.00003 degrees at this
    // size.
    EXPECT_NEAR(fresh->Observer.longitude * 180.0 / std::numbers::pi, 360.0 - 123.12, 1e-4);
    EXPECT_EQ(fresh->Observer.elevation, 70.0f);
    EXPECT_EQ(fresh->Settings.TimeZone, -8.0f);
    EXPECT_TRUE(fresh->Settings.DaylightSaving);
    // Still the one message from the first read: the second added none.
    EXPECT_EQ(messages.calls.size(), 1u);
}

TEST_F(SettingsFileTest, UnwritablePathIsReported)
{
    // The folders do not exist and the writer does not create them; it returns false and shows one
    // message.
    const std::string path = root + "no/such/folder/Kestrune.ini";
    EXPECT_FALSE(WriteSettingsFile(*state, path));
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Could not write file " + path}));
    EXPECT_FALSE(FileExists(path));
}


// The label lines came after the first 52: they are found by their key, and a file without them
// (one written before them) leaves the labels as they were: the defaults at start-up.
TEST_F(SettingsFileTest, LabelSettingsRoundTripAndOldFilesKeepTheDefaults)
{
    // These locals hide the fixture's members of the same names, and the message checks below read
    // this recorder.
    MessageRecorder messages;
    auto state = std::make_unique<AppState>();
    state->Settings.ProgPath = root;
    AppSettings& set = state->Settings;
    set.LabelPlanets = false;
    set.LabelStars = true;
    // Differs from the default of 200, as the two switches set to false differ from theirs, so the
    // values must come from the file to be found later.
    set.StarLabelMag = 350;
    set.LabelMessier = false;
    const std::string text = SettingsFileText(*state);
    // Matches at the start of the line and with the equals sign, which keeps "StarLabelMag" from
    // finding "MapStarLabelMag". A key that is absent gives lines.size(), which must not be used
    // as an index.
    auto lineOf = [](const std::vector<std::string>& lines, const std::string& key) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(key + "=", 0) == 0)
                return i;
        return lines.size();
    };
    auto lines = Lines(text);
    ASSERT_GE(lineOf(lines, "LabelPlanets"), 52u);
    auto fresh = std::make_unique<AppState>();
    fresh->Settings.ProgPath = root;
    ReadSettingsFile(*fresh, Write("labels.def", text));
    EXPECT_FALSE(fresh->Settings.LabelPlanets);
    EXPECT_TRUE(fresh->Settings.LabelStars);
    EXPECT_EQ(fresh->Settings.StarLabelMag, 350);
    EXPECT_FALSE(fresh->Settings.LabelMessier);

    // In another order, or with lines of a later version between them.
    std::swap(lines[lineOf(lines, "LabelPlanets")], lines[lineOf(lines, "LabelMessier")]);
    // A key that the reader does not know is passed over without a message, as the message check
    // further down confirms.
    lines.insert(lines.begin() + std::ptrdiff_t(lineOf(lines, "StarLabelMag")), "SomethingNewer=1");
    auto again = std::make_unique<AppState>();
    again->Settings.ProgPath = root;
    ReadSettingsFile(*again, Write("shuffled.def", Join(lines)));
    // Compared with the first read and not with the state written, so the difference under test is
    // the order of the lines and nothing else.
    EXPECT_EQ(again->Settings, fresh->Settings);

    // The old file: the 52 lines only. Read at start-up, the labels are the defaults.
    lines = Lines(text);
    lines.resize(52);
    auto old = std::make_unique<AppState>();
    old->Settings.ProgPath = root;
    ReadSettingsFile(*old, Write("old.def", Join(lines)));
    const AppSettings defaults;
    EXPECT_TRUE(old->Settings.LabelPlanets && old->Settings.LabelStars && old->Settings.LabelMessier);
    EXPECT_EQ(old->Settings.StarLabelMag, defaults.StarLabelMag);
    // States the default as a number too, so that changing it in the settings type shows up here.
    EXPECT_EQ(defaults.StarLabelMag, 200);
    // Covers the three reads so far, and gives the count below a start from zero.
    EXPECT_TRUE(messages.calls.empty());

    // A limit that is no number, or out of range, is refused and named; the earlier one stays.
    lines = Lines(text);
    lines[lineOf(lines, "StarLabelMag")] = "StarLabelMag=bright";
    // This state still holds 350 from the first read, so finding it afterwards shows that the bad
    // value was refused and not replaced by the default of 200. No exception is expected, unlike
    // for a bad number in the first 52 lines.
    ReadSettingsFile(*fresh, Write("bad.def", Join(lines)));
    EXPECT_EQ(fresh->Settings.StarLabelMag, 350);
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_NE(messages.texts().front().find("StarLabelMag=bright"), std::string::npos);
}

} // namespace
} // namespace kestrune
