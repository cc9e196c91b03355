/*
 * Checks start-up and shutdown against temporary folders, where the files present decide which
 * messages appear and what state is left. RunStartup looks for its data beside the executable path
 * it is given, so a path inside a QTemporaryDir isolates the run. A MessageRecorder collects the
 * messages for comparison.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "session/startup.h"
#include "catalogues/star_file.h"
#include "platform/binary_io.h"
#include "platform/messages.h"

using namespace kestrune;

namespace {

// A failed ASSERT_TRUE leaves only this helper; the calling test is marked as failed but runs on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(ProgPath, FolderOfTheExecutableWithItsSeparator)
{
    EXPECT_EQ(ProgPathOf("D:\\A\\B\\prog.exe"), "D:\\A\\B\\");
    EXPECT_EQ(ProgPathOf("/opt/kestrune/bin/kestrune"), "/opt/kestrune/bin/");
    EXPECT_EQ(ProgPathOf("kestrune"), "");
}

TEST(Startup, MissingZoneCountFileGivesOneMessageAndOpensNothingElse)
{
    QTemporaryDir dir;
    // A settings file that would change MaxStarMag if it were read.
    WriteFile(dir.filePath("Kestrune.ini"), "MaxStarMag        = 900\n");
    MessageRecorder recorder;
    AppState s;
    StartupWindow headless;
    const std::string exe = dir.filePath("kestrune").toStdString();
    EXPECT_FALSE(RunStartup(s, exe, headless));
    ASSERT_EQ(recorder.texts().size(), 1u);
    EXPECT_EQ(recorder.texts()[0],
              "Could not open file " + dir.path().toStdString() + "/Catalogs/SAO/SAO_str.DAT");
    // 500 is the default; 900 would mean the settings file was read despite the missing zone
    // counts.
    EXPECT_EQ(s.Settings.MaxStarMag, 500);
    EXPECT_TRUE(s.PlanetSymbols.Empty());
}

TEST(Startup, MissingSymbolSheetsAreReportedAndLeftEmpty)
{
    QTemporaryDir dir;
    MessageRecorder recorder;
    AppState s;
    s.Settings.ProgPath = dir.path().toStdString() + "/";
    LoadSymbolSheets(s);
    ASSERT_EQ(recorder.texts().size(), 3u);
    EXPECT_EQ(recorder.texts()[2], "Could not open file " + s.Settings.ProgPath + "Symbols/Compas.bmp");
    EXPECT_TRUE(s.CompassBitmap.Empty());
}

TEST(Shutdown, SettingsAreWrittenOncePerRun)
{
    QTemporaryDir dir;
    AppState s;
    s.Settings.ProgPath = dir.path().toStdString() + "/";
    EXPECT_TRUE(SaveSettingsOnClose(s));
    EXPECT_TRUE(QFile::exists(dir.filePath("Kestrune.ini")));
    // With the first file gone, a second write would show by bringing it back.
    QFile::remove(dir.filePath("Kestrune.ini"));
    EXPECT_FALSE(SaveSettingsOnClose(s));
    EXPECT_FALSE(QFile::exists(dir.filePath("Kestrune.ini")));
    EXPECT_TRUE(s.SettingsSavedOnClose);
}

TEST(Startup, WithoutASettingsFileTheDefaultsDrawASkyDiscOnTheBackground)
{
    QTemporaryDir dir;
    BinaryWriter counts;
    WriteZoneCounts(counts, StarZoneCounts{});
    WriteFile(dir.filePath("Catalogs/SAO/SAO_str.DAT"), QByteArray::fromStdString(counts.str()));
    MessageRecorder recorder;
    AppState s;
    HeadlessSkyWindow headless(1000, 600);
    ASSERT_TRUE(RunStartup(s, dir.filePath("kestrune").toStdString(), headless));
    AppSettings defaults;
    // These two depend on the run, so they are copied over before the whole structs are compared.
    defaults.ProgPath = s.Settings.ProgPath;
    defaults.CurrentTime = s.Settings.CurrentTime;
    EXPECT_EQ(s.Settings, defaults);
    EXPECT_EQ(s.Colours, ColourTable{});
    const Canvas& c = s.SkyBitmap.canvas();
    EXPECT_EQ(c.Pixel(500, 300), s.Colours.Sky);
    EXPECT_EQ(c.Pixel(10, 10), s.Colours.BackGnd);
    // This point is 140 pixels left of and 140 above the centre, about 198 away, so the disc must
    // end before that.
    EXPECT_EQ(c.Pixel(360, 160), s.Colours.BackGnd);
    // rfind from position 0 can match only at the start, so this tests the prefix.
    for (const std::string& text : recorder.texts())
        EXPECT_EQ(text.rfind("Could not open file ", 0), 0u) << text;
}
