#include "objectinfo/pick.h"

#include <algorithm>
#include <cstdlib>

#include "catalogues/star_file.h"
#include "skyview/grid_layer.h"

namespace kestrune {

namespace {

// Planet symbols are 15-pixel cells centred on the planet: a satellite drawn inside its planet's
// cell is not told apart from the planet on the sky, so it does not compete with it.
constexpr int kPlanetCellHalf = 7;

int ParentPlanet(int satellite)
{
    if (satellite < 202)
        return Mars;
    return satellite < 209 ? Saturn : Jupiter;
}

struct Nearest {
    PickCandidate& best;
    double ra, dec;
    void Offer(double cra, double cdec, int number, int extension = 0)
    {
        const double d = (cdec - dec) * (cdec - dec) + (cra - ra) * (cra - ra);
        if (!best.found || d < best.distance)
            best = PickCandidate{true, d, number, extension};
    }
};

bool SatelliteStandsApart(const AppState& s, const SkyProjector& project, int satellite)
{
    const BodyState& sat = s.Elements.states[std::size_t(satellite)];
    const BodyState& planet = s.Elements.states[std::size_t(ParentPlanet(satellite))];
    int sx = 0, sy = 0, px = 0, py = 0;
    if (!project(float(sat.latitude), float(sat.longitude), sx, sy) ||
        !project(float(planet.latitude), float(planet.longitude), px, py))
        return false;
    return std::abs(sx - px) > kPlanetCellHalf || std::abs(sy - py) > kPlanetCellHalf;
}

void PickBodies(const AppState& s, Nearest near)
{
    const ElementTables& el = s.Elements;
    const int planets = std::clamp(el.counts[0], 0, kGroupSlots[0]);
    for (int b = 0; b < planets; ++b) {
        const BodyState& st = el.states[std::size_t(b)];
        near.Offer(st.longitude, st.latitude, b);
    }
    const int moons = std::clamp(el.counts[1], 0, kGroupSlots[1]);
    for (int k = 0; k < moons; ++k) {
        const BodyState& st = el.states[std::size_t(100 + k)];
        near.Offer(st.longitude, st.latitude, 100 + k);
    }
    // The satellites the sky view draws as dots beside their planets.
    const SkyProjector project(s);
    for (std::size_t g = 2; g < 5; ++g) {
        const int count = std::clamp(el.counts[g], 0, kGroupSlots[g]);
        for (int k = 0; k < count; ++k) {
            const int i = kGroupFirst[g] + k;
            if (ParentPlanet(i) >= planets || !SatelliteStandsApart(s, project, i))
                continue;
            const BodyState& st = el.states[std::size_t(i)];
            near.Offer(st.longitude, st.latitude, i);
        }
    }
}

// The objects of one zone of a zone-ordered table, or all of them.
void ZoneRange(const DeepSkyTable& t, int zone, bool byZone, int& from, int& to)
{
    const int n = int(t.objects.size());
    from = 0;
    to = n;
    if (!byZone)
        return;
    if (t.zoneStart.size() < std::size_t(zone) + 2) {
        to = 0;
        return;
    }
    from = std::clamp(t.zoneBegin(zone), 0, n);
    to = std::clamp(t.zoneEnd(zone), from, n);
}

void PickDeepSky(const AppState& s, int cat, int zone, PickCandidate& best, double ra, double dec)
{
    const DeepSkyTable& t = s.DeepSky.Cat[std::size_t(cat)];
    const bool byZone = cat == RngcCat || cat == IcCat || cat == LyndCat;
    const bool flagged = cat == RngcCat || cat == IcCat || cat == MessierCat || cat == Rc3Cat;
    const bool byIndex = cat == MessierCat || cat == ArpCat;
    const bool suffix = cat == RngcCat || cat == BarnardCat;
    int from = 0, to = 0;
    ZoneRange(t, zone, byZone, from, to);
    Nearest near{best, ra, dec};
    for (int i = from; i < to; ++i) {
        const DeepSkyObject& o = t.objects[std::size_t(i)];
        if (flagged && !o.draw)
            continue;
        near.Offer(o.ra, o.dec, byIndex ? i + 1 : o.number, suffix ? o.extension : 0);
    }
}

} // namespace

int PickZone(float ra, float dec)
{
    return StarZoneOf(ra, dec);
}

PickOutcome SelectNearestObject(AppState& s, int x, int y)
{
    PickOutcome out;
    float dec = 0.0f, ra = 0.0f;
    ScreenToSky(MakeProjectionContext(s.View, s.Observer, s.Settings.Projection,
                                      s.LocalSiderealTime, s.Settings.HorizonMask),
                x, y, s.Settings.R0, s.View.cx, s.View.cy, dec, ra);
    // The star and deep-sky tables are held at the date, grouped in the zones of the catalogues'
    // equinox, J2000: the zone comes from the cursor carried back to that equinox, the distances
    // from the cursor itself, in the frame the objects are held and drawn in.
    float ra1 = ra, dec1 = dec;
    const double starEpoch = s.Frames.EpochOf(kStarSet) != 0.0 ? s.Frames.EpochOf(kStarSet) : kJ2000Epoch;
    if (s.Frames.PrecessionTarget != 0.0)
        PrecessPosition(ra1, dec1, starEpoch, s.Frames.PrecessionTarget, s.Frames.precession);
    const int zone = PickZone(ra1, dec1);
    out.zone = zone;
    const AppSettings& set = s.Settings;

    if (set.ShowStars) {
        const StarZoneTable& zt = s.Stars.Zones;
        const StarRecord& st = s.Stars.Loaded;
        const int m = StarLimitStep(set.MaxStarMag);
        const int count = std::min({st.count, int(st.ra.size()), int(st.dec.size()), int(st.number.size())});
        const int end = std::min(zt.ZoneEnd(m, zone), count);
        Nearest near{out.best[NumberSlot(StarCategory)], ra, dec};
        for (int i = std::max(zt.ZoneBegin(m, zone), 0); i < end; ++i)
            near.Offer(st.ra[std::size_t(i)], st.dec[std::size_t(i)], st.number[std::size_t(i)]);
    }
    if (set.ShowPlanets)
        PickBodies(s, Nearest{out.best[NumberSlot(PlanetCategory)], ra, dec});
    if (set.ShowDeepSky) {
        const bool dark = set.ShowObjects[kDarkNebulaType];
        const bool galaxies = set.ShowObjects[kGalaxyType];
        for (int cat = 0; cat < kDeepSkyCatalogues; ++cat) {
            if (!set.UseCat[std::size_t(cat)])
                continue;
            if ((cat == LyndCat || cat == BarnardCat) && !dark)
                continue;
            if ((cat == ArpCat || cat == Rc3Cat) && !galaxies)
                continue;
            PickDeepSky(s, cat, zone, out.best[NumberSlot(cat)], ra, dec);
        }
    }

    // The smallest distance wins; on equal distances the earlier category.
    int winner = -1;
    for (int k = 0; k < 9; ++k) {
        const PickCandidate& c = out.best[std::size_t(k)];
        if (c.found && (winner < 0 || c.distance < out.best[std::size_t(winner)].distance))
            winner = k;
    }
    CurrentObjectRecord& cur = s.CurrentObject;
    for (int k = 0; k < 9; ++k)
        if (out.best[std::size_t(k)].found)
            cur.number[std::size_t(k)] = out.best[std::size_t(k)].number;
    if (winner < 0) {
        cur.category = FindRequest;
    } else {
        cur.category = winner - 2;
        cur.extension = out.best[std::size_t(winner)].extension;
    }
    out.category = cur.category;
    return out;
}

} // namespace kestrune
