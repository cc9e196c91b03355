/*
 * Draws the deep-sky objects of the loaded catalogues as small symbols, or as ellipse-like
 * outlines for galaxies that are large at the current scale. A pass object walks the tables, drops
 * what is switched off or out of view, projects the rest and queues it; the image is touched only
 * after the tables are done, symbols before outlines. Label requests are gathered on the way and
 * placed afterwards, here or by the caller that supplied the collector. The shared canvas and
 * point buffer and the direction cache of each table are changed as this runs.
 */
#include "skyview/deepsky_layer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#include <QImage>

#include "state/sky_model.h"
#include "catalogues/deepsky.h"
#include "platform/canvas.h"
#include "skyview/grid_layer.h"
#include "skyview/layers.h"
#include "skyview/sky_labels.h"
#include "skyview/stars_layer.h"
#include "skyview/night_vision.h"

namespace kestrune {

namespace {

// The odd size gives a cell a middle pixel: 7 on either side plus one makes 15, so a stamp whose
// corner is at x - 7 is centred on x. The two constants must change together.
constexpr int kCell = 15;
constexpr int kHalfCell = 7;
constexpr int kOutlineLabelGap = 3;

struct OutlineBounds {
    int minX = 0, maxX = 0;
};

// Draws the galaxy as four joined Bezier curves and returns the horizontal extent of their points,
// which the caller uses to place the label beside it. The first 13 entries of the shared
// PointBuffer are overwritten.
OutlineBounds GalaxyOutline(AppState& s, const SkyProjector& project, float ra, float dec, float major,
                            float minor, float angle)
{
    // The catalogue gives the full axes: the outline reaches half of each from the centre.
    const float a = major / 2.0f, b = minor / 2.0f, c = a / 2.0f, d = b / 2.0f;
    // The quarter turn makes angle 0 point along declination: e = 1 and g = 0, so the first point
    // lies at (-a, 0). At angle pi / 2 the long axis runs along right ascension instead.
    const float e = std::sin(angle + kHalfPiF), g = std::cos(angle + kHalfPiF);
    // Offsets in right ascension are widened by 1 / cos(dec) so the outline keeps its shape and
    // its position angle away from the equator.
    const float k = 1.0f / std::max(std::cos(dec), 1e-3f);
    // Each row is an offset in declination, then right ascension. Rows 0, 3, 6 and 9 are the ends
    // of the axes, the rows between them are control points, and the last row repeats the first to
    // close the curve. The handles are half a semi-axis long, which keeps the curve slightly
    // inside a true ellipse.
    const float pts[13][2] = {
        {-a * e, a * g},
        {-d * g - a * e, -d * e + a * g},
        {-b * g - c * e, -b * e + c * g},
        {-b * g, -b * e},
        {-b * g + c * e, -b * e - c * g},
        {-d * g + a * e, -d * e - a * g},
        {a * e, -a * g},
        {d * g + a * e, d * e - a * g},
        {b * g + c * e, b * e - c * g},
        {b * g, b * e},
        {b * g - c * e, b * e + c * g},
        {d * g - a * e, d * e + a * g},
        {-a * e, a * g},
    };
    // Starts inside out so that the first point sets both ends. Control points count too, so the
    // bounds may be a little wider than the drawn curve.
    OutlineBounds bounds{1 << 30, -(1 << 30)};
    for (int i = 0; i < 13; ++i) {
        int x = 0, y = 0;
        // The pixel is used even where a point is reported not visible.
        project(dec + pts[i][0], ra + k * pts[i][1], x, y, true);
        s.PointBuffer[i] = ScreenPoint{x, y};
        bounds.minX = std::min(bounds.minX, x);
        bounds.maxX = std::max(bounds.maxX, x);
    }
    Canvas& cv = s.SkyBitmap.canvas();
    cv.SetPenStyle(PenStyle::Solid);
    cv.SetPenColour(s.Colours.GalOutln);
    cv.PolyBezier(s.PointBuffer.data(), 13);
    return bounds;
}

// Messier first, then the general catalogues, the galaxies and the dark nebulae.
int LabelPriority(int catalogue)
{
    // Indexed by catalogue number, so the entries must stay in the order of the catalogue
    // constants.
    static const int rank[kDeepSkyCatalogueCount] = {1, 2, 0, 6, 5, 3, 4};
    return rank[catalogue];
}

// One pixel to stamp. The offset is worked out for one particular line length, so a list of these
// fits only a target with that length.
struct LitPixel {
    int dx = 0, dy = 0;
    qsizetype offset = 0;  // from the stamp's top-left pixel in the target
    QRgb rgb = 0;
};

// The pixels of sheet cells that are not black, gathered once per cell and redraw.
class LitCells {
public:
    LitCells(const QImage& sheet, qsizetype targetLine) : sheet_(sheet), line_(targetLine) {}
    // Returns the cell's lit pixels, scanning the sheet on first request. A plain search is
    // enough, since DeepSkySymbolCell yields one cell per object type and the list stays short.
    // The reference remains valid while further cells are added.
    const std::vector<LitPixel>& Of(int sx, int sy)
    {
        for (const auto& [key, pixels] : cells_)
            if (key.first == sx && key.second == sy)
                return pixels;
        std::vector<LitPixel> pixels;
        for (int dy = 0; dy < kCell; ++dy)
            for (int dx = 0; dx < kCell; ++dx) {
                const int x = sx + dx, y = sy + dy;
                // A cell partly or wholly off the sheet yields fewer pixels or none, instead of
                // reading past the image.
                if (x < 0 || y < 0 || x >= sheet_.width() || y >= sheet_.height())
                    continue;
                const QRgb rgb = reinterpret_cast<const QRgb*>(sheet_.constScanLine(y))[x];
                // The mask leaves out alpha, so opaque black, 0xFF000000, counts as black.
                if ((rgb & 0xFFFFFFu) != 0)
                    pixels.push_back({dx, dy, qsizetype(dy) * line_ + dx, rgb});
            }
        cells_.emplace_back(std::pair{sx, sy}, std::move(pixels));
        return cells_.back().second;
    }

private:
    const QImage& sheet_;
    qsizetype line_;
    std::deque<std::pair<std::pair<int, int>, std::vector<LitPixel>>> cells_;  // stays put as it grows
};

struct PendingStamp {
    int y = 0, x = 0;
    int sx = 0, sy = 0;
};

// The working state of one redraw: what to draw is queued here while the tables are walked, then
// drawn by DrawStamps and DrawOutlines. The limits must stay declared before quickTest, which is
// initialised from them.
struct LayerPass {
    AppState& s;
    const SkyProjector project;
    const StarViewLimits limits;
    const bool quickTest;
    SkyLabels* labels;          // null: nothing is labelled
    std::vector<PendingStamp> stamps;
    std::vector<int> outlines;  // RC3 indexes

    LayerPass(AppState& state, SkyLabels* l)
        : s(state), project(state), limits(MakeStarViewLimits(state)),
          quickTest(limits.mask || limits.azimuthal), labels(l)
    {
    }

    bool Labelled(int catalogue, int type) const
    {
        // The Messier setting labels a Messier object whatever its type; otherwise the switch for
        // the type decides. The type indexes an array, so it must already be in range.
        return labels && ((catalogue == MessierCat && s.Settings.LabelMessier) || s.Settings.DrawObjLab[type]);
    }

    // Queues a label request with two possible text positions, one starting right of the object
    // and one ending left of it. Needs labels to be set, which Labelled checks.
    void Ask(int catalogue, int index, int x, int y, int rightStart, int leftEnd)
    {
        const int mag100 = s.DeepSky.Cat[catalogue].objects[index].mag100;
        labels->Ask({x, y, rightStart, leftEnd, kDeepSkyLabelRank + LabelPriority(catalogue), mag100,
                     kDeepSkyLabelColour, catalogue, index});
    }

    // The unit vectors of a table's positions, for the quick test; null when it is not used.
    const float* Directions(DeepSkyTable& t) const
    {
        if (!quickTest)
            return nullptr;
        auto& d = t.directions;
        const auto& o = t.objects;
        const std::size_t n = o.size();
        // The cached vectors are reused while the array address, the count and the coordinate sums
        // of the first and last objects all match; otherwise the whole table is computed again.
        const bool same = d.from == o.data() && d.count == n &&
                          (n == 0 || (d.first == o[0].ra + o[0].dec && d.last == o[n - 1].ra + o[n - 1].dec));
        if (!same) {
            d.xyz.resize(3 * n);
            for (std::size_t i = 0; i < n; ++i) {
                // Turns right ascension and declination into x, y, z on the unit sphere: both zero
                // gives (1, 0, 0), and a declination of pi / 2 gives z = 1.
                const float c = std::cos(o[i].dec);
                d.xyz[3 * i] = c * std::cos(o[i].ra);
                d.xyz[3 * i + 1] = c * std::sin(o[i].ra);
                d.xyz[3 * i + 2] = std::sin(o[i].dec);
            }
            d.from = o.data();
            d.count = n;
            d.first = n ? o[0].ra + o[0].dec : 0.0f;
            d.last = n ? o[n - 1].ra + o[n - 1].dec : 0.0f;
        }
        return d.xyz.data();
    }

    // Whether the object at index i can show at all; only objects SkyToScreen would call not
    // visible fail.
    bool MayShow(const float* dir, int i) const { return !dir || StarMayShow(limits, dir + 3 * i); }

    void Symbol(int catalogue, int index, const DeepSkyObject& o, int type)
    {
        int x = 0, y = 0;
        if (!project(o.dec, o.ra, x, y))
            return;
        Stamp(catalogue, index, x, y, type);
    }

    void Stamp(int catalogue, int index, int x, int y, int type)
    {
        const CanvasRect cell = DeepSkySymbolCell(s, type);
        stamps.push_back({y - kHalfCell, x - kHalfCell, cell.left, cell.top});
        if (!labels)
            return;
        // The box ends one past the last pixel: x - 7 to x + 8 is 15 wide, the size of the cell.
        // It is recorded for unlabelled symbols as well.
        labels->Keep(x - kHalfCell, y - kHalfCell, x + kHalfCell + 1, y + kHalfCell + 1);
        if (Labelled(catalogue, type))
            Ask(catalogue, index, x, y, x + kDeepSkyLabelGap, x - kDeepSkyLabelGap);
    }

    void Galaxy(int index, const DeepSkyObject& o)
    {
        int x = 0, y = 0;
        if (!project(o.dec, o.ra, x, y))
            return;
        if (DrawsAsOutline(s.Settings.R0, o.major))
            outlines.push_back(index);
        else
            Stamp(Rc3Cat, index, x, y, kGalaxyType);
    }

    // Row by row, so that the stamps walk the image once instead of jumping about it. A symbol
    // is a thin drawing on black, and OR with black changes nothing: only a cell's lit pixels
    // are stamped.
    void DrawStamps()
    {
        QImage& target = s.SkyBitmap.image();
        const QImage& sheet = NonStellarSymbolsInUse(s).image();
        if (target.isNull() || sheet.isNull() || stamps.empty())
            return;
        const int w = target.width(), h = target.height();
        // Bucketed by row: stamps above or below the image cannot reach it.
        std::vector<int> rowStart(std::size_t(h) + kCell + 1, 0);
        // A counting sort. Adding kCell keeps the index positive for stamps that hang over the
        // top: with h = 480, y = -14 goes to slot 1 and y = 479 to slot 494, within the 496 slots.
        for (const PendingStamp& p : stamps)
            if (p.y > -kCell && p.y < h)
                ++rowStart[std::size_t(p.y + kCell)];
        // After the running sum each slot holds the end of its row's range. The loop that fills
        // byRow counts down from there, which reverses stamps within a row; with OR their order
        // makes no difference.
        for (std::size_t r = 1; r < rowStart.size(); ++r)
            rowStart[r] += rowStart[r - 1];
        std::vector<const PendingStamp*> byRow(std::size_t(rowStart.back()));
        for (const PendingStamp& p : stamps)
            if (p.y > -kCell && p.y < h)
                byRow[std::size_t(--rowStart[std::size_t(p.y + kCell)])] = &p;

        QRgb* bits = reinterpret_cast<QRgb*>(target.bits());
        // The line length in pixels comes from the stride, which may include padding beyond the
        // width. Target and sheet are both handled as 32-bit pixels.
        const qsizetype line = target.bytesPerLine() / qsizetype(sizeof(QRgb));
        LitCells cells(sheet, line);
        for (const PendingStamp* p : byRow) {
            const auto& lit = cells.Of(p->sx, p->sy);
            QRgb* origin = bits + qsizetype(p->y) * line + p->x;
            // A stamp wholly inside needs no test per pixel. The rest, including those entirely
            // off to the left or right, go through the checked loop below.
            if (p->x >= 0 && p->y >= 0 && p->x + kCell <= w && p->y + kCell <= h) {
                for (const LitPixel& px : lit)
                    origin[px.offset] |= px.rgb;
                continue;
            }
            for (const LitPixel& px : lit) {
                const int x = p->x + px.dx, y = p->y + px.dy;
                if (x >= 0 && y >= 0 && x < w && y < h)
                    origin[px.offset] |= px.rgb;
            }
        }
    }

    void DrawOutlines()
    {
        const auto& objects = s.DeepSky.Cat[Rc3Cat].objects;
        for (int i : outlines) {
            const DeepSkyObject& o = objects[i];
            const OutlineBounds b = GalaxyOutline(s, project, o.ra, o.dec, o.major, o.minor, o.posAngle);
            if (Labelled(Rc3Cat, kGalaxyType)) {
                int x = 0, y = 0;
                // Galaxy queued this index only after its centre projected as visible, so the
                // result is not tested again here.
                project(o.dec, o.ra, x, y);
                // The text keeps clear of the outline: bounds of 100 to 140 give a start at 143 on
                // the right or an end at 97 on the left.
                Ask(Rc3Cat, i, x, y, b.maxX + kOutlineLabelGap, b.minX - kOutlineLabelGap);
            }
        }
    }

};

bool InRange(int type) { return type >= 0 && type < kDeepSkyTypes; }

} // namespace





// The row on the sheet is the object type and the column is the symbol chosen for it: type 2 with
// symbol 3 gives left 45, top 30, right 60, bottom 45.
CanvasRect DeepSkySymbolCell(const AppState& s, int type)
{
    const int col = s.Settings.Symbol[type];
    return CanvasRect{kCell * col, kCell * type, kCell * col + kCell, kCell * type + kCell};
}

bool DrawsAsOutline(float r0, float major)
{
    // With r0 = 1000, a major axis of 0.02 gives about 6.4 and an outline, while 0.01 gives about
    // 3.2 and a symbol.
    return r0 * major / kPiF >= 4.0f;
}

void DrawGalaxyOutline(AppState& s, float ra, float dec, float major, float minor, float angle)
{
    const SkyProjector project(s);
    GalaxyOutline(s, project, ra, dec, major, minor, angle);
}

bool DeepSkyLabelsAsked(const AppSettings& set)
{
    return (set.LabelMessier && set.UseCat[MessierCat]) ||
           std::any_of(set.DrawObjLab.begin(), set.DrawObjLab.end(), [](bool b) { return b; });
}

void DrawDeepSky(AppState& s)
{
    if (!DeepSkyLabelsAsked(s.Settings)) {
        DrawDeepSky(s, nullptr);
        return;
    }
    SkyLabels labels;
    labels.Reset(s.View.W, s.View.H);
    DrawDeepSky(s, &labels);
    PlaceSkyLabels(s, labels);
    s.SkyBitmap.canvas().SetCopyMode(CopyMode::SrcCopy);
}

void DrawDeepSky(AppState& s, SkyLabels* labels)
{
    Canvas& c = s.SkyBitmap.canvas();
    c.SetCopyMode(CopyMode::SrcPaint);
    const AppSettings& set = s.Settings;
    auto& cats = s.DeepSky.Cat;
    // Without labels the pass also skips recording symbol boxes.
    if (labels && !DeepSkyLabelsAsked(set))
        labels = nullptr;
    LayerPass pass(s, labels);
    auto use = [&](int cat) { return set.UseCat[cat] && cats[cat].loaded; };

    // RNGC, IC and Lynd zone by zone.
    for (int cat : {int(RngcCat), int(IcCat), int(LyndCat)}) {
        if (!use(cat) || (cat == LyndCat && !set.ShowObjects[kDarkNebulaType]))
            continue;
        DeepSkyTable& t = cats[cat];
        const float* dir = pass.Directions(t);
        const int n = int(t.objects.size());
        for (int z = 0; z < kDeepSkyZones; ++z) {
            if (!s.ZoneFlags[z])
                continue;
            // Zone limits are clamped to the table, so limits that disagree with its size cannot
            // index outside it.
            const int end = std::min(t.zoneEnd(z), n);
            for (int i = std::max(t.zoneBegin(z), 0); i < end; ++i) {
                const DeepSkyObject& o = t.objects[i];
                // Lynd objects are drawn as dark nebulae regardless of their own type and draw
                // flag; RNGC and IC objects use both.
                const int type = cat == LyndCat ? kDarkNebulaType : o.type;
                // The range test must come before Symbol, which uses the type to index the
                // settings arrays.
                if ((cat == LyndCat || o.draw) && InRange(type) && pass.MayShow(dir, i))
                    pass.Symbol(cat, i, o, type);
            }
        }
    }
    // Messier, Barnard and Arp by index.
    struct Indexed {
        // A type of -1 means each object brings its own type and draw flag; a fixed type ignores
        // both and relies on the switch in "on".
        int cat, type;
        bool on;
    };
    for (const Indexed& k : {Indexed{MessierCat, -1, true},
                             Indexed{BarnardCat, kDarkNebulaType, set.ShowObjects[kDarkNebulaType]},
                             Indexed{ArpCat, kGalaxyType, set.ShowObjects[kGalaxyType]}}) {
        if (!use(k.cat) || !k.on)
            continue;
        DeepSkyTable& t = cats[k.cat];
        const float* dir = pass.Directions(t);
        for (int i = 0; i < int(t.objects.size()); ++i) {
            const DeepSkyObject& o = t.objects[i];
            const int type = k.type >= 0 ? k.type : o.type;
            if ((k.type >= 0 || o.draw) && InRange(type) && pass.MayShow(dir, i))
                pass.Symbol(k.cat, i, o, type);
        }
    }
    // RC3 zone by zone, whatever ZoneFlags says; large galaxies as their outlines.
    if (use(Rc3Cat) && set.ShowObjects[kGalaxyType]) {
        DeepSkyTable& t = cats[Rc3Cat];
        const float* dir = pass.Directions(t);
        const int n = int(t.objects.size());
        for (int z = 0; z < kDeepSkyZones; ++z) {
            const int end = std::min(t.zoneEnd(z), n);
            for (int i = std::max(t.zoneBegin(z), 0); i < end; ++i)
                if (t.objects[i].draw && pass.MayShow(dir, i))
                    pass.Galaxy(i, t.objects[i]);
        }
    }
    // Symbols first, then the outlines over them; the labels go where there is room once every
    // layer has drawn.
    pass.DrawStamps();
    pass.DrawOutlines();
    // The copy mode was switched to SrcPaint at the start and is put back for whatever draws next.
    c.SetCopyMode(CopyMode::SrcCopy);
}

} // namespace kestrune
