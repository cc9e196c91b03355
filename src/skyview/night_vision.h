#pragma once
// Night vision for the sky view and its legend: the layers draw with the canvas's night colours
// and take their symbols from night copies of the sheets, so a switch costs one conversion of
// the sheets and the day sheets stay as loaded.

#include "state/app_state.h"

namespace kestrune {

// Turns night vision on or off for the sky bitmap; the caller redraws (and redraws the legend).
void SetNightVision(AppState& s, bool on);

// The sheets the layers draw with: the night copies while night vision is on.
const Bitmap& StarStripInUse(AppState& s, int strip);
const Bitmap& PlanetSymbolsInUse(AppState& s);
const Bitmap& NonStellarSymbolsInUse(AppState& s);
const Bitmap& CompassInUse(AppState& s);

// A picture as a window shows it: in night colours while night vision is on (a page drawn black
// on white as red on black).
QImage AsShown(const AppState& s, const QImage& image, bool paper = false);

} // namespace kestrune
