#pragma once
// The deep-sky layer: the loaded catalogues as 15 x 15 type symbols from the deep-sky symbol
// sheet, RC3 galaxies that are large enough as their outlines, and labels for the types that ask
// for them.

#include <string>

#include "state/app_state.h"

namespace kestrune {

// The sheet cell of a type's symbol: column Symbol[type], row type.
CanvasRect DeepSkySymbolCell(const AppState& s, int type);

// Whether an RC3 galaxy of this major axis (radians) is drawn as its outline at the scale R0.
bool DrawsAsOutline(float r0, float major);

// One RC3 galaxy as a closed curve of four Bézier segments in GalOutln; its points go to
// PointBuffer 0..12.
void DrawGalaxyOutline(AppState& s, float ra, float dec, float major, float minor, float angle);

class SkyLabels;

// The layer with its labels asked of `labels` (null: none), placed later with the other layers'.
// DrawDeepSky(AppState&) of layers.h places its own.
void DrawDeepSky(AppState& s, SkyLabels* labels);
// Whether any deep-sky object is to be labelled: the Messier objects, or a type's labels.
bool DeepSkyLabelsAsked(const AppSettings& set);

// A label starts this many pixels right of its object's pixel (three right of an outline),
// vertically centred on it; where another label or symbol is in the way it goes as far to the
// left, and where that is taken too it is left out.
constexpr int kDeepSkyLabelGap = 9;
constexpr int kDeepSkyLabelColour = 12632256;  // silver

} // namespace kestrune
