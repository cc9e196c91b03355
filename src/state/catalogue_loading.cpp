/*
 * Reads the catalogues from files under ProgPath and passes each one to PrecessCatalogue, which
 * moves it to its date and records that date. FollowCatalogueSettings compares what is loaded with
 * the settings and calls the other functions only where the two differ.
 */
#include "state/catalogue_loading.h"

#include "astro/frames.h"
#include "catalogues/constellations.h"
#include "catalogues/deepsky.h"
#include "catalogues/stars.h"
#include "state/sky_model.h"

namespace kestrune {

void LoadAndPrecessStars(AppState& s)
{
    StarCatalogue& cat = s.Stars;
    // A failed load ends here, so the names are not read and no precession date is recorded for
    // the stars.
    if (!LoadStars(cat, s.Settings.ProgPath, s.Settings.MaxStarMag))
        return;
    LoadStarNames(cat, s.Settings.ProgPath);
    // A start date of 0.0 stands for the catalogue's own epoch, right for coordinates fresh from
    // the file.
    PrecessCatalogue(s, kStarSet, s.Settings.CurrentTime.julianDay, 0.0);
}

bool LoadDeepSky(AppState& s, int catalogue)
{
    if (catalogue < 0 || catalogue >= kDeepSkyCatalogueCount)
        return false;
    const bool ok = LoadDeepSky(s.DeepSky.Cat[catalogue], catalogue, s.Settings.ProgPath,
                                s.Settings.ShowObjects, s.Settings.MaxMag);
    // Held at the date the stars are held at, so the two stand together on the sky.
    if (ok)
        PrecessCatalogue(s, catalogue,
                         s.Frames.PrecessionTarget != 0.0 ? s.Frames.PrecessionTarget : s.Settings.CurrentTime.julianDay, 0.0);
    return ok;
}

void ReleaseDeepSky(AppState& s, int catalogue)
{
    if (catalogue >= 0 && catalogue < kDeepSkyCatalogueCount)
        ReleaseDeepSky(s.DeepSky.Cat[catalogue]);
}

void UpdateDeepSkyDrawFlags(AppState& s)
{
    for (int c = 0; c < kDeepSkyCatalogueCount; ++c)
        if (s.DeepSky.Cat[c].loaded)
            ComputeDrawFlags(s.DeepSky.Cat[c], c, s.Settings.ShowObjects, s.Settings.MaxMag);
}

void LoadAndPrecessConstellations(AppState& s)
{
    LoadConstellations(s.Constellations, s.Settings.ProgPath);
    PrecessCatalogue(s, kConstellationSet, s.Settings.CurrentTime.julianDay, 0.0);
}

void FollowCatalogueSettings(AppState& s)
{
    const int loaded = s.Stars.Loaded.step;
    // A negative step means no stars have been loaded yet, and none are loaded here.
    if (loaded >= 0 && StarLimitStep(s.Settings.MaxStarMag) != loaded)
        LoadAndPrecessStars(s);
    for (int c = 0; c < kDeepSkyCatalogues; ++c) {
        const bool want = s.Settings.UseCat[std::size_t(c)];
        if (want && !s.DeepSky.Cat[std::size_t(c)].loaded)
            LoadDeepSky(s, c);
        else if (!want && s.DeepSky.Cat[std::size_t(c)].loaded)
            ReleaseDeepSky(s, c);
    }
    // Catalogues that stayed loaded take the new limits here.
    UpdateDeepSkyDrawFlags(s);
}

} // namespace kestrune
