/*
 * Answers requests for the symbol sheets with either the day bitmaps or their night-coloured
 * copies, as the setting stands at that moment. The first request with night vision on converts
 * the whole set, and later ones reuse it as long as its made flag stays set, including after a
 * spell of day colours. Finished images are converted one at a time instead.
 */
#include "skyview/night_vision.h"

namespace kestrune {

namespace {

void MakeNightSheets(AppState& s)
{
    AppState::NightSheetSet& n = s.NightSheets;
    if (n.made)
        return;
    for (std::size_t i = 0; i < s.StarStrips.size(); ++i)
        n.StarStrips[i] = NightVisionCopy(s.StarStrips[i]);
    n.PlanetSymbols = NightVisionCopy(s.PlanetSymbols);
    n.NonStellarSymbols = NightVisionCopy(s.NonStellarSymbols);
    n.CompassBitmap = NightVisionCopy(s.CompassBitmap);
    n.made = true;
}

bool Night(AppState& s)
{
    if (!s.Settings.NightVision)
        return false;
    // Converting here also covers a setting that was turned on without SetNightVision.
    MakeNightSheets(s);
    return true;
}

} // namespace

void SetNightVision(AppState& s, bool on)
{
    s.Settings.NightVision = on;
    s.SkyBitmap.canvas().SetNightVision(on);
}

const Bitmap& StarStripInUse(AppState& s, int strip)
{
    return Night(s) ? s.NightSheets.StarStrips[std::size_t(strip)] : s.StarStrips[std::size_t(strip)];
}

const Bitmap& PlanetSymbolsInUse(AppState& s) { return Night(s) ? s.NightSheets.PlanetSymbols : s.PlanetSymbols; }

const Bitmap& NonStellarSymbolsInUse(AppState& s)
{
    return Night(s) ? s.NightSheets.NonStellarSymbols : s.NonStellarSymbols;
}

const Bitmap& CompassInUse(AppState& s) { return Night(s) ? s.NightSheets.CompassBitmap : s.CompassBitmap; }

QImage AsShown(const AppState& s, const QImage& image, bool paper)
{
    return s.Settings.NightVision ? NightVisionImage(image, paper) : image;
}

} // namespace kestrune
