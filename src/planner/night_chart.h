#pragma once
// The altitude chart of the night: altitude against the observer's clock for some objects of a
// list, the Sun's twilights as shaded bands, the Moon dashed and the present moment as a line.
// Drawn with QPainter into any device (the window, a PNG, the printer, a PDF); no widgets here.

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <string>
#include <vector>

#include "planner/night_plan.h"

class QPainter;

namespace kestrune {

struct ChartLine {
    std::string name;
    QColor colour;
    std::vector<float> altitude;   // radians, one per sample of the night
};

struct NightChart {
    NightSky night;
    double from = 0.0, to = 1.0;   // the span shown: an hour before sunset to an hour after sunrise
    std::vector<ChartLine> lines;
    std::vector<std::pair<double, std::string>> ticks;   // whole hours of the observer's clock
    double now = kNoTime;          // the time shown, when it falls in the span
    std::string title;
};

// The chart of the given entries (their own colours in turn) for the night.
NightChart BuildNightChart(const AppState& s, const NightSky& night,
                           const std::vector<SelectionEntry>& entries);

// The plotting area inside `area` (room for the scales), and where a moment and an altitude fall.
QRectF ChartPlotArea(const QRectF& area);
QPointF ChartPoint(const NightChart& c, const QRectF& area, double jd, double altitude);

void DrawNightChart(QPainter& p, const QRectF& area, const NightChart& c);

// What the cursor at `pos` points at: "M 42: 23:10, altitude 41°", or the time and the altitude
// under the cursor away from every line; empty outside the plot.
std::string ChartHoverText(const AppState& s, const NightChart& c, const QRectF& area, QPointF pos);

// The table and the chart on one page (print and PDF).
void PaintTonightPage(QPainter& p, const QRectF& page, const std::string& heading,
                      const std::string& summary, const std::vector<std::vector<std::string>>& cells,
                      const NightChart& chart);
// The same page as a one-page A4 landscape PDF; false when the file could not be written.
bool WriteTonightPdf(const std::string& path, const std::string& heading, const std::string& summary,
                     const std::vector<std::vector<std::string>>& cells, const NightChart& chart);

} // namespace kestrune
