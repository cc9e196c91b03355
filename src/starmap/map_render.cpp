// The map window's steps and the map's layers: activation from the sky view, reading the
// controls, and RenderMap with the star names, constellation figures, stars and border.
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "state/sky_model.h"
#include "astro/frames.h"
#include "astro/projection.h"
#include "catalogues/star_file.h"
#include "catalogues/stars.h"
#include "objectinfo/object_info.h"
#include "platform/binary_io.h"
#include "platform/colour.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "skyview/highlight_layer.h"
#include "skyview/stars_layer.h"
#include "starmap/map_targets.h"
#include "starmap/star_map.h"

namespace kestrune {

namespace {

constexpr int kBlackColour = 0x000000;
constexpr int kWhiteColour = 0xFFFFFF;
constexpr int kFigureGrey = 128 | (128 << 8) | (128 << 16);

// Disc radii by magnitude class: the white outline R, the black disc r and the white centre h of
// the ringed classes (0 for none).
constexpr int kOuter[12] = {11, 11, 9, 9, 8, 8, 7, 7, 6, 5, 3, 2};
constexpr int kInner[12] = {10, 10, 8, 8, 7, 7, 6, 6, 5, 4, 2, 1};
constexpr int kCentre[12] = {0, 5, 0, 4, 0, 3, 0, 3, 0, 2, 0, 0};

} // namespace

void MapGridIncrementsForField(int w, int& ra, int& dec)
{
    if (w >= 31) {
        ra = 60;
        dec = 10;
    } else if (w >= 21) {
        ra = 30;
        dec = 5;
    } else if (w >= 11) {
        ra = 15;
        dec = 4;
    } else if (w >= 6) {
        ra = 5;
        dec = 2;
    } else {
        ra = 4;
        dec = 1;
    }
}

namespace {

std::string TrimmedText(const std::string& t)
{
    const auto b = t.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    return t.substr(b, t.find_last_not_of(' ') - b + 1);
}

std::string ImblankPath(const AppState& s) { return s.Settings.ProgPath + "imblank.bmp"; }

} // namespace

// ---- the window's steps ----

bool ActivateMap(AppState& s, StarMap& map, MapControls& controls)
{
    MapState& m = map.state;
    Bitmap blank;
    const std::string path = ImblankPath(s);
    if (!FileExists(path) || !blank.LoadFromFile(path)) {
        ShowMessage("Could not open file " + path);
        return false;
    }
    map.image = blank;
    map.image.SetSize(m.W, m.H);
    SetMapSize(m, m.W, m.H);
    ApplyMapSettings(m, s.Settings.Map);
    m.scale = MapScaleForField(m.W, std::clamp(s.Settings.Map.FieldOfView, kMapFieldMin, kMapFieldMax));
    m.f = 0.6f;
    MapGridIncrementsForField(MapFieldOfView(m), m.raIncrement, m.decIncrement);
    // On the object of the information window, at its place of date; else on the sky view's
    // centre.
    ChartTarget selected;
    if (s.CurrentObject.category >= StarCategory &&
        DescribeObject(s, s.CurrentObject.category, s.CurrentObject.numberOf(s.CurrentObject.category),
                       s.CurrentObject.extension, selected)) {
        SetMapCentre(m, selected.ra, selected.dec);
        m.target = selected.label;
    } else {
        float dec = 0.0f, ra = 0.0f;
        ScreenToSky(MakeSkyProjection(s), s.View.cx, s.View.cy, s.Settings.R0, s.View.cx, s.View.cy, dec, ra);
        SetMapCentre(m, NormalizeAngle(ra), dec);
        m.target.clear();
    }
    // The map's grid starts as the sky view's; "Draw the grid" can then switch it.
    m.drawGrid = s.Settings.ShowGrid;
    RenderMap(s, map);

    controls.raText = MapRightAscensionText(m.ra);
    controls.decText = MapDeclinationText(m.dec);
    controls.symbolSize = int((m.f - 0.6f) * 5.0f + 1.0f);
    controls.fieldOfView = std::clamp(MapFieldOfView(m), kMapFieldMin, kMapFieldMax);
    controls.raIncrement = m.raIncrement;
    controls.decIncrement = m.decIncrement;
    controls.showStarLabels = m.showStarLabels;
    controls.drawGrid = m.drawGrid;
    controls.labelAllStars = m.labelAllStars;
    controls.starLabelMag = m.starLabelMag;
    controls.eyepieceField = m.eyepieceField;
    return true;
}

void ReadMapControls(MapState& m, const MapControls& c)
{
    // Both texts convert before anything changes.
    const float ra = ParseMapRightAscension(c.raText);
    const float dec = ParseMapDeclination(c.decText);
    // A centre moved by hand is no longer the object the map was opened on.
    if (MapRightAscensionText(ra) != MapRightAscensionText(m.ra) ||
        MapDeclinationText(dec) != MapDeclinationText(m.dec))
        m.target.clear();
    SetMapCentre(m, ra, dec);
    m.f = float(std::clamp(c.symbolSize, 1, 20) - 1) * 0.2f + 0.6f;
    m.scale = MapScaleForField(m.W, std::clamp(c.fieldOfView, kMapFieldMin, kMapFieldMax));
    m.showStarLabels = c.showStarLabels;
    m.raIncrement = std::clamp(c.raIncrement, 4, 60);
    m.decIncrement = std::clamp(c.decIncrement, 1, 20);
    m.drawGrid = c.drawGrid;
    m.labelAllStars = c.labelAllStars;
    m.starLabelMag = std::clamp(c.starLabelMag, -2.0f, 20.0f);
    m.eyepieceField = std::clamp(c.eyepieceField, 0.01f, 30.0f);
}

void ApplyMapSettings(MapState& m, const MapSettings& t)
{
    m.showStars = t.ShowStars;
    m.showStarLabels = t.ShowStarLabels;
    m.labelAllStars = t.LabelAllStars;
    m.starLabelMag = t.StarLabelMag;
    m.showDeepSky = t.ShowDeepSky;
    m.showDeepSkyLabels = t.ShowDeepSkyLabels;
    m.showPlanets = t.ShowPlanets;
    m.showPlanetLabels = t.ShowPlanetLabels;
    m.titleBlock = t.TitleBlock;
    m.targetCross = t.TargetCross;
    m.telradRings = t.TelradRings;
    m.eyepieceRing = t.EyepieceRing;
    m.eyepieceField = t.EyepieceField;
}

void StoreMapSettings(MapSettings& t, const MapState& m)
{
    t.ShowStars = m.showStars;
    t.ShowStarLabels = m.showStarLabels;
    t.LabelAllStars = m.labelAllStars;
    t.StarLabelMag = m.starLabelMag;
    t.ShowDeepSky = m.showDeepSky;
    t.ShowDeepSkyLabels = m.showDeepSkyLabels;
    t.ShowPlanets = m.showPlanets;
    t.ShowPlanetLabels = m.showPlanetLabels;
    t.TitleBlock = m.titleBlock;
    t.TargetCross = m.targetCross;
    t.TelradRings = m.telradRings;
    t.EyepieceRing = m.eyepieceRing;
    t.EyepieceField = m.eyepieceField;
    t.FieldOfView = std::clamp(MapFieldOfView(m), kMapFieldMin, kMapFieldMax);
}

MapSurface& StarMap::Out()
{
    if (out)
        return *out;
    imageSurface_.emplace(image);
    return *imageSurface_;
}

MapSurface& StarMap::LegendOut()
{
    if (legendOut)
        return *legendOut;
    legendSurface_.emplace(legend);
    return *legendSurface_;
}

void RedrawMap(AppState& s, StarMap& map, const MapControls& controls)
{
    ReadMapControls(map.state, controls);
    RenderMap(s, map);
}

// ---- RenderMap ----

void RenderMap(AppState& s, StarMap& map)
{
    MapState& m = map.state;
    m.projection = s.Settings.Projection;
    map.texts.clear();
    map.stars.clear();
    map.objects.clear();
    map.rings.clear();
    // Each drawing starts from the white sheet, so nothing of an earlier map stays outside the
    // sky shape.
    if (!map.out && (map.image.Width() != m.W || map.image.Height() != m.H))
        map.image = Bitmap(m.W, m.H);
    if (!map.out)
        map.image.canvas().SetCopyMode(CopyMode::SrcCopy);
    MapSurface& c = map.Out();
    c.SetPenStyle(PenStyle::Solid);
    c.SetBrushStyle(BrushStyle::Solid);
    c.SetPenColour(kWhiteColour);
    c.SetBrushColour(kWhiteColour);
    c.FillRect(0, 0, m.W, m.H);

    MapWindowRange(s, map);
    // The stars are found first, so the texts can keep clear of them.
    map.space.Reset(m.W, m.H, m.W / 25);
    if (m.showStars)
        ProjectMapStars(s, map);
    for (std::size_t i = 0; i < map.stars.size(); ++i) {
        const StarMap::DrawnStar& st = map.stars[i];
        const int q = int(std::ceil(float(kOuter[st.k]) * m.f));
        map.space.Add(MapBox{st.x - q, st.y - q, st.x + q + 1, st.y + q + 1}, int(i));
    }
    // The objects' names go before the stars': a finder chart is about them.
    if (m.showDeepSky || m.showPlanets) {
        ProjectMapObjects(s, map);
        DrawMapObjectLabels(s, map);
    }
    if (m.showStarLabels)
        DrawMapStarLabels(s, map);
    if (s.Settings.DrawConstFig)
        DrawMapFigures(s, map);
    c.SetPenWidth(1);
    if (s.Settings.HorizonPlane)
        DrawMapReferenceLine(s, map, 0);
    if (s.Settings.EclipticPlane)
        DrawMapReferenceLine(s, map, 1);
    if (s.Settings.GalacticPlane)
        DrawMapReferenceLine(s, map, 2);
    if (!map.objects.empty())
        DrawMapObjects(s, map);
    if (m.showStars)
        DrawMapStars(s, map);
    DrawMapHighlights(s, map);
    if (m.drawGrid)
        DrawMapGrid(s, map);
    DrawMapSightMarks(s, map);

    c.SetPenColour(kBlackColour);
    c.SetPenStyle(PenStyle::Solid);
    c.SetPenWidth(m.W / 200);
    c.SetBrushStyle(BrushStyle::Clear);
    c.Rectangle(0, 0, m.W, m.H);
    c.SetBrushStyle(BrushStyle::Solid);
    c.SetPenWidth(1);

    DrawMapLegend(map, m.f);
}

// ---- stars ----

void DrawMapDisc(Canvas& canvas, int x, int y, int k, float f, bool legendStyle)
{
    CanvasSurface c(canvas);
    DrawMapDisc(c, x, y, k, f, legendStyle);
}

void DrawMapDisc(MapSurface& c, int x, int y, int k, float f, bool legendStyle)
{
    if (k < 0 || k > 11)
        return;
    c.StarDisc(x, y, legendStyle ? 0.0f : float(kOuter[k]) * f, float(kInner[k]) * f, float(kCentre[k]) * f);
}

void ProjectMapStars(AppState& s, StarMap& map)
{
    const MapState& m = map.state;
    const StarRecord& st = s.Stars.Loaded;
    const StarZoneTable& zones = s.Stars.Zones;
    map.stars.clear();
    if (!zones.valid || st.count <= 0)
        return;
    const int step = std::min(StarLimitStep(s.Settings.MaxStarMag), std::max(st.step, 0));
    int x = 0, y = 0;
    for (int z = 0; z < kStarZones; ++z) {
        if (!s.ZoneFlags[z])
            continue;
        const int end = std::min(zones.ZoneEnd(step, z), st.count);
        for (int i = std::max(zones.ZoneBegin(step, z), 0); i < end; ++i) {
            const int n = StarSymbolNumber(st.code[i], s.Settings.StarSizes);
            if (n >= 0 && MapToPixel(m, st.ra[i], st.dec[i], x, y))
                map.stars.push_back({x, y, n / 7});
        }
    }
}

void DrawMapStars(AppState&, StarMap& map)
{
    MapSurface& c = map.Out();
    for (const StarMap::DrawnStar& star : map.stars)
        DrawMapDisc(c, star.x, star.y, star.k, map.state.f);
    c.SetBrushColour(kWhiteColour);
    c.SetPenColour(kBlackColour);
}

void DrawMapHighlights(AppState& s, StarMap& map)
{
    // The highlighted objects of the sky view, circled in black as the map draws everything; the
    // circle keeps its size against the map when the map is drawn larger for printing.
    const MapState& m = map.state;
    const float grow = std::max(1.0f, float(m.W) / 507.0f);
    DrawHighlightCircles(map.Out(), s.Lists.Highlights, kBlackColour,
                         [&m](float dec, float ra, int& x, int& y) { return MapToPixel(m, ra, dec, x, y); },
                         int(8.0f * grow), int(2.0f * grow));
}

// ---- star names ----

void DrawMapStarLabels(AppState& s, StarMap& map)
{
    const MapState& m = map.state;
    const std::string namePath = s.Settings.ProgPath + "Catalogs/SAO/NAME_CROSSREF.DAT";
    const std::string fullPath = s.Settings.ProgPath + "Catalogs/SAO/SAO_FULL.DAT";
    for (const std::string& p : {namePath, fullPath})
        if (!FileExists(p)) {
            ShowMessage("Could not open file " + p);
            return;
        }
    QFile names(QString::fromStdString(namePath));
    QFile full(QString::fromStdString(fullPath));
    if (!names.open(QIODevice::ReadOnly) || !full.open(QIODevice::ReadOnly))
        return;
    const qint64 nameSize = names.size(), fullSize = full.size();
    const uchar* nameBytes = nameSize > 0 ? names.map(0, nameSize) : nullptr;
    const uchar* fullBytes = fullSize > 0 ? full.map(0, fullSize) : nullptr;
    if (!nameBytes || !fullBytes)
        return;

    MapSurface& c = map.Out();
    const int fontHeight = m.W / 50;
    const int e = fontHeight / 2;
    c.SetFontName("Arial");
    c.SetFontHeight(fontHeight);
    c.SetFontColour(kBlackColour);
    c.SetBrushColour(kWhiteColour);
    const int textHeight = c.TextHeight("0");

    MapLabelSpace& space = map.space;
    // The star drawn at a name's pixel, if any, is the name's own: the name starts clear of it.
    std::unordered_map<long long, int> starAt;
    for (std::size_t i = map.stars.size(); i-- > 0;)
        starAt[(long long)(map.stars[i].x) << 32 | unsigned(map.stars[i].y)] = int(i);
    auto ownStar = [&](int x, int y) {
        const auto it = starAt.find((long long)(x) << 32 | unsigned(y));
        return it == starAt.end() ? -1 : it->second;
    };

    // The names' places are the catalogue's; they go to the date the loaded stars are held at,
    // or at a narrow field a name would stand apart from its star.
    const double heldAt = s.Frames.PrecessionTarget;
    const double epoch = s.Frames.EpochOf(kStarSet) != 0.0 ? s.Frames.EpochOf(kStarSet) : kJ2000Epoch;
    PrecessionCache precession;

    const int records = int(std::min<qint64>(kNameRecords, nameSize / kNameRecordSize));
    int x = 0, y = 0;
    for (int i = 0; i < records; ++i) {
        const uchar* rec = nameBytes + qint64(i) * kNameRecordSize;
        int32_t n = 0;
        std::memcpy(&n, rec, 4);
        // A number outside the file, or a record of a number without a star, has no position.
        if (n < 1 || FullStarRecordOffset(n) + kFullStarRecordSize > fullSize)
            continue;
        const uchar* star = fullBytes + FullStarRecordOffset(n);
        int32_t number = 0;
        float ra = 0.0f, dec = 0.0f;
        std::memcpy(&number, star, 4);
        std::memcpy(&ra, star + 4, 4);
        std::memcpy(&dec, star + 12, 4);
        if (number != n)
            continue;
        if (!m.labelAllStars) {
            int32_t magnitude = 0;
            std::memcpy(&magnitude, star + 20, 4);
            if (float(magnitude) / 100.0f > m.starLabelMag)
                continue;
        }
        if (heldAt != 0.0)
            CataloguePlaceOfDate(ra, dec, heldAt, epoch, s.PlacesApparent, precession);
        if (!MapToPixel(m, ra, dec, x, y))
            continue;
        BinaryReader reader(std::vector<std::uint8_t>(rec, rec + kNameRecordSize));
        NameRecord name;
        if (!ReadNameRecord(reader, name))
            continue;
        // Flamsteed number, Greek letter and name, each followed by a gap; parts a star does not
        // have take no room.
        const std::string parts[3] = {TrimmedText(name.designation.substr(0, 3)),
                                      FormatStarDesignation(name.designation, name.name).Greek, name.name};
        int widths[3] = {0, 0, 0};
        int width = 0;
        for (int p = 0; p < 3; ++p)
            if (!parts[p].empty()) {
                widths[p] = c.TextWidth(parts[p]);
                width += (width > 0 ? e : 0) + widths[p];
            }
        if (width == 0)
            continue;

        // Right of the star and below its centre where that is free; else above, or to the left,
        // or level with it; where every place is taken, the one that covers least.
        const int own = ownStar(x, y);
        const int q = own >= 0 ? int(std::ceil(float(kOuter[map.stars[std::size_t(own)].k]) * m.f)) : 0;
        const int gap = std::max(e, q + 1);
        const int right = x + gap, left = x - gap - width;
        const int th = textHeight;
        const int places[10][2] = {{right, y},          {right, y - th},      {left, y},
                                   {left, y - th},      {right, y - th / 2},  {left, y - th / 2},
                                   {right, y + th / 2}, {left, y + th / 2},   {right, y - 3 * th / 2},
                                   {left, y - 3 * th / 2}};
        int best = 0, bestHits = -1;
        for (int p = 0; p < 10 && bestHits != 0; ++p) {
            const MapBox b{places[p][0], places[p][1], places[p][0] + width, places[p][1] + textHeight};
            int hits = space.Hits(b, own);
            if (b.left < 0 || b.top < 0 || b.right > m.W || b.bottom > m.H)
                hits += 1;  // cut by the border
            if (bestHits < 0 || hits < bestHits) {
                best = p;
                bestHits = hits;
            }
        }
        const int lx = places[best][0], ly = places[best][1];
        space.Add(MapBox{lx, ly, lx + width, ly + textHeight});
        int px = lx;
        for (int p = 0; p < 3; ++p) {
            if (parts[p].empty())
                continue;
            c.TextOut(px, ly, parts[p]);
            map.texts.push_back({MapText::StarName, parts[p], px, ly, widths[p], textHeight});
            px += widths[p] + e;
        }
    }
}

// ---- constellation figures ----

void DrawMapFigures(AppState& s, StarMap& map)
{
    const MapState& m = map.state;
    const ConstellationData& cd = s.Constellations;
    MapSurface& c = map.Out();
    c.SetPenWidth(1);
    c.SetPenStyle(PenStyle::Solid);
    c.SetPenColour(kFigureGrey);
    auto& buf = map.points;
    const int total = std::min<int>(cd.figurePointTotal, int(std::min(cd.figureRA.size(), cd.figureDec.size())));
    const int lines = int(cd.figurePointCounts.size());
    int point = 0, line = 0;
    for (int fig = 0; fig < int(cd.figurePolylines.size()); ++fig) {
        for (int l = 0; l < cd.figurePolylines[fig] && line < lines; ++l, ++line) {
            buf.clear();
            int prevX = 0, prevY = 0;
            for (int k = 0; k < cd.figurePointCounts[line] && point < total; ++k, ++point) {
                int x = 0, y = 0;
                const bool visible = MapToPixel(m, cd.figureRA[point], cd.figureDec[point], x, y);
                // A line's first point has nothing before it to jump from. The jump limit is the
                // map's own height, so the printed map keeps what the screen map shows.
                const bool near = k == 0 || (std::abs(x - prevX) < m.H && std::abs(y - prevY) < m.H);
                if (visible && near) {
                    buf.push_back(ScreenPoint{x, y});
                } else {
                    if (buf.size() > 1)
                        c.Polyline(buf.data(), buf.size());
                    buf.clear();
                }
                prevX = x;
                prevY = y;
            }
            if (buf.size() > 1)
                c.Polyline(buf.data(), buf.size());
        }
    }
}

} // namespace kestrune
