#pragma once
// Highlight marks: a circle of radius 8 pixels around every highlighted object, and the mark of
// the object the search box found, redrawn with every redraw of the sky view.

#include <functional>
#include <vector>

#include "state/app_state.h"

namespace kestrune {

// Projects an equatorial position (radians) to a pixel; false when there is no pixel to mark
// (hidden by the horizon mask or behind the view).
using HighlightProjector = std::function<bool(float dec, float ra, int& x, int& y)>;

// The circle of one mark in `colour` (no fill) on any canvas: radius 8 and pen width 2 on the
// sky view. The printable map draws its marks through this with its own projection and sizes,
// on its own drawing surface (anything with the canvas's pen, brush and Ellipse).
template <class Target>
void DrawHighlightCircle(Target& c, int x, int y, int colour, int radius = 8, int width = 2)
{
    c.SetBrushStyle(BrushStyle::Clear);
    c.SetPenStyle(PenStyle::Solid);
    c.SetPenWidth(width);
    c.SetPenColour(colour);
    c.Ellipse(x - radius, y - radius, x + radius, y + radius);
    c.SetPenWidth(1);
}
template <class Target>
void DrawHighlightCircles(Target& canvas, const std::vector<HighlightEntry>& entries, int colour,
                          const HighlightProjector& project, int radius = 8, int width = 2)
{
    for (const HighlightEntry& e : entries) {
        int x = 0, y = 0;
        if (project(e.dec, NormalizeAngle(e.ra), x, y))
            DrawHighlightCircle(canvas, x, y, colour, radius, width);
    }
}

// Mark of highlight entry k on SkyBitmap: HighLight colour to draw, BackGnd to erase.
void DrawHighlightMark(AppState& s, int k, bool draw);

// The object the search box found: four arms around it, clear of its symbol, in HighLight.
constexpr int kFoundMarkGap = 10;
constexpr int kFoundMarkArm = 8;
void DrawFoundMark(AppState& s);

// Every highlight entry, first to last, then the found object's mark; the sky view's last layer.
void DrawHighlights(AppState& s);

} // namespace kestrune
