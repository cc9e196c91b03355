#include "skyview/highlight_layer.h"

#include <QImage>

#include <array>
#include <climits>
#include <vector>

#include "astro/frames.h"
#include "skyview/grid_layer.h"
#include "platform/canvas.h"
#include "skyview/layers.h"

namespace kestrune {

namespace {

// SkyToScreen leaves the pixel unwritten for a point the horizon mask hides, and a point behind
// the view centre projects to a meaningless pixel: neither gets a circle.
HighlightProjector SkyViewProjector(const AppState& s)
{
    return [project = SkyProjector(s)](float dec, float ra, int& x, int& y) {
        int px = INT_MIN, py = INT_MIN;
        project(dec, ra, px, py);
        if (px == INT_MIN || !project.InFront(dec, ra))
            return false;
        x = px;
        y = py;
        return true;
    };
}

// The pixels the painter gives one mark, as offsets from its centre with their values, found
// once for a colour: a mark is then a few dozen pixel writes instead of a painter's set-up and
// stroke (a full list of marks took about a millisecond a redraw).
struct MarkPixels {
    int colour = 0;
    bool night = false;
    std::vector<std::array<int, 2>> at;
    std::vector<QRgb> value;
};

const MarkPixels& MarkPixelsOf(int colour, bool night)
{
    static std::vector<MarkPixels> kept;  // main thread only, as every redraw
    for (const MarkPixels& m : kept)
        if (m.colour == colour && m.night == night)
            return m;
    // Drawn on two plain backgrounds: a pixel either changed is the mark's, whatever its colour.
    constexpr int kSize = 32, kCentre = 16;
    Bitmap on[2] = {Bitmap(kSize, kSize), Bitmap(kSize, kSize)};
    for (int k = 0; k < 2; ++k) {
        Canvas& c = on[k].canvas();
        c.SetBrushColour(k == 0 ? 0x000000 : 0xFFFFFF);
        c.FillRect(0, 0, kSize, kSize);
        c.SetNightVision(night);
        DrawHighlightCircle(c, kCentre, kCentre, colour);
    }
    MarkPixels m;
    m.colour = colour;
    m.night = night;
    const QRgb blank[2] = {on[0].image().pixel(0, 0), on[1].image().pixel(0, 0)};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const QRgb a = on[0].image().pixel(x, y), b = on[1].image().pixel(x, y);
            if (a != blank[0] || b != blank[1]) {
                m.at.push_back({x - kCentre, y - kCentre});
                m.value.push_back(a != blank[0] ? a : b);
            }
        }
    if (kept.size() >= 8)
        kept.erase(kept.begin());
    kept.push_back(std::move(m));
    return kept.back();
}

} // namespace

void DrawHighlightMark(AppState& s, int k, bool draw)
{
    if (k < 0 || k >= int(s.Lists.Highlights.size()) || s.SkyBitmap.Empty())
        return;
    const HighlightEntry& e = s.Lists.Highlights[std::size_t(k)];
    int x = 0, y = 0;
    if (SkyViewProjector(s)(e.dec, NormalizeAngle(e.ra), x, y))
        DrawHighlightCircle(s.SkyBitmap.canvas(), x, y, draw ? s.Colours.HighLight : s.Colours.BackGnd);
}

void DrawFoundMark(AppState& s)
{
    const FoundMark& m = s.Lists.Found;
    if (!m.shown || s.SkyBitmap.Empty())
        return;
    float ra = m.ra, dec = m.dec;
    // A body moves: it is marked where it was last computed, as the layers draw it.
    if (m.category == PlanetCategory && m.number >= 0 && m.number < kBodySlots) {
        const BodyState& b = s.Elements.states[std::size_t(m.number)];
        ra = float(b.longitude);
        dec = float(b.latitude);
    }
    int x = 0, y = 0;
    if (!SkyViewProjector(s)(dec, NormalizeAngle(ra), x, y))
        return;
    Canvas& c = s.SkyBitmap.canvas();
    c.SetCopyMode(CopyMode::SrcCopy);
    c.SetPenStyle(PenStyle::Solid);
    c.SetPenWidth(2);
    c.SetPenColour(s.Colours.HighLight);
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        c.MoveTo(x + dx * kFoundMarkGap, y + dy * kFoundMarkGap);
        c.LineTo(x + dx * (kFoundMarkGap + kFoundMarkArm), y + dy * (kFoundMarkGap + kFoundMarkArm));
    }
    c.SetPenWidth(1);
}

void DrawHighlights(AppState& s)
{
    if (s.SkyBitmap.Empty())
        return;
    if (!s.Lists.Highlights.empty()) {
        const MarkPixels& mark = MarkPixelsOf(s.Colours.HighLight, s.SkyBitmap.canvas().NightVision());
        const HighlightProjector project = SkyViewProjector(s);
        QImage& image = s.SkyBitmap.image();
        uchar* bits = image.bits();
        const qsizetype line = image.bytesPerLine();
        const int w = image.width(), h = image.height();
        bool drawn = false;
        for (const HighlightEntry& e : s.Lists.Highlights) {
            int x = 0, y = 0;
            if (!project(e.dec, NormalizeAngle(e.ra), x, y))
                continue;
            drawn = true;
            for (std::size_t i = 0; i < mark.at.size(); ++i) {
                const long long px = x + (long long)mark.at[i][0], py = y + (long long)mark.at[i][1];
                if (px >= 0 && px < w && py >= 0 && py < h)
                    reinterpret_cast<QRgb*>(bits + py * line)[px] = mark.value[i];
            }
        }
        if (drawn) {
            // The canvas as the circle's drawing leaves it.
            Canvas& c = s.SkyBitmap.canvas();
            c.SetBrushStyle(BrushStyle::Clear);
            c.SetPenStyle(PenStyle::Solid);
            c.SetPenColour(s.Colours.HighLight);
            c.SetPenWidth(1);
        }
    }
    DrawFoundMark(s);
}

} // namespace kestrune
