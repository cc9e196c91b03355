#pragma once
// The layers of the sky view, in the order RedrawSky draws them. Each draws on SkyBitmap.

#include "state/app_state.h"
#include "skyview/solar_system_layer.h"

namespace kestrune {

void ComputeGridWindow(AppState& s);
void DrawConstellationLabels(AppState& s);
void DrawGrid(AppState& s);
void DrawHorizonLine(AppState& s);
void DrawEclipticLine(AppState& s);
void DrawGalacticLine(AppState& s);
void DrawConstellationBoundaries(AppState& s);
void DrawConstellationFigures(AppState& s);
void DrawStars(AppState& s);
void DrawDeepSky(AppState& s);
void DrawHighlights(AppState& s);

} // namespace kestrune
