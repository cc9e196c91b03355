#pragma once
// The constellation layers: names at their label points, boundary outlines and stick figures.

#include "state/app_state.h"

namespace kestrune {

void DrawConstellationLabels(AppState& s);
void DrawConstellationBoundaries(AppState& s);
void DrawConstellationFigures(AppState& s);

} // namespace kestrune
