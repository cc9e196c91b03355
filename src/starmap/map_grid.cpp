// The map's grid window, its right-ascension and declination grid with labels where each piece
// of a line enters and leaves the map, and the horizon, ecliptic and galactic-plane lines. The
// walking along the lines is the sky view's (skyview/line_tracing.h); the map brings its own
// projection, increments, labels and black pens.
#include <algorithm>
#include <cmath>

#include "state/sky_model.h"
#include "astro/frames.h"
#include "platform/convert.h"
#include "skyview/grid_layer.h"
#include "skyview/line_tracing.h"
#include "starmap/star_map.h"

namespace kestrune {

namespace {

constexpr int kBlackColour = 0x000000;
constexpr int kWhiteColour = 0xFFFFFF;
constexpr float kDeg80 = 1.3962634f;
// Grid lines are sampled more finely as the map zooms in, up to this factor: enough for a pixel
// a step at the narrowest field, and a bounded walk however far the sky view was zoomed.
constexpr int kMaxGridZoom = 64;

float RaStep(const MapState& m) { return float(m.raIncrement) * kPiF / 720.0f; }
float DecStep(const MapState& m) { return float(m.decIncrement) * kPiF / 180.0f; }

// The pixels of one grid line, drawn piece by piece with a label at each end of a piece.
struct MapGridSink {
    StarMap& map;
    const std::string& label;
    void Add(int x, int y) { map.points.push_back(ScreenPoint{x, y}); }
    void Label(int x, int y) { DrawMapLabel(map, x, y, label); }
    void EndRun()
    {
        DrawMapPolyline(map, map.points.data(), int(map.points.size()), false);
        map.points.clear();
    }
};

struct MapLineSink {
    StarMap& map;
    bool Full() const { return false; }
    void Add(int x, int y) { map.points.push_back(ScreenPoint{x, y}); }
    void EndRun()
    {
        DrawMapPolyline(map, map.points.data(), int(map.points.size()), true);
        map.points.clear();
    }
};


} // namespace

std::string MapHourLabel(float ra)
{
    const float t = ra * 12.0f / kPiF;
    int hours = int(std::floor(t));
    float minutes = (t - float(hours)) * 60.0f;
    if (minutes > 59.5f) {
        minutes = 0.0f;
        hours += 1;
    }
    if (hours > 23)
        hours -= 24;
    if (minutes > 0.5f)
        return std::to_string(hours) + "h " + FormatFloat("#0", minutes) + "m";
    return std::to_string(hours) + "h";
}

std::string MapDegreeLabel(float dec)
{
    return FormatFloat("#0", dec * 57.29577951f) + "\u00b0";
}

void MapWindowRange(AppState& s, StarMap& map)
{
    const MapState& m = map.state;
    const float da = RaStep(m), dd = DecStep(m);
    float maxRA = 0.0f, minRA = kTwoPiF, maxDec = -kHalfPiF, minDec = kHalfPiF;
    bool any = false;
    int x = 0, y = 0;
    const int raSteps = int(kTwoPiF / da + 1e-3f), decSteps = int(kPiF / dd + 1e-3f);
    for (int i = 0; i <= raSteps; ++i) {
        const float a = float(i) * da;
        if (a > kTwoPiF + 1e-6f)
            break;
        for (int j = 0; j <= decSteps; ++j) {
            const float d = -kHalfPiF + float(j) * dd;
            if (d > kHalfPiF + 1e-6f)
                break;
            if (MapToPixel(m, a, d, x, y)) {
                any = true;
                minRA = std::min(minRA, a);
                maxRA = std::max(maxRA, a);
                minDec = std::min(minDec, d);
                maxDec = std::max(maxDec, d);
            }
        }
    }
    if (!any) {
        // The map lies between grid crossings: the window starts from the crossing below and
        // left of its centre.
        minRA = maxRA = std::floor(m.ra / da) * da;
        minDec = maxDec = -kHalfPiF + std::floor((m.dec + kHalfPiF) / dd) * dd;
    }
    auto widen = [&] {
        maxRA = std::min(maxRA + da, kTwoPiF);
        minRA = std::max(minRA - da, 0.0f);
        maxDec = std::min(maxDec + dd, kHalfPiF);
        minDec = std::max(minDec - dd, -kHalfPiF);
    };
    widen();
    s.ZoneFlags.fill(true);
    const bool north = MapToPixel(m, 0.0f, kHalfPiF, x, y);
    const bool south = !north && MapToPixel(m, 0.0f, -kHalfPiF, x, y);
    widen();
    GridWindowRect g{minRA, maxRA, minDec, maxDec};
    CloseGridWindowAtPoles(g, north, south);
    map.window = MapWindow{g.minRA, g.maxRA, g.minDec, g.maxDec};
}

void DrawMapPolyline(StarMap& map, const ScreenPoint* points, int count, bool split)
{
    const MapState& m = map.state;
    DrawPolylineRuns(map.Out(), points, count, split || m.projection == Mercator, m.cy / 4);
}

void DrawMapLabel(StarMap& map, int x, int y, const std::string& text)
{
    const MapState& m = map.state;
    MapSurface& c = map.Out();
    const int tw = c.TextWidth(text + " ");
    const int sw = c.TextWidth(" ");
    const int th = c.TextHeight(text);
    const int w = c.TextWidth(text);
    auto keepInside = [&](int& px, int& py) {
        px = std::max(px, sw);
        px = std::min(px, m.W - tw);
        if (float(py) < 0.2f * float(th))
            py = int(0.2f * float(th));
        if (float(py) > float(m.H) - 1.2f * float(th))
            py = int(float(m.H) - 1.2f * float(th));
    };
    keepInside(x, y);
    // Where a star or another text is in the way, the label slides along the edge it sits on
    // (either way, up to one and a half of its heights or widths); where none is free it stays.
    const int shifts[12][2] = {{0, th / 2},   {0, -th / 2},     {0, th},          {0, -th},
                               {w / 2, 0},    {-w / 2, 0},      {0, 3 * th / 2},  {0, -3 * th / 2},
                               {w, 0},        {-w, 0},          {3 * w / 2, 0},   {-3 * w / 2, 0}};
    int lx = x, ly = y;
    if (map.space.Hits(MapBox{x, y, x + w, y + th}) > 0) {
        for (const auto& d : shifts) {
            int px = x + d[0], py = y + d[1];
            keepInside(px, py);
            if (map.space.Hits(MapBox{px, py, px + w, py + th}) == 0) {
                lx = px;
                ly = py;
                break;
            }
        }
    }
    c.TextOut(lx, ly, text);
    map.space.Add(MapBox{lx, ly, lx + w, ly + th});
    map.texts.push_back({MapText::GridLabel, text, lx, ly, w, th});
}

void DrawMapGrid(AppState& s, StarMap& map)
{
    const MapState& m = map.state;
    const MapWindow g = map.window;
    if (m.cx <= 0)
        return;
    MapSurface& c = map.Out();
    c.SetPenColour(kBlackColour);
    c.SetPenWidth(1);
    c.SetPenStyle(PenStyle::Solid);
    c.SetFontName("Arial");
    c.SetFontHeight(m.W / 40);
    c.SetFontColour(kBlackColour);
    c.SetBrushColour(kWhiteColour);

    const bool mercator = m.projection == Mercator;
    const int zoom = int(std::min(m.scale / float(m.cx) + 1.0f, float(kMaxGridZoom)));
    const float da = RaStep(m), dd = DecStep(m);
    const float sinLat = s.Observer.sinLat, cosLat = s.Observer.cosLat;

    for (int i = 0;; ++i) {
        const float a = g.minRA + float(i) * da;
        if (a > g.maxRA + 1e-6f)
            break;
        // Round the whole circle, 24h is the meridian 0h already drawn.
        if (i > 0 && g.minRA <= 1e-5f && a >= kTwoPiF - 1e-5f)
            break;
        const bool cardinal = (a >= 0.0f && a <= 1e-5f) || (a >= 1.5707863267948965f && a <= 1.5708063267948966f) ||
                              (a >= 3.141582653589793f && a <= 3.141602653589793f) ||
                              (a >= 4.71237898038469f && a <= 4.712398980384689f);
        float d0 = cardinal ? -kHalfPiF : -kDeg80;
        float d1 = cardinal ? kHalfPiF : kDeg80;
        if (s.Settings.HorizonMask) {
            // Where this meridian meets the horizon; the part above it is kept, below the
            // crossing for a northern observer and above it for a southern one.
            const float h = NormalizeAngle(a - s.LocalSiderealTime + kHalfPiF);
            const float tanLat = sinLat != 0.0f ? sinLat / cosLat : 1e15f;
            const float crossing = std::atan(-std::sin(h) / tanLat);
            if (tanLat > 0.0f)
                d0 = crossing;
            else
                d1 = std::min(d1, crossing);
        }
        d0 = std::max(d0, g.minDec);
        d1 = std::min(d1, g.maxDec);
        const std::string label = MapHourLabel(a);
        MapGridSink sink{map, label};
        map.points.clear();
        TraceGridLine(d0, d1, zoom * (mercator ? 60 : 30),
                      [&](float d, int& x, int& y) { return MapToPixel(m, a, d, x, y); }, sink);
    }

    for (int i = 0;; ++i) {
        const float d = g.minDec + float(i) * dd;
        if (d > g.maxDec + 1e-6f)
            break;
        const std::string label = MapDegreeLabel(d);
        MapGridSink sink{map, label};
        map.points.clear();
        TraceGridLine(g.minRA, g.maxRA, zoom * (mercator ? 120 : 80),
                      [&](float a, int& x, int& y) { return MapToPixel(m, a, d, x, y); }, sink);
    }
}

void DrawMapReferenceLine(AppState& s, StarMap& map, int which)
{
    const MapState& m = map.state;
    const int frame = which == 0 ? Horizon : which == 1 ? Ecliptic : Galactic;
    MapSurface& c = map.Out();
    c.SetPenColour(kBlackColour);
    c.SetPenStyle(which == 0 ? PenStyle::Solid : PenStyle::Dash);

    auto point = [&](float l, int& x, int& y) {
        float ra = 0.0f, dec = 0.0f;
        FrameToEquatorial(s, frame, l, 0.0f, dec, ra);
        return MapToPixel(m, ra, dec, x, y);
    };
    const bool wide = float(m.W) > m.scale;
    float l0 = 0.0f;
    if (!wide) {
        float ra = 0.0f, dec = 0.0f;
        PixelToMap(m, m.cx, m.cy, ra, dec);
        l0 = FrameLongitudeOf(s, frame, dec, ra);
    }
    MapLineSink sink{map};
    map.points.clear();
    TraceReferenceLine(wide, l0, float(m.cx), m.scale, point, sink);

    if (which == 0 && !s.CompassBitmap.Empty()) {
        // The compass marks of the sheet, black on white like the rest of the map and grown with
        // the map, so the printed marks keep their size on the page.
        const int q = std::max(1, m.W / 507);
        for (int i = 0; i < 8; ++i) {
            int x = 0, y = 0;
            if (!point(float(i) * kPiF / 4.0f, x, y) || x < 0 || x > m.W || y < 0 || y > m.H)
                continue;
            c.CompassMark(CanvasRect{x - 10 * q, y - 8 * q, x + 11 * q, y + 9 * q}, s.CompassBitmap, i);
        }
    }
    c.SetPenStyle(PenStyle::Solid);
}

} // namespace kestrune
