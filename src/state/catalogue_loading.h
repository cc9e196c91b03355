#pragma once
// The catalogues of AppState loaded, released and precessed to the date shown. Start-up, the
// star and deep-sky dialogs and "Load Settings..." all go through these, so each catalogue is
// loaded one way.

#include "state/app_state.h"

namespace kestrune {

// Loads the stars to MaxStarMag and precesses them from J2000 to the date shown.
void LoadAndPrecessStars(AppState& s);

// Loads catalogue c for the settings' ShowObjects and MaxMag (a missing file gives its message
// and leaves the catalogue empty) and precesses it to the date the stars are held at (the date
// shown when nothing is precessed yet).
bool LoadDeepSky(AppState& s, int catalogue);
void ReleaseDeepSky(AppState& s, int catalogue);
// Recomputes the draw flags of every loaded catalogue from the settings' ShowObjects and MaxMag.
void UpdateDeepSkyDrawFlags(AppState& s);

// Reads the three constellation files and precesses them to the date shown.
void LoadAndPrecessConstellations(AppState& s);

// After the settings changed as a whole ("Load Settings..."): the stars reloaded when their
// limit step changed, the deep-sky catalogues UseCat switches on loaded and those it switches off
// released, and every limit and visibility applied.
void FollowCatalogueSettings(AppState& s);

} // namespace kestrune
