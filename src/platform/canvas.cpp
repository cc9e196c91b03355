#include "platform/canvas.h"

#include "platform/binary_io.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#include <sys/mman.h>
#endif

#include "platform/colour.h"
#include "platform/files.h"

namespace kestrune {

// A text as the painter draws it in a font without antialiasing: its cell and the runs of pen
// pixels, relative to the cell's top-left corner. Grid and object labels repeat the same few
// texts every frame, and laying them out each time costs more than the rest of the grid.
struct TextPixels {
    bool exact = false;     // false: the painter draws this text
    bool seenOnce = false;  // measured only: its pixels are kept when it comes again
    int width = 0, ascent = 0, height = 0;
    struct Run {
        int dy, x0, x1;
    };
    std::vector<Run> runs;
    int left = 0, top = 0, right = 0, bottom = 0;  // the runs' extent, right and bottom outside
};

namespace {

CanvasRect Normalised(CanvasRect r)
{
    if (r.right < r.left)
        std::swap(r.left, r.right);
    if (r.bottom < r.top)
        std::swap(r.top, r.bottom);
    return r;
}

QString ResolveFamily(const std::string& name)
{
    if (name == "Arial" || name == "Helvetica" || name == "MS Sans Serif")
        return QStringLiteral("Liberation Sans");
    if (name == "Times New Roman")
        return QStringLiteral("Liberation Serif");
    if (name == "Courier New")
        return QStringLiteral("Liberation Mono");
    return QString::fromStdString(name);
}

QPolygon ToPolygon(const CanvasPoint* points, std::size_t count)
{
    QPolygon polygon(static_cast<int>(count));
    for (std::size_t i = 0; i < count; ++i)
        polygon.setPoint(static_cast<int>(i), points[i].x, points[i].y);
    return polygon;
}

// Fills n pixels with the C library's widest stores (wchar_t is 32 bits here).
inline void FillPixels(QRgb* p, int n, QRgb colour)
{
    static_assert(sizeof(wchar_t) == sizeof(QRgb));
    if (n < 16) {
        for (int i = 0; i < n; ++i)
            p[i] = colour;
        return;
    }
    std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(colour), static_cast<std::size_t>(n));
}

inline QRgb* Row(QImage& image, uchar* bits, int y)
{
    return reinterpret_cast<QRgb*>(bits + static_cast<std::ptrdiff_t>(y) * image.bytesPerLine());
}

inline const QRgb* Row(const QImage& image, const uchar* bits, int y)
{
    return reinterpret_cast<const QRgb*>(bits + static_cast<std::ptrdiff_t>(y) * image.bytesPerLine());
}

// The cell only: what a text seen once needs, as the painter draws it anyway.
TextPixels MeasureText(const QFont& font, const QString& text)
{
    const QFontMetrics metrics(font);
    TextPixels t;
    t.width = metrics.horizontalAdvance(text);
    t.ascent = metrics.ascent();
    t.height = metrics.height();
    return t;
}

TextPixels RenderTextPixels(const QFont& font, const QString& text)
{
    TextPixels t = MeasureText(font, text);
    if (t.width > 4000 || t.height > 400)
        return t;  // not a label: the painter draws it each time
    // Room for what reaches out of the cell; a drawing that touches the border is not kept.
    const int margin = std::max(t.height, 8);
    QImage scratch(t.width + 2 * margin, t.height + 2 * margin, QImage::Format_RGB32);
    scratch.fill(0xFF000000u);
    {
        QPainter painter(&scratch);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(QColor(255, 255, 255));
        painter.drawText(margin, margin + t.ascent, text);
    }
    t.exact = true;
    const int w = scratch.width(), h = scratch.height();
    for (int y = 0; y < h && t.exact; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < w && t.exact; ++x) {
            if (row[x] == 0xFF000000u)
                continue;
            // Only the pen's own colour (not a coloured glyph), and nothing at the border.
            t.exact = row[x] == 0xFFFFFFFFu && x > 0 && y > 0 && x < w - 1 && y < h - 1;
            int end = x;
            while (end < w && row[end] == 0xFFFFFFFFu)
                ++end;
            t.runs.push_back({y - margin, x - margin, end - margin});
            x = end - 1;
        }
    }
    if (!t.exact) {
        t.runs.clear();
        return t;
    }
    if (!t.runs.empty()) {
        t.left = t.runs.front().x0;
        t.right = t.runs.front().x1;
        t.top = t.runs.front().dy;
        t.bottom = t.runs.back().dy + 1;
        for (const TextPixels::Run& r : t.runs) {
            t.left = std::min(t.left, r.x0);
            t.right = std::max(t.right, r.x1);
        }
    }
    return t;
}

// Kept per font and text, for every canvas; cleared when it grows past what labels need. A text
// is measured the first time and its pixels kept the second, so a one-off picture (a chart
// written once) pays nothing for the keeping.
std::shared_ptr<const TextPixels> CachedTextPixels(const std::string& fontKey, const QFont& font,
                                                   const QString& text, const std::string& utf8)
{
    static std::mutex lock;
    static std::unordered_map<std::string, std::shared_ptr<const TextPixels>> cache;
    const std::string key = fontKey + '\x1f' + utf8;
    std::lock_guard<std::mutex> guard(lock);
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() >= 4096)
            cache.clear();
        auto measured = std::make_shared<TextPixels>(MeasureText(font, text));
        measured->seenOnce = true;
        return cache.emplace(key, std::move(measured)).first->second;
    }
    if (it->second->seenOnce)
        it->second = std::make_shared<const TextPixels>(RenderTextPixels(font, text));
    return it->second;
}

} // namespace

// ---- Canvas settings ----

// Setting what is already set keeps the font and its kept texts: the layers set their font on
// every redraw.
void Canvas::SetFontName(const std::string& name)
{
    if (name == fontName_)
        return;
    fontName_ = name;
    FontChanged();
}

void Canvas::SetFontSize(int points)
{
    if (points == fontSize_ && fontHeight_ == 0)
        return;
    fontSize_ = points;
    fontHeight_ = 0;
    FontChanged();
}

void Canvas::SetFontHeight(int pixels)
{
    if (pixels == fontHeight_)
        return;
    fontHeight_ = pixels;
    FontChanged();
}

void Canvas::SetFontBold(bool bold)
{
    if (bold == fontBold_)
        return;
    fontBold_ = bold;
    FontChanged();
}

void Canvas::SetFontItalic(bool italic)
{
    if (italic == fontItalic_)
        return;
    fontItalic_ = italic;
    FontChanged();
}

std::string Canvas::FontKey() const
{
    return fontName_ + '\x1f' + std::to_string(fontSize_) + '\x1f' + std::to_string(fontHeight_) +
           (fontBold_ ? "b" : "") + (fontItalic_ ? "i" : "");
}

const QFont& Canvas::Font() const
{
    if (fontValid_)
        return font_;
    QFont font(ResolveFamily(fontName_));
    font.setStyleStrategy(QFont::NoAntialias);
    font.setBold(fontBold_);
    font.setItalic(fontItalic_);
    int pixelSize;
    if (fontHeight_ > 0) {
        // The framework's positive height is the cell (ascent + descent), Qt's size the em.
        font.setPixelSize(100);
        const QFontMetricsF metrics(font);
        const double cell = metrics.ascent() + metrics.descent();
        pixelSize = static_cast<int>(std::lround(fontHeight_ * (cell > 0 ? 100.0 / cell : 1.0)));
    } else {
        pixelSize = static_cast<int>(std::lround(fontSize_ * 96.0 / 72.0));
    }
    font.setPixelSize(std::max(1, pixelSize));
    font_ = font;
    fontValid_ = true;
    return font_;
}

// ---- drawing ----

bool Canvas::Ready() const { return target_.bitmap != nullptr && !target_.bitmap->image_.isNull(); }

void Canvas::Begin(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    if (penStyle_ == PenStyle::Clear) {
        painter.setPen(Qt::NoPen);
    } else {
        QPen pen(QColor::fromRgb(Rgb(penColour_)));
        pen.setWidth(penWidth_);
        if (penWidth_ <= 1) {
            pen.setCapStyle(Qt::FlatCap); // leaves out the end pixel of a line
            pen.setJoinStyle(Qt::MiterJoin);
        } else {
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
        }
        const double w = penWidth_;
        if (penStyle_ == PenStyle::Dash)
            pen.setDashPattern({18.0 / w, 6.0 / w});
        else if (penStyle_ == PenStyle::Dot)
            pen.setDashPattern({3.0 / w, 3.0 / w});
        painter.setPen(pen);
    }
    if (brushStyle_ == BrushStyle::Solid)
        painter.setBrush(QColor::fromRgb(Rgb(brushColour_)));
    else
        painter.setBrush(Qt::NoBrush);
}

// One-pixel lines are stepped here rather than through a painter: exact, and cheap enough for
// the grid and constellation layers, which draw thousands of short segments. The end pixel is
// left out; `step` counts pixels along a polyline so dashes run on across its vertices.
Canvas::LinePixels Canvas::LineTarget()
{
    QImage& image = target_.bitmap->image_;
    LinePixels t;
    t.bits = image.bits();
    t.bpl = image.bytesPerLine();
    t.width = image.width();
    t.height = image.height();
    t.colour = Rgb(penColour_);
    if (penStyle_ == PenStyle::Dash) {
        t.on = 18;
        t.period = 24;
    } else if (penStyle_ == PenStyle::Dot) {
        t.on = 3;
        t.period = 6;
    }
    return t;
}

// Inlined into the polyline loop: most segments are a few pixels long, and the call itself then
// costs as much as the pixels.
[[gnu::always_inline]] inline void Canvas::ThinLine(const LinePixels& t, int fx, int fy, int tx, int ty, long long& step)
{
    const long long dx = static_cast<long long>(tx) - fx, dy = static_cast<long long>(ty) - fy;
    const long long adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const long long n = std::max(adx, ady); // pixels drawn: the end pixel is left out
    if (n == 0)
        return;
    const bool xMajor = adx >= ady;
    const int sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int sMinor = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const long long minorSpan = xMajor ? ady : adx;
    const long long major0 = xMajor ? fx : fy, minor0 = xMajor ? fy : fx;
    // The minor offset of step i is floor((2 i minorSpan + n) / 2n).
    long long first = 0, last = n - 1;
    const auto in = [](long long v, long long size) {
        return static_cast<unsigned long long>(v) < static_cast<unsigned long long>(size);
    };
    if (!in(fx, t.width) || !in(tx, t.width) || !in(fy, t.height) || !in(ty, t.height)) {
        // Only the steps that lie inside the image: along the major axis directly, along the
        // minor one (it moves one way only) where the offset is in range, in 128 bits for end
        // points far outside.
        const long long majorSize = xMajor ? t.width : t.height;
        const long long minorSize = xMajor ? t.height : t.width;
        if (sMajor > 0) {
            first = std::max(first, -major0);
            last = std::min(last, majorSize - 1 - major0);
        } else {
            first = std::max(first, major0 - (majorSize - 1));
            last = std::min(last, major0);
        }
        if (!in(minor0, minorSize) || !in(minor0 + sMinor * minorSpan, minorSize)) {
            long long lo = sMinor > 0 ? -minor0 : minor0 - (minorSize - 1);
            long long hi = sMinor > 0 ? minorSize - 1 - minor0 : minor0;
            lo = std::max(lo, 0LL);
            hi = std::min(hi, minorSpan);
            if (lo > hi) {
                step += n;
                return;
            }
            if (minorSpan > 0) {
                const __int128 twoN = 2 * static_cast<__int128>(n), twoSpan = 2 * static_cast<__int128>(minorSpan);
                // The first step whose offset reaches lo, the last whose offset stays within hi.
                if (lo > 0)
                    first = std::max(first, static_cast<long long>((twoN * lo - n + twoSpan - 1) / twoSpan));
                const __int128 end = (twoN * (static_cast<__int128>(hi) + 1) - n - 1) / twoSpan;
                if (end < last)
                    last = static_cast<long long>(end);
            }
        }
        if (first > last) {
            step += n;
            return;
        }
    }
    // The offset's quotient and remainder at the first step, then an integer error term;
    // minorSpan <= n, so each step carries at most once.
    const long long twoN = 2 * n, twoSpan = 2 * minorSpan;
    long long offset, error;
    if (first == 0) {
        offset = 0;
        error = n;
    } else if (first < (1LL << 30) && minorSpan < (1LL << 30)) {
        const long long start = 2 * first * minorSpan + n;
        offset = start / twoN;
        error = start % twoN;
    } else {
        const __int128 start = static_cast<__int128>(2 * first) * minorSpan + n;
        offset = static_cast<long long>(start / twoN);
        error = static_cast<long long>(start % twoN);
    }
    // Byte offsets: along the major axis every step, along the minor one on each carry. Every
    // step from first to last lies inside, so the loop stores without a test.
    const std::ptrdiff_t majorStep = xMajor ? sMajor * std::ptrdiff_t(4) : sMajor * t.bpl;
    const std::ptrdiff_t minorStep = xMajor ? sMinor * t.bpl : sMinor * std::ptrdiff_t(4);
    const long long minor = minor0 + sMinor * offset;
    const long long major = major0 + sMajor * first;
    std::ptrdiff_t at = xMajor ? minor * t.bpl + major * 4 : major * t.bpl + minor * 4;
    uchar* const bits = t.bits;
    const QRgb colour = t.colour;
    if (t.period == 0) {
        for (long long k = last - first + 1; k > 0; --k) {
            *reinterpret_cast<QRgb*>(bits + at) = colour;
            at += majorStep;
            error += twoSpan;
            if (error >= twoN) {
                error -= twoN;
                at += minorStep;
            }
        }
    } else {
        int phase = static_cast<int>((step + first) % t.period);
        for (long long k = last - first + 1; k > 0; --k) {
            if (phase < t.on)
                *reinterpret_cast<QRgb*>(bits + at) = colour;
            if (++phase == t.period)
                phase = 0;
            at += majorStep;
            error += twoSpan;
            if (error >= twoN) {
                error -= twoN;
                at += minorStep;
            }
        }
    }
    step += n;
}

void Canvas::FillRect(const CanvasRect& rect)
{
    if (!Ready() || brushStyle_ != BrushStyle::Solid)
        return;
    QImage& image = target_.bitmap->image_;
    const CanvasRect r = Normalised(rect);
    const int x0 = std::max(r.left, 0), x1 = std::min(r.right, image.width());
    const int y0 = std::max(r.top, 0), y1 = std::min(r.bottom, image.height());
    if (x0 >= x1 || y0 >= y1)
        return;
    const QRgb colour = Rgb(brushColour_);
    uchar* bits = image.bits();
    for (int y = y0; y < y1; ++y)
        FillPixels(Row(image, bits, y) + x0, x1 - x0, colour);
}

void Canvas::Rectangle(int left, int top, int right, int bottom)
{
    if (!Ready())
        return;
    const CanvasRect r = Normalised(CanvasRect{left, top, right, bottom});
    if (r.width() <= 0 || r.height() <= 0)
        return;
    if (penStyle_ == PenStyle::Clear) {
        FillRect(r);
        return;
    }
    QPainter painter(&target_.bitmap->image_);
    Begin(painter);
    // An outlined QRect covers one pixel more than its size.
    painter.drawRect(QRect(r.left, r.top, r.width() - 1, r.height() - 1));
}

void Canvas::Ellipse(int left, int top, int right, int bottom)
{
    if (!Ready())
        return;
    const CanvasRect r = Normalised(CanvasRect{left, top, right, bottom});
    if (r.width() <= 0 || r.height() <= 0)
        return;
    if (penStyle_ != PenStyle::Clear) {
        QPainter painter(&target_.bitmap->image_);
        Begin(painter);
        painter.drawEllipse(QRect(r.left, r.top, r.width() - 1, r.height() - 1));
        return;
    }
    if (brushStyle_ != BrushStyle::Solid)
        return;
    // Without an outline, fill the pixels whose centres lie inside the ellipse (symmetric,
    // unlike the painter's fill of an aliased ellipse).
    QImage& image = target_.bitmap->image_;
    const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    const double rx = r.width() / 2.0, ry = r.height() / 2.0;
    const QRgb colour = Rgb(brushColour_);
    uchar* bits = image.bits();
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, image.height()); ++y) {
        const double py = (y + 0.5 - cy) / ry;
        const double t = 1.0 - py * py;
        if (t < 0)
            continue;
        const double half = rx * std::sqrt(t);
        int x0 = static_cast<int>(std::ceil(cx - half - 0.5));
        int x1 = static_cast<int>(std::floor(cx + half - 0.5)) + 1;
        x0 = std::max({x0, r.left, 0});
        x1 = std::min({x1, r.right, image.width()});
        if (x0 < x1)
            FillPixels(Row(image, bits, y) + x0, x1 - x0, colour);
    }
}

void Canvas::Polygon(const CanvasPoint* points, std::size_t count)
{
    if (!Ready() || count < 2)
        return;
    QPainter painter(&target_.bitmap->image_);
    Begin(painter);
    painter.drawPolygon(ToPolygon(points, count), Qt::OddEvenFill);
}

void Canvas::FillAroundEllipse(const CanvasRect& rect, int outside, int inside)
{
    if (!Ready())
        return;
    QImage& image = target_.bitmap->image_;
    const int w = image.width(), h = image.height();
    const QRgb out = Rgb(outside), in = Rgb(inside);
    const CanvasRect r = Normalised(rect);
    EllipseRows& e = ellipseRows_;
    const bool known = e.width == w && e.height == h && e.penWidth == penWidth_ && e.box.left == r.left &&
                       e.box.top == r.top && e.box.right == r.right && e.box.bottom == r.bottom;
    if (!known || !e.spans || out == in) {
        // The painter draws it; its pixels then give the rows for the next time.
        const int pen = penColour_, brush = brushColour_;
        const PenStyle penStyle = penStyle_;
        const BrushStyle brushStyle = brushStyle_;
        brushStyle_ = BrushStyle::Solid;
        brushColour_ = outside;
        FillRect(0, 0, w, h);
        penStyle_ = PenStyle::Solid;
        penColour_ = brushColour_ = inside;
        Ellipse(r);
        penColour_ = pen;
        brushColour_ = brush;
        penStyle_ = penStyle;
        brushStyle_ = brushStyle;
        // A shape drawn once (a chart written once) is not worth reading back; the second time
        // it is, or when the painter must go on drawing it.
        if (out == in || (known && !e.spans && !e.seenOnce))
            return;
        if (!known) {
            e = EllipseRows{w, h, penWidth_, r, false, true, {}};
            return;
        }
        e = EllipseRows{w, h, penWidth_, r, true, false, {}};
        e.rows.resize(static_cast<std::size_t>(h));
        const uchar* bits = image.constBits();
        for (int y = 0; y < h && e.spans; ++y) {
            const QRgb* row = Row(image, bits, y);
            int x0 = 0;
            while (x0 < w && row[x0] != in)
                ++x0;
            int x1 = x0;
            while (x1 < w && row[x1] == in)
                ++x1;
            for (int x = x1; x < w && e.spans; ++x)
                e.spans = row[x] != in;
            e.rows[static_cast<std::size_t>(y)] = {x0, x1};
        }
        return;
    }
    uchar* bits = image.bits();
    for (int y = 0; y < h; ++y) {
        QRgb* row = Row(image, bits, y);
        const auto [x0, x1] = e.rows[static_cast<std::size_t>(y)];
        FillPixels(row, x0, out);
        FillPixels(row + x0, x1 - x0, in);
        FillPixels(row + x1, w - x1, out);
    }
}

void Canvas::Polyline(const CanvasPoint* points, std::size_t count)
{
    if (!Ready() || count < 2 || penStyle_ == PenStyle::Clear)
        return;
    if (penWidth_ == 1) {
        long long step = 0;
        ThinPolyline(points, count, step);
        return;
    }
    QPainter painter(&target_.bitmap->image_);
    Begin(painter);
    painter.drawPolyline(ToPolygon(points, count));
}

void Canvas::ThinPolyline(const CanvasPoint* points, std::size_t count, long long& step)
{
    if (!Ready() || count < 2 || penStyle_ == PenStyle::Clear)
        return;
    const LinePixels target = LineTarget();
    for (std::size_t i = 1; i < count; ++i)
        ThinLine(target, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, step);
}

void Canvas::PolyBezier(const CanvasPoint* points, std::size_t count)
{
    if (!Ready() || count < 4 || penStyle_ == PenStyle::Clear)
        return;
    QPainterPath path(QPointF(points[0].x, points[0].y));
    for (std::size_t i = 1; i + 2 < count; i += 3)
        path.cubicTo(QPointF(points[i].x, points[i].y), QPointF(points[i + 1].x, points[i + 1].y),
                     QPointF(points[i + 2].x, points[i + 2].y));
    QPainter painter(&target_.bitmap->image_);
    Begin(painter);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

void Canvas::LineTo(int x, int y)
{
    const CanvasPoint from = penPos_;
    penPos_ = {x, y};
    if (!Ready() || penStyle_ == PenStyle::Clear || (from.x == x && from.y == y))
        return;
    if (penWidth_ == 1) {
        long long step = 0;
        ThinLine(LineTarget(), from.x, from.y, x, y, step);
        return;
    }
    QPainter painter(&target_.bitmap->image_);
    Begin(painter);
    painter.drawLine(from.x, from.y, x, y);
}

// ---- text ----

Canvas::KeptFont& Canvas::CurrentFont() const
{
    KeptFonts& kept = keptFonts_;
    if (kept.current >= 0)
        return kept.fonts[std::size_t(kept.current)];
    const std::string key = FontKey();
    for (std::size_t i = 0; i < kept.fonts.size(); ++i)
        if (kept.fonts[i].key == key) {
            kept.current = int(i);
            font_ = kept.fonts[i].font;
            fontValid_ = true;
            return kept.fonts[i];
        }
    // A new font takes the place of the oldest once a few are kept.
    constexpr std::size_t kFonts = 4;
    if (kept.fonts.size() >= kFonts)
        kept.fonts.erase(kept.fonts.begin());
    const QFont& font = Font();
    kept.fonts.push_back(KeptFont{key, font, QFontMetrics(font).height(), {}});
    kept.current = int(kept.fonts.size()) - 1;
    return kept.fonts.back();
}

// A text's pixels in the current font: kept on this canvas once the shared cache has them, so
// the labels of a redraw need neither the font's key nor the text as a QString.
const TextPixels& Canvas::KeptText(const std::string& text) const
{
    KeptFont& f = CurrentFont();
    const auto it = f.texts.find(text);
    if (it != f.texts.end())
        return *it->second;
    std::shared_ptr<const TextPixels> t = CachedTextPixels(f.key, f.font, QString::fromStdString(text), text);
    if (t->seenOnce) {
        keptFonts_.once = std::move(t);
        return *keptFonts_.once;
    }
    if (f.texts.size() >= 4096)
        f.texts.clear();
    return *f.texts.emplace(text, std::move(t)).first->second;
}

int Canvas::TextWidth(const std::string& text) const
{
    // Labels ask for the widths of the same texts every frame.
    return KeptText(text).width;
}

int Canvas::TextHeight(const std::string&) const { return CurrentFont().height; }

void Canvas::TextOut(int x, int y, const std::string& text)
{
    const TextPixels& t = KeptText(text);
    penPos_ = {x + t.width, y};
    if (!Ready() || text.empty())
        return;
    if (brushStyle_ == BrushStyle::Solid)
        FillRect(CanvasRect{x, y, x + t.width, y + t.height});
    if (!t.exact) {
        QPainter painter(&target_.bitmap->image_);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(CurrentFont().font);
        painter.setPen(QColor::fromRgb(Rgb(fontColour_)));
        painter.drawText(x, y + t.ascent, QString::fromStdString(text));
        return;
    }
    QImage& image = target_.bitmap->image_;
    const int w = image.width(), h = image.height();
    const QRgb colour = Rgb(fontColour_);
    uchar* bits = image.bits();
    const long long lx = x, ly = y;
    if (lx + t.left >= 0 && lx + t.right <= w && ly + t.top >= 0 && ly + t.bottom <= h) {
        // Wholly inside, as nearly every label is: the runs without clipping.
        const std::ptrdiff_t bpl = image.bytesPerLine();
        const std::ptrdiff_t origin = y * bpl + x * std::ptrdiff_t(sizeof(QRgb));
        for (const TextPixels::Run& r : t.runs) {
            QRgb* run = reinterpret_cast<QRgb*>(bits + (origin + r.dy * bpl + r.x0 * std::ptrdiff_t(sizeof(QRgb))));
            for (int i = 0, n = r.x1 - r.x0; i < n; ++i)
                run[i] = colour;
        }
        return;
    }
    for (const TextPixels::Run& r : t.runs) {
        const long long py = static_cast<long long>(y) + r.dy;
        const long long x0 = std::max(static_cast<long long>(x) + r.x0, 0LL);
        const long long x1 = std::min(static_cast<long long>(x) + r.x1, static_cast<long long>(w));
        if (py >= 0 && py < h && x0 < x1)
            FillPixels(Row(image, bits, static_cast<int>(py)) + x0, static_cast<int>(x1 - x0), colour);
    }
}

QRgb Canvas::Rgb(int colour) const
{
    return night_ ? NightRgb(ColourToQRgb(colour)) : ColourToQRgb(colour);
}

// ---- pixels ----

int Canvas::Pixel(int x, int y) const
{
    if (!Ready())
        return -1;
    const QImage& image = target_.bitmap->image_;
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return -1;
    return QRgbToColour(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]);
}

void Canvas::SetPixel(int x, int y, int colour)
{
    if (!Ready())
        return;
    QImage& image = target_.bitmap->image_;
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return;
    reinterpret_cast<QRgb*>(image.scanLine(y))[x] = Rgb(colour);
}

// ---- copies ----

// Same size: a direct loop over the rows; the star and symbol layers call this for every
// object they draw.
void Canvas::BlitSame(const CanvasRect& to, const QImage& src, int sx, int sy)
{
    QImage& dst = target_.bitmap->image_;
    const int ox = sx - to.left, oy = sy - to.top; // source = destination + offset
    const int x0 = std::max({to.left, 0, -ox});
    const int x1 = std::min({to.right, dst.width(), src.width() - ox});
    const int y0 = std::max({to.top, 0, -oy});
    const int y1 = std::min({to.bottom, dst.height(), src.height() - oy});
    if (x0 >= x1 || y0 >= y1)
        return;
    const std::ptrdiff_t dbpl = dst.bytesPerLine(), sbpl = src.bytesPerLine();
    uchar* drow = dst.bits() + y0 * dbpl + x0 * static_cast<std::ptrdiff_t>(sizeof(QRgb));
    const uchar* srow = src.constBits() + (y0 + oy) * sbpl + (x0 + ox) * static_cast<std::ptrdiff_t>(sizeof(QRgb));
    const int n = x1 - x0;
    if (copyMode_ == CopyMode::SrcCopy) {
        for (int y = y0; y < y1; ++y, drow += dbpl, srow += sbpl)
            std::memcpy(drow, srow, n * sizeof(QRgb));
    } else {
        for (int y = y0; y < y1; ++y, drow += dbpl, srow += sbpl) {
            // Source and destination rows never overlap (see CopyRect).
            QRgb* d = reinterpret_cast<QRgb*>(drow);
            const QRgb* s = reinterpret_cast<const QRgb*>(srow);
            int i = 0;
#if defined(__SSE2__)
            for (; i + 4 <= n; i += 4) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(a, b));
            }
#endif
            for (; i < n; ++i)
                d[i] |= s[i];
        }
    }
}

// Different sizes: each destination pixel takes the source pixel under its centre.
void Canvas::BlitStretched(const CanvasRect& to, const QImage& src, const CanvasRect& from)
{
    QImage& dst = target_.bitmap->image_;
    const long long dw = to.width(), dh = to.height(), sw = from.width(), sh = from.height();
    const int x0 = std::max(to.left, 0), x1 = std::min(to.right, dst.width());
    const int y0 = std::max(to.top, 0), y1 = std::min(to.bottom, dst.height());
    if (x0 >= x1 || y0 >= y1)
        return;
    std::vector<int> columns(x1 - x0);
    for (int x = x0; x < x1; ++x)
        columns[x - x0] = from.left + static_cast<int>(((2LL * (x - to.left) + 1) * sw) / (2 * dw));
    uchar* dbits = dst.bits();
    const uchar* sbits = src.constBits();
    for (int y = y0; y < y1; ++y) {
        const int syRow = from.top + static_cast<int>(((2LL * (y - to.top) + 1) * sh) / (2 * dh));
        if (syRow < 0 || syRow >= src.height())
            continue;
        QRgb* d = Row(dst, dbits, y);
        const QRgb* s = Row(src, sbits, syRow);
        for (int x = x0; x < x1; ++x) {
            const int sx = columns[x - x0];
            if (sx < 0 || sx >= src.width())
                continue;
            if (copyMode_ == CopyMode::SrcCopy)
                d[x] = s[sx];
            else
                d[x] |= s[sx];
        }
    }
}

void Canvas::CopyRect(const CanvasRect& toRect, const Canvas& source, const CanvasRect& fromRect)
{
    if (!Ready() || !source.Ready())
        return;
    const CanvasRect to = Normalised(toRect), from = Normalised(fromRect);
    if (to.width() == 0 || to.height() == 0 || from.width() == 0 || from.height() == 0)
        return;
    const QImage& srcImage = source.target_.bitmap->image_;
    if (source.target_.bitmap == target_.bitmap) {
        // Within one bitmap: take the source pixels first so overlapping areas copy cleanly.
        const QImage part = srcImage.copy(QRect(from.left, from.top, from.width(), from.height()));
        const CanvasRect local{0, 0, from.width(), from.height()};
        if (to.width() == from.width() && to.height() == from.height())
            BlitSame(to, part, 0, 0);
        else
            BlitStretched(to, part, local);
        return;
    }
    if (to.width() == from.width() && to.height() == from.height())
        BlitSame(to, srcImage, from.left, from.top);
    else
        BlitStretched(to, srcImage, from);
}

void Canvas::Draw(int x, int y, const Bitmap& bitmap)
{
    const int w = bitmap.Width(), h = bitmap.Height();
    CopyRect(CanvasRect{x, y, x + w, y + h}, bitmap.canvas_, CanvasRect{0, 0, w, h});
}

void Canvas::StretchDraw(const CanvasRect& to, const Bitmap& bitmap)
{
    CopyRect(to, bitmap.canvas_, CanvasRect{0, 0, bitmap.Width(), bitmap.Height()});
}

// ---- Bitmap ----

namespace {

// An RGB32 image of at least a few megabytes (a full-screen sky) in memory the kernel may back
// with 2 MB pages: in 4 kB pages it is thousands of page faults as it is first filled and as
// many pages to free again, which for a one-shot chart take longer than drawing it. The block
// starts on a 2 MB boundary and takes no more memory than the framework's own allocation.
struct MappedPixels {
    void* start;
    std::size_t length;
};

void UnmapPixels(void* info)
{
    auto* block = static_cast<MappedPixels*>(info);
    ::munmap(block->start, block->length);
    delete block;
}

QImage NewRgb32Image(int width, int height)
{
    constexpr std::size_t kHuge = std::size_t(2) << 20, kPage = 4096;
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    if (bytes < 2 * kHuge)
        return QImage(width, height, QImage::Format_RGB32);
    // To the end of its last 4 kB page: rounded up to 2 MB, a 1920 x 1080 image (8.3 MB) would
    // take 94 kB more, the fewer page faults not worth it.
    const std::size_t length = (bytes + kPage - 1) / kPage * kPage;
    void* mapped = ::mmap(nullptr, length + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return QImage(width, height, QImage::Format_RGB32);
    const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = (from + kHuge - 1) & ~(kHuge - 1);
    if (start > from)
        ::munmap(mapped, start - from);
    if (from + length + kHuge > start + length)
        ::munmap(reinterpret_cast<void*>(start + length), from + length + kHuge - (start + length));
    ::madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
    auto* block = new MappedPixels{reinterpret_cast<void*>(start), length};
    QImage image(static_cast<uchar*>(block->start), width, height, qsizetype(width) * 4, QImage::Format_RGB32,
                 UnmapPixels, block);
    if (image.isNull())
        UnmapPixels(block);
    return image;
}

} // namespace

Bitmap::Bitmap() { canvas_.target_.bitmap = this; }

Bitmap::Bitmap(int width, int height) : Bitmap() { SetSize(width, height); }

Bitmap::Bitmap(const Bitmap& other) : image_(other.image_), canvas_(other.canvas_) { canvas_.target_.bitmap = this; }

Bitmap::Bitmap(Bitmap&& other) noexcept : image_(std::move(other.image_)), canvas_(std::move(other.canvas_))
{
    canvas_.target_.bitmap = this;
    other.canvas_.target_.bitmap = &other;
}

Bitmap& Bitmap::operator=(const Bitmap& other)
{
    if (this != &other) {
        image_ = other.image_;
        canvas_ = other.canvas_;
        canvas_.target_.bitmap = this;
    }
    return *this;
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept
{
    if (this != &other) {
        image_ = std::move(other.image_);
        canvas_ = std::move(other.canvas_);
        canvas_.target_.bitmap = this;
        other.canvas_.target_.bitmap = &other;
    }
    return *this;
}

void Bitmap::SetSize(int width, int height)
{
    if (width <= 0 || height <= 0) {
        image_ = QImage();
        return;
    }
    if (width == image_.width() && height == image_.height())
        return;
    QImage resized = NewRgb32Image(width, height);
    resized.fill(ColourToQRgb(kWhite));
    if (!image_.isNull()) {
        const int w = std::min(width, image_.width()), h = std::min(height, image_.height());
        for (int y = 0; y < h; ++y)
            std::memcpy(resized.scanLine(y), image_.constScanLine(y), w * sizeof(QRgb));
    }
    image_ = std::move(resized);
}

namespace {

// What is wrong with the bytes of a ".bmp" file (see BitmapFileDamage).
std::string BitmapDamage(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return {};
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
               std::uint32_t(bytes[at + 3]) << 24;
    };
    const std::uint32_t offset = u32(10), compression = u32(30);
    const std::int64_t width = std::int32_t(u32(18)), height = std::int32_t(u32(22));
    const std::int64_t bits = std::int64_t(bytes[28]) | std::int64_t(bytes[29]) << 8;
    if (compression != 0 || width <= 0 || bits <= 0 || bits > 32)
        return {};
    const std::int64_t rows = height < 0 ? -height : height;
    const std::int64_t need = std::int64_t(offset) + (bits * width + 31) / 32 * 4 * rows;
    if (std::int64_t(bytes.size()) < need)
        return "it ends " + std::to_string(need - std::int64_t(bytes.size())) + " bytes short of its " +
               std::to_string(width) + " x " + std::to_string(rows) + " pixels";
    return {};
}

// The picture in a file's bytes as a BMP. Left to find the format itself, the reader would load
// and ask every image plugin (GIF, ICO, JPEG) before its own BMP reader; no plugin takes bytes
// that start as a BMP does.
QImage ReadBmp(const std::vector<std::uint8_t>& bytes)
{
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer, "bmp");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

bool Bitmap::LoadFromFile(const std::string& path)
{
    std::string damage;
    return LoadFromFile(path, damage);
}

bool Bitmap::LoadFromFile(const std::string& path, std::string& damage)
{
    damage.clear();
    std::vector<std::uint8_t> bytes;
    QImage loaded;
    if (ReadWholeFile(path, bytes))
        loaded = ReadBmp(bytes);
    // Any other picture under the name, read as the framework reads files.
    if (loaded.isNull() && !loaded.load(QString::fromStdString(path)))
        return false;
    damage = BitmapDamage(bytes);
    SetImage(loaded);
    return true;
}

std::string BitmapFileDamage(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes))
        return {};
    return BitmapDamage(bytes);
}

bool Bitmap::SaveToFile(const std::string& path) const
{
    if (image_.isNull())
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image_.save(&buffer, "BMP"))
        return false;
    return AtomicReplace(path, bytes.toStdString());
}

void Bitmap::SetImage(const QImage& image)
{
    image_ = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

// ---- OrStamper ----

OrStamper::OrStamper(Bitmap& target)
{
    QImage& image = target.image();
    if (image.isNull())
        return;
    bits_ = reinterpret_cast<QRgb*>(image.bits());
    width_ = image.width();
    height_ = image.height();
    line_ = image.bytesPerLine() / qsizetype(sizeof(QRgb));
}

QImage NightVisionImage(const QImage& image, bool paper)
{
    if (image.isNull())
        return image;
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            row[x] = NightRgb(paper ? ~row[x] : row[x]);
    }
    return out;
}

Bitmap NightVisionCopy(const Bitmap& bitmap)
{
    Bitmap out;
    if (!bitmap.Empty())
        out.SetImage(NightVisionImage(bitmap.image()));
    return out;
}

} // namespace kestrune
