#pragma once
// The constellation layers: names at their label points, boundary outlines and stick figures.
// Also the start-up step that loads and precesses the constellation files.

#include "app/app_state.h"

namespace kestrune {

// Start-up step 17: read the three files and precess them to the date shown.
void LoadAndPrecessConstellations(AppState& s);

void DrawConstellationLabels(AppState& s);
void DrawConstellationBoundaries(AppState& s);
void DrawConstellationFigures(AppState& s);

} // namespace kestrune
