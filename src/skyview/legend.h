#pragma once
// The legend pictures below the sky: star magnitudes, spectral types, deep-sky object types,
// solar-system bodies and reference lines.

#include "state/app_state.h"

namespace kestrune {

// Draws the pictures of the chosen groups into s.Legend; the star group draws both the magnitude
// and the spectral pictures.
void DrawLegend(AppState& s, bool stars, bool deepSky, bool planets, bool lines);

} // namespace kestrune
