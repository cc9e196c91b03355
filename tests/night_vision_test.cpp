// Night vision: the sky, its legend and every window red on black, and the day look back exactly
// when it is switched off.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "app/app_windows.h"
#include "app/main_window.h"
#include "objectinfo/forms/object_info_form.h"
#include "platform/colour.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "settings/settings_file.h"
#include "skyview/legend.h"
#include "skyview/night_vision.h"
#include "skyview/render.h"
#include "starmap/forms/map_form.h"
#include "state/app_state.h"
#include "state/catalogue_loading.h"
#include "test_support.h"
#include "dialogs/time_date_dialog.h"
#include "dialogs/star_settings_dialog.h"
#include "dialogs/location_dialog.h"
#include "dialogs/color_set_dialog.h"

using namespace kestrune;

namespace {

// Pixels whose green or blue is above their red, and the largest green or blue of any pixel.
struct RedCheck {
    // A pixel counts once here even when both its green and its blue exceed its red.
    long notRed = 0;
    int maxGreenBlue = 0;
};

// The style's shading of buttons and frames mixes a little grey into the palette's reds.
constexpr int kShadingLimit = 56;

// Converts to 32-bit RGB first, so that each scan line can be read as an array of QRgb whatever
// format the picture came in. The two results differ on greys: a pixel of 40, 40, 40 adds nothing
// to notRed but lifts maxGreenBlue to 40.
RedCheck CheckRed(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    RedCheck c;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int r = qRed(row[x]), g = qGreen(row[x]), b = qBlue(row[x]);
            c.notRed += g > r || b > r;
            c.maxGreenBlue = std::max({c.maxGreenBlue, g, b});
        }
    }
    return c;
}

// Start-up on the real data folder with everything the sky view can draw switched on.
std::unique_ptr<AppState> EverythingOn()
{
    // A null result means the data folder could not be used; the tests turn that into a skip.
    auto s = std::make_unique<AppState>();
    if (!StartUpOnRealData(*s, 1000, 700, MakeTime(2026, 1, 15, 21, 0)))
        return nullptr;
    AppSettings& set = s->Settings;
    set.ShowStars = set.ShowDeepSky = set.ShowPlanets = set.ShowGrid = set.ShowPlanetPaths = true;
    set.DrawConstBound = set.DrawConstFig = set.DrawConstLab = true;
    set.UseCat.fill(true);
    set.ShowObjects.fill(true);
    set.DrawObjLab.fill(true);
    set.DrawPPath.fill(true);
    MessageRecorder quiet;
    // Runs after the catalogue switches above are set, because it brings the loaded catalogues in
    // line with them. The highlight below then needs at least one loaded star, as it takes the
    // place of star 0.
    FollowCatalogueSettings(*s);
    s->Lists.Highlights.push_back(HighlightEntry{s->Stars.Loaded.ra[0], s->Stars.Loaded.dec[0], StarCategory, 1, 0});
    return s;
}

TEST(NightVision, NoPixelOfTheSkyOrTheLegendHasMoreGreenOrBlueThanRed)
{
    auto s = EverythingOn();
    if (!s)
        GTEST_SKIP() << "no data folder";
    RedrawSky(*s, false);
    const RedCheck day = CheckRed(s->SkyBitmap.image());
    // The control for the checks below: the same measure must fail clearly on the day picture, or
    // a count of zero at night would prove nothing.
    ASSERT_GT(day.notRed, 1000) << "the day sky has its blues and greens";

    SetNightVision(*s, true);
    RedrawSky(*s, false);
    MessageRecorder quiet;
    DrawLegend(*s, true, true, true, true);
    EXPECT_EQ(CheckRed(s->SkyBitmap.image()).notRed, 0);
    // Stricter than the line before: with green and blue at 0 no pixel can exceed its red, and
    // greys are ruled out as well.
    EXPECT_EQ(CheckRed(s->SkyBitmap.image()).maxGreenBlue, 0);
    for (const Bitmap* b : {&s->Legend.Star, &s->Legend.Spect, &s->Legend.DeepSky, &s->Legend.Planet, &s->Legend.Line})
        EXPECT_EQ(CheckRed(b->image()).maxGreenBlue, 0);
    // The quick redraw the clock and the keys use draws red too.
    RedrawSky(*s, true);
    EXPECT_EQ(CheckRed(s->SkyBitmap.image()).maxGreenBlue, 0);
}

TEST(NightVision, TwoSwitchesGiveBackTheDayColoursAndPixels)
{
    auto s = EverythingOn();
    if (!s)
        GTEST_SKIP() << "no data folder";
    RedrawSky(*s, false);
    // A deep copy, so that the redraws below cannot change the picture they are compared with.
    const QImage daySky = s->SkyBitmap.image().copy();
    const ColourTable dayColours = s->Colours;
    const QImage dayStrip = s->StarStrips[0].image().copy(), daySheet = s->NonStellarSymbols.image().copy();

    SetNightVision(*s, true);
    RedrawSky(*s, false);
    // Shows that the switch did change the picture; without this the equality after switching back
    // could hold for a switch that does nothing.
    EXPECT_NE(s->SkyBitmap.image(), daySky);
    EXPECT_EQ(s->Colours, dayColours) << "night vision maps the colours as it draws, it keeps the table";
    SetNightVision(*s, false);
    RedrawSky(*s, false);
    EXPECT_EQ(s->SkyBitmap.image(), daySky);
    EXPECT_EQ(s->Colours, dayColours);
    EXPECT_EQ(s->StarStrips[0].image(), dayStrip);
    EXPECT_EQ(s->NonStellarSymbols.image(), daySheet);
}

TEST(NightVision, TheSettingIsKeptAndAnOlderFileStartsInDayMode)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/Kestrune.ini";
    MessageRecorder quiet;
    AppState s;
    s.Settings.ProgPath = dir.path().toStdString() + "/";
    s.Settings.NightVision = true;
    ASSERT_TRUE(WriteSettingsFile(s, path));
    AppState back;
    back.Settings.ProgPath = s.Settings.ProgPath;
    // The state read into is a fresh one, so the true checked next comes from the file and not
    // from the state that wrote it.
    ReadSettingsFile(back, path, std::nullopt);
    EXPECT_TRUE(back.Settings.NightVision);

    // The same file without the key, as a file written before it existed.
    std::string text = SettingsFileText(s);
    // Given only a position, erase cuts everything from the key to the end of the text, so
    // settings written after it go too. The key has to be present, since erase throws on npos.
    text.erase(text.find("NightVision="));
    ASSERT_TRUE(AtomicReplace(path, text));
    AppState old;
    old.Settings.ProgPath = s.Settings.ProgPath;
    ReadSettingsFile(old, path, std::nullopt);
    EXPECT_FALSE(old.Settings.NightVision);
}

TEST(NightVision, TheMenuItemTurnsEveryWindowRedOnBlackAndBack)
{
    MessageRecorder quiet;
    AppState s;
    AppWindows w = CreateAppWindows(s);
    TMainF* main = w.MainF;
    main->resize(900, 600);
    QAction* item = main->Action("ViewNightVision");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Night &vision");
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    const QPalette dayPalette = qApp->palette();

    item->trigger();
    EXPECT_TRUE(s.Settings.NightVision);
    // The casts give the list one element type, which the range-for needs to deduce it.
    for (QWidget* window : {static_cast<QWidget*>(main), static_cast<QWidget*>(w.ObjectInfo),
                            static_cast<QWidget*>(w.TimeDate), static_cast<QWidget*>(w.StarSettings),
                            static_cast<QWidget*>(w.Location), static_cast<QWidget*>(w.ColorSet),
                            static_cast<QWidget*>(w.MapF)}) {
        // The windows have not been shown, so style and palette are applied to them here before
        // the picture is taken.
        window->ensurePolished();
        const RedCheck c = CheckRed(window->grab().toImage());
        // Both limits are needed: 50, 56, 56 passes the second but fails here, while 90, 80, 80
        // passes here but exceeds 56 below.
        EXPECT_EQ(c.notRed, 0) << window->objectName().toStdString();
        EXPECT_LE(c.maxGreenBlue, kShadingLimit) << window->objectName().toStdString();
    }

    item->trigger();
    EXPECT_FALSE(s.Settings.NightVision);
    EXPECT_EQ(qApp->palette(), dayPalette);
    // The bound of 100 lies well above kShadingLimit, so a window still drawn in night colours
    // could not pass.
    EXPECT_GT(CheckRed(main->grab().toImage()).maxGreenBlue, 100) << "the day look is back";
    // Deleted while the state the windows were created on is still alive.
    delete main;
}

} // namespace
