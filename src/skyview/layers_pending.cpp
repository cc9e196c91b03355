// Layers whose drawing is not built yet draw nothing; each moves to its own file when it is.
#include "skyview/layers.h"

namespace kestrune {

void DrawHighlights(AppState&) {}

} // namespace kestrune
