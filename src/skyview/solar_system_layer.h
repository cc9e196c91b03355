#pragma once
// The Sun, the Moon, the planets and their satellites, and the paths of the bodies whose path is
// switched on. Both layers run in full redraws only, for the current Julian day.

#include "state/app_state.h"

namespace kestrune {

// The symbol of each body from the planet sheet; satellites as small white dots.
void DrawSolarSystem(AppState& s, double jd);

// Lines, dots and date labels through each switched-on body's positions over its span of days.
// Leaves every body at jd for the layers and windows that follow.
void DrawPlanetPaths(AppState& s, double jd);

} // namespace kestrune
