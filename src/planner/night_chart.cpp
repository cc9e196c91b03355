/*
 * Turns the samples of a night into a chart and paints it at whatever size the caller gives.
 * BuildNightChart fixes the time span, the curves, the hour ticks and the present moment;
 * DrawNightChart and ChartHoverText then read that data without changing it. Both place things
 * through ChartPlotArea and ChartPoint, so a cursor position reads back to the same moment and
 * altitude that were drawn there. PaintTonightPage sets the chart between heading and table, and
 * WriteTonightPdf wraps that page in a PDF.
 */
#include "planner/night_chart.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPageSize>
#include <QPageLayout>

#include <algorithm>
#include <cstdio>

#include "state/app_state.h"
#include "astro/riseset.h"
#include "astro/sky_time.h"
#include "state/sky_model.h"

namespace kestrune {

namespace {

// Bright colours that stand out on the dark sky bands. BuildNightChart starts over after the
// tenth, so an eleventh line would share the first one's colour.
const QColor kPalette[] = {QColor(255, 200, 60),  QColor(90, 220, 255),  QColor(255, 110, 110),
                           QColor(140, 255, 120), QColor(230, 130, 255), QColor(255, 160, 60),
                           QColor(120, 160, 255), QColor(255, 255, 140), QColor(80, 255, 200),
                           QColor(255, 140, 200)};

constexpr double kDeg = kPi / 180.0;

// The tests run from the highest altitude down, so each one needs only its lower limit; a Sun
// below the last limit gets the night colour.
QColor SkyColour(float sunAlt)
{
    if (sunAlt >= kSunsetAltitude)
        return QColor(120, 150, 190);
    if (sunAlt >= kCivilTwilightAltitude)
        return QColor(80, 105, 150);
    if (sunAlt >= kNauticalTwilightAltitude)
        return QColor(48, 66, 108);
    if (sunAlt >= kAstronomicalTwilightAltitude)
        return QColor(28, 38, 70);
    return QColor(10, 14, 32);
}

int SampleOf(const NightSky& n, double jd)
{
    // Rounds to the nearest sample: a moment 2.4 steps after the first gives 2, one 2.6 steps
    // after gives 3. Moments outside the night go to its first or last sample, and an empty night
    // gives 0.
    return std::clamp(int(std::lround((jd - n.first) / n.step)), 0, std::max(0, n.count() - 1));
}

} // namespace

NightChart BuildNightChart(const AppState& s, const NightSky& night,
                           const std::vector<SelectionEntry>& entries)
{
    NightChart c;
    c.night = night;
    const NightEdges& E = night.edges;
    // A night without a sunset or sunrise, as near the poles, is shown from noon to noon on the
    // side that lacks it. The hour is 1/24 of a Julian day.
    c.from = std::isfinite(E.sunset) ? E.sunset - 1.0 / 24.0 : E.noon;
    c.to = std::isfinite(E.sunrise) ? E.sunrise + 1.0 / 24.0 : E.nextNoon;
    // The extra hour may reach past the samples, and there is nothing to draw beyond them.
    c.from = std::max(c.from, night.first);
    c.to = std::min(c.to, night.timeOf(night.count() - 1));
    for (std::size_t i = 0; i < entries.size(); ++i)
        c.lines.push_back(ChartLine{entries[i].label, kPalette[i % std::size(kPalette)],
                                    AltitudeSamples(s, night, entries[i])});
    // Samples fall on whole five minutes of Universal Time, and so of every zone's clock.
    for (int k = SampleOf(night, c.from); k < night.count() && night.timeOf(k) <= c.to; ++k) {
        const std::string t = LocalClockText(s, night.timeOf(k));
        // Tests the text rather than the Julian day, so ticks follow the observer's clock through
        // a change of the hour. "22:00" gives the tick "22", "22:05" gives none, and the length
        // test also drops the "-" of a missing time.
        if (t.size() == 5 && t.compare(2, 3, ":00") == 0)
            c.ticks.emplace_back(night.timeOf(k), t.substr(0, 2));
    }
    const double now = s.Settings.CurrentTime.julianDay;
    // Outside the span c.now keeps its value of no time, which DrawNightChart takes as no line to
    // draw.
    if (now >= c.from && now <= c.to)
        c.now = now;
    return c;
}

namespace {
// Scales, margins and names grow with the chart past 400 pixels high (a printed page).
double Scale(const QRectF& area) { return std::max(1.0, area.height() / 400.0); }
} // namespace

QRectF ChartPlotArea(const QRectF& area)
{
    // The left margin holds the altitude labels and the bottom one the hours; DrawNightChart sizes
    // its text boxes with the same factor so that they fit. A chart 700 high has the factor 1.75
    // and a left margin of 73.5.
    const double f = Scale(area);
    return area.adjusted(42.0 * f, 10.0 * f, -12.0 * f, -26.0 * f);
}

QPointF ChartPoint(const NightChart& c, const QRectF& area, double jd, double altitude)
{
    // Linear both ways, with the horizon on the bottom edge and 90 degrees on the top: in a plot
    // 300 high, 30 degrees lies 100 above the bottom. Altitudes below the horizon fall under the
    // plot, and nothing here limits them. c.to must differ from c.from.
    const QRectF r = ChartPlotArea(area);
    const double x = r.left() + (jd - c.from) / (c.to - c.from) * r.width();
    const double y = r.bottom() - altitude / (90.0 * kDeg) * r.height();
    return {x, y};
}

void DrawNightChart(QPainter& p, const QRectF& area, const NightChart& c)
{
    const QRectF r = ChartPlotArea(area);
    const NightSky& n = c.night;
    // Paints from back to front: sky, scales, curves, names, present moment, frame. The save and
    // restore keep the caller's pen, font and clip, which matters on the printed page, where the
    // table follows.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(area, QColor(24, 24, 28));
    // Twilight bands: one column per sample step, coloured by the Sun's altitude.
    const int k0 = SampleOf(n, c.from), k1 = SampleOf(n, c.to);
    for (int k = k0; k <= k1; ++k) {
        // A column reaches half a step to each side of its sample, cut off at the ends of the span
        // so that the first and last do not run into the margins.
        const double a = std::max(c.from, n.timeOf(k) - n.step / 2.0);
        const double b = std::min(c.to, n.timeOf(k) + n.step / 2.0);
        const double xa = ChartPoint(c, area, a, 0).x(), xb = ChartPoint(c, area, b, 0).x();
        // The extra half pixel makes neighbouring columns overlap, as their edges fall on
        // fractions of a pixel and could leave thin gaps.
        p.fillRect(QRectF(xa, r.top(), xb - xa + 0.5, r.height()), SkyColour(n.sunAlt[std::size_t(k)]));
    }
    const double f = Scale(area);
    QFont font = p.font();
    // Set in pixels, so the text keeps its proportion to the margins whatever the resolution of
    // the device.
    font.setPixelSize(int(11 * f));
    p.setFont(font);
    const QFontMetricsF fm(font);
    // Scales: altitude every 15 degrees (30 marked, the limit of the dark hours), hours below.
    for (int d = 0; d <= 90; d += 15) {
        const double y = ChartPoint(c, area, c.from, d * kDeg).y();
        p.setPen(QPen(d == 30 ? QColor(200, 200, 120, 160) : QColor(255, 255, 255, 50), f,
                      d == 30 ? Qt::DashLine : Qt::SolidLine));
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
        p.setPen(QColor(210, 210, 210));
        const QString label = QString::number(d) + QChar(0xb0);
        p.drawText(QRectF(area.left(), y - 8 * f, 38 * f, 16 * f), Qt::AlignRight | Qt::AlignVCenter, label);
    }
    for (const auto& [jd, hour] : c.ticks) {
        const double x = ChartPoint(c, area, jd, 0).x();
        p.setPen(QPen(QColor(255, 255, 255, 50), f));
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
        p.setPen(QColor(210, 210, 210));
        p.drawText(QRectF(x - 20 * f, r.bottom() + 3 * f, 40 * f, 16 * f), Qt::AlignCenter,
                   QString::fromStdString(hour));
    }
    // Curves run on below the horizon, and the clip hides that part; the scales are drawn before
    // it because their labels lie outside the plot.
    p.setClipRect(r);
    p.setRenderHint(QPainter::Antialiasing, true);
    auto curve = [&](const std::vector<float>& alt) {
        QPainterPath path;
        bool open = false;
        // The same sample range as the bands, also held to the length of the values, so a short or
        // empty list gives a short or empty path.
        for (int k = k0; k <= k1 && k < int(alt.size()); ++k) {
            const QPointF pt = ChartPoint(c, area, n.timeOf(k), alt[std::size_t(k)]);
            if (!open)
                path.moveTo(pt);
            else
                path.lineTo(pt);
            open = true;
        }
        return path;
    };
    p.setPen(QPen(QColor(220, 220, 220), 1.5 * f, Qt::DashLine));
    p.drawPath(curve(n.moonAlt));
    for (const ChartLine& l : c.lines) {
        p.setPen(QPen(l.colour, 2.0 * f));
        p.drawPath(curve(l.altitude));
    }
    // Names at their peaks, moved down past names already placed.
    std::vector<QRectF> placed;
    for (const ChartLine& l : c.lines) {
        // Finds the highest sample within the span shown, the first one if several are equal. An
        // object that stays at or below the horizon gets no name.
        int top = -1;
        for (int k = k0; k <= k1 && k < int(l.altitude.size()); ++k)
            if (top < 0 || l.altitude[std::size_t(k)] > l.altitude[std::size_t(top)])
                top = k;
        if (top < 0 || l.altitude[std::size_t(top)] <= 0.0f)
            continue;
        const QPointF peak = ChartPoint(c, area, n.timeOf(top), l.altitude[std::size_t(top)]);
        // Only the part before the first comma is written: "M 42, Orion" becomes "M 42".
        const QString name = QString::fromStdString(l.name).section(',', 0, 0);
        const double w = fm.horizontalAdvance(name) + 4, h = fm.height();
        // The box is centred above the peak and pushed sideways to stay in the plot; if it would
        // stick out at the top it goes under the peak instead.
        QRectF box(std::clamp(peak.x() - w / 2, r.left(), r.right() - w), peak.y() - h - 2 * f, w, h);
        if (box.top() < r.top())
            box.moveTop(peak.y() + 3 * f);
        // Each clash moves the box down by one text height. The count bounds the search, and after
        // 30 moves the name is written where it stands, even over another.
        for (int tries = 0; tries < 30; ++tries) {
            const bool clash = std::any_of(placed.begin(), placed.end(),
                                           [&](const QRectF& o) { return o.intersects(box); });
            if (!clash)
                break;
            box.translate(0, h);
        }
        placed.push_back(box);
        p.fillRect(box, QColor(0, 0, 0, 140));
        p.setPen(l.colour);
        p.drawText(box, Qt::AlignCenter, name);
    }
    if (std::isfinite(c.now)) {
        const double x = ChartPoint(c, area, c.now, 0).x();
        p.setPen(QPen(QColor(255, 70, 70), 1.5 * f));
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    }
    // The frame's pen straddles the edge of the plot, so the clip would cut its outer half. The
    // brush is cleared next, or drawRect could fill over the chart.
    p.setClipping(false);
    p.setPen(QColor(150, 150, 150));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.restore();
}

std::string ChartHoverText(const AppState& s, const NightChart& c, const QRectF& area, QPointF pos)
{
    const QRectF r = ChartPlotArea(area);
    if (!r.contains(pos) || r.width() <= 0)
        return {};
    // The inverse of the horizontal part of ChartPoint: a cursor a quarter of the way across gives
    // a quarter of the span.
    const double jd = c.from + (pos.x() - r.left()) / r.width() * (c.to - c.from);
    const int k = SampleOf(c.night, jd);
    const std::string when = LocalClockText(s, jd);
    const ChartLine* nearest = nullptr;
    // A line counts as pointed at when it passes less than 10 pixels above or below the cursor;
    // the closest wins, and the earlier one in a tie.
    double gap = 10.0;
    for (const ChartLine& l : c.lines) {
        if (k >= int(l.altitude.size()))
            continue;
        const double d = std::fabs(ChartPoint(c, area, jd, l.altitude[std::size_t(k)]).y() - pos.y());
        if (d < gap) {
            gap = d;
            nearest = &l;
        }
    }
    char buf[64];
    if (nearest) {
        // The clock time is that of the cursor, while the altitude is the stored value of the
        // nearest sample.
        std::snprintf(buf, sizeof buf, ", altitude %.1f\u00b0", nearest->altitude[std::size_t(k)] / kDeg);
        return nearest->name + ": " + when + buf;
    }
    // No line is near, so the height of the cursor itself is read: halfway up the plot gives 45.0.
    const double alt = (r.bottom() - pos.y()) / r.height() * 90.0;
    std::snprintf(buf, sizeof buf, ", altitude %.1f\u00b0", alt);
    return when + buf;
}

void PaintTonightPage(QPainter& p, const QRectF& page, const std::string& heading,
                      const std::string& summary, const std::vector<std::vector<std::string>>& cells,
                      const NightChart& chart)
{
    p.save();
    p.fillRect(page, Qt::white);
    // Everything below is measured in this unit. Heading, summary, chart and gaps take 1.8 + 2.4 +
    // 25.2 + 0.6 = 30 units, which leaves the lower half of the page for the table.
    const double unit = page.height() / 60.0;   // one table line
    QFont font("Sans");
    font.setPixelSize(int(unit * 1.1));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    double y = page.top();
    p.drawText(QRectF(page.left(), y, page.width(), unit * 1.6), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(heading));
    y += unit * 1.8;
    font.setBold(false);
    font.setPixelSize(int(unit * 0.8));
    p.setFont(font);
    const QRectF sum(page.left(), y, page.width(), unit * 2.2);
    p.drawText(sum, Qt::TextWordWrap, QString::fromStdString(summary));
    y += unit * 2.4;
    const double chartHeight = page.height() * 0.42;
    DrawNightChart(p, QRectF(page.left(), y, page.width(), chartHeight), chart);
    y += chartHeight + unit * 0.6;
    // The table: the first column takes what the others leave.
    if (!cells.empty()) {
        const std::size_t cols = cells[0].size();
        std::vector<double> width(cols, page.width() * 0.085);
        // With nine columns the eight narrow ones take 68% of the width and the first keeps 32%.
        width[0] = page.width() - page.width() * 0.085 * double(cols - 1);
        // Up to 30 rows, headings included, have the full height; more are squeezed to fit, so 40
        // rows get three quarters of a unit each.
        const double rowHeight = std::min(unit, (page.bottom() - y) / double(cells.size()));
        font.setPixelSize(std::max(4, int(rowHeight * 0.75)));
        // The half pixel forgives rounding in the repeated sums, which could otherwise drop the
        // last row of a full page.
        for (std::size_t i = 0; i < cells.size() && y + rowHeight <= page.bottom() + 0.5; ++i) {
            // The font is set again for each row because only the headings, row 0, are bold.
            font.setBold(i == 0);
            p.setFont(font);
            double x = page.left();
            if (i % 2 == 1)
                p.fillRect(QRectF(page.left(), y, page.width(), rowHeight), QColor(238, 238, 238));
            for (std::size_t j = 0; j < cols && j < cells[i].size(); ++j) {
                p.drawText(QRectF(x + 2, y, width[j] - 4, rowHeight),
                           (j == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                           QString::fromStdString(cells[i][j]));
                x += width[j];
            }
            y += rowHeight;
        }
    }
    p.restore();
}

bool WriteTonightPdf(const std::string& path, const std::string& heading, const std::string& summary,
                     const std::vector<std::vector<std::string>>& cells, const NightChart& chart)
{
    QPdfWriter pdf(QString::fromStdString(path));
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                                  QPageLayout::Millimeter));
    pdf.setResolution(150);
    pdf.setTitle(QString::fromStdString(heading));
    QPainter p;
    if (!p.begin(&pdf))
        return false;
    // The painter's origin is already at the corner inside the margins, so the rectangle is moved
    // to 0, 0; left as it was, the margins would count twice. At 150 dots per inch the page is
    // about 1612 by 1098 pixels.
    PaintTonightPage(p, QRectF(pdf.pageLayout().paintRectPixels(pdf.resolution()).translated(
                                   -pdf.pageLayout().paintRectPixels(pdf.resolution()).topLeft())),
                     heading, summary, cells, chart);
    return p.end();
}

} // namespace kestrune
