// Layers whose drawing is not built yet draw nothing; each moves to its own file when it is.
#include "skyview/layers.h"

namespace kestrune {

void DrawPlanetPaths(AppState&, double) {}
void DrawPlanets(AppState&, double) {}
void DrawDeepSky(AppState&) {}
void DrawHighlights(AppState&) {}

} // namespace kestrune
