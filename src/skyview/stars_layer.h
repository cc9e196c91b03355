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

// What a star must pass to be worth projecting: above the horizon (with the mask on) and, in the
// azimuthal projections, no farther from the view centre than the image's corners. Each limit is
// a cosine with a margin, so only stars SkyToScreen would call not visible fail it.
struct StarViewLimits {
    bool mask = false, azimuthal = false;
    std::array<float, 3> zenith{}, centre{};
    float minZenith = -2.0f, minCentre = -2.0f;  // least cosine from the zenith and the centre
};
StarViewLimits MakeStarViewLimits(const AppState& s);
inline bool StarMayShow(const StarViewLimits& l, const float* p)
{
    return !(l.mask && l.zenith[0] * p[0] + l.zenith[1] * p[1] + l.zenith[2] * p[2] < l.minZenith) &&
           !(l.azimuthal && l.centre[0] * p[0] + l.centre[1] * p[1] + l.centre[2] * p[2] < l.minCentre);
}

// Zones none of whose stars can show are false (with room for precession since J2000).
void StarZonesThatMayShow(const AppState& s, std::array<bool, kStarZones>& may);

// The unit vectors of the loaded stars with their declinations' cosines and sines, rebuilt when
// the positions changed.
const StarDirections& StarDirectionsOf(StarCatalogue& cat, double heldAt);

void DrawStars(AppState& s);

} // namespace kestrune
