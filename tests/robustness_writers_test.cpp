// Every writer against a symbolic link planted where its temporary would go: the file the link
// points to stays as it was, and the data file becomes a regular file with the new contents.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "astro/elements.h"
#include "catalogues/deepsky_files.h"
#include "catalogues/deepsky_records.h"
#include "catalogues/planet_paths.h"
#include "objectinfo/object_images.h"
#include "objectinfo/object_list_file.h"
#include "objectinfo/object_lists.h"
#include "platform/binary_io.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "settings/locations.h"
#include "settings/settings_file.h"
#include "state/app_state.h"
#include "state/time_zones.h"

using namespace kestrune;

namespace {

// Reads the bytes unchanged. A path that cannot be opened gives an empty string, so the link test
// also requires the expected contents to be non-empty: two empty strings would otherwise compare
// equal after a failed write.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// lstat looks at the name itself. A link that points to a regular file gives false here, where
// stat would follow it and give true.
bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// One writer to try. The paths are appended to a root that ends in a slash, and `write` runs after
// the link has been planted at `temporary`.
struct WriterCase {
    const char* name;
    const char* target;      // relative to the data root
    const char* temporary;   // the name a link is planted at
    // Prepares the root, then writes; returns the contents the target must hold afterwards.
    std::function<std::string(AppState&)> write;
};

// The expected text is formatted from the state in memory, not read back, so it is independent of
// what reached the disk.
std::string Settings(AppState& s, const std::string& path)
{
    EXPECT_TRUE(WriteSettingsFile(s, path));
    return SettingsFileText(s);
}

LocationRecord Place(const std::string& name)
{
    LocationRecord r;
    r.name = name;
    r.latitude = 49.25f;
    r.longitude = -123.1f;
    r.timeZone = -8.0f;
    return r;
}

// Some rows format the expected contents from memory, others read the target back. For the latter
// the weight lies on the success checks inside the row and on the link and file type checks of the
// test.
const WriterCase kWriters[] = {
    {"settings", "Kestrune.ini", "Kestrune.ini.tmp",
     [](AppState& s) { return Settings(s, DefaultSettingsPath(s)); }},
    {"save settings as", "Settings/Mine.def", "Settings/Mine.def.tmp",
     [](AppState& s) { return Settings(s, s.Settings.ProgPath + "Settings/Mine.def"); }},
    {"locations, rewritten through Cities.tmp", "Cities.dat", "Cities.tmp",
     [](AppState& s) {
         const std::string path = LocationFilePath(s);
         // Oslo, index 0, is the sole favourite in this file, so adding index 1, Vancouver, gives
         // AddToFavorites a real change to store.
         EXPECT_TRUE(WriteLocationFile(path, {{0}, {Place("Oslo"), Place("Vancouver")}}));
         EXPECT_TRUE(BuildLocationLists(s));
         EXPECT_EQ(AddToFavorites(s, 1), 1);
         return ReadText(path);
     }},
    {"locations, whole", "Cities.dat", "Cities.dat.tmp",
     [](AppState& s) {
         EXPECT_TRUE(WriteLocationFile(LocationFilePath(s), {{0}, {Place("Oslo")}}));
         return ReadText(LocationFilePath(s));
     }},
    {"place zones", "CityZones.dat", "CityZones.tmp",
     [](AppState& s) {
         // The seed gives Oslo a zone, as zone, tab, place. Renaming the place must leave one
         // entry, for Bergen, with none left for Oslo.
         EXPECT_TRUE(AtomicReplace(s.Settings.ProgPath + "CityZones.dat", "Europe/Oslo\tOslo\n"));
         EXPECT_TRUE(RewritePlaceZone(s, "Oslo", "Bergen", "Europe/Oslo"));
         return FormatZoneFile({{"Bergen", "Europe/Oslo"}});
     }},
    {"object lists", "ObjectLists.txt", "ObjectLists.txt.tmp",
     [](AppState& s) {
         EXPECT_TRUE(SaveObjectLists(s));
         return FormatObjectListFile(AllLists(s.Lists), s.Lists.Active);
     }},
    {"planet paths", "PPath.dat", "PPath.dat.tmp",
     [](AppState& s) {
         PlanetPaths paths;
         paths.body[0].step = 2.5f;
         EXPECT_TRUE(WritePlanetPaths(s.Settings.ProgPath + "PPath.dat", paths, 9, 1));
         return PlanetPathsText(paths, 9, 1);
     }},
    {"picture list", "Images/ImageFiles.dat", "Images/ImageFiles.dat.tmp",
     [](AppState& s) {
         const std::string root = s.Settings.ProgPath;
         // An empty list goes in first, so the record that StoreObjectImage adds is the whole of
         // the result. The expected record is built by hand and names the picture without its
         // folder, because the picture already lies in Images.
         BinaryWriter empty;
         WriteImageList(empty, {});
         EXPECT_TRUE(AtomicReplace(ImageListPath(root), empty.str()));
         EXPECT_TRUE(AtomicReplace(root + "Images/M31.bmp", "BM"));
         ImageState state;
         ImageIds ids;
         ids.messier = 31;
         EXPECT_EQ(StoreObjectImage(root, ids, root + "Images/M31.bmp", state), ImageStore::Stored);
         ImageRecord r;
         r.messier = 31;
         r.file = "M31.bmp";
         BinaryWriter one;
         WriteImageList(one, {r});
         return one.str();
     }},
    {"orbital elements", "OElem.dat", "OElem.dat.tmp",
     [](AppState& s) {
         ElementTables t;
         t.counts = {1, 0, 0, 0, 0};
         t.records[0].name = "Sun";
         const std::string path = s.Settings.ProgPath + "OElem.dat";
         EXPECT_TRUE(WriteOrbitalElements(t, path));
         return ReadText(path);
     }},
};

// GoogleTest finds this by argument-dependent lookup when it prints the parameter. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

class WriterLinkTest : public ::testing::TestWithParam<WriterCase> {};

TEST_P(WriterLinkTest, APlantedLinkIsNeverFollowed)
{
    const WriterCase& c = GetParam();
    QTemporaryDir data, elsewhere;
    ASSERT_TRUE(data.isValid() && elsewhere.isValid());
    const std::string root = data.path().toStdString() + "/";
    // The links for Settings/Mine.def and the picture list need these folders as parents, so they
    // are made before symlink is called.
    std::filesystem::create_directories(root + "Settings");
    std::filesystem::create_directories(root + "Images");
    const std::string outside = elsewhere.filePath("precious.txt").toStdString();
    {
        // The unnamed stream is closed at the end of the statement, so the text is on the file
        // before its mode is set.
        std::ofstream(outside) << "not the program's\n";
    }
    ::chmod(outside.c_str(), 0640);
    const std::string link = root + c.temporary;
    ASSERT_EQ(::symlink(outside.c_str(), link.c_str()), 0);

    AppState s;
    s.Settings.ProgPath = root;
    // Set up before the write, so that messages shown during it are collected.
    MessageRecorder messages;
    const std::string expected = c.write(s);

    EXPECT_EQ(ReadText(outside), "not the program's\n") << c.name;
    struct stat st;
    ASSERT_EQ(::stat(outside.c_str(), &st), 0);
    // The mode is compared as well as the text: a chmod through the link would change it and leave
    // the contents alone. The mask drops the file type bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u) << c.name;
    EXPECT_TRUE(IsRegularFile(root + c.target)) << c.name;
    EXPECT_EQ(ReadText(root + c.target), expected) << c.name;
    EXPECT_FALSE(expected.empty()) << c.name;
    // The link is someone else's: left where it was.
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << c.name;
    // Other messages are allowed; just a report of a failed write counts against the writer.
    for (const auto& t : messages.texts()) EXPECT_EQ(t.find("Could not write"), std::string::npos) << t;
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, WriterLinkTest, ::testing::ValuesIn(kWriters),
                         [](const auto& info) {
                             // GoogleTest takes letters, digits and underscores in these names, so
                             // "locations, whole" becomes "locations__whole". Row names must still
                             // differ after this. The cast is needed because isalnum is undefined
                             // for negative char values.
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

// Whatever holds the temporary's name (a folder, a file, a dangling link) stays as it is.
TEST(WriterTemporaries, AnExistingNameOfAnyKindIsLeftAlone)
{
    QTemporaryDir dir;
    const std::string target = dir.filePath("Kestrune.ini").toStdString();
    // A folder with a file inside it cannot be replaced by a plain rename or opened for writing,
    // so the writer has to find another name.
    std::filesystem::create_directory(target + ".tmp");
    {
        std::ofstream(target + ".tmp/inside") << "kept\n";
    }
    ASSERT_TRUE(AtomicReplace(target, "one\n"));
    EXPECT_EQ(ReadText(target + ".tmp/inside"), "kept\n");

    const std::string other = dir.filePath("PPath.dat").toStdString();
    {
        std::ofstream(other + ".tmp") << "someone's\n";
    }
    // Both the .tmp name and .tmp.1 are now taken, one by a file and one by a link to nothing, and
    // both replace functions have to get past them.
    ASSERT_EQ(::symlink(dir.filePath("nowhere").toStdString().c_str(), (other + ".tmp.1").c_str()), 0);
    ASSERT_TRUE(AtomicReplace(other, "two\n"));
    ASSERT_TRUE(AtomicReplaceUnsynced(other, "three\n"));
    EXPECT_EQ(ReadText(other), "three\n");
    EXPECT_EQ(ReadText(other + ".tmp"), "someone's\n");
    // exists follows links, so it would be true if a writer had opened the dangling link and
    // created the file behind it.
    EXPECT_FALSE(std::filesystem::exists(dir.filePath("nowhere").toStdString()));
    EXPECT_TRUE(IsRegularFile(target));
    EXPECT_EQ(ReadText(target), "one\n");
}

} // namespace
