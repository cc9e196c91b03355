/*
 * Gives the map's drawing two back ends: one draws on a canvas in whole pixels, the other on a
 * QPainter as vectors. The painter version keeps pen, brush and font as its own state and hands
 * them to the painter as each shape is drawn. Before drawing it also installs its own transform
 * and clip, unless it already holds the painter. Several surfaces can therefore share one painter,
 * with a file-wide pointer telling whose settings are in force. Star discs are built from plain
 * ellipses unless a surface draws them its own way, as the painter one does.
 */
#include "starmap/map_surface.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QTransform>

#include <cmath>
#include <vector>

#include "platform/colour.h"

namespace kestrune {

namespace {

// Indexed by the same i that picks a cell of the sheet in CanvasSurface, so the order must stay
// that of the cells: from south through west in steps of 45 degrees, i = 2 being W.
const char* const kCompassNames[8] = {"S", "SW", "W", "NW", "N", "NE", "E", "SE"};

// The ellipse's outline as points, for the canvas's one-pixel lines.
std::vector<ScreenPoint> EllipsePoints(float x, float y, float a, float b, float angle)
{
    // Larger ellipses get more segments: a half axis of 40 gives 60, one of 5 is raised to 16 and
    // one of 200 is held at 180.
    const int n = std::clamp(int(std::max(a, b) * 1.5f), 16, 180);
    const float s = std::sin(angle), c = std::cos(angle);
    std::vector<ScreenPoint> out;
    out.reserve(std::size_t(n) + 1);
    // Runs to n inclusive, so the last point falls on the first and the polyline closes.
    for (int i = 0; i <= n; ++i) {
        const float t = 2.0f * kPiF * float(i) / float(n);
        // Along the a axis: up, turned towards the left (east) by the angle.
        const float u = a * std::cos(t), v = b * std::sin(t);
        const float dx = -u * s + v * c, dy = -u * c - v * s;
        out.push_back(ScreenPoint{int(std::lround(x + dx)), int(std::lround(y + dy))});
    }
    return out;
}

} // namespace

// Painted from the largest disc inwards, since each covers the middle of the one before: radii 11,
// 10 and 5 leave a white rim, a black ring and a white centre. The pen and brush colours stay
// changed afterwards, so a caller has to set its own again.
void MapSurface::StarDisc(int x, int y, float outer, float inner, float centre)
{
    auto box = [&](float q) {
        Ellipse(int(float(x) - q), int(float(y) - q), int(float(x) + q), int(float(y) + q));
    };
    SetPenWidth(1);
    SetPenStyle(PenStyle::Solid);
    SetBrushColour(0x000000);
    if (outer > 0.0f) {
        SetPenColour(0xFFFFFF);
        box(outer);
    }
    SetPenColour(0x000000);
    box(inner);
    if (centre > 0.0f) {
        SetPenColour(0xFFFFFF);
        SetBrushColour(0xFFFFFF);
        box(centre);
    }
}

void CanvasSurface::TurnedEllipse(float x, float y, float a, float b, float angle)
{
    const std::vector<ScreenPoint> pts = EllipsePoints(x, y, a, b, angle);
    c_->Polyline(pts.data(), pts.size());
}

void CanvasSurface::CompassMark(const CanvasRect& to, const Bitmap& sheet, int i)
{
    // The sheet's cell, black on white like the rest of the map.
    Bitmap cell(21, 17);
    Canvas& cc = cell.canvas();
    cc.SetCopyMode(CopyMode::SrcCopy);
    cc.CopyRect(CanvasRect{0, 0, 21, 17}, sheet.canvas(), CanvasRect{21 * i, 0, 21 * i + 21, 17});
    // Inverts the copied cell, not the sheet: any pixel that is not black turns black, and black
    // turns white.
    for (int py = 0; py < 17; ++py)
        for (int px = 0; px < 21; ++px)
            cc.SetPixel(px, py, (cc.Pixel(px, py) & 0xFFFFFF) != 0 ? 0x000000 : 0xFFFFFF);
    c_->SetCopyMode(CopyMode::SrcCopy);
    c_->CopyRect(to, cc, CanvasRect{0, 0, 21, 17});
}

namespace {
// The surface whose transform and clip the painter holds: surfaces of one painter may take
// turns (the map, then its legend).
const PainterSurface* g_activeSurface = nullptr;
}

// The target is read in the transform the painter has at this moment, so construct the surface
// before another one on the same painter has started drawing. The painter must outlive it, as the
// destructor may still use it.
PainterSurface::PainterSurface(QPainter& painter, int w, int h, const QRectF& target)
    : p_(painter), w_(w), h_(h), base_(painter.worldTransform())
{
    // Applied left to right: scale, shift, then the caller's transform. With w = 2000 and a target
    // 500 wide at left 100, x = 1000 becomes 250, then 350.
    own_ = QTransform::fromScale(target.width() / std::max(w, 1), target.height() / std::max(h, 1)) *
           QTransform::fromTranslate(target.left(), target.top()) * base_;
    p_.setRenderHint(QPainter::Antialiasing, true);
    p_.setRenderHint(QPainter::TextAntialiasing, true);
}

PainterSurface::~PainterSurface()
{
    // Only the surface in force hands the painter back; otherwise it would undo the settings of
    // the one that took over.
    if (g_activeSurface == this) {
        p_.setClipping(false);
        p_.setWorldTransform(base_);
        g_activeSurface = nullptr;
    }
}

void PainterSurface::Activate()
{
    if (g_activeSurface == this)
        return;
    // The transform goes first because the clip rectangle is read in the surface's own units.
    p_.setWorldTransform(own_);
    p_.setClipRect(QRectF(0, 0, w_, h_));
    g_activeSurface = this;
}

void PainterSurface::Apply(bool pen, bool brush)
{
    Activate();
    if (!pen || penStyle_ == PenStyle::Clear) {
        p_.setPen(Qt::NoPen);
    } else {
        QPen qpen(ColourToQColor(penColour_));
        // The width is in surface units and shrinks or grows with the drawing, so lines keep their
        // proportion to the map.
        qpen.setWidthF(penWidth_);
        qpen.setStyle(penStyle_ == PenStyle::Dash  ? Qt::DashLine
                      : penStyle_ == PenStyle::Dot ? Qt::DotLine
                                                   : Qt::SolidLine);
        qpen.setCapStyle(Qt::FlatCap);
        qpen.setJoinStyle(Qt::MiterJoin);
        p_.setPen(qpen);
    }
    if (brush && brushStyle_ == BrushStyle::Solid)
        p_.setBrush(ColourToQColor(brushColour_));
    else
        p_.setBrush(Qt::NoBrush);
}

void PainterSurface::FillRect(int l, int t, int r, int b)
{
    if (brushStyle_ != BrushStyle::Solid)
        return;
    Activate();
    p_.fillRect(QRectF(l, t, r - l, b - t), ColourToQColor(brushColour_));
}

void PainterSurface::Rectangle(int l, int t, int r, int b)
{
    if (r - l <= 0 || b - t <= 0)
        return;
    Apply(true, true);
    // The outline's centre half a pen inside the box, as the canvas draws it.
    const double inset = penStyle_ == PenStyle::Clear ? 0.0 : penWidth_ / 2.0;
    // With a pen of 10 on a box from 0 to 2000 the line runs from 5 to 1995, so its ink ends at
    // the edge and the clip does not cut it.
    p_.drawRect(QRectF(l + inset, t + inset, r - l - 2 * inset, b - t - 2 * inset));
}

void PainterSurface::Ellipse(int l, int t, int r, int b)
{
    if (r - l <= 0 || b - t <= 0)
        return;
    Apply(true, true);
    p_.drawEllipse(QRectF(l, t, r - l, b - t));
}

void PainterSurface::TurnedEllipse(float x, float y, float a, float b, float angle)
{
    Apply(true, false);
    // Save and restore bring back the surface's transform, which Activate takes to be still in
    // place on the next call.
    p_.save();
    p_.translate(x, y);
    // Up, turned towards the left: a negative turn on the screen's clockwise angles.
    p_.rotate(-double(angle) * 180.0 / kPi);
    // The horizontal radius is b and the vertical a, because the a axis points up at angle 0.
    p_.drawEllipse(QPointF(0, 0), double(b), double(a));
    p_.restore();
}

void PainterSurface::Polyline(const ScreenPoint* points, std::size_t count)
{
    if (count < 2 || penStyle_ == PenStyle::Clear)
        return;
    Apply(true, false);
    QPolygonF poly;
    poly.reserve(qsizetype(count));
    for (std::size_t i = 0; i < count; ++i)
        poly << QPointF(points[i].x, points[i].y);
    p_.drawPolyline(poly);
}

void PainterSurface::Polygon(const ScreenPoint* points, std::size_t count)
{
    if (count < 2)
        return;
    Apply(true, true);
    QPolygonF poly;
    poly.reserve(qsizetype(count));
    for (std::size_t i = 0; i < count; ++i)
        poly << QPointF(points[i].x, points[i].y);
    p_.drawPolygon(poly);
}

void PainterSurface::StarDisc(int x, int y, float outer, float inner, float centre)
{
    // One ellipse for the disc and its ring: the ring is the pen, the disc the brush inside it.
    Activate();
    // For outer 11 and inner 10 the pen is 1 wide on a radius of 10.5, covering 10 to 11. An outer
    // radius of 0, as in the legend style, leaves the bare disc.
    const double ring = outer > inner ? outer - inner : 0.0;
    if (ring > 0.0) {
        QPen pen(QColor(255, 255, 255));
        pen.setWidthF(ring);
        p_.setPen(pen);
    } else {
        p_.setPen(Qt::NoPen);
    }
    p_.setBrush(QColor(0, 0, 0));
    const double r = inner + ring / 2.0;
    p_.drawEllipse(QPointF(x, y), r, r);
    if (centre > 0.0f) {
        p_.setPen(Qt::NoPen);
        p_.setBrush(QColor(255, 255, 255));
        p_.drawEllipse(QPointF(x, y), double(centre), double(centre));
    }
}

void PainterSurface::TextOut(int x, int y, const std::string& text)
{
    if (text.empty())
        return;
    Activate();
    const QFont& font = metrics_.Font();
    const QFontMetrics measures(font);
    // A solid brush paints a background behind the text, sized by the same font metrics that place
    // it.
    if (brushStyle_ == BrushStyle::Solid)
        p_.fillRect(QRectF(x, y, measures.horizontalAdvance(QString::fromStdString(text)), measures.height()),
                    ColourToQColor(brushColour_));
    QFont drawn = font;
    drawn.setStyleStrategy(QFont::PreferDefault);
    p_.setFont(drawn);
    p_.setPen(ColourToQColor(metrics_.FontColour()));
    // Callers give the top of the text but drawText wants the baseline, hence the ascent.
    p_.drawText(QPointF(x, y + measures.ascent()), QString::fromStdString(text));
}

void PainterSurface::CompassMark(const CanvasRect& to, const Bitmap&, int i)
{
    if (i < 0 || i > 7)
        return;
    Activate();
    // The letters of the sheet's cell, bold and filling the cell's height.
    Canvas font;
    font.SetFontName("Arial");
    font.SetFontBold(true);
    font.SetFontHeight(std::max(1, to.height()));
    QFont drawn = font.Font();
    drawn.setStyleStrategy(QFont::PreferDefault);
    p_.setFont(drawn);
    p_.setPen(QColor(0, 0, 0));
    p_.drawText(QRectF(to.left, to.top, to.width(), to.height()), Qt::AlignCenter, kCompassNames[i]);
}

} // namespace kestrune
