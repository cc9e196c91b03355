#include "objectinfo/pick.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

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

// How far a pick reaches: kPickRadius pixels from the cursor on the screen. The angle bounds
// those pixels on the sky, so that most candidates are turned away before they are projected.
struct PickReach {
    const SkyProjector& project;
    int x = 0, y = 0;
    double angle = 0.0;

    bool OnScreenNear(double ra, double dec) const
    {
        int px = 0, py = 0;
        project(float(dec), float(ra), px, py, true);
        const double dx = double(px) - x, dy = double(py) - y;
        return dx * dx + dy * dy <= double(kPickRadius) * kPickRadius;
    }
};

// The angle on the sky that kPickRadius pixels around (x, y) may span: the widest of eight steps
// of that length, with room for the projection's scale changing across them.
double ReachAngle(const ProjectionContext& ctx, const AppState& s, int x, int y, float ra, float dec)
{
    double widest = 0.0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0)
                continue;
            float d = 0.0f, r = 0.0f;
            ScreenToSky(ctx, x + dx * kPickRadius, y + dy * kPickRadius, s.Settings.R0, s.View.cx, s.View.cy, d, r);
            widest = std::max(widest, AngularSeparation(ra, dec, r, d));
        }
    return 1.5 * widest;
}

struct Nearest {
    PickCandidate& best;
    double ra, dec;
    const PickReach& reach;
    // The angle on the sky decides; a candidate beyond the reach is no candidate, and of equal
    // angles the first offered stays.
    void Offer(double cra, double cdec, int number, int extension = 0)
    {
        if (std::fabs(cdec - dec) > reach.angle)
            return;
        const double d = AngularSeparation(ra, dec, cra, cdec);
        if (d > reach.angle || (best.found && !(d < best.distance)) || !reach.OnScreenNear(cra, cdec))
            return;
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

void PickBodies(const AppState& s, const SkyProjector& project, Nearest near)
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

// The objects of one zone of a zone-ordered table.
void ZoneRange(const DeepSkyTable& t, int zone, int& from, int& to)
{
    const int n = int(t.objects.size());
    from = to = 0;
    if (t.zoneStart.size() < std::size_t(zone) + 2)
        return;
    from = std::clamp(t.zoneBegin(zone), 0, n);
    to = std::clamp(t.zoneEnd(zone), from, n);
}

void PickDeepSky(const AppState& s, int cat, const std::vector<int>& zones, PickCandidate& best,
                 double ra, double dec, const PickReach& reach)
{
    const DeepSkyTable& t = s.DeepSky.Cat[std::size_t(cat)];
    const bool byZone = cat == RngcCat || cat == IcCat || cat == LyndCat;
    const bool flagged = cat == RngcCat || cat == IcCat || cat == MessierCat || cat == Rc3Cat;
    const bool byIndex = cat == MessierCat || cat == ArpCat;
    const bool suffix = cat == RngcCat || cat == BarnardCat;
    Nearest near{best, ra, dec, reach};
    auto offerRange = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const DeepSkyObject& o = t.objects[std::size_t(i)];
            if (flagged && !o.draw)
                continue;
            near.Offer(o.ra, o.dec, byIndex ? i + 1 : o.number, suffix ? o.extension : 0);
        }
    };
    if (!byZone) {
        offerRange(0, int(t.objects.size()));
        return;
    }
    for (int zone : zones) {
        int from = 0, to = 0;
        ZoneRange(t, zone, from, to);
        offerRange(from, to);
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
    const ProjectionContext ctx = MakeProjectionContext(s.View, s.Observer, s.Settings.Projection,
                                                        s.LocalSiderealTime, s.Settings.HorizonMask);
    ScreenToSky(ctx, x, y, s.Settings.R0, s.View.cx, s.View.cy, dec, ra);
    const SkyProjector project(s);
    const PickReach reach{project, x, y, ReachAngle(ctx, s, x, y, ra, dec)};
    // The star and deep-sky tables are held at the date, grouped in the zones of the catalogues'
    // equinox, J2000: the zones come from the cursor carried back to that equinox, the distances
    // from the cursor itself, in the frame the objects are held and drawn in. Precession turns
    // the sky without stretching it, so the reach is the same angle in both.
    float ra1 = ra, dec1 = dec;
    const double starEpoch = s.Frames.EpochOf(kStarSet) != 0.0 ? s.Frames.EpochOf(kStarSet) : kJ2000Epoch;
    if (s.Frames.PrecessionTarget != 0.0)
        PrecessPosition(ra1, dec1, starEpoch, s.Frames.PrecessionTarget, s.Frames.precession);
    const int zone = PickZone(ra1, dec1);
    out.zone = zone;
    // Near a zone's edge, and round the poles where the zones narrow to a point, the reach takes
    // in the neighbouring zones too; the cursor's own zone is searched first.
    const std::vector<int> zones = StarZonesWithin(ra1, dec1, reach.angle);
    const AppSettings& set = s.Settings;

    if (set.ShowStars) {
        const StarZoneTable& zt = s.Stars.Zones;
        const StarRecord& st = s.Stars.Loaded;
        const int m = StarLimitStep(set.MaxStarMag);
        const int count = std::min({st.count, int(st.ra.size()), int(st.dec.size()), int(st.number.size())});
        Nearest near{out.best[NumberSlot(StarCategory)], ra, dec, reach};
        for (int z : zones) {
            const int end = std::min(zt.ZoneEnd(m, z), count);
            for (int i = std::max(zt.ZoneBegin(m, z), 0); i < end; ++i)
                near.Offer(st.ra[std::size_t(i)], st.dec[std::size_t(i)], st.number[std::size_t(i)]);
        }
    }
    if (set.ShowPlanets)
        PickBodies(s, project, Nearest{out.best[NumberSlot(PlanetCategory)], ra, dec, reach});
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
            PickDeepSky(s, cat, zones, out.best[NumberSlot(cat)], ra, dec, reach);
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
