#pragma once
// The star layer: every loaded star as a small symbol, its size chosen by magnitude class through
// StarSizes and its picture by spectral class, OR-ed onto the sky. Also the start-up steps that
// read the star zones, build the symbol strips and load the stars.

#include "app/app_state.h"
#include "catalogues/star_file.h"

namespace kestrune {

// Symbol n (0..83) is 12 - n / 7 pixels square, spectral column n % 7.
constexpr int StarSymbolSize(int n) { return 12 - n / 7; }
// Offset of a symbol's top-left corner from the star's pixel, by size 1..12.
int StarSymbolOffset(int size);
// The symbol number of a star's symbol code with the sizes chosen per magnitude class, or -1 when
// the code or the chosen size is out of range (nothing is drawn then).
int StarSymbolNumber(int code, const std::array<int, 12>& starSizes);

// Start-up: the zone count table (step 3); false when the count file is missing.
bool ReadStarZoneCountsStep(AppState& s);
// Start-up: size the twelve strips and cells (step 6).
void SizeStarSymbolStrips(AppState& s);
// Start-up: load the 84 symbol files into the strips (step 8); a missing file gives its message
// and leaves its symbol black, which the OR-ed drawing makes invisible.
void LoadStarSymbols(AppState& s);
// Loads the stars for MaxStarMag and precesses them to the date shown (start-up step 15, and the
// star dialog's Apply after it has changed MaxStarMag).
void LoadAndPrecessStars(AppState& s);

// Zones none of whose stars can show are false: wholly below the horizon with the mask on, or
// wholly behind the view in the azimuthal projections (with room for precession since J2000).
void StarZonesThatMayShow(const AppState& s, std::array<bool, kStarZones>& may);

void DrawStars(AppState& s);

} // namespace kestrune
