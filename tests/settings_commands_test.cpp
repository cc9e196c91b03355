// The main window's settings commands: File, Projection, the coordinate frames, the View toggles,
// the tool bar, the legend and the location box.
#include <gtest/gtest.h>

#include "platform/binary_io.h"

#include "catalogues/deepsky_files.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QDir>
#include <QTemporaryDir>

#include <fstream>

#include <memory>
#include <numbers>

#include "app/main_window.h"
#include "session/startup.h"
#include "dialogs/about_dialog.h"
#include "dialogs/location_dialog.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "settings/locations.h"
#include "settings/settings_file.h"
#include "skyview/render.h"

namespace kestrune {
namespace {

// Gives a test its own data folder, state and main window, with the file dialog replaced by a
// canned answer. The window holds on to the state it was built with, and is declared after it so
// that it is destroyed first.
class MainCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Paths are made by plain concatenation, so the slash at the end is required.
        root = dir.path().toStdString() + "/";
        state = std::make_unique<AppState>();
        state->Settings.ProgPath = root;
        window = std::make_unique<TMainF>(*state);
        // Stands in for the file dialog: it notes whether a save or an open was asked for and
        // returns `chosen`, where an empty string means the user cancelled.
        window->SetFileChooser([this](bool save) {
            asked.push_back(save);
            return chosen;
        });
        // Drawn reads pixel (0, 0), so the sky image needs a size before a test marks it.
        SetSkyImageSize(*state, 200, 100);
    }

    // Marks the sky bitmap so that a redraw shows.
    void Mark() { state->SkyBitmap.image().fill(QColor(1, 2, 3)); }
    // Looks at one corner pixel. This works as long as a redraw paints that corner in some colour
    // other than the marker (1, 2, 3).
    bool Drawn() const { return state->SkyBitmap.image().pixel(0, 0) != QColor(1, 2, 3).rgb(); }

    // Declared first and so destroyed last: the folder outlives the state and window that use it.
    QTemporaryDir dir;
    std::string root;
    MessageRecorder messages;
    std::unique_ptr<AppState> state;
    std::unique_ptr<TMainF> window;
    QString chosen;
    // One entry for a call of the chooser, in order: true for save, false for open.
    std::vector<bool> asked;
};

TEST_F(MainCommandsTest, ToggleDuringARedrawChangesTheSettingAndDrawsNothing)
{
    window->SetControlsFromSettings(*state);
    Mark();
    // While the guard is set, actions must still change settings and check marks but leave the
    // bitmap alone. Both triggers below run under it, so the single Drawn check covers them
    // together.
    state->RedrawGuard = true;
    window->Action("ViewStars")->trigger();
    EXPECT_TRUE(state->Settings.ShowStars);
    EXPECT_TRUE(window->Action("ViewStars")->isChecked());
    window->Action("Lambert")->trigger();
    EXPECT_EQ(state->Settings.Projection, Lambert);
    EXPECT_TRUE(window->Action("Lambert")->isChecked());
    // The projections exclude one another: checking Lambert has to clear the item checked before.
    EXPECT_FALSE(window->Action("Stereographic")->isChecked());
    EXPECT_FALSE(Drawn());

    state->RedrawGuard = false;
    // The same action again, now without the guard: the setting flips back to false and this time
    // the sky is painted.
    window->Action("ViewStars")->trigger();
    EXPECT_FALSE(state->Settings.ShowStars);
    EXPECT_TRUE(Drawn());
}

TEST_F(MainCommandsTest, ViewItemsToggleTheirSettings)
{
    window->SetControlsFromSettings(*state);
    struct Case {
        const char* item;
        // A pointer to member lets one loop read and check a different setting for each menu item.
        bool AppSettings::*setting;
    };
    const Case cases[] = {
        {"ViewStars", &AppSettings::ShowStars},           {"ViewDeepSky", &AppSettings::ShowDeepSky},
        {"ViewPlanets", &AppSettings::ShowPlanets},       {"ViewPlanetPaths", &AppSettings::ShowPlanetPaths},
        {"ViewGrid", &AppSettings::ShowGrid},             {"ViewHorizonMask", &AppSettings::HorizonMask},
        {"ViewHorizonPlane", &AppSettings::HorizonPlane}, {"ViewEclipticPlane", &AppSettings::EclipticPlane},
        {"ViewGalacticPlane", &AppSettings::GalacticPlane}, {"ViewConstBound", &AppSettings::DrawConstBound},
        {"ViewConstFig", &AppSettings::DrawConstFig},     {"ViewConstLab", &AppSettings::DrawConstLab},
    };
    for (const Case& c : cases) {
        // The starting value is read rather than assumed, since some of these settings are on by
        // default, such as HorizonMask, and others off, such as ShowGrid. The toggle must give the
        // opposite in either case.
        const bool before = state->Settings.*c.setting;
        EXPECT_EQ(window->Action(c.item)->isChecked(), before) << c.item;
        window->Action(c.item)->trigger();
        EXPECT_EQ(state->Settings.*c.setting, !before) << c.item;
        EXPECT_EQ(window->Action(c.item)->isChecked(), !before) << c.item;
    }
}

TEST_F(MainCommandsTest, FramesChangeWithoutARedraw)
{
    // One mark before both triggers, so the Drawn check at the end speaks for both frames.
    Mark();
    window->Action("CenterGalactic")->trigger();
    window->Action("CursorEcliptic")->trigger();
    EXPECT_EQ(state->Settings.CenterCoordType, Galactic);
    EXPECT_EQ(state->Settings.MouseCoordType, Ecliptic);
    EXPECT_TRUE(window->Action("CenterGalactic")->isChecked());
    EXPECT_FALSE(Drawn());
}

TEST_F(MainCommandsTest, HidingTheToolBarLeavesShowToolsInTheSavedFile)
{
    state->Settings.ShowTools = true;
    window->SetControlsFromSettings(*state);
    window->Action("ViewToolBar")->trigger();
    // isHidden is used because the main window is not shown in this test: isVisible would be false
    // for its children whether or not they had been hidden.
    EXPECT_TRUE(window->findChild<QWidget*>("ToolBar")->isHidden());
    // The action hides the bar but leaves the setting alone, so what is saved still says true.
    EXPECT_TRUE(state->Settings.ShowTools);
    window->Action("SaveDefault")->trigger();
    // A new state starts with ShowTools false, so finding it true proves that the value came from
    // the file.
    auto back = std::make_unique<AppState>();
    back->Settings.ProgPath = root;
    ReadSettingsFile(*back, root + "Kestrune.ini");
    EXPECT_TRUE(back->Settings.ShowTools);
}

TEST_F(MainCommandsTest, LegendItemAndButtonShowAndHideTheLegend)
{
    state->Settings.ShowLegend = true;
    window->SetControlsFromSettings(*state);
    auto* button = window->findChild<QPushButton*>("LegendBut");
    // The button names what the next click will do, so it reads "Hide Legend" while the legend is
    // on. Menu item, button and panel have to agree after either control is used.
    EXPECT_EQ(button->text(), "Hide Legend");
    window->Action("ViewLegend")->trigger();
    EXPECT_FALSE(state->Settings.ShowLegend);
    EXPECT_TRUE(window->findChild<QWidget*>("Legend")->isHidden());
    EXPECT_EQ(button->text(), "Show Legend");
    button->click();
    EXPECT_TRUE(state->Settings.ShowLegend);
    EXPECT_TRUE(window->Action("ViewLegend")->isChecked());
    EXPECT_FALSE(window->findChild<QWidget*>("Legend")->isHidden());
    EXPECT_EQ(button->text(), "Hide Legend");
}

TEST_F(MainCommandsTest, FileDialogsCancelledChangeNothing)
{
    const AppSettings before = state->Settings;
    chosen.clear();
    window->Action("SaveAs")->trigger();
    window->Action("LoadSettings")->trigger();
    // Shows that both dialogs were really asked for, the save first and the open second, so the
    // unchanged state is due to the cancelling and not to actions that did nothing.
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
    EXPECT_EQ(state->Settings, before);
    EXPECT_TRUE(messages.calls.empty());
    // A cancelled save must not leave a file, not even an empty one.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(MainCommandsTest, LoadSettingsBringsTheWholeWindowInLine)
{
    window->SetControlsFromSettings(*state);
    // These are set in memory behind the controls' back. Save As writes the settings, not the
    // controls, so the file gets 650, Mercator and the legend on, with the stars still off.
    state->Settings.MaxStarMag = 650;
    state->Settings.Projection = Mercator;
    state->Settings.ShowLegend = true;
    chosen = QString::fromStdString(root + "mine.def");
    window->Action("SaveAs")->trigger();
    ASSERT_TRUE(FileExists(root + "mine.def"));

    state->Settings.MaxStarMag = 500;
    state->Settings.Projection = Stereographic;
    window->Action("Stereographic")->trigger();
    window->Action("ViewStars")->trigger();   // on in memory and in the menu, off in the file
    ASSERT_TRUE(state->Settings.ShowStars);
    // The legend is on in memory, but the controls were not told, so the button still has its old
    // text. The load must put that right too.
    ASSERT_EQ(window->findChild<QPushButton*>("LegendBut")->text(), "Show Legend");
    Mark();
    // Taken after the two triggers above, so that their redraws are not counted.
    const long before = state->FullRedraws;
    window->Action("LoadSettings")->trigger();
    EXPECT_EQ(state->Settings.MaxStarMag, 650);
    EXPECT_EQ(state->Settings.Projection, Mercator);
    EXPECT_TRUE(window->Action("Mercator")->isChecked());
    EXPECT_FALSE(window->Action("Stereographic")->isChecked());
    EXPECT_FALSE(state->Settings.ShowStars);
    EXPECT_FALSE(window->Action("ViewStars")->isChecked());
    EXPECT_TRUE(window->Action("ViewLegend")->isChecked());
    EXPECT_EQ(window->findChild<QPushButton*>("LegendBut")->text(), "Hide Legend");
    // and the View item then works forwards
    window->Action("ViewStars")->trigger();
    EXPECT_TRUE(state->Settings.ShowStars);
    EXPECT_TRUE(window->Action("ViewStars")->isChecked());
    EXPECT_EQ(state->FullRedraws - before, 2);   // one for the load, one for the toggle
    EXPECT_TRUE(Drawn());
    // No Cities.dat here: the one message of the locations head.
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Could not open file " + root + "Cities.dat"}));
}

// The deep-sky catalogues follow the file's switches, as the deep-sky dialog's Apply does.
TEST_F(MainCommandsTest, LoadSettingsLoadsAndReleasesTheDeepSkyCatalogues)
{
    // The folder has to exist first, since an ofstream does not create one.
    QDir().mkpath(QString::fromStdString(root + "Catalogs/RNGC"));
    BinaryWriter w;
    RngcPosition m31;
    m31.number = 224;
    m31.type = 5;
    m31.ra = 0.1864f;
    m31.dec = 0.7202f;
    m31.magnitude = 3.4f;
    WriteRngcPositions(w, {m31});
    // Binary mode keeps the record bytes as they are, and the unnamed stream is closed at the end
    // of the statement, before the load reads the file.
    std::ofstream(root + DeepSkyPositionFile(RngcCat), std::ios::binary) << w.str();

    state->Settings.UseCat[RngcCat] = true;
    chosen = QString::fromStdString(root + "rngc.def");
    window->Action("SaveAs")->trigger();
    // Off in memory and on in the file: the load has to bring the switch back and read the
    // catalogue in as well.
    state->Settings.UseCat[RngcCat] = false;
    window->Action("LoadSettings")->trigger();
    ASSERT_TRUE(state->DeepSky.Cat[RngcCat].loaded);
    EXPECT_EQ(state->DeepSky.Cat[RngcCat].objects.size(), 1u);

    // The switch is already off in memory when this file is loaded, while the catalogue is still
    // held. Comparing the old switch with the new one would find no change, yet the catalogue must
    // be released.
    state->Settings.UseCat[RngcCat] = false;
    chosen = QString::fromStdString(root + "none.def");
    window->Action("SaveAs")->trigger();
    window->Action("LoadSettings")->trigger();
    EXPECT_FALSE(state->DeepSky.Cat[RngcCat].loaded);
}

TEST_F(MainCommandsTest, ConversionErrorOfALoadIsShown)
{
    std::ofstream(root + "bad.def") << "ProgPath=x\nMaxStarMag=lots\n";
    chosen = QString::fromStdString(root + "bad.def");
    window->Action("LoadSettings")->trigger();
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"'lots' is not a valid integer value"}));
}

TEST_F(MainCommandsTest, LocationBoxMakesAFavouriteCurrent)
{
    LocationFile file;
    // The fields are name, latitude and longitude in degrees, elevation, time zone and daylight
    // saving.
    file.records = {{"Perth", -31.95f, 115.86f, 20, 8, false}, {"Sydney", -33.5f, 151.2f, 58, 10, true}};
    file.favourites = {0, 1};
    ASSERT_TRUE(WriteLocationFile(root + "Cities.dat", file));
    // Set before FormCreate, so that the box comes up with Sydney chosen.
    state->Settings.location = 1;
    TLocation location(*state, window.get());
    location.FormCreate();
    auto* box = window->findChild<QComboBox*>("LocationBox");
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(window->StatusText(3), "Sydney");

    Mark();
    box->setCurrentIndex(0);
    // The handler is called directly with the new index. Favourite 0 refers to record 0, so Perth
    // becomes the current place.
    window->LocationBoxChange(0);
    EXPECT_EQ(state->Settings.location, 0);
    // The file holds degrees and the observer radians: -31.95 degrees is about -0.5576.
    EXPECT_NEAR(state->Observer.latitude, -31.95 * std::numbers::pi / 180.0, 1e-6);
    EXPECT_EQ(state->Settings.TimeZone, 8.0f);
    EXPECT_EQ(window->StatusText(3), "Perth");
    EXPECT_TRUE(Drawn());
}

TEST_F(MainCommandsTest, AboutShowsTheBoxNotModally)
{
    auto* about = new TAboutF(window.get());
    window->Action("About")->trigger();
    // A modal exec would not return from the trigger, and the test would hang there instead of
    // reaching this check.
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(about->isModal());
    about->close();
}

} // namespace
} // namespace kestrune

namespace kestrune {
namespace {

// Start-up reads the default settings file and the observer; a value that does not convert is
// reported while start-up goes on.
TEST(SettingsAtStartup, ReadAndAConversionErrorDoesNotStopStartup)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString() + "/";
    QDir().mkpath(dir.filePath("Catalogs/SAO"));
    // Writing an empty string still creates the file, so the star catalogue exists but holds
    // nothing.
    std::ofstream(root + "Catalogs/SAO/SAO_str.DAT") << "";
    AppState written;
    written.Settings.ProgPath = root;
    // Both values differ from the defaults, 500 and false, so finding them after start-up proves
    // that the file was read.
    written.Settings.MaxStarMag = 650;
    written.Settings.ShowGrid = true;
    ASSERT_TRUE(WriteSettingsFile(written, root + "Kestrune.ini"));
    ASSERT_TRUE(WriteLocationFile(root + "Cities.dat", {{0}, {{"Oslo", 59.91f, 10.75f, 20, 1, true}}}));

    MessageRecorder messages;
    {
        auto s = std::make_unique<AppState>();
        HeadlessSkyWindow window(320, 200);
        // ProgPath is not set on this state: start-up has to work out the data folder from the
        // program path it is given.
        EXPECT_TRUE(RunStartup(*s, root + "kestrune", window));
        EXPECT_EQ(s->Settings.MaxStarMag, 650);
        EXPECT_TRUE(s->Settings.ShowGrid);
        EXPECT_NEAR(s->Observer.latitude, 59.91 * std::numbers::pi / 180.0, 1e-6);
        EXPECT_TRUE(s->Locations.HeadRead);
    }
    // The third line fails to convert. MaxStarMag on the second has been stored by then and must
    // keep its 650.
    std::ofstream(root + "Kestrune.ini") << "ProgPath=x\nMaxStarMag=650\nProjection=two\n";
    // Drops what the first run reported, so that the searches below see the second run's messages
    // alone.
    messages.clear();
    auto s = std::make_unique<AppState>();
    HeadlessSkyWindow window(320, 200);
    EXPECT_TRUE(RunStartup(*s, root + "kestrune", window));
    EXPECT_EQ(s->Settings.MaxStarMag, 650);
    const auto texts = messages.texts();
    // Searched for, not compared as a whole list, because other files missing from this folder may
    // add messages of their own.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "'two' is not a valid integer value"), texts.end());
    // Start-up went on: the symbol sheets of the next step were looked for.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Could not open file " + root + "Symbols/Planets.bmp"),
              texts.end());
}

} // namespace
} // namespace kestrune
