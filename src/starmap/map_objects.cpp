// The finder chart's objects: deep-sky objects of the catalogues in use as black symbols of
// their type, sized by their apparent size where the catalogue gives it, the Sun, Moon and
// planets, their names clear of the stars and of each other; and the sight rings and the target
// cross round the centre.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "astro/frames.h"
#include "catalogues/deepsky.h"
#include "catalogues/deepsky_files.h"
#include "objectinfo/object_info.h"
#include "platform/binary_io.h"
#include "platform/files.h"
#include "starmap/star_map.h"
#include "state/sky_model.h"

namespace kestrune {

namespace {

constexpr int kBlackColour = 0x000000;
constexpr int kWhiteColour = 0xFFFFFF;
// Objects of two catalogues closer than this are one object, named by the first catalogue.
constexpr float kSameObject = 1.5f * kPiF / (180.0f * 60.0f);
// An RC3 galaxy this close to a galaxy of another catalogue lends it its position angle.
constexpr float kSameGalaxy = 3.0f * kPiF / (180.0f * 60.0f);
constexpr float kSunMoonDiameter = 0.53f;  // degrees
// Messier first, then the general catalogues, the galaxies and the dark nebulae.
constexpr int kCatalogueOrder[kDeepSkyCatalogueCount] = {MessierCat, RngcCat, IcCat, ArpCat, Rc3Cat,
                                                         BarnardCat, LyndCat};
// Owners of the symbols' boxes in the label space, apart from the stars' indexes.
constexpr int kObjectOwner = 1 << 24;

int SymbolRadius(const MapState& m) { return std::max(3, m.W / 120); }
int LineWidth(const MapState& m) { return std::max(1, m.W / 500); }

bool Shown(const AppSettings& set, int catalogue, const DeepSkyObject& o, int& type)
{
    switch (catalogue) {
    case LyndCat:
    case BarnardCat:
        type = kDarkNebulaType;
        return set.ShowObjects[kDarkNebulaType];
    case ArpCat:
        type = kGalaxyType;
        return set.ShowObjects[kGalaxyType];
    case Rc3Cat:
        type = kGalaxyType;
        return set.ShowObjects[kGalaxyType] && o.draw;
    default:
        type = o.type;
        return o.draw && type >= 0 && type < kDeepSkyTypes;
    }
}

// The pixels of an angle at a place of the map, and the turn of its north from straight up
// towards the left.
void LocalScale(const MapState& m, float ra, float dec, float& perRadian, float& northTurn)
{
    const float step = 1e-3f;
    const float d = dec + step <= kHalfPiF ? dec + step : dec - step;
    float x = 0.0f, y = 0.0f, nx = 0.0f, ny = 0.0f;
    MapToPoint(m, ra, dec, x, y);
    MapToPoint(m, ra, d, nx, ny);
    float dx = nx - x, dy = ny - y;
    if (d < dec) {
        dx = -dx;
        dy = -dy;
    }
    perRadian = std::hypot(dx, dy) / step;
    northTurn = std::atan2(-dx, -dy);
}

// Cells of the objects kept so far, for telling one object of two catalogues.
class SameObjects {
public:
    explicit SameObjects(float cellPixels) : cell_(std::max(cellPixels, 1.0f)) {}
    bool Near(float x, float y, float radius, const std::vector<StarMap::DrawnObject>& objects) const
    {
        const long long cx = Key(x), cy = Key(y);
        for (long long i = cx - 1; i <= cx + 1; ++i)
            for (long long j = cy - 1; j <= cy + 1; ++j) {
                const auto it = cells_.find(i * 1000003LL + j);
                if (it == cells_.end())
                    continue;
                for (int k : it->second) {
                    const StarMap::DrawnObject& o = objects[std::size_t(k)];
                    if (std::hypot(float(o.x) - x, float(o.y) - y) <= radius)
                        return true;
                }
            }
        return false;
    }
    void Add(float x, float y, int index) { cells_[Key(x) * 1000003LL + Key(y)].push_back(index); }

private:
    long long Key(float v) const { return (long long)std::floor(v / cell_); }
    float cell_;
    std::unordered_map<long long, std::vector<int>> cells_;
};

// The RC3 galaxies for the position angles of galaxies that lack one: the table in memory, or
// the position file read once for this drawing.
class Rc3Angles {
public:
    explicit Rc3Angles(AppState& s) : s_(s) {}
    float AngleNear(float ra, float dec)
    {
        const DeepSkyTable& t = Table();
        float best = kSameGalaxy, angle = 0.0f;
        const float c = std::cos(dec);
        for (const DeepSkyObject& o : t.objects) {
            if (std::fabs(o.dec2000 - dec) > kSameGalaxy)
                continue;
            float da = std::fabs(o.ra2000 - ra);
            da = std::min(da, kTwoPiF - da) * c;
            const float dd = o.dec2000 - dec;
            const float dist = std::hypot(da, dd);
            if (dist < best && o.posAngle != 0.0f) {
                best = dist;
                angle = o.posAngle;
            }
        }
        return angle;
    }

private:
    const DeepSkyTable& Table()
    {
        if (s_.DeepSky.Cat[Rc3Cat].loaded)
            return s_.DeepSky.Cat[Rc3Cat];
        if (!read_) {
            read_ = true;
            const std::string path = s_.Settings.ProgPath + kRc3File;
            if (FileExists(path)) {
                BinaryReader in = BinaryReader::FromFile(path);
                own_ = ReadDeepSkyPositions(Rc3Cat, in);
            }
        }
        return own_;
    }
    AppState& s_;
    bool read_ = false;
    DeepSkyTable own_;
};

} // namespace

void ProjectMapObjects(AppState& s, StarMap& map)
{
    const MapState& m = map.state;
    const AppSettings& set = s.Settings;
    const double jd = set.CurrentTime.julianDay;
    const int rs = SymbolRadius(m);
    auto& objects = map.objects;
    objects.clear();

    if (m.showPlanets && jd != 0.0) {
        ComputeAllPositions(s, jd);
        const ElementTables& el = s.Elements;
        std::vector<int> bodies;
        for (int i = 0; i < std::min(el.counts[0], 9); ++i)
            bodies.push_back(i);
        if (el.counts[1] > 0 && el.HasBody(Moon))
            bodies.push_back(Moon);
        for (int i : bodies) {
            const BodyState& b = el.states[std::size_t(i)];
            const float ra = NormalizeAngle(float(b.longitude)), dec = float(b.latitude);
            int x = 0, y = 0;
            if (!std::isfinite(ra) || !std::isfinite(dec) || !MapToPixel(m, ra, dec, x, y))
                continue;
            StarMap::DrawnObject o;
            o.catalogue = -1;
            o.index = i;
            o.type = -1;
            o.x = x;
            o.y = y;
            const bool disc = i == Sun || i == Moon;
            o.a = o.b = disc ? std::max(float(rs), MapRingRadius(m, kSunMoonDiameter)) : 0.7f * float(rs);
            o.label = BodyName(s, i);
            objects.push_back(o);
        }
    }

    if (m.showDeepSky) {
        PrecessionCache precession;
        Rc3Angles rc3(s);
        float perRadian = 0.0f, turn = 0.0f;
        LocalScale(m, m.ra, m.dec, perRadian, turn);
        const float mergePixels = std::max(2.0f, kSameObject * perRadian);
        SameObjects same(mergePixels);
        for (int cat : kCatalogueOrder) {
            const DeepSkyTable& t = s.DeepSky.Cat[std::size_t(cat)];
            if (!set.UseCat[std::size_t(cat)] || !t.loaded)
                continue;
            const double epoch = s.Frames.EpochOf(cat) != 0.0 ? s.Frames.EpochOf(cat) : kJ2000Epoch;
            const std::size_t firstOfCatalogue = objects.size();
            for (int i = 0; i < int(t.objects.size()); ++i) {
                const DeepSkyObject& d = t.objects[std::size_t(i)];
                int type = 0;
                if (!Shown(set, cat, d, type))
                    continue;
                // From the catalogue place: the table itself is held at the sky view's date.
                float ra = d.ra2000, dec = d.dec2000;
                CataloguePlaceOfDate(ra, dec, jd != 0.0 ? jd : epoch, epoch, set.PrecisePositions && jd != 0.0,
                                     precession);
                int x = 0, y = 0;
                if (!MapToPixel(m, ra, dec, x, y))
                    continue;
                // An object an earlier catalogue has drawn already.
                if (firstOfCatalogue > 0 && same.Near(float(x), float(y), mergePixels, objects))
                    continue;
                StarMap::DrawnObject o;
                o.catalogue = cat;
                o.index = i;
                o.type = type;
                o.x = x;
                o.y = y;
                float px = 0.0f, north = 0.0f;
                LocalScale(m, ra, dec, px, north);
                o.a = std::max(float(rs), d.major * px / 2.0f);
                o.b = d.minor > 0.0f ? std::max(float(rs) / 2.0f, d.minor * px / 2.0f) : o.a;
                if (type == kGalaxyType) {
                    // Galaxies of unknown size are small ellipses, half as wide as long.
                    if (d.major <= 0.0f)
                        o.b = o.a / 2.0f;
                    float angle = d.posAngle;
                    if (angle == 0.0f && cat != Rc3Cat && d.major > 0.0f && d.minor < d.major)
                        angle = rc3.AngleNear(d.ra2000, d.dec2000);
                    o.angle = north + angle;
                }
                o.label = DeepSkyLabel(cat, d);
                objects.push_back(o);
            }
            for (std::size_t k = firstOfCatalogue; k < objects.size(); ++k)
                same.Add(float(objects[k].x), float(objects[k].y), int(k));
        }
    }

    // The symbols' middles stay clear of the texts; a large nebula's outline may be written on.
    for (std::size_t k = 0; k < objects.size(); ++k) {
        const StarMap::DrawnObject& o = objects[k];
        const int q = int(std::ceil(std::max(o.a, o.b) <= 3.0f * float(rs) ? std::max(o.a, o.b) : float(rs)));
        map.space.Add(MapBox{o.x - q, o.y - q, o.x + q + 1, o.y + q + 1}, kObjectOwner + int(k));
    }
}

void DrawMapObjectLabels(AppState&, StarMap& map)
{
    const MapState& m = map.state;
    MapSurface& c = map.Out();
    c.SetFontName("Arial");
    c.SetFontBold(false);
    c.SetFontHeight(m.W / 50);
    c.SetFontColour(kBlackColour);
    c.SetBrushColour(kWhiteColour);
    const int th = c.TextHeight("0");
    const int gap = std::max(2, m.W / 200);
    for (std::size_t k = 0; k < map.objects.size(); ++k) {
        const StarMap::DrawnObject& o = map.objects[k];
        const bool body = o.catalogue < 0;
        if ((body && !m.showPlanetLabels) || (!body && !m.showDeepSkyLabels) || o.label.empty())
            continue;
        const int w = c.TextWidth(o.label);
        // Beside a small symbol; beside the middle of a large one.
        const int r = int(std::ceil(std::min(std::max(o.a, o.b), 3.0f * float(SymbolRadius(m)))));
        const int right = o.x + r + gap, left = o.x - r - gap - w;
        const int places[8][2] = {{right, o.y - th / 2}, {left, o.y - th / 2},     {right, o.y - th},
                                  {right, o.y},          {o.x - w / 2, o.y - r - th}, {o.x - w / 2, o.y + r},
                                  {left, o.y - th},      {left, o.y}};
        // The object at the centre is the chart's: it is named even where every place is taken.
        const bool target = std::abs(o.x - m.cx) <= 1 && std::abs(o.y - m.cy) <= 1;
        int best = -1, bestHits = 1 << 30;
        for (int p = 0; p < 8 && bestHits != 0; ++p) {
            const MapBox b{places[p][0], places[p][1], places[p][0] + w, places[p][1] + th};
            if (b.left < 0 || b.top < 0 || b.right > m.W || b.bottom > m.H)
                continue;
            const int hits = map.space.Hits(b, kObjectOwner + int(k));
            if (hits < bestHits) {
                best = p;
                bestHits = hits;
            }
        }
        if (best < 0 || (bestHits > 0 && !target))
            continue;
        const int lx = places[best][0], ly = places[best][1];
        map.space.Add(MapBox{lx, ly, lx + w, ly + th});
        c.TextOut(lx, ly, o.label);
        map.texts.push_back({body ? MapText::BodyName : MapText::ObjectName, o.label, lx, ly, w, th});
    }
}

namespace {

void Circle(MapSurface& c, int x, int y, float r)
{
    c.Ellipse(int(float(x) - r), int(float(y) - r), int(float(x) + r) + 1, int(float(y) + r) + 1);
}

void Cross(MapSurface& c, int x, int y, float r0, float r1)
{
    c.Line(x, int(float(y) - r1), x, int(float(y) - r0));
    c.Line(x, int(float(y) + r0), x, int(float(y) + r1));
    c.Line(int(float(x) - r1), y, int(float(x) - r0), y);
    c.Line(int(float(x) + r0), y, int(float(x) + r1), y);
}

void DrawBody(MapSurface& c, const StarMap::DrawnObject& o, int lw)
{
    c.SetPenColour(kBlackColour);
    c.SetPenStyle(PenStyle::Solid);
    c.SetPenWidth(lw);
    // A white disc ringed in black with a black centre: no star looks like it.
    c.SetBrushColour(kWhiteColour);
    Circle(c, o.x, o.y, o.a);
    c.SetBrushColour(kBlackColour);
    Circle(c, o.x, o.y, std::max(1.0f, std::min(o.a / 3.0f, float(lw) * 2.5f)));
}

void DrawDeepSkySymbol(MapSurface& c, const StarMap::DrawnObject& o, int lw)
{
    c.SetPenColour(kBlackColour);
    c.SetPenWidth(lw);
    c.SetPenStyle(PenStyle::Solid);
    c.SetBrushStyle(BrushStyle::Clear);
    const float a = o.a, b = o.b;
    const float r = std::max(a, b);
    const int x = o.x, y = o.y;
    switch (o.type) {
    case 1:   // open cluster: a dotted circle
    case 15:  // asterism
        c.SetPenStyle(PenStyle::Dot);
        Circle(c, x, y, r);
        break;
    case 2:   // globular cluster: a circle with a cross
        Circle(c, x, y, r);
        c.Line(x, int(float(y) - r), x, int(float(y) + r));
        c.Line(int(float(x) - r), y, int(float(x) + r), y);
        break;
    case 3:   // diffuse nebula: a square
    case 8:
    case 9:
        c.Rectangle(int(float(x) - a), int(float(y) - b), int(float(x) + a) + 1, int(float(y) + b) + 1);
        break;
    case 4:   // planetary nebula: a circle with four rays
        Circle(c, x, y, r * 0.6f);
        Cross(c, x, y, r * 0.6f, r * 1.2f);
        break;
    case 5:   // galaxy: an ellipse at its position angle
        c.TurnedEllipse(float(x), float(y), a, b, o.angle);
        break;
    case 6:   // cluster with nebula: a square round a dotted circle
        c.Rectangle(int(float(x) - r), int(float(y) - r), int(float(x) + r) + 1, int(float(y) + r) + 1);
        c.SetPenStyle(PenStyle::Dot);
        Circle(c, x, y, r * 0.7f);
        break;
    case 17:  // supernova remnant: a dashed circle with a cross
        c.SetPenStyle(PenStyle::Dash);
        Circle(c, x, y, r);
        c.SetPenStyle(PenStyle::Solid);
        Cross(c, x, y, 0.0f, r * 0.4f);
        break;
    case 18:  // dark nebula: a dashed square
        c.SetPenStyle(PenStyle::Dash);
        c.Rectangle(int(float(x) - a), int(float(y) - b), int(float(x) + a) + 1, int(float(y) + b) + 1);
        break;
    case 20:  // cluster of galaxies: a dashed ellipse
        c.SetPenStyle(PenStyle::Dash);
        c.TurnedEllipse(float(x), float(y), r, r * 0.6f, 0.0f);
        break;
    case 11:  // double, single, triple star, quasar, pulsar: a small cross in a circle
    case 13:
    case 14:
    case 19:
    case 21:
        Circle(c, x, y, r * 0.5f);
        Cross(c, x, y, 0.0f, r);
        break;
    default:  // unknown or uncertain: a small circle
        Circle(c, x, y, r * 0.6f);
        break;
    }
    c.SetPenStyle(PenStyle::Solid);
    c.SetBrushColour(kWhiteColour);
}

} // namespace

void DrawMapObjects(AppState&, StarMap& map)
{
    const int lw = LineWidth(map.state);
    MapSurface& c = map.Out();
    for (const StarMap::DrawnObject& o : map.objects)
        if (o.catalogue >= 0)
            DrawDeepSkySymbol(c, o, lw);
    for (const StarMap::DrawnObject& o : map.objects)
        if (o.catalogue < 0)
            DrawBody(c, o, lw);
    c.SetPenWidth(1);
    c.SetPenColour(kBlackColour);
    c.SetBrushColour(kWhiteColour);
}

void DrawMapSightMarks(AppState&, StarMap& map)
{
    const MapState& m = map.state;
    if (!m.telradRings && !m.eyepieceRing && !m.targetCross)
        return;
    MapSurface& c = map.Out();
    const int lw = LineWidth(m);
    c.SetPenColour(kBlackColour);
    c.SetPenWidth(lw);
    c.SetBrushStyle(BrushStyle::Clear);
    const float largest = 2.0f * float(std::max(m.W, m.H));
    auto ring = [&](float degrees, PenStyle style) {
        const float r = MapRingRadius(m, degrees);
        map.rings.push_back(r);
        if (r < 2.0f || r > largest)
            return;
        c.SetPenStyle(style);
        c.Ellipse(int(float(m.cx) - r), int(float(m.cy) - r), int(float(m.cx) + r) + 1, int(float(m.cy) + r) + 1);
    };
    if (m.telradRings)
        for (const float d : {0.5f, 2.0f, 4.0f})
            ring(d, PenStyle::Solid);
    if (m.eyepieceRing)
        ring(m.eyepieceField, PenStyle::Dash);
    c.SetPenStyle(PenStyle::Solid);
    if (m.targetCross) {
        // Open in the middle, so the target itself stays in sight.
        const float rs = float(SymbolRadius(m));
        c.SetPenWidth(std::max(1, lw * 3 / 2));
        Cross(c, m.cx, m.cy, 1.2f * rs, 3.0f * rs);
    }
    c.SetPenWidth(1);
    c.SetBrushColour(kWhiteColour);
}

} // namespace kestrune
