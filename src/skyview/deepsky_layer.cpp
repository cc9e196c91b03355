#include "skyview/deepsky_layer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/app_state_astro.h"
#include "catalogues/deepsky.h"
#include "platform/canvas.h"
#include "skyview/grid_layer.h"
#include "skyview/layers.h"

namespace kestrune {

namespace {

constexpr int kCell = 15;
constexpr int kHalfCell = 7;
constexpr int kOutlineLabelGap = 3;

struct OutlineBounds {
    int minX = 0, maxX = 0;
};

OutlineBounds GalaxyOutline(AppState& s, const SkyProjector& project, float ra, float dec, float major,
                            float minor, float angle)
{
    const float a = major / 4.0f, b = minor / 4.0f, c = a / 2.0f, d = b / 2.0f;
    const float e = std::sin(angle + kHalfPiF), g = std::cos(angle + kHalfPiF);
    // Offsets in right ascension are widened by 1 / cos(dec) so the outline keeps its shape and
    // its position angle away from the equator.
    const float k = 1.0f / std::max(std::cos(dec), 1e-3f);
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

// Pixels taken by symbols and labels, so that a label covers neither another label nor another
// object's symbol.
class LabelSpace {
public:
    LabelSpace(int w, int h) : w_(w), h_(h), used_(std::size_t(w) * std::size_t(h), 0) {}

    void Mark(int x0, int y0, int x1, int y1)
    {
        if (!Clip(x0, y0, x1, y1))
            return;
        for (int y = y0; y < y1; ++y)
            std::fill(used_.begin() + Index(x0, y), used_.begin() + Index(x1, y), std::uint8_t(1));
    }
    bool Free(int x0, int y0, int x1, int y1) const
    {
        if (!Clip(x0, y0, x1, y1))
            return false;  // wholly off the image: nothing to show
        for (int y = y0; y < y1; ++y)
            if (std::any_of(used_.begin() + Index(x0, y), used_.begin() + Index(x1, y),
                            [](std::uint8_t v) { return v != 0; }))
                return false;
        return true;
    }

private:
    bool Clip(int& x0, int& y0, int& x1, int& y1) const
    {
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, w_);
        y1 = std::min(y1, h_);
        return x0 < x1 && y0 < y1;
    }
    std::ptrdiff_t Index(int x, int y) const { return std::ptrdiff_t(y) * w_ + x; }

    int w_, h_;
    std::vector<std::uint8_t> used_;
};

struct LabelCandidate {
    int x = 0, y = 0;        // the object's pixel
    int rightStart = 0;      // where a label to the right begins
    int leftEnd = 0;         // where a label to the left ends
    bool symbol = false;     // drawn as a symbol (an outline otherwise)
    int catalogue = -1;      // -1: no label asked for
    int index = 0;
};

// Messier first, then the general catalogues, the galaxies and the dark nebulae.
int LabelPriority(int catalogue)
{
    static const int rank[kDeepSkyCatalogueCount] = {1, 2, 0, 6, 5, 3, 4};
    return rank[catalogue];
}

struct LayerPass {
    AppState& s;
    const SkyProjector project;
    OrStamper stamp;
    const bool anyLabels;
    std::vector<LabelCandidate> labels;

    explicit LayerPass(AppState& state)
        : s(state), project(state), stamp(state.SkyBitmap),
          anyLabels(std::any_of(state.Settings.DrawObjLab.begin(), state.Settings.DrawObjLab.end(),
                                [](bool b) { return b; }))
    {
    }

    bool Labelled(int type) const { return anyLabels && s.Settings.DrawObjLab[type]; }

    void Symbol(int catalogue, int index, const DeepSkyObject& o, int type)
    {
        int x = 0, y = 0;
        if (!project(o.dec, o.ra, x, y))
            return;
        const CanvasRect cell = DeepSkySymbolCell(s, type);
        stamp.Stamp(x - kHalfCell, y - kHalfCell, s.NonStellarSymbols, cell.left, cell.top, kCell, kCell);
        if (anyLabels)
            labels.push_back({x, y, x + kDeepSkyLabelGap, x - kDeepSkyLabelGap, true,
                              Labelled(type) ? catalogue : -1, index});
    }

    void Galaxy(int index, const DeepSkyObject& o)
    {
        int x = 0, y = 0;
        if (!project(o.dec, o.ra, x, y))
            return;
        if (!DrawsAsOutline(s.Settings.R0, o.major)) {
            Symbol(Rc3Cat, index, o, kGalaxyType);
            return;
        }
        const OutlineBounds b = GalaxyOutline(s, project, o.ra, o.dec, o.major, o.minor, o.posAngle);
        if (anyLabels)
            labels.push_back({x, y, b.maxX + kOutlineLabelGap, b.minX - kOutlineLabelGap, false,
                              Labelled(kGalaxyType) ? Rc3Cat : -1, index});
    }

    void PlaceLabels()
    {
        Canvas& c = s.SkyBitmap.canvas();
        LabelSpace space(s.View.W, s.View.H);
        for (const LabelCandidate& l : labels)
            if (l.symbol)
                space.Mark(l.x - kHalfCell, l.y - kHalfCell, l.x + kHalfCell + 1, l.y + kHalfCell + 1);
        std::vector<const LabelCandidate*> order;
        for (const LabelCandidate& l : labels)
            if (l.catalogue >= 0)
                order.push_back(&l);
        const auto& cats = s.DeepSky.Cat;
        std::stable_sort(order.begin(), order.end(), [&](const LabelCandidate* a, const LabelCandidate* b) {
            const int pa = LabelPriority(a->catalogue), pb = LabelPriority(b->catalogue);
            if (pa != pb)
                return pa < pb;
            return cats[a->catalogue].objects[a->index].mag100 < cats[b->catalogue].objects[b->index].mag100;
        });
        c.SetCopyMode(CopyMode::SrcCopy);
        c.SetFontName("Arial");
        c.SetFontSize(8);
        c.SetFontBold(false);
        c.SetFontColour(kDeepSkyLabelColour);
        c.SetBrushStyle(BrushStyle::Clear);
        const int h = c.TextHeight("Ag");
        for (const LabelCandidate* l : order) {
            const std::string text = DeepSkyLabel(l->catalogue, cats[l->catalogue].objects[l->index]);
            const int w = c.TextWidth(text);
            const int top = l->y - h / 2;
            int x = l->rightStart;
            if (!space.Free(x, top, x + w, top + h)) {
                x = l->leftEnd - w;
                if (!space.Free(x, top, x + w, top + h))
                    continue;
            }
            space.Mark(x, top, x + w, top + h);
            c.TextOut(x, top, text);
        }
        c.SetCopyMode(CopyMode::SrcPaint);
    }
};

bool InRange(int type) { return type >= 0 && type < kDeepSkyTypes; }

} // namespace

bool LoadDeepSky(AppState& s, int catalogue)
{
    if (catalogue < 0 || catalogue >= kDeepSkyCatalogueCount)
        return false;
    const bool ok = LoadDeepSky(s.DeepSky.Cat[catalogue], catalogue, s.Settings.ProgPath,
                                s.Settings.ShowObjects, s.Settings.MaxMag);
    if (ok)
        s.Frames.EpochOf(catalogue) = kJ2000Epoch;
    return ok;
}

void ReleaseDeepSky(AppState& s, int catalogue)
{
    if (catalogue >= 0 && catalogue < kDeepSkyCatalogueCount)
        ReleaseDeepSky(s.DeepSky.Cat[catalogue]);
}

void LoadDeepSkyStep(AppState& s)
{
    for (int c = 0; c < kDeepSkyCatalogueCount; ++c) {
        if (!s.Settings.UseCat[c])
            continue;
        LoadDeepSky(s, c);
        // Positions stay at J2000; only their epoch is recorded.
        PrecessCatalogue(s, c, s.Settings.CurrentTime.julianDay, 0.0);
    }
}

void UpdateDeepSkyDrawFlags(AppState& s)
{
    for (int c = 0; c < kDeepSkyCatalogueCount; ++c)
        if (s.DeepSky.Cat[c].loaded)
            ComputeDrawFlags(s.DeepSky.Cat[c], c, s.Settings.ShowObjects, s.Settings.MaxMag);
}

CanvasRect DeepSkySymbolCell(const AppState& s, int type)
{
    const int col = s.Settings.Symbol[type];
    return CanvasRect{kCell * col, kCell * type, kCell * col + kCell, kCell * type + kCell};
}

bool DrawsAsOutline(float r0, float major)
{
    return r0 * major / kPiF >= 4.0f;
}

void DrawGalaxyOutline(AppState& s, float ra, float dec, float major, float minor, float angle)
{
    const SkyProjector project(s);
    GalaxyOutline(s, project, ra, dec, major, minor, angle);
}

void DrawDeepSky(AppState& s)
{
    Canvas& c = s.SkyBitmap.canvas();
    c.SetCopyMode(CopyMode::SrcPaint);
    const AppSettings& set = s.Settings;
    const auto& cats = s.DeepSky.Cat;
    LayerPass pass(s);
    auto use = [&](int cat) { return set.UseCat[cat] && cats[cat].loaded; };

    // RNGC, IC and Lynd zone by zone.
    for (int cat : {int(RngcCat), int(IcCat), int(LyndCat)}) {
        if (!use(cat) || (cat == LyndCat && !set.ShowObjects[kDarkNebulaType]))
            continue;
        const DeepSkyTable& t = cats[cat];
        const int n = int(t.objects.size());
        for (int z = 0; z < kDeepSkyZones; ++z) {
            if (!s.ZoneFlags[z])
                continue;
            const int end = std::min(t.zoneEnd(z), n);
            for (int i = std::max(t.zoneBegin(z), 0); i < end; ++i) {
                const DeepSkyObject& o = t.objects[i];
                const int type = cat == LyndCat ? kDarkNebulaType : o.type;
                if ((cat == LyndCat || o.draw) && InRange(type))
                    pass.Symbol(cat, i, o, type);
            }
        }
    }
    // Messier, Barnard and Arp by index.
    if (use(MessierCat)) {
        const auto& objects = cats[MessierCat].objects;
        for (int i = 0; i < int(objects.size()); ++i)
            if (objects[i].draw && InRange(objects[i].type))
                pass.Symbol(MessierCat, i, objects[i], objects[i].type);
    }
    if (use(BarnardCat) && set.ShowObjects[kDarkNebulaType]) {
        const auto& objects = cats[BarnardCat].objects;
        for (int i = 0; i < int(objects.size()); ++i)
            pass.Symbol(BarnardCat, i, objects[i], kDarkNebulaType);
    }
    if (use(ArpCat) && set.ShowObjects[kGalaxyType]) {
        const auto& objects = cats[ArpCat].objects;
        for (int i = 0; i < int(objects.size()); ++i)
            pass.Symbol(ArpCat, i, objects[i], kGalaxyType);
    }
    // RC3 zone by zone, whatever ZoneFlags says; large galaxies as their outlines.
    if (use(Rc3Cat) && set.ShowObjects[kGalaxyType]) {
        const DeepSkyTable& t = cats[Rc3Cat];
        const int n = int(t.objects.size());
        for (int z = 0; z < kDeepSkyZones; ++z) {
            const int end = std::min(t.zoneEnd(z), n);
            for (int i = std::max(t.zoneBegin(z), 0); i < end; ++i)
                if (t.objects[i].draw)
                    pass.Galaxy(i, t.objects[i]);
        }
    }
    if (pass.anyLabels)
        pass.PlaceLabels();
    c.SetCopyMode(CopyMode::SrcCopy);
}

} // namespace kestrune
