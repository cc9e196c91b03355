#include "skyview/constellation_layer.h"

#include <algorithm>
#include <cstdlib>

#include "state/sky_model.h"
#include "astro/frames.h"
#include "catalogues/constellations.h"
#include "platform/canvas.h"
#include "skyview/grid_layer.h"
#include "skyview/layers.h"

namespace kestrune {

namespace {

// Characters of a UTF-8 text (the names hold the odd accented letter).
int CharacterCount(const std::string& text)
{
    int n = 0;
    for (unsigned char ch : text)
        n += (ch & 0xC0) != 0x80;
    return n;
}

} // namespace


void DrawConstellationLabels(AppState& s)
{
    const ConstellationData& cd = s.Constellations;
    Canvas& c = s.SkyBitmap.canvas();
    const SkyProjector project(s);
    c.SetFontColour(s.Colours.ConstLab);
    c.SetBrushStyle(BrushStyle::Solid);
    c.SetBrushColour(s.Colours.Sky);
    int x = 0, y = 0;
    for (int k = 0; k < cd.nameCount; ++k) {
        if (project(cd.labelDec[k], cd.labelRA[k], x, y))
            c.TextOut(x - CharacterCount(cd.names[k]) / 2, y, cd.names[k]);
    }
}

void DrawConstellationBoundaries(AppState& s)
{
    const ConstellationData& cd = s.Constellations;
    const int H = s.View.H;
    Canvas& c = s.SkyBitmap.canvas();
    const SkyProjector project(s);
    c.SetPenWidth(1);
    c.SetPenStyle(PenStyle::Solid);
    c.SetPenColour(s.Colours.ConstBnd);
    auto& buf = s.PointBuffer;
    const int cap = int(buf.size());
    const int vertices = int(cd.boundaryRA.size());
    for (int g = 0; g < kBoundaryGroups; ++g) {
        const int first = std::min(cd.boundaryStart[g], vertices);
        const int end = std::min(cd.boundaryStart[g + 1], vertices);
        int j = 0;
        bool running = false;
        int px = 0, py = 0;
        for (int i = first; i < end; ++i) {
            int x = px, y = py;
            // The pixel is wanted even for hidden vertices, so the jump test compares real pixels.
            project(cd.boundaryDec[i], NormalizeAngle(cd.boundaryRA[i]), x, y, true);
            const bool visible = project(cd.boundaryDec[i], NormalizeAngle(cd.boundaryRA[i]), x, y);
            if (i == first) {
                px = x;
                py = y;
            }
            if (visible && std::abs(x - px) < H && std::abs(y - py) < H && j < cap) {
                buf[j++] = ScreenPoint{x, y};
                running = true;
            } else {
                // A break: what was collected is drawn, and a lone point is dropped so the next
                // piece does not start from across the gap.
                if (running && j > 1)
                    c.Polyline(buf.data(), j);
                running = false;
                j = 0;
            }
            px = x;
            py = y;
        }
        if (running && j > 1)
            c.Polyline(buf.data(), j);
    }
}

void DrawConstellationFigures(AppState& s)
{
    const ConstellationData& cd = s.Constellations;
    const int W = s.View.W, H = s.View.H;
    Canvas& c = s.SkyBitmap.canvas();
    const SkyProjector project(s);
    c.SetPenWidth(1);
    c.SetPenStyle(PenStyle::Solid);
    c.SetPenColour(s.Colours.ConstFig);
    // In Mercator a line that runs round behind the view jumps by most of the circle of
    // azimuth; that jump may be narrower than the image, so it is caught by its own size.
    const bool mercator = s.Settings.Projection == Mercator;
    const float wrap = s.Settings.R0 * kPiF / 2.0f;
    const int total = cd.figurePointTotal;
    const int lines = int(cd.figurePointCounts.size());
    // The connected points go out as one polyline each: with the solid one-pixel pen the same
    // pixels as a line to each point, and the canvas finds the bitmap once per run.
    auto& run = s.PointBuffer;
    const int cap = int(run.size());
    int n = 0;
    auto flush = [&] {
        if (n > 1)
            c.Polyline(run.data(), std::size_t(n));
        n = 0;
    };
    int point = 0;
    int line = 0;
    int lastX = 0, lastY = 0;
    bool any = false;
    for (int f = 0; f < int(cd.figurePolylines.size()); ++f) {
        for (int l = 0; l < cd.figurePolylines[f] && line < lines; ++l, ++line) {
            int prevX = 0, prevY = 0;
            bool penDown = false;
            for (int k = 0; k < cd.figurePointCounts[line] && point < total; ++k, ++point) {
                const float dec = cd.figureDec[point], ra = cd.figureRA[point];
                int x = 0, y = 0;
                // Below the horizon the figures still show; behind the view they would come
                // out mirrored onto the front, so the pen lifts there.
                const bool front = project(dec, ra, x, y, true) || project.InFront(dec, ra);
                const bool wraps = mercator && float(std::abs(x - prevX)) >= wrap;
                if (k > 0 && penDown && front && !wraps && x - prevX < W && y - prevY < H) {
                    if (n == cap) {
                        // A full buffer goes out; the run goes on from its last point.
                        const ScreenPoint from = run[std::size_t(n - 1)];
                        flush();
                        run[std::size_t(n++)] = from;
                    }
                    run[std::size_t(n++)] = ScreenPoint{x, y};
                } else {
                    flush();
                    run[std::size_t(n++)] = ScreenPoint{x, y};
                }
                penDown = front;
                prevX = x;
                prevY = y;
                lastX = x;
                lastY = y;
                any = true;
            }
        }
    }
    flush();
    // The pen ends where the last point put it, as line-to and move-to leave it.
    if (any)
        c.MoveTo(lastX, lastY);
}

} // namespace kestrune
