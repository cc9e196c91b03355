/*
 * Stamps symbols and small discs for the solar system's bodies at one Julian day, and traces
 * chosen bodies over a span of days. Both drawing functions work in two steps: a position
 * calculation fills the shared s.Elements.states, then Place turns one entry into a pixel, or
 * reports that there is none to draw. Because path sampling overwrites those shared states with
 * other dates, the path function recomputes them for the current day before it returns.
 */
#include "skyview/solar_system_layer.h"

#include <optional>
#include <string>

#include "state/sky_model.h"
#include "astro/sky_time.h"
#include "platform/colour.h"
#include "skyview/grid_layer.h"
#include "skyview/layers.h"
#include "skyview/night_vision.h"

namespace kestrune {

namespace {

constexpr int kCell = 15;          // planet sheet cells are 15 x 15
constexpr int kSunRow = 2;         // the Sun always uses this row of the sheet
constexpr double kPathLineStep = 0.5;
// A path longer than this many points is cut: a mistyped step cannot stall the redraw.
constexpr int kMaxPathPoints = 20000;

// ORs cell (column, row) of the planet sheet centred on (x, y).
void DrawSymbol(AppState& s, OrStamper& stamp, int row, int column, int x, int y)
{
    // The middle of a 15-pixel cell is pixel 7, so a body at x = 100 covers columns 93 to 107.
    stamp.Stamp(x - 7, y - 7, PlanetSymbolsInUse(s), kCell * column, kCell * row, kCell, kCell);
}

int SymbolColumn(const AppState& s, int row)
{
    // A row outside the settings' table falls back to column 0 instead of reading past its end.
    const auto& columns = s.Settings.PlanetSymbol;
    return row >= 0 && row < int(columns.size()) ? columns[std::size_t(row)] : 0;
}

// Reads whatever date was last computed for the body, so the position must be calculated first.
// Use x and y only when this returns true.
bool Place(const AppState& s, const SkyProjector& project, int index, int& x, int& y)
{
    const BodyState& b = s.Elements.states[std::size_t(index)];
    return project(float(b.latitude), float(b.longitude), x, y);
}

} // namespace

void DrawSolarSystem(AppState& s, double jd)
{
    Canvas& c = s.SkyBitmap.canvas();
    c.SetCopyMode(CopyMode::SrcPaint);
    ComputeAllPositions(s, jd);
    const SkyProjector project(s);
    OrStamper stamp(s.SkyBitmap);
    const ElementTables& el = s.Elements;
    int x = 0, y = 0;

    // Entry 0 is the Sun, drawn separately below, so the loop covers entries 1 to 8 at most.
    const int planets = std::min(el.counts[0], 9);
    for (int i = 1; i < planets; ++i) {
        const int row = el.records[std::size_t(i)].symbol;
        if (Place(s, project, i, x, y))
            DrawSymbol(s, stamp, row, SymbolColumn(s, row), x, y);
    }
    // The Sun's column is looked up under entry 0, although its picture comes from row 2.
    if (planets > 0 && Place(s, project, 0, x, y))
        DrawSymbol(s, stamp, kSunRow, SymbolColumn(s, 0), x, y);

    for (int k = 0; k < el.counts[1]; ++k) {
        const int i = 100 + k;
        const int row = el.records[std::size_t(i)].symbol;
        if (el.HasBody(i) && Place(s, project, i, x, y))
            DrawSymbol(s, stamp, row, SymbolColumn(s, row), x, y);
    }

    c.SetCopyMode(CopyMode::SrcCopy);
    c.SetPenStyle(PenStyle::Solid);
    c.SetPenColour(kWhite);
    c.SetBrushColour(kWhite);
    // First index of each group. The spacing leaves room for two bodies from 200 and seven from
    // 202 before the next group begins.
    const int firsts[3] = {200, 202, 209};
    for (int g = 0; g < 3; ++g) {
        for (int k = 0; k < el.counts[std::size_t(g + 2)]; ++k) {
            const int i = firsts[g] + k;
            if (el.HasBody(i) && Place(s, project, i, x, y))
                c.Ellipse(x - 1, y - 1, x + 1, y + 1);
        }
    }
}

void DrawPlanetPaths(AppState& s, double jd)
{
    Canvas& c = s.SkyBitmap.canvas();
    c.SetCopyMode(CopyMode::SrcCopy);
    c.SetPenStyle(PenStyle::Solid);
    const SkyProjector project(s);
    int x = 0, y = 0;
    bool drewAny = false;

    for (int i = 0; i < kPathBodies; ++i) {
        const PathSettings& p = s.Paths.body[std::size_t(i)];
        // Body 0 is exempt from the HasBody test.
        if (!p.pathOn || (i != 0 && !s.Elements.HasBody(i)))
            continue;
        drewAny = true;
        const double from = jd - p.start, to = jd + p.end;

        // The line is sampled every half day whatever the chosen step, so 20000 points reach 10000
        // days. Skipped points count towards that limit too.
        if (p.step > kPathLineStep && p.line) {
            c.SetPenColour(p.lineColour);
            c.SetBrushColour(p.lineColour);
            bool first = true;
            int n = 0;
            for (double t = from; t < to && n < kMaxPathPoints; t += kPathLineStep, ++n) {
                if (!BodyPosition(s, i, t) || !Place(s, project, i, x, y))
                    continue;
                if (first)
                    c.MoveTo(x, y);
                else
                    c.LineTo(x, y);
                first = false;
            }
        }

        // A step of zero or less would never reach the end of the span.
        if (p.step <= 0.0f || !(p.dots || p.labels))
            continue;
        int n = 0;
        // The last label written on this path: a date that would overlap it is left out, so
        // labels of close steps do not pile up unreadably.
        std::optional<CanvasRect> lastLabel;
        for (double t = from; t <= to && n < kMaxPathPoints; t += p.step, ++n) {
            if (!BodyPosition(s, i, t) || !Place(s, project, i, x, y))
                continue;
            // The comparison is exact: the dot is left out only when a step lands precisely on jd,
            // as with a start of 10 and a step of 1.
            if (p.dots && t != jd) {
                c.SetPenColour(p.dotColour);
                c.SetBrushColour(p.dotColour);
                c.Ellipse(x - 4, y - 4, x + 4, y + 4);
            }
            if (p.labels) {
                c.SetBrushColour(kBlack);
                c.SetFontName("Arial");
                c.SetFontSize(8);
                c.SetFontColour(p.labelColour);
                const std::string text = JulianDayText(t);
                // Measured with the font set just above, so the font calls must come first.
                const CanvasRect box{x + 9, y - 8, x + 9 + c.TextWidth(text), y - 8 + c.TextHeight(text)};
                // Only a label actually written becomes the one to compare with; a date left out
                // does not block the next.
                if (!lastLabel || !lastLabel->Meets(box)) {
                    c.TextOut(box.left, box.top, text);
                    lastLabel = box;
                }
                c.MoveTo(x, y);
            }
        }
    }
    if (drewAny)
        ComputeAllPositions(s, jd);
}

} // namespace kestrune
