// Layers whose drawing is not built yet draw nothing; each moves to its own file when it is.
#include "skyview/layers.h"

namespace kestrune {

void ComputeGridWindow(AppState&) {}
void DrawConstellationLabels(AppState&) {}
void DrawGrid(AppState&) {}
void DrawHorizonLine(AppState&) {}
void DrawEclipticLine(AppState&) {}
void DrawGalacticLine(AppState&) {}
void DrawConstellationBoundaries(AppState&) {}
void DrawConstellationFigures(AppState&) {}
void DrawStars(AppState&) {}
void DrawPlanetPaths(AppState&, double) {}
void DrawPlanets(AppState&, double) {}
void DrawDeepSky(AppState&) {}
void DrawHighlights(AppState&) {}

} // namespace kestrune
