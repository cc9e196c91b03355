#pragma once
// Off-screen bitmaps and their canvas, with the pixel semantics the drawing code relies on:
// rectangles and ellipse boxes leave out their right and bottom edge, LineTo leaves out its end
// pixel, nothing is antialiased, and rectangle copies use the canvas's raster operation (plain
// copy or bitwise OR of source and destination). Colours are 32-bit integers, red in the low byte.

#include <QFont>
#include <algorithm>
#include <QImage>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QPainter;

namespace kestrune {

struct CanvasPoint {
    int x = 0;
    int y = 0;
};

// Left and top inside, right and bottom outside.
struct CanvasRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    // Whether the two share a pixel (right and bottom are outside).
    bool Meets(const CanvasRect& o) const
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

enum class PenStyle { Solid, Dash, Dot, Clear };
enum class BrushStyle { Solid, Clear };
enum class CopyMode { SrcCopy, SrcPaint }; // SrcPaint: destination OR source

class Bitmap;
struct TextPixels;

class Canvas {
public:
    // Pen: used for outlines and lines. Widths below 1 count as 1.
    void SetPenColour(int colour) { penColour_ = colour; }
    void SetPenWidth(int width) { penWidth_ = width < 1 ? 1 : width; }
    void SetPenStyle(PenStyle style) { penStyle_ = style; }
    int PenColour() const { return penColour_; }
    int PenWidth() const { return penWidth_; }
    PenStyle GetPenStyle() const { return penStyle_; }

    // Brush: fills shapes and the background of text. Setting a colour makes a clear brush
    // solid again, as the framework's brush does.
    void SetBrushColour(int colour)
    {
        brushColour_ = colour;
        brushStyle_ = BrushStyle::Solid;
    }
    void SetBrushStyle(BrushStyle style) { brushStyle_ = style; }
    int BrushColour() const { return brushColour_; }
    BrushStyle GetBrushStyle() const { return brushStyle_; }

    // Font: a size in points (at 96 pixels per inch) or a height in pixels of the character
    // cell (ascent plus descent); whichever was set last applies. "Arial", "Times New Roman" and
    // "Courier New" resolve to their metric-compatible Liberation fonts.
    void SetFontName(const std::string& name);
    void SetFontSize(int points);
    void SetFontHeight(int pixels);
    void SetFontColour(int colour) { fontColour_ = colour; }
    void SetFontBold(bool bold);
    void SetFontItalic(bool italic);
    const std::string& FontName() const { return fontName_; }
    // The font the settings above stand for, as text is drawn and measured with it; painters
    // other than the canvas's own (a PDF's) draw the same texts with it.
    const QFont& Font() const;
    int FontSize() const { return fontSize_; }
    int FontColour() const { return fontColour_; }
    bool FontBold() const { return fontBold_; }

    // Raster operation of CopyRect, Draw and StretchDraw.
    void SetCopyMode(CopyMode mode) { copyMode_ = mode; }
    CopyMode GetCopyMode() const { return copyMode_; }

    // Fills the rectangle with the brush (nothing with a clear brush); no outline.
    void FillRect(const CanvasRect& r);
    void FillRect(int left, int top, int right, int bottom) { FillRect(CanvasRect{left, top, right, bottom}); }
    // Outline with the pen, inside with the brush, covering left..right-1, top..bottom-1.
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const CanvasRect& r) { Rectangle(r.left, r.top, r.right, r.bottom); }
    // The ellipse inscribed in the box left..right-1, top..bottom-1.
    void Ellipse(int left, int top, int right, int bottom);
    void Ellipse(const CanvasRect& r) { Ellipse(r.left, r.top, r.right, r.bottom); }
    // The whole bitmap in `outside` and Ellipse(r) with pen and brush both solid `inside`, each
    // pixel written once. The ellipse's rows are read off the painter's drawing once per shape
    // and pen width, and kept.
    void FillAroundEllipse(const CanvasRect& r, int outside, int inside);
    // Closed, filled with the brush (alternate rule), outlined with the pen.
    void Polygon(const CanvasPoint* points, std::size_t count);
    void Polygon(const std::vector<CanvasPoint>& points) { Polygon(points.data(), points.size()); }
    // Segments through the points; the last point itself is left out. The pen position is
    // neither used nor changed.
    void Polyline(const CanvasPoint* points, std::size_t count);
    void Polyline(const std::vector<CanvasPoint>& points) { Polyline(points.data(), points.size()); }
    // Cubic Bézier segments: points 0..3, 3..6, ...; count is 3·n + 1 (extra points are ignored).
    void PolyBezier(const CanvasPoint* points, std::size_t count);
    void PolyBezier(const std::vector<CanvasPoint>& points) { PolyBezier(points.data(), points.size()); }
    // Any type with int members x and y (ScreenPoint, CanvasPoint) can be drawn directly.
    template <typename P>
    void Polyline(const P* points, std::size_t count)
    {
        if (penWidth_ != 1) {
            Polyline(Convert(points, count));
            return;
        }
        // One-pixel pens step each segment on their own: the points go over in chunks on the
        // stack, each starting at the last one's end, and dashes run on across them.
        constexpr std::size_t kChunk = 128;
        CanvasPoint chunk[kChunk];
        long long step = 0;
        for (std::size_t i = 0; i + 1 < count;) {
            const std::size_t n = std::min(count - i, kChunk);
            for (std::size_t j = 0; j < n; ++j)
                chunk[j] = CanvasPoint{static_cast<int>(points[i + j].x), static_cast<int>(points[i + j].y)};
            ThinPolyline(chunk, n, step);
            i += n - 1;
        }
    }
    template <typename P>
    void Polygon(const P* points, std::size_t count) { Polygon(Convert(points, count)); }
    template <typename P>
    void PolyBezier(const P* points, std::size_t count) { PolyBezier(Convert(points, count)); }

    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    // Draws from the pen position to (x, y) without the end pixel and moves the pen there.
    void LineTo(int x, int y);
    CanvasPoint PenPos() const { return penPos_; }

    // Text (UTF-8) with its top-left corner at (x, y) in the font colour; the text's cell is
    // first filled with the brush colour while the brush is solid. Moves the pen position to the
    // end of the text.
    void TextOut(int x, int y, const std::string& text);
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;

    // Colour of a pixel; -1 outside the bitmap. Writes outside are ignored.
    int Pixel(int x, int y) const;
    void SetPixel(int x, int y, int colour);

    // Night vision: every colour this canvas draws with (pen, brush, font, fills, pixels) is
    // drawn as its NightColour. Pixels copied from other bitmaps are copied as they are.
    void SetNightVision(bool on) { night_ = on; }
    bool NightVision() const { return night_; }

    // Copies source rectangle `from` of `source` into `to`, stretched (nearest pixel) when the
    // sizes differ, with the raster operation. Pixels outside either bitmap are left alone.
    void CopyRect(const CanvasRect& to, const Canvas& source, const CanvasRect& from);
    void Draw(int x, int y, const Bitmap& bitmap);
    void StretchDraw(const CanvasRect& to, const Bitmap& bitmap);

private:
    friend class Bitmap;
    template <typename P>
    static std::vector<CanvasPoint> Convert(const P* points, std::size_t count)
    {
        std::vector<CanvasPoint> out(count);
        for (std::size_t i = 0; i < count; ++i)
            out[i] = CanvasPoint{static_cast<int>(points[i].x), static_cast<int>(points[i].y)};
        return out;
    }
    bool Ready() const;
    void Begin(QPainter& painter) const; // pen and brush, no antialiasing
    std::string FontKey() const;   // the font settings as one text, for the texts' cache
    // A font this canvas has drawn with: its cell height and the texts whose pixels are kept,
    // so a label that comes back every frame costs one lookup by its text.
    struct KeptFont {
        std::string key;
        QFont font;
        int height = 0;
        std::unordered_map<std::string, std::shared_ptr<const TextPixels>> texts;
    };
    // The last few fonts (labels switch between two or three each frame). A copied canvas keeps
    // none: they are found again from the shared cache.
    struct KeptFonts {
        std::vector<KeptFont> fonts;
        int current = -1;  // the entry of the font set now; -1 until a text asks for it
        std::shared_ptr<const TextPixels> once;  // a text not kept yet, while it is drawn
        KeptFonts() = default;
        KeptFonts(const KeptFonts&) {}
        KeptFonts& operator=(const KeptFonts&)
        {
            fonts.clear();
            current = -1;
            once.reset();
            return *this;
        }
    };
    KeptFont& CurrentFont() const;
    const TextPixels& KeptText(const std::string& text) const;
    void FontChanged()
    {
        fontValid_ = false;
        keptFonts_.current = -1;
    }
    // Where and how one-pixel lines are drawn, looked up once per polyline.
    struct LinePixels {
        uchar* bits = nullptr;
        std::ptrdiff_t bpl = 0;
        long long width = 0, height = 0;
        QRgb colour = 0;
        int on = 0, period = 0;  // dash pattern in pixels; period 0 is solid
    };
    LinePixels LineTarget();
    static void ThinLine(const LinePixels& t, int fx, int fy, int tx, int ty, long long& step);
    // Polyline with the one-pixel pen, `step` carried on from the points before.
    void ThinPolyline(const CanvasPoint* points, std::size_t count, long long& step);
    void BlitSame(const CanvasRect& to, const QImage& src, int sx, int sy);
    void BlitStretched(const CanvasRect& to, const QImage& src, const CanvasRect& from);

    // The bitmap this canvas draws on. Copying a canvas copies its settings only: a canvas
    // always stays with its own bitmap.
    struct Target {
        Bitmap* bitmap = nullptr;
        Target() = default;
        Target(const Target&) {}
        Target& operator=(const Target&) { return *this; }
    };
    Target target_;
    int penColour_ = kPenDefault;
    int penWidth_ = 1;
    PenStyle penStyle_ = PenStyle::Solid;
    int brushColour_ = kBrushDefault;
    BrushStyle brushStyle_ = BrushStyle::Solid;
    std::string fontName_ = "Arial";
    int fontSize_ = 8;
    int fontHeight_ = 0; // pixels when set, else from fontSize_
    int fontColour_ = 0;
    bool night_ = false;
    QRgb Rgb(int colour) const;  // as drawn: in night colours while night vision is on
    bool fontBold_ = false;
    bool fontItalic_ = false;
    CopyMode copyMode_ = CopyMode::SrcCopy;
    CanvasPoint penPos_;
    mutable QFont font_;
    mutable bool fontValid_ = false;
    mutable KeptFonts keptFonts_;
    // FillAroundEllipse's last shape: its key, and each row's span [x0, x1) of the ellipse.
    struct EllipseRows {
        int width = -1, height = -1, penWidth = 0;
        CanvasRect box;
        bool spans = false;     // false: the painter draws it (some row is not one span)
        bool seenOnce = false;  // drawn once by the painter; read back the next time
        std::vector<std::pair<int, int>> rows;
    };
    EllipseRows ellipseRows_;

    static constexpr int kPenDefault = 0x000000;
    static constexpr int kBrushDefault = 0xFFFFFF;
};

// A 32-bit RGB off-screen image with its canvas. A value: copies share pixels until one of them
// is drawn on; the canvas settings are copied too and always act on their own bitmap.
class Bitmap {
public:
    Bitmap();
    Bitmap(int width, int height); // filled white
    Bitmap(const Bitmap& other);
    Bitmap(Bitmap&& other) noexcept;
    Bitmap& operator=(const Bitmap& other);
    Bitmap& operator=(Bitmap&& other) noexcept;
    ~Bitmap() = default;

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    bool Empty() const { return image_.isNull(); }
    // Keeps the pixels that remain inside; new pixels are white.
    void SetSize(int width, int height);

    // A ".bmp" file of any depth, held as 32-bit RGB. False (bitmap unchanged) when the file is
    // missing or not a readable bitmap.
    bool LoadFromFile(const std::string& path);
    // The same, and what BitmapFileDamage says of the file, from one read of it.
    bool LoadFromFile(const std::string& path, std::string& damage);
    bool SaveToFile(const std::string& path) const;

    Canvas& canvas() { return canvas_; }
    const Canvas& canvas() const { return canvas_; }
    // The pixels, for showing on screen or printing; keep the format RGB32 when changing them.
    const QImage& image() const { return image_; }
    QImage& image() { return image_; }
    // Takes a picture (converted to RGB32).
    void SetImage(const QImage& image);

private:
    friend class Canvas;
    QImage image_;
    Canvas canvas_;
};

// A picture in night-vision colours (each pixel its NightRgb), and a bitmap's copy in them. A
// page drawn black on white is turned over first (`paper`), so it shows red on black.
QImage NightVisionImage(const QImage& image, bool paper = false);
Bitmap NightVisionCopy(const Bitmap& bitmap);

// ORs many small rectangles of source bitmaps onto one target, as the symbol layers do for every
// star of a redraw: the target's pixels are fetched once and each stamp is a clipped row loop. A
// stamp gives the same pixels as CopyRect in SrcPaint mode between rectangles of equal size.
class OrStamper {
public:
    explicit OrStamper(Bitmap& target);

    // A source bitmap's pixels, looked up once for many stamps; valid while the bitmap is not
    // drawn on or resized.
    struct Source {
        const QRgb* bits = nullptr;
        qsizetype line = 0;  // pixels from one row to the next
        int width = 0, height = 0;
    };
    static Source SourceOf(const Bitmap& source)
    {
        const QImage& src = source.image();
        return Source{reinterpret_cast<const QRgb*>(src.constBits()),
                      src.bytesPerLine() / qsizetype(sizeof(QRgb)), src.width(), src.height()};
    }

    // ORs the w x h rectangle of source at (sx, sy) with its top-left corner at (x, y).
    void Stamp(int x, int y, const Bitmap& source, int sx, int sy, int w, int h)
    {
        Stamp(x, y, SourceOf(source), sx, sy, w, h);
    }
    void Stamp(int x, int y, const Source& src, int sx, int sy, int w, int h)
    {
        if (x >= 0 && y >= 0 && x <= width_ - w && y <= height_ - h && sx >= 0 && sy >= 0 &&
            sx <= src.width - w && sy <= src.height - h) {
            // Wholly inside both, as nearly every star is: no clipping.
            const QRgb* from = src.bits + sy * src.line + sx;
            QRgb* to = bits_ + y * line_ + x;
            for (int row = 0; row < h; ++row, to += line_, from += src.line)
                for (int col = 0; col < w; ++col)
                    to[col] |= from[col];
            return;
        }
        // Clip against the target, then against the source.
        const int x0 = std::max({x, 0, x - sx}), x1 = std::min({x + w, width_, x - sx + src.width});
        const int y0 = std::max({y, 0, y - sy}), y1 = std::min({y + h, height_, y - sy + src.height});
        if (x0 >= x1 || y0 >= y1)
            return;
        const QRgb* from = src.bits + (y0 - y + sy) * src.line + (sx - x);
        QRgb* to = bits_ + y0 * line_;
        for (int row = y0; row < y1; ++row, to += line_, from += src.line)
            for (int col = x0; col < x1; ++col)
                to[col] |= from[col];
    }

private:
    QRgb* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    qsizetype line_ = 0;
};

// What is wrong with a ".bmp" file that the image reader may still take: a file shorter than its
// own header says it is loads with the missing rows blank. Empty when nothing is, or when the
// file is no uncompressed BMP (the reader then refuses it itself).
std::string BitmapFileDamage(const std::string& path);

} // namespace kestrune
