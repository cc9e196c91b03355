/*
 * Brings the program's state from nothing to a drawn sky, in the numbered order of RunStartup, and
 * saves the settings once at the end. Data goes into the one AppState that each step receives,
 * while whatever depends on a window goes through StartupWindow. The order matters: the program
 * folder comes first because the file paths are built on it, the settings precede the steps that
 * consult them, and the time is set before catalogues are precessed to it. Only a missing star
 * zone file ends start-up early; missing symbols and unreadable settings are reported and passed
 * over.
 */
#include "session/startup.h"

#include "astro/frames.h"

#include "platform/canvas.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "settings/settings_file.h"
#include "state/sky_model.h"
#include "catalogues/star_file.h"
#include "skyview/render.h"
#include "state/catalogue_loading.h"
#include "platform/colour.h"

namespace kestrune {

namespace {

void ReportMissing(const std::string& path)
{
    ShowMessage("Could not open file " + path);
}

// A sheet smaller than its cells is kept (the cells it lacks draw nothing) and named.
bool LoadBitmapOrReport(Bitmap& bmp, const std::string& path, int width, int height)
{
    // Stays empty when the file loads whole; otherwise it holds the reason given in the damage
    // report. A cut picture gets that report alone, not a second one about its size.
    std::string cut;
    if (FileExists(path) && bmp.LoadFromFile(path, cut)) {
        if (!cut.empty())
            ReportDamagedFile(path, cut);
        else if (bmp.Width() < width || bmp.Height() < height)
            ReportDamagedFile(path, "it is " + std::to_string(bmp.Width()) + " x " + std::to_string(bmp.Height()) +
                                        " pixels, smaller than the " + std::to_string(width) + " x " +
                                        std::to_string(height) + " its cells need");
        return true;
    }
    // Leaves an empty bitmap rather than the sheet of an earlier load or part of a failed one.
    bmp = Bitmap();
    ReportMissing(path);
    return false;
}

// Steps whose loaders are built by their own modules call into them here (the time, element
// and trigonometry steps 11, 13, 14 and 18 are in state/sky_model).
// A settings file that does not convert is reported and start-up goes on with what was read.
void ReadSettingsStep(AppState& s, StartupWindow& window)
{
    try {
        ReadSettingsFile(s, window.SettingsPath(s), window.CurrentImageSize());
    } catch (const ConversionError& e) {
        ShowMessage(e.what());
    }
}
void ReadPlanetPathsStep(AppState& s)
{
    // The two body counts come from the settings, so this must follow step 4. As there, a bad
    // number is shown and start-up goes on.
    try {
        ReadPlanetPaths(s.Settings.ProgPath + "PPath.dat", s.Paths, s.Settings.BodyCounts[0],
                        s.Settings.BodyCounts[1]);
    } catch (const ConversionError& e) {
        ShowMessage(e.what());
    }
}

} // namespace

TIME StartupWindow::ReadClock(const AppState& s)
{
    return ObserverNow(s);
}

void HeadlessSkyWindow::CreateSkyBitmap(AppState& s)
{
    SetSkyImageSize(s, width_, height_);
}

// Draws as well as sizes, so it belongs after the data steps: a headless run has its first picture
// when step 20 returns.
void HeadlessSkyWindow::LayoutSkyView(AppState& s)
{
    SetSkyImageSize(s, width_, height_);
    GuardedRedrawSky(s, false);
}

std::string ProgPathOf(const std::string& executablePath)
{
    // Both kinds of separator count. "/opt/sky/bin" gives "/opt/sky/"; a bare "bin" gives an empty
    // string, which makes the data paths relative to the working directory.
    const auto cut = executablePath.find_last_of("/\\");
    if (cut == std::string::npos)
        return std::string();
    return executablePath.substr(0, cut + 1);
}

void LoadSymbolSheets(AppState& s)
{
    // Cleared here and in both star symbol steps, wherever the symbol pictures change, so that
    // NightSheets is not taken as made from the new ones.
    s.NightSheets.made = false;
    const std::string& root = s.Settings.ProgPath;
    LoadBitmapOrReport(s.PlanetSymbols, root + "Symbols/Planets.bmp", 4 * 15, 14 * 15);
    LoadBitmapOrReport(s.NonStellarSymbols, root + "Symbols/NonStellar.bmp", 10 * 15, 22 * 15);
    LoadBitmapOrReport(s.CompassBitmap, root + "Symbols/Compas.bmp", 8 * 21, 17);
}

bool ReadStarZoneCountsStep(AppState& s)
{
    return ReadStarZoneCounts(s.Stars.Zones, s.Settings.ProgPath);
}

void SizeStarSymbolStrips(AppState& s)
{
    s.NightSheets.made = false;
    for (int d = 12; d >= 1; --d) {
        // Strip 0 holds the largest symbols, 12 pixels, and strip 11 the single-pixel ones. A
        // strip is seven cells of d by d side by side; the matching StarCells bitmap is one such
        // cell.
        const int strip = 12 - d;
        // Black until a symbol is loaded: on the OR-ed sky a missing symbol leaves no mark.
        for (Bitmap* b : {&s.StarStrips[strip], &s.StarCells[strip]}) {
            b->SetSize(b == &s.StarCells[strip] ? d : 7 * d, d);
            Canvas& c = b->canvas();
            c.SetBrushColour(kBlack);
            c.FillRect(0, 0, b->Width(), b->Height());
            c.SetPenColour(kColourNone);
            c.SetBrushColour(kColourNone);
        }
    }
}

void LoadStarSymbols(AppState& s)
{
    s.NightSheets.made = false;
    for (int c = 0; c < 7; ++c) {
        for (int d = 12; d >= 1; --d) {
            // Files are numbered by size first, largest to smallest, then by column: column 3 at
            // 10 pixels is 3 + 7 * 2 = 17, copied to x 30..40 of strip 2. The numbers run from 0
            // to 83.
            const int n = c + 7 * (12 - d);
            const std::string path = s.Settings.ProgPath + "Symbols/Stars/" + std::to_string(n) + ".bmp";
            Bitmap symbol;
            std::string cut;
            if (!FileExists(path) || !symbol.LoadFromFile(path, cut)) {
                ShowMessage("Could not open file " + path);
                // The cell keeps the black that SizeStarSymbolStrips gave it, and the other
                // symbols still load.
                continue;
            }
            if (!cut.empty())
                ReportDamagedFile(path, cut);
            else if (symbol.Width() < d || symbol.Height() < d)
                ReportDamagedFile(path, "it is " + std::to_string(symbol.Width()) + " x " +
                                            std::to_string(symbol.Height()) + " pixels, smaller than the " +
                                            std::to_string(d) + " x " + std::to_string(d) + " of its symbol");
            Canvas& strip = s.StarStrips[12 - d].canvas();
            strip.SetCopyMode(CopyMode::SrcCopy);
            strip.CopyRect(CanvasRect{c * d, 0, c * d + d, d}, symbol.canvas(), CanvasRect{0, 0, d, d});
        }
    }
}

void LoadDeepSkyStep(AppState& s)
{
    // Each catalogue is precessed to the date as it loads.
    for (int c = 0; c < kDeepSkyCatalogueCount; ++c)
        if (s.Settings.UseCat[c])
            LoadDeepSky(s, c);
}

bool RunStartup(AppState& s, const std::string& executablePath, StartupWindow& window)
{
    // Set before anything else, since this and later steps build their file names on it.
    s.Settings.ProgPath = ProgPathOf(executablePath);                      // 1
    const std::string zoneFile = s.Settings.ProgPath + "Catalogs/SAO/SAO_str.DAT";
    if (!FileExists(zoneFile)) {                                           // 2
        ReportMissing(zoneFile);
        return false;
    }
    ReadStarZoneCountsStep(s);                                             // 3
    // Must precede the steps that use what it reads: the body counts of step 12 and the UseCat
    // flags of step 16.
    ReadSettingsStep(s, window);                                           // 4
    window.SettingsRead(s);
    LoadSymbolSheets(s);                                                   // 5
    // Must come before step 8: it resizes the strips and paints them black, which would wipe
    // symbols already loaded.
    SizeStarSymbolStrips(s);                                               // 6
    window.CreateSkyBitmap(s);                                             // 7
    LoadStarSymbols(s);                                                    // 8
    window.SetControlsFromSettings(s);                                     // 9
    for (int i = 0; i < 80; ++i)                                           // 10
        s.PointBuffer[i] = ScreenPoint{};
    ReadOrbitalElementsStep(s);                                            // 11
    ReadPlanetPathsStep(s);                                                // 12
    // Sets the date that the loading steps below precess to, so it cannot move after them.
    window.ShowTimeReadout(SetTimeFromClockStep(s, window.ReadClock(s)));              // 13
    SiderealTimeStep(s);                                                   // 14
    LoadAndPrecessStars(s);                                                // 15
    LoadDeepSkyStep(s);                                                    // 16
    LoadAndPrecessConstellations(s);                                       // 17
    ViewTrigonometryStep(s);                                               // 18
    window.DrawLegend(s);                                                  // 19
    window.LayoutSkyView(s);                                               // 20
    window.EnableRedrawTimer(s);                                           // 21
    window.ResetCurrentObjectNumbers(s);                                   // 22
    return true;
}

bool SaveSettingsOnClose(AppState& s)
{
    if (s.SettingsSavedOnClose)
        return false;
    // Set before the write, so a second call returns false whatever the first write gave.
    s.SettingsSavedOnClose = true;
    return WriteSettingsFile(s, DefaultSettingsPath(s));
}

} // namespace kestrune
