// Inputs found by fuzzing the readers that landed after the first set (deep-sky pages, pictures,
// the element radius), each through the reader it reached. The inputs live in
// fuzz/regressions, where the fuzz targets replay them too.

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>

#include "astro/elements.h"
#include "astro/frames.h"
#include "astro/sky_time.h"
#include "catalogues/deepsky_files.h"
#include "catalogues/deepsky_records.h"
#include "objectinfo/deepsky_info.h"
#include "objectinfo/object_images.h"
#include "objectinfo/object_info.h"
#include "objectinfo/object_lists.h"
#include "platform/binary_io.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "settings/locations.h"
#include "settings/settings_file.h"
#include "state/app_state.h"
#include "state/catalogue_loading.h"
#include "state/time_zones.h"
#include "objectinfo_fixtures.h"
#include "test_support.h"

using namespace kestrune;

namespace {

std::string Input(const std::string& name) { return RegressionInput(name); }

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The framed inputs: a 4-byte little-endian length and that many bytes, then the next part.
std::string TakePart(std::string& rest)
{
    if (rest.size() < 4) return std::exchange(rest, {});
    std::uint32_t n = 0;
    std::memcpy(&n, rest.data(), 4);
    n = std::min<std::uint32_t>(n, std::uint32_t(rest.size() - 4));
    std::string part = rest.substr(4, n);
    rest.erase(0, 4 + std::size_t(n));
    return part;
}

} // namespace

// A radius is held as read: one beyond a float is refused like any element, and what the
// writer writes reads back whole.
TEST(Readers, AnElementRadiusBeyondAFloatIsRefusedAndNeverWrittenAsInf)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("OElem.dat").toStdString();
    ASSERT_TRUE(AtomicReplace(path, Input("elements/radius-beyond-float")));
    ElementTables t;
    const ElementReadResult r = ReadOrbitalElements(t, path);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.message, "'1e39' is not a valid floating point value");
    for (int b = 0; b < t.counts[0]; ++b) EXPECT_TRUE(std::isfinite(t.records[std::size_t(b)].radius)) << b;

    ASSERT_TRUE(WriteOrbitalElements(t, dir.filePath("Again.dat").toStdString()));
    EXPECT_EQ(ReadText(dir.filePath("Again.dat").toStdString()).find("inf"), std::string::npos);
    ElementTables back;
    EXPECT_TRUE(ReadOrbitalElements(back, dir.filePath("Again.dat").toStdString()).message.empty());

    // A radius a float holds is kept exactly as written, not as an angle.
    ElementTables one;
    one.counts = {1, 0, 0, 0, 0};
    one.records[0].name = "Sun";
    one.records[0].radius = 3e38f;
    ASSERT_TRUE(WriteOrbitalElements(one, path));
    ElementTables read;
    EXPECT_TRUE(ReadOrbitalElements(read, path).complete);
    EXPECT_EQ(read.records[0].radius, 3e38f);
}

// An orbit with an eccentricity past 1 has no place: kept (rise and set say "n.a."), and named.
TEST(Readers, AnEccentricityPastOneIsNamed)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("OElem.dat").toStdString();
    ElementTables t;
    t.counts = {2, 0, 0, 0, 0};
    t.records[0].name = "Sun";
    t.records[0].elements[8] = 5.0f;
    t.records[1].name = "Mercury";
    t.records[1].elements[8] = 0.2f;
    ASSERT_TRUE(WriteOrbitalElements(t, path));
    ElementTables back;
    const ElementReadResult r = ReadOrbitalElements(back, path);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.message, "File " + path + " is damaged: the eccentricity of Sun is 5, outside 0 to 1");
    EXPECT_EQ(back.counts[0], 2);
}

// A record whose values no object has is shown as damaged: "n.a." where its values would be, one
// message naming the file and record, never a cast of a NaN or a vast angle.
TEST(Readers, DeepSkyRecordsWithoutUsableValuesAreShownAsDamaged)
{
    struct Case {
        const char* input;
        int category;
        const char* file;
        const char* record;
        const char* naField;   // a description line that must read "n.a."
    } cases[] = {
        {"deepsky_pages/messier-nan-ra", MessierCategory, kMessierFile, "M 31", nullptr},
        {"deepsky_pages/arp-huge-dec", ArpCategory, kArpFile, "Arp 85", nullptr},
        {"deepsky_pages/rc3-huge-axis", Rc3Category, kRc3File, "RC3 6", "Major axis diameter: n.a."},
    };
    for (const Case& c : cases) {
        testfix::ObjectData data;
        BinaryWriter names;
        for (int k = 0; k < 6; ++k) WriteRc3NamesRecord(names, Rc3NamesRecord{});
        data.Write(kRc3NamesFile, names);
        const std::string bytes = Input(c.input);
        ASSERT_GT(bytes.size(), 9u);
        std::int32_t asked = 0;
        std::memcpy(&asked, bytes.data() + 1, 4);
        ASSERT_TRUE(AtomicReplace(data.Root() + c.file, bytes.substr(9)));

        AppState s;
        s.Settings.ProgPath = data.Root();
        MessageRecorder messages;
        if (c.category == Rc3Category) LoadDeepSky(s, Rc3Cat);
        messages.clear();
        s.CurrentObject.category = c.category;
        s.CurrentObject.numberOf(c.category) = asked & 0xffff;
        const DeepSkyPageFill fill = ShowDeepSkyRecord(s, c.category);
        ASSERT_TRUE(fill.refreshTimed) << c.input;
        EXPECT_EQ(messages.texts(), std::vector<std::string>{"File " + data.Root() + c.file +
                                                              " is damaged: the record of " + c.record +
                                                              (c.naField ? " has a major axis no object has"
                                                                         : " has a position no object has")})
            << c.input;
        if (c.naField) {
            EXPECT_NE(fill.desc.PlainText().find(c.naField), std::string::npos) << fill.desc.PlainText();
        }

        TIME t;
        t.julianDay = 2461000.5;
        const TimedFieldTexts timed = ComputeTimedFields(s, t);
        if (!c.naField) {
            EXPECT_EQ(timed.RA, "Right ascension: n.a.") << c.input;
            EXPECT_EQ(timed.Dec, "Declination: n.a.") << c.input;
            EXPECT_EQ(timed.RiseTime, "Rising time: n.a.") << c.input;
            // Nowhere to turn the view to or to mark.
            EXPECT_EQ(ToggleHighlight(s), HighlightChange::Refused);
        }
    }
    // The text forms themselves never cast what no angle is.
    EXPECT_EQ(RightAscensionText(std::nanf("")), "n.a.");
    EXPECT_EQ(DeclinationText(3.4e22f, false), "n.a.");
    EXPECT_EQ(DeclinationText(-std::numeric_limits<float>::infinity(), true), "n.a.");
    EXPECT_EQ(DeclinationText(0.5f, false), "28° 38' 52.4\"");
}

// The daylight rules this input broke are gone (the places' zones come from the tz database);
// the zones file that replaced them is fed the same bytes by its fuzz target.

// A picture name the list would give back differently is refused, and nothing is stored.
TEST(Readers, APictureNameTheListCannotHoldIsRefused)
{
    std::string rest = Input("images/non-cp1252-name");
    const std::string list = TakePart(rest);
    const std::string picture = TakePart(rest);
    const std::string chosen = rest;
    EXPECT_EQ(chosen, "Łódź.bmp");

    testfix::ObjectData data;
    data.WriteWindowFiles();
    const std::string root = data.Root();
    ASSERT_TRUE(AtomicReplace(ImageListPath(root), list));
    for (const std::string& name : {chosen, std::string("M31.bmp "), std::string("M31\n.bmp"),
                                    std::string(" M31.bmp"), std::string("Café.bmp")}) {
        ASSERT_TRUE(AtomicReplace(root + "Images/" + name, picture)) << name;
        MessageRecorder messages;
        ImageState state;
        ImageIds ids;
        ids.messier = 31;
        const ImageStore stored = StoreObjectImage(root, ids, root + "Images/" + name, state);
        if (name == "Café.bmp") {
            // Windows-1252 has é: stored, and found again under its own name.
            EXPECT_EQ(stored, ImageStore::Stored);
            CurrentObjectRecord m31;
            m31.category = MessierCategory;
            m31.numberOf(MessierCategory) = 31;
            ImageState found;
            EXPECT_EQ(LookUpObjectImage(root, m31, found), ImageLookUp::Found);
            EXPECT_EQ(found.path, root + "Images/Café.bmp");
            continue;
        }
        EXPECT_EQ(stored, ImageStore::NameNotKept) << name;
        EXPECT_FALSE(state.shown);
        EXPECT_EQ(messages.texts(),
                  std::vector<std::string>{"The picture's file name cannot be kept in the picture list as it is: " + name});
        EXPECT_EQ(ReadText(ImageListPath(root)), list) << name;
    }
}

// Values no setting can take are refused with their key, the earlier value kept.
TEST(Readers, SettingsFarOutOfRangeAreRefusedByKey)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString() + "/";
    AppState s;
    s.Settings.ProgPath = root;
    LocationRecord oslo;
    oslo.name = "Oslo";
    ASSERT_TRUE(WriteLocationFile(LocationFilePath(s), {{0}, {oslo, oslo}}));
    ASSERT_TRUE(AtomicReplace(root + "CityZones.dat", FormatZoneFile({})));
    s.Settings.location = 1;
    s.Settings.MaxStarMag = 650;
    s.Settings.RedrawInterval = 1000;
    s.Settings.StarSizes[3] = 21;
    std::string text = SettingsFileText(s);
    auto set = [&](const std::string& key, const std::string& value) {
        const std::size_t at = text.find("\n" + key + "=") + 1;
        text.replace(at, text.find('\n', at) - at, key + "=" + value);
    };
    set("location", "2147483647");
    set("MaxStarMag", "2147483647");
    set("RedrawInterval", "-2147483648");
    set("StarSizes", "{0 ,7 ,14,99,28,35,42,49,56,63,70,77}");
    const std::string path = root + "Kestrune.ini";
    ASSERT_TRUE(AtomicReplace(path, text));

    AppState back;
    back.Settings.ProgPath = root;
    back.Settings.location = 1;
    back.Settings.MaxStarMag = 650;
    back.Settings.RedrawInterval = 1000;
    back.Settings.StarSizes[3] = 21;
    MessageRecorder messages;
    ReadSettingsFile(back, path);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"File " + path + " is damaged: MaxStarMag=2147483647, StarSizes=99, "
                                       "RedrawInterval=-2147483648, location=2147483647 are out of range; the "
                                       "earlier value is kept"});
    EXPECT_EQ(back.Settings.MaxStarMag, 650);
    EXPECT_EQ(back.Settings.RedrawInterval, 1000);
    EXPECT_EQ(back.Settings.StarSizes[3], 21);
    EXPECT_EQ(back.Settings.StarSizes[4], 28);
    EXPECT_EQ(back.Settings.location, 1);

    // The ends of each range are taken.
    set("location", "1");
    set("MaxStarMag", "150");
    set("RedrawInterval", "0");
    set("StarSizes", "{0 ,7 ,14,77,28,35,42,49,56,63,70,77}");
    ASSERT_TRUE(AtomicReplace(path, text));
    messages.clear();
    ReadSettingsFile(back, path);
    EXPECT_TRUE(messages.calls.empty()) << messages.texts().front();
    EXPECT_EQ(back.Settings.MaxStarMag, 150);
    EXPECT_EQ(back.Settings.StarSizes[3], 77);
}

namespace {

std::array<bool, kDeepSkyTypes> AllShown()
{
    std::array<bool, kDeepSkyTypes> a;
    a.fill(true);
    return a;
}

std::array<int, kDeepSkyTypes> NoLimit()
{
    std::array<int, kDeepSkyTypes> a;
    a.fill(3000);
    return a;
}

} // namespace

// A damaged position file is named once with what is wrong, and what it holds of use is kept.
TEST(Readers, DamagedDeepSkyPositionFilesAreNamedAndKeepWhatIsValid)
{
    const float nan = std::nanf("");
    BinaryWriter rngc, barnard, rc3, arp;
    WriteRngcPositions(rngc, {{1976, 0, 3, 1.46f, -0.09f, 4.0f}, {7000, 0, 3, 5.49f, 0.77f, 12.0f}});
    WriteBarnardRecord(barnard, {33, 0, 1.48f, -0.04f, "Horsehead Nebula", 1630});
    WriteBarnardRecord(barnard, {34, 0, nan, 0.5f, "Nowhere", 0});
    WriteRc3Positions(rc3, {{1, 0.1f, 1.4f, 11.0f, 0.01f, 0.005f, 0.3f}, {2, 0.2f, 1.2f, 12.0f, 0.01f, 0.005f, 0.3f}});
    WriteArpFile(arp, {}, {{"Arp One", 2.0f, 2.1f, 0.4f, 0, 0}});
    const std::string r = rngc.str(), b = barnard.str(), c = rc3.str(), a = arp.str();
    std::string rc3Past = c;
    rc3Past.replace(4 * kDeepSkyZones, 4, std::string("\x09\x00\x00\x00", 4));   // the end start says 9

    struct Case {
        int catalogue;
        std::string bytes;
        std::size_t kept;
        const char* what;
    } cases[] = {
        {RngcCat, "", 0, "it is empty"},
        {RngcCat, r.substr(0, 100), 0, "its 100 bytes are too few to hold its 432 zone counts"},
        {RngcCat, r.substr(0, r.size() - 18), 1, "its zone counts say 2 objects, it holds 1"},
        {RngcCat, r + "xyz", 2, "3 bytes follow its last whole record"},
        {BarnardCat, b, 1, "1 object has no place on the sky"},
        {BarnardCat, b.substr(0, 20), 0, "its 20 bytes are too few to hold a record"},
        {Rc3Cat, rc3Past, 2, "its zone starts do not rise from 0 to its 2 records"},
        {ArpCat, a.substr(0, 2000), 0, "its 2000 bytes are too few to hold its 44 taxonomy texts"},
        {ArpCat, a + "z", 1, "1 bytes follow its last whole record"},
        {MessierCat, std::string(kMessierRecordSize + 5, '\0'), 1, "5 bytes follow its last whole record"},
    };
    for (const Case& k : cases) {
        QTemporaryDir dir;
        const std::string root = dir.path().toStdString() + "/";
        const std::string path = root + DeepSkyPositionFile(k.catalogue);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(AtomicReplace(path, k.bytes.empty() ? std::string() : k.bytes));
        MessageRecorder messages;
        DeepSkyTable t;
        LoadDeepSky(t, k.catalogue, root, AllShown(), NoLimit());
        EXPECT_EQ(messages.texts(), std::vector<std::string>{"File " + path + " is damaged: " + k.what}) << k.what;
        EXPECT_EQ(t.objects.size(), k.kept) << k.what;
        for (const DeepSkyObject& o : t.objects) EXPECT_TRUE(PlausibleSkyPlace(o.ra, o.dec)) << k.what;
    }
}

// The window's files read on demand: a cut record file, a picture list whose count is wrong and a
// cut picture are each said once however often they are read.
TEST(Readers, DamagedWindowFilesAreSaidOnceARun)
{
    testfix::ObjectData data;
    data.WriteWindowFiles();
    const std::string root = data.Root();
    const std::string names = ReadText(root + kNamesFile);
    ASSERT_TRUE(AtomicReplace(root + kNamesFile, names.substr(0, names.size() - 5)));
    std::string list = ReadText(ImageListPath(root));
    list[0] = 3;   // three records said, none held
    ASSERT_TRUE(AtomicReplace(ImageListPath(root), list));

    AppState s;
    s.Settings.ProgPath = root;
    MessageRecorder messages;
    for (int k = 0; k < 3; ++k) {
        s.CurrentObject.category = MessierCategory;
        s.CurrentObject.numberOf(MessierCategory) = 42;
        ShowDeepSkyRecord(s, MessierCategory);
        ImageState image;
        LookUpObjectImage(root, s.CurrentObject, image);
    }
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"File " + root + kNamesFile + " is damaged: it ends 123 bytes into a record",
                                        "File " + ImageListPath(root) + " is damaged: its count says 3 records, it holds 0"}));

    // A bitmap cut short loads with blank rows: said each time it is shown.
    const std::string picture = ReadText(NoImagePath(root));
    ASSERT_TRUE(AtomicReplace(root + "Images/cut.bmp", picture.substr(0, picture.size() / 2)));
    messages.clear();
    QImage loaded;
    LoadPicture(root + "Images/cut.bmp", loaded);
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_EQ(messages.texts()[0].rfind("File " + root + "Images/cut.bmp is damaged: ", 0), 0u) << messages.texts()[0];
}

// The zones file that replaced the daylight rules: a file cut inside its last line, or of no
// bytes at all, is named as well (the writer ends every line and always writes its comments).
TEST(Readers, ACutOrEmptyZonesFileIsNamed)
{
    std::string problem;
    EXPECT_TRUE(ParseZoneFile("", problem).empty());
    EXPECT_EQ(problem, "it is empty");
    const std::string whole = FormatZoneFile({{"Oslo", "Europe/Oslo"}, {"Vancouver, Canada", "America/Vancouver"}});
    EXPECT_EQ(ParseZoneFile(whole, problem).size(), 2u);
    EXPECT_EQ(problem, "");
    EXPECT_TRUE(ParseZoneFile(FormatZoneFile({}), problem).empty());
    EXPECT_EQ(problem, "");
    ParseZoneFile(whole.substr(0, whole.size() - 9), problem);
    EXPECT_EQ(problem, "its last line is cut");
    // The daylight input that broke the rules reader is no zones file: named, nothing taken.
    EXPECT_TRUE(ParseZoneFile(Input("zones/rule-day-overflow"), problem).empty());
    EXPECT_NE(problem.find("not a zone, a tab and a name"), std::string::npos) << problem;
}
