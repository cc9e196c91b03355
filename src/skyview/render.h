#pragma once
// The one redraw entry of the sky view and its guard.

#include "state/app_state.h"

namespace kestrune {

// Draws every enabled layer onto SkyBitmap in the fixed order and hands it to the sky image.
// quick leaves out the slow layers during a drag, scroll or zoom.
void RedrawSky(AppState& s, bool quick);

// The guarded call every handler makes: a request during a redraw is dropped, not queued.
// Returns whether it drew.
bool GuardedRedrawSky(AppState& s, bool quick);

// Sets the image geometry (W, cx, H, cy) and resizes SkyBitmap to it.
void SetSkyImageSize(AppState& s, int width, int height);

// Step 1: the background and the sky shape of the projection.
void DrawSkyBackground(AppState& s);

// Whether pixel (x, y) lies within the sky shape DrawSkyBackground fills with Sky (the disc of
// the azimuthal projections, Mercator's band); the margin around it shows no sky.
bool PixelInSkyShape(const AppState& s, int x, int y);

} // namespace kestrune
