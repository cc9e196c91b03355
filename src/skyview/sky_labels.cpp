/*
 * Puts names beside the symbols of the sky view without covering symbols that are kept clear or
 * names already drawn. The Ask functions reserve boxes for symbols and queue candidate names;
 * PlaceSkyLabels then sorts the queue and tests the candidates against a bitmap with one bit per
 * image pixel. SkyLabels must be Reset to the image size first, and the symbols of all layers
 * reserved before placing starts, because a name once drawn isn't moved.
 */
#include "skyview/sky_labels.h"

#include <algorithm>
#include <array>

#include "astro/frames.h"
#include "catalogues/deepsky.h"
#include "platform/canvas.h"
#include "skyview/grid_layer.h"
#include "skyview/stars_layer.h"

namespace kestrune {

// ---- LabelSpace --------------------------------------------------------------------------------

void LabelSpace::Reset(int w, int h)
{
    w_ = std::max(w, 0);
    h_ = std::max(h, 0);
    // Rows start on a word boundary: 800 columns take 13 words, the last one half used.
    words_ = (w_ + 63) / 64;
    bits_.assign(std::size_t(words_) * std::size_t(h_), 0);
}

// Trims a half-open box to the image in place. False means nothing is left, which also covers a
// box that was empty from the start.
bool LabelSpace::Clip(int& x0, int& y0, int& x1, int& y1) const
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, w_);
    y1 = std::min(y1, h_);
    return x0 < x1 && y0 < y1;
}

namespace {

// The bits of columns x0..x1 - 1 (x1 > x0) within word w of a row.
uint64_t WordMask(int w, int x0, int x1)
{
    // For columns 60 to 69 the mask is bits 60 to 63 in word 0 and bits 0 to 5 in word 1.
    const int lo = std::max(x0 - 64 * w, 0), hi = std::min(x1 - 64 * w, 64);
    // Shifting a 64-bit value by 64 is undefined, so a word filled to its top gets the full mask
    // directly.
    const uint64_t upper = hi == 64 ? ~uint64_t(0) : (uint64_t(1) << hi) - 1;
    return upper & ~((uint64_t(1) << lo) - 1);
}

} // namespace

void LabelSpace::Mark(int x0, int y0, int x1, int y1)
{
    if (!Clip(x0, y0, x1, y1))
        return;
    // x1 is exclusive, so a box ending at 128 stops in word 1; without the - 1 it would go on to
    // word 2, which may belong to the next row.
    const int w0 = x0 / 64, w1 = (x1 - 1) / 64;
    for (int y = y0; y < y1; ++y) {
        uint64_t* row = bits_.data() + std::size_t(y) * std::size_t(words_);
        for (int w = w0; w <= w1; ++w)
            row[w] |= WordMask(w, x0, x1);
    }
}

// A box partly off the image is judged by its visible part alone, so a name may run over the edge.
bool LabelSpace::Free(int x0, int y0, int x1, int y1) const
{
    if (!Clip(x0, y0, x1, y1))
        return false;  // wholly off the image: nothing to show
    const int w0 = x0 / 64, w1 = (x1 - 1) / 64;
    for (int y = y0; y < y1; ++y) {
        const uint64_t* row = bits_.data() + std::size_t(y) * std::size_t(words_);
        for (int w = w0; w <= w1; ++w)
            if (row[w] & WordMask(w, x0, x1))
                return false;
    }
    return true;
}

// ---- SkyLabels ---------------------------------------------------------------------------------

void SkyLabels::Reset(int w, int h)
{
    space_.Reset(w, h);
    candidates_.clear();
}

bool AnySkyLabels(const AppState& s, bool quick)
{
    const AppSettings& set = s.Settings;
    // Star names count in quick redraws too; the tests further down matter only in full ones.
    if (set.ShowStars && set.LabelStars && !s.Stars.Named.empty())
        return true;
    if (quick)
        return false;
    if (set.ShowPlanets && set.LabelPlanets)
        return true;
    return set.ShowDeepSky && ((set.LabelMessier && set.UseCat[MessierCat]) ||
                               std::any_of(set.DrawObjLab.begin(), set.DrawObjLab.end(), [](bool b) { return b; }));
}

namespace {

constexpr int kBodyCellHalf = 7;
constexpr int kLabelGap = 2;            // between a symbol's edge and its label
constexpr int kKeptStarLimit = 450;     // fainter stars are small dots a label may cover

} // namespace

void AskStarLabels(AppState& s, SkyLabels& labels)
{
    const StarZoneTable& zt = s.Stars.Zones;
    const StarRecord& st = s.Stars.Loaded;
    if (st.count <= 0 || st.step < 0)
        return;
    const std::array<int, 12>& sizes = s.Settings.StarSizes;
    // The symbols of the brighter stars are kept clear, by the star layer's own projection.
    const int loaded = st.step;
    const int kept = std::min({StarLimitStep(kKeptStarLimit), StarLimitStep(s.Settings.MaxStarMag), loaded});
    std::array<bool, kStarZones> may;
    StarZonesThatMayShow(s, may);
    const StarViewLimits lim = MakeStarViewLimits(s);
    const StarProjection fast = MakeStarProjection(s);
    const SkyProjector project(s);
    const StarDirections& dirs = StarDirectionsOf(s.Stars, s.Frames.PrecessionTarget);
    auto box = [&](int i, int x, int y) {
        const int n = StarSymbolNumber(st.code[std::size_t(i)], sizes);
        if (n < 0)
            return false;
        const int d = StarSymbolSize(n), off = StarSymbolOffset(d);
        labels.Keep(x - off, y - off, x - off + d, y - off + d);
        return true;
    };
    for (int z = 0; z < kStarZones; ++z) {
        if (!s.ZoneFlags[z] || !may[z])
            continue;
        const int begin = zt.ZoneBegin(loaded, z);
        // The loaded layout gives the zone's start and the kept step its length, so this relies on
        // brighter stars coming first within a zone.
        const int end = std::min(begin + int(zt.count[std::size_t(kept)][std::size_t(z)]), st.count);
        for (int i = std::max(begin, 0); i < end; ++i) {
            const float* p = dirs.xyz.data() + 3 * i;
            if (!StarMayShow(lim, p))
                continue;
            int x = 0, y = 0;
            if (fast.fast ? ProjectStar(fast, p, x, y) : project(st.dec[std::size_t(i)], st.ra[std::size_t(i)], x, y))
                box(i, x, y);
        }
    }
    // The names, as far as the limit, where the view shows the star.
    const auto& named = s.Stars.Named;
    for (int k = 0; k < int(named.size()); ++k) {
        const NamedStar& ns = named[std::size_t(k)];
        // Stopping here relies on Named being sorted by rising mag100.
        if (ns.mag100 > s.Settings.StarLabelMag)
            break;
        const int i = ns.index;
        if (i < 0 || i >= st.count)
            continue;
        int x = 0, y = 0;
        if (!project(st.dec[std::size_t(i)], st.ra[std::size_t(i)], x, y))
            continue;
        const int n = StarSymbolNumber(st.code[std::size_t(i)], sizes);
        // A star without a symbol is treated as one pixel wide. With d = 5 and off = 2 a name may
        // start at x + 5 or end before x - 4.
        const int d = n >= 0 ? StarSymbolSize(n) : 1, off = StarSymbolOffset(d);
        // The index passed is k, the place in Named, not the star record i, because LabelText
        // looks the name up there.
        labels.Ask({x, y, x - off + d + kLabelGap, x - off - kLabelGap, kStarLabelRank, ns.mag100, kStarLabelColour,
                    kStarLabel, k});
    }
}

void AskBodyLabels(AppState& s, SkyLabels& labels)
{
    const SkyProjector project(s);
    const ElementTables& el = s.Elements;
    auto place = [&](int i, int& x, int& y) {
        const BodyState& b = el.states[std::size_t(i)];
        return project(float(b.latitude), float(b.longitude), x, y);
    };
    std::vector<int> bodies;
    const int planets = std::clamp(el.counts[0], 0, 9);
    for (int i = 0; i < planets; ++i)
        bodies.push_back(i);
    for (int k = 0; k < std::clamp(el.counts[1], 0, kGroupSlots[1]); ++k)
        if (el.HasBody(100 + k))
            bodies.push_back(100 + k);
    for (int b : bodies) {
        int x = 0, y = 0;
        if (!place(b, x, y))
            continue;
        labels.Keep(x - kBodyCellHalf, y - kBodyCellHalf, x + kBodyCellHalf + 1, y + kBodyCellHalf + 1);
        // At x = 100 the cell keeps columns 93 to 107, and a name may start at 109 or end before
        // 91. The slot number fills the magnitude field, so lower slots are placed first.
        labels.Ask({x, y, x + kBodyCellHalf + kLabelGap, x - kBodyCellHalf - kLabelGap, kBodyLabelRank, b,
                    kBodyLabelColour, kBodyLabel, b});
    }
    // The satellites' dots.
    for (std::size_t g = 2; g < kGroupFirst.size(); ++g)
        for (int k = 0; k < std::clamp(el.counts[g], 0, kGroupSlots[g]); ++k) {
            int x = 0, y = 0;
            if (el.HasBody(kGroupFirst[g] + k) && place(kGroupFirst[g] + k, x, y))
                labels.Keep(x - 1, y - 1, x + 2, y + 2);
        }
}

namespace {

// The source is a catalogue number when it lies in the catalogue range, so the body and star codes
// must stay outside it. An index out of range or a blank name gives an empty text, and the
// candidate is then skipped.
std::string LabelText(const AppState& s, const LabelCandidate& l)
{
    if (l.source >= 0 && l.source < kDeepSkyCatalogueCount) {
        const auto& objects = s.DeepSky.Cat[std::size_t(l.source)].objects;
        return l.index >= 0 && l.index < int(objects.size()) ? DeepSkyLabel(l.source, objects[std::size_t(l.index)])
                                                              : std::string();
    }
    if (l.source == kBodyLabel && l.index >= 0 && l.index < kBodySlots) {
        const std::string& n = s.Elements.records[std::size_t(l.index)].name;
        const auto b = n.find_first_not_of(' ');
        return b == std::string::npos ? std::string() : n.substr(b, n.find_last_not_of(' ') - b + 1);
    }
    if (l.source == kStarLabel && l.index >= 0 && l.index < int(s.Stars.Named.size()))
        return s.Stars.Named[std::size_t(l.index)].name;
    return {};
}

} // namespace

void PlaceSkyLabels(AppState& s, SkyLabels& labels)
{
    s.PlacedLabels.clear();
    const auto& all = labels.Candidates();
    if (all.empty() || s.SkyBitmap.Empty())
        return;
    // The pointers lead into the candidate list, so nothing may be asked for while placing runs.
    std::vector<const LabelCandidate*> order;
    order.reserve(all.size());
    for (const LabelCandidate& l : all)
        order.push_back(&l);
    // Earlier in this order means first choice of space. Ties keep the order of asking, so equal
    // input gives an equal picture.
    std::stable_sort(order.begin(), order.end(), [](const LabelCandidate* a, const LabelCandidate* b) {
        return a->rank != b->rank ? a->rank < b->rank : a->magnitude < b->magnitude;
    });
    Canvas& c = s.SkyBitmap.canvas();
    c.SetCopyMode(CopyMode::SrcCopy);
    c.SetFontName("Arial");
    c.SetFontSize(8);
    c.SetFontBold(false);
    c.SetBrushStyle(BrushStyle::Clear);
    const int h = c.TextHeight("Ag");
    LabelSpace& space = labels.Space();
    int colour = -1;
    for (const LabelCandidate* l : order) {
        // Most candidates of a crowded field fail at their first pixels: try those first.
        const int top = l->y - h / 2;
        constexpr int kNear = 6;
        // Six columns on either side are tested before the name is looked up and measured; the
        // candidate is dropped here only when both strips are blocked.
        if (!space.Free(l->rightStart, top, l->rightStart + kNear, top + h) &&
            !space.Free(l->leftEnd - kNear, top, l->leftEnd, top + h))
            continue;
        const std::string text = LabelText(s, *l);
        if (text.empty())
            continue;
        const int w = c.TextWidth(text) + 1;   // a pixel to spare
        int x = l->rightStart;
        // The right side is preferred. With rightStart 109, leftEnd 91 and w = 40 the tries are
        // columns 109 to 148, then 51 to 90.
        if (!space.Free(x, top, x + w, top + h)) {
            x = l->leftEnd - w;
            if (!space.Free(x, top, x + w, top + h))
                continue;
        }
        space.Mark(x, top, x + w, top + h);
        if (l->colour != colour) {
            colour = l->colour;
            c.SetFontColour(colour);
        }
        c.TextOut(x, top, text);
        s.PlacedLabels.push_back({x, top, x + w, top + h, text});
    }
}

} // namespace kestrune
