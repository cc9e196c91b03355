#pragma once
// The telescope's reticle: a circle with cross hairs where the mount reports it points, drawn
// with every redraw of the sky view, quick or full, on top of everything else.

#include "state/app_state.h"

namespace kestrune {

constexpr int kReticleRadius = 12;   // pixels
constexpr int kReticleReach = 20;    // the cross hairs run from 4 pixels out to here

// The reticle centred on pixel (x, y) in `colour`, on any canvas.
void DrawReticle(Canvas& canvas, int x, int y, int colour);

// The pixel of the reticle's centre for an aim (place of date, radians); false when it is not
// drawn there (hidden by the horizon mask, behind the view or far outside the image).
bool ReticlePixel(const AppState& s, float ra, float dec, int& x, int& y);

// The reticle at s.Telescope's place in the Telescope colour; nothing while the aim is not
// valid, hidden by the horizon mask or behind the view.
void DrawTelescopeReticle(AppState& s);

} // namespace kestrune
