/*
 * Checks the drawing surface pixel by pixel: shapes, lines, text and copies go onto small bitmaps,
 * and the result is compared with coordinates worked out by hand, with a slow reference, or with
 * what QPainter draws. Most drawing starts from a black bitmap, so whatever was painted can be
 * found by its bounding box or counted by exact colour. Expected values follow one convention
 * throughout, that right and bottom edges and the last pixel of a line are left out. The later
 * tests cover bitmap ownership and resizing, reading and writing image files, and a fast OR stamp
 * that must match the ordinary copy.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <unistd.h>

#include "platform/canvas.h"
#include "platform/colour.h"
#include "platform/png_writer.h"

namespace kestrune {
namespace {

// Canvas colours carry red in the low byte, so this is 0x0000FF and the blue below is 0xFF0000,
// the reverse of a QImage pixel.
constexpr int kRed = RGBColour(255, 0, 0);
constexpr int kBlue = RGBColour(0, 0, 255);

// New bitmaps are white, so the black ground has to be painted before Painted can tell drawn
// pixels from untouched ones.
Bitmap BlackBitmap(int w, int h)
{
    Bitmap b(w, h);
    b.canvas().SetBrushColour(kBlack);
    b.canvas().FillRect(0, 0, w, h);
    return b;
}

// Bounding box of the pixels that are not black: left, top, right, bottom (exclusive).
CanvasRect Painted(const Bitmap& b)
{
    // Starts inside out, so the first painted pixel sets all four sides. A wholly black bitmap
    // returns {width, height, 0, 0}, which cannot be mistaken for a real box.
    CanvasRect r{b.Width(), b.Height(), 0, 0};
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.canvas().Pixel(x, y) != kBlack) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                // One past the pixel, to keep the right and bottom exclusive: a single dot at (4,
                // 5) gives 4, 5, 5, 6.
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    return r;
}

// Matches the colour exactly, so a blended pixel is not counted; the text test uses this to rule
// out antialiasing.
int CountColour(const Bitmap& b, int colour)
{
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            n += b.canvas().Pixel(x, y) == colour;
    return n;
}

// Compares side by side rather than as a whole, so a failure tells which edge is out.
void ExpectBox(const CanvasRect& got, int l, int t, int r, int b)
{
    EXPECT_EQ(got.left, l);
    EXPECT_EQ(got.top, t);
    EXPECT_EQ(got.right, r);
    EXPECT_EQ(got.bottom, b);
}

TEST(Canvas, ColoursHaveRedInTheLowByte)
{
    Bitmap b(2, 1);
    b.canvas().SetPixel(0, 0, 0x0000FF);
    // The same red seen from the QImage side, where it sits in the third byte under an opaque
    // alpha.
    EXPECT_EQ(b.image().pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(b.canvas().Pixel(0, 0), 0x0000FF);
    EXPECT_EQ(b.canvas().Pixel(1, 0), kWhite); // new bitmaps are white
    // Column 2 is just past a width of 2. Reading outside gives -1, which no colour from RGBColour
    // equals.
    EXPECT_EQ(b.canvas().Pixel(2, 0), -1);
    b.canvas().SetPixel(-1, 5, kRed); // ignored
}

TEST(Canvas, ShapesLeaveOutRightAndBottomEdge)
{
    struct Case {
        const char* what;
        bool pen, brush;
    };
    // The box must be the same in all three cases: without a pen, the brush has to reach the
    // pixels the outline would have taken.
    for (const Case c : {Case{"pen and brush", true, true}, Case{"pen only", true, false}, Case{"brush only", false, true}}) {
        SCOPED_TRACE(c.what);
        Bitmap b = BlackBitmap(30, 30);
        Canvas& cv = b.canvas();
        cv.SetPenColour(kWhite);
        cv.SetPenStyle(c.pen ? PenStyle::Solid : PenStyle::Clear);
        cv.SetBrushColour(kRed);
        cv.SetBrushStyle(c.brush ? BrushStyle::Solid : BrushStyle::Clear);
        cv.Rectangle(2, 3, 12, 9);
        // Columns 2 to 11 and rows 3 to 8 are painted, ten by six pixels.
        ExpectBox(Painted(b), 2, 3, 12, 9);
        EXPECT_EQ(cv.Pixel(6, 6), c.brush ? kRed : kBlack);
        EXPECT_EQ(cv.Pixel(2, 3), c.pen ? kWhite : kRed);
        EXPECT_EQ(cv.Pixel(11, 8), c.pen ? kWhite : kRed);

        Bitmap e = BlackBitmap(30, 30);
        // Assigning a canvas takes over pen and brush but not the target. If it did take the
        // target, the ellipse would land on b and e would stay black.
        e.canvas() = cv; // same settings, own bitmap
        e.canvas().Ellipse(3, 4, 17, 12);
        ExpectBox(Painted(e), 3, 4, 17, 12);
        EXPECT_EQ(e.canvas().Pixel(10, 8), c.brush ? kRed : kBlack);
        // Symmetric: the top and bottom rows and left and right columns mirror each other.
        for (int x = 3; x < 17; ++x)
            EXPECT_EQ(e.canvas().Pixel(x, 4), e.canvas().Pixel(x, 11)) << x;
        for (int y = 4; y < 12; ++y)
            EXPECT_EQ(e.canvas().Pixel(3, y), e.canvas().Pixel(16, y)) << y;
    }

    Bitmap f = BlackBitmap(20, 20);
    f.canvas().SetBrushColour(kBlue);
    // The part inside is columns 0 to 6 and rows 4 to 19, 7 by 16 pixels.
    f.canvas().FillRect(-5, 4, 7, 25); // clipped
    ExpectBox(Painted(f), 0, 4, 7, 20);
    f.canvas().SetBrushStyle(BrushStyle::Clear);
    // A clear brush makes FillRect do nothing, so the count below is still the 112 pixels of the
    // first fill.
    f.canvas().FillRect(10, 0, 20, 20);
    EXPECT_EQ(CountColour(f, kBlue), 7 * 16);
}

TEST(Canvas, SkyDiscOfAThousandBySixHundredImage)
{
    Bitmap b = BlackBitmap(1000, 600);
    b.canvas().SetPenColour(kBlue);
    b.canvas().SetBrushColour(kBlue);
    // The disc is 300 pixels across, so the last painted row is 449 and the last column 649. The
    // points checked are the middles of its four sides.
    b.canvas().Ellipse(350, 150, 650, 450);
    ExpectBox(Painted(b), 350, 150, 650, 450);
    EXPECT_EQ(b.canvas().Pixel(500, 150), kBlue);
    EXPECT_EQ(b.canvas().Pixel(500, 449), kBlue);
    EXPECT_EQ(b.canvas().Pixel(350, 300), kBlue);
    EXPECT_EQ(b.canvas().Pixel(649, 300), kBlue);
    // Inside the box but about 209 pixels from the centre, well beyond the radius of 150, so the
    // corner must stay black.
    EXPECT_EQ(b.canvas().Pixel(352, 152), kBlack);
}

// The sky's backdrop: the same pixels as a fill and an outlined ellipse, the first time (the
// painter's) and again from the kept rows, as the shape, the pen and the image size change.
TEST(Canvas, FillAroundEllipseGivesThePaintersPixels)
{
    const int back = RGBColour(10, 20, 30), sky = RGBColour(0, 0, 60);
    struct Case { int w, h, penWidth; CanvasRect box; };
    const Case cases[] = {
        {1000, 600, 1, {350, 150, 650, 450}},     // inside
        {1000, 600, 1, {-400, -700, 1400, 1300}}, // wider than the image on every side
        {1000, 600, 1, {900, 500, 1300, 900}},    // over one corner
        {1000, 600, 2, {350, 150, 650, 450}},     // a wider pen outlines further out
        {640, 480, 1, {319, 239, 322, 242}},      // three pixels across
        {640, 480, 1, {700, 100, 900, 300}},      // wholly off the image
        {1920, 1080, 1, {420, 0, 1500, 1080}},
    };
    // One bitmap serves every case, so rows kept for the previous ellipse, pen width or size would
    // show up as a difference if they were used again wrongly.
    Bitmap got(1, 1);
    for (const Case& k : cases) {
        // The plain way to the same picture: fill everything with the backdrop, then draw the
        // ellipse with pen and brush in the sky colour.
        Bitmap expected = BlackBitmap(k.w, k.h);
        Canvas& e = expected.canvas();
        e.SetPenWidth(k.penWidth);
        e.SetBrushColour(back);
        e.FillRect(0, 0, k.w, k.h);
        e.SetPenColour(sky);
        e.SetBrushColour(sky);
        e.Ellipse(k.box);
        got.SetSize(k.w, k.h);
        got.canvas().SetPenWidth(k.penWidth);
        for (int pass = 0; pass < 3; ++pass) {
            // Painting it red before each pass means that a pixel FillAroundEllipse misses stays
            // red, instead of keeping the right colour from the pass before.
            got.canvas().SetBrushColour(kRed);
            got.canvas().FillRect(0, 0, k.w, k.h);
            got.canvas().FillAroundEllipse(k.box, back, sky);
            EXPECT_EQ(got.image(), expected.image()) << k.box.left << " " << k.box.top << " pass " << pass;
        }
        // The brush is the caller's afterwards.
        got.canvas().FillRect(0, 0, 1, 1);
        EXPECT_EQ(got.canvas().Pixel(0, 0), kRed);
    }
    // One colour for both: a plain fill.
    got.SetSize(50, 40);
    got.canvas().FillAroundEllipse(CanvasRect{10, 10, 30, 30}, sky, sky);
    EXPECT_EQ(CountColour(got, sky), 50 * 40);
}

TEST(Canvas, LinesLeaveOutTheEndPixel)
{
    Bitmap b = BlackBitmap(20, 20);
    Canvas& cv = b.canvas();
    cv.SetPenColour(kWhite);
    cv.MoveTo(1, 1);
    cv.LineTo(10, 1);
    // The pen position is the end point itself, although that pixel is not painted; the next
    // LineTo starts there and fills it in.
    EXPECT_EQ(cv.PenPos().x, 10);
    EXPECT_EQ(cv.Pixel(1, 1), kWhite);
    EXPECT_EQ(cv.Pixel(9, 1), kWhite);
    EXPECT_EQ(cv.Pixel(10, 1), kBlack);
    cv.LineTo(10, 8); // continues from the pen position
    EXPECT_EQ(cv.Pixel(10, 1), kWhite);
    EXPECT_EQ(cv.Pixel(10, 7), kWhite);
    EXPECT_EQ(cv.Pixel(10, 8), kBlack);
    // The first line paints columns 1 to 9 and the second rows 1 to 7. The corner belongs to the
    // second, so nothing is counted twice.
    EXPECT_EQ(CountColour(b, kWhite), 9 + 7);

    Bitmap d = BlackBitmap(20, 20);
    d.canvas().SetPenColour(kWhite);
    d.canvas().MoveTo(2, 2);
    d.canvas().LineTo(12, 12);
    // A diagonal has as many pixels as steps along one axis: 2 to 11 is ten.
    EXPECT_EQ(CountColour(d, kWhite), 10);
    EXPECT_EQ(d.canvas().Pixel(12, 12), kBlack);

    Bitmap p = BlackBitmap(20, 20);
    p.canvas().SetPenColour(kWhite);
    const std::vector<CanvasPoint> points{{1, 1}, {8, 1}, {8, 8}};
    p.canvas().Polyline(points);
    // Two legs of seven steps. The corner (8, 1) ends one and starts the other, so it is painted
    // once.
    EXPECT_EQ(CountColour(p, kWhite), 14);
    EXPECT_EQ(p.canvas().Pixel(8, 8), kBlack);
    EXPECT_EQ(p.canvas().PenPos().x, 0); // polylines leave the pen position alone

    // Far-off end points (projections near their edge) are clipped, not walked.
    Bitmap far = BlackBitmap(20, 20);
    far.canvas().SetPenColour(kWhite);
    // The ends are 4000000000 apart, more than a 32-bit int can hold, so the differences have to
    // be taken in a wider type.
    far.canvas().MoveTo(-2000000000, 5);
    far.canvas().LineTo(2000000000, 5);
    far.canvas().MoveTo(3, 2000000000);
    far.canvas().LineTo(3, -2000000000);
    far.canvas().MoveTo(-2000000000, -2000000000);
    far.canvas().LineTo(2000000000, 2000000000);
    // The row gives 20 pixels, the column shares (3, 5) with it, and the diagonal shares (5, 5)
    // and (3, 3) with the two.
    EXPECT_EQ(CountColour(far, kWhite), 20 + 19 + 18);
    EXPECT_EQ(far.canvas().Pixel(0, 0), kWhite);
    EXPECT_EQ(far.canvas().Pixel(19, 19), kWhite);

    Bitmap c = BlackBitmap(20, 20);
    c.canvas().SetPenStyle(PenStyle::Clear);
    c.canvas().MoveTo(0, 0);
    c.canvas().LineTo(19, 19);
    EXPECT_EQ(CountColour(c, kWhite), 0);
    // A clear pen paints nothing but still moves, so a later visible line would start from here.
    EXPECT_EQ(c.canvas().PenPos().x, 19);
}

// One-pixel lines as the canvas defines them: pixel i of n = max(|dx|, |dy|) steps lies at the
// nearest minor coordinate, floor((2 i span + n) / 2n), dashes counted along the polyline.
void ReferenceLine(Bitmap& b, CanvasPoint f, CanvasPoint t, int colour, int on, int period, long long& step)
{
    // Widened before subtracting, because the coordinates may lie far enough apart to overflow an
    // int.
    const long long dx = static_cast<long long>(t.x) - f.x, dy = static_cast<long long>(t.y) - f.y;
    // Equal points give n = 0. Then hi below is -1 and the loop does not run, so the division by
    // 2n is never reached.
    const long long n = std::max(std::llabs(dx), std::llabs(dy));
    // An exact diagonal counts as x-major, though either choice would give the same pixels there.
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long span = xMajor ? std::llabs(dy) : std::llabs(dx);
    const int sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1, sMinor = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const long long major0 = xMajor ? f.x : f.y, minor0 = xMajor ? f.y : f.x;
    const long long size = xMajor ? b.Width() : b.Height();
    // Only the steps whose major coordinate can lie inside.
    const long long lo = std::max(0LL, sMajor > 0 ? -major0 : major0 - (size - 1));
    const long long hi = std::min(n - 1, lo + size - 1);
    for (long long i = lo; i <= hi; ++i) {
        const long long major = major0 + sMajor * i;
        // A period of 0 means solid and must be tested first, as it also keeps the remainder from
        // dividing by zero. Otherwise the first "on" steps of each period are drawn and the rest
        // left out.
        if (major < 0 || major >= size || (period != 0 && (step + i) % period >= on))
            continue;
        // For 4 steps with a span of 1 the offsets are 0, 0, 1, 1: step 2 lies exactly halfway,
        // and the added n rounds it onward. The 128-bit product is for distant ends: a doubled
        // step of 4000000000 times an equal span is 1.6e19, beyond a signed 64-bit value.
        const long long minor = minor0 + sMinor * static_cast<long long>((static_cast<__int128>(2 * i) * span + n) / (2 * n));
        // Keeps the value within an int before the cast; SetPixel ignores what still falls outside
        // the bitmap.
        if (minor >= 0 && minor < 2000000)
            b.canvas().SetPixel(int(xMajor ? major : minor), int(xMajor ? minor : major), colour);
    }
    // Advances by the full length, including steps that were clipped or left blank, so the dashes
    // carry on correctly in the next segment.
    step += n;
}

TEST(Canvas, ThinLinesStepExactlyAsTheDivisionGives)
{
    // A fixed seed gives the same points on every run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    auto next = [&seed](int range) {
        // Unsigned arithmetic wraps by definition. The low eight bits are dropped on the next line
        // because they repeat with short periods in a generator of this kind.
        seed = seed * 1664525u + 1013904223u;
        return int(static_cast<long long>((seed >> 8) % std::uint64_t(2LL * range + 1)) - range);
    };
    // Steps drawn and steps in a full period: a dash is 18 on and 6 off, a dot 3 on and 3 off.
    // Solid uses a period of 0, which ReferenceLine takes as no gaps.
    const struct { PenStyle style; int on, period; } styles[] = {
        {PenStyle::Solid, 0, 0}, {PenStyle::Dash, 18, 24}, {PenStyle::Dot, 3, 6}};
    for (const auto& st : styles) {
        // All 300 polylines of a style pile up on the same two bitmaps, which are compared once at
        // the end.
        Bitmap drawn = BlackBitmap(97, 61), expected = BlackBitmap(97, 61);
        drawn.canvas().SetPenColour(kWhite);
        drawn.canvas().SetPenStyle(st.style);
        for (int k = 0; k < 300; ++k) {
            // Short and long polylines, near the image and far outside it.
            const int range = k % 3 == 0 ? 2000000000 : (k % 3 == 1 ? 400 : 120);
            // Holds two to five points. The braces below evaluate x before y, so the sequence of
            // random numbers is used in a fixed order.
            std::vector<CanvasPoint> points;
            for (int j = 0; j < 2 + k % 4; ++j)
                points.push_back({next(range) + 48, next(range) + 30});
            drawn.canvas().Polyline(points);
            // The dash pattern starts afresh with each polyline but runs on through its segments.
            long long step = 0;
            for (std::size_t j = 1; j < points.size(); ++j)
                ReferenceLine(expected, points[j - 1], points[j], kWhite, st.on, st.period, step);
        }
        EXPECT_EQ(drawn.image(), expected.image()) << int(st.style);
        // Two blank bitmaps would also be equal, so this makes sure that something was drawn.
        EXPECT_GT(CountColour(drawn, kWhite), 500);
    }
}

// Points of another type (the sky view's) go over in chunks: a long dashed polyline comes out as
// from canvas points, its dashes running on across the chunks.
TEST(Canvas, PolylinesOfOtherPointTypesGiveTheSamePixels)
{
    // Has the same members as CanvasPoint but is a type of its own, so the call below takes the
    // pointer and count form.
    struct Other { int x, y; };
    std::vector<Other> other;
    std::vector<CanvasPoint> points;
    for (int i = 0; i < 700; ++i) {
        // Every seventh point is lifted 200 pixels, above the top of the image, so that clipped
        // segments take part in the dash count as well.
        const int x = 5 + (i * 37) % 180, y = 3 + (i * i) % 90 - (i % 7 == 0 ? 200 : 0);
        other.push_back({x, y});
        points.push_back({x, y});
    }
    for (PenStyle style : {PenStyle::Solid, PenStyle::Dash, PenStyle::Dot})
        for (int width : {1, 2}) {
            Bitmap a = BlackBitmap(190, 100), b = BlackBitmap(190, 100);
            // Both get the same pen, leaving the point type as the one difference between them.
            for (Bitmap* bm : {&a, &b}) {
                bm->canvas().SetPenColour(kWhite);
                bm->canvas().SetPenStyle(style);
                bm->canvas().SetPenWidth(width);
            }
            a.canvas().Polyline(other.data(), other.size());
            b.canvas().Polyline(points);
            EXPECT_EQ(a.image(), b.image()) << int(style) << " width " << width;
            EXPECT_GT(CountColour(a, kWhite), 1000);
        }
}

TEST(Canvas, PenStylesAndWidths)
{
    // Returns the number of white pixels in a horizontal line of 120 steps. The bitmap is wider
    // than that, so nothing is cut off.
    const auto drawn = [](PenStyle style, int width) {
        Bitmap b = BlackBitmap(130, 20);
        b.canvas().SetPenColour(kWhite);
        b.canvas().SetPenStyle(style);
        b.canvas().SetPenWidth(width);
        b.canvas().MoveTo(0, 10);
        b.canvas().LineTo(120, 10);
        return CountColour(b, kWhite);
    };
    const int solid = drawn(PenStyle::Solid, 1), dash = drawn(PenStyle::Dash, 1), dot = drawn(PenStyle::Dot, 1);
    EXPECT_EQ(solid, 120);
    // With 18 steps drawn of every 24, five periods give 90 pixels; dots at 3 of 6 give 60. That
    // puts dash above half of solid and dot below dash.
    EXPECT_LT(dash, solid);
    EXPECT_GT(dash, solid / 2);
    EXPECT_LT(dot, dash);
    EXPECT_GT(dot, 0);
    // A lower bound, which leaves room for a wide pen reaching past the ends of the line.
    EXPECT_GE(drawn(PenStyle::Solid, 3), 3 * 120);
}

TEST(Canvas, PolygonAndBezier)
{
    Bitmap b = BlackBitmap(30, 30);
    b.canvas().SetPenColour(kWhite);
    b.canvas().SetBrushColour(kRed);
    const CanvasPoint triangle[] = {{2, 2}, {20, 2}, {2, 20}};
    // Three points are enough, as the polygon closes itself. Each side starts where the last one
    // ended, so no vertex is lost to the rule about end pixels.
    b.canvas().Polygon(triangle, 3);
    EXPECT_EQ(b.canvas().Pixel(20, 2), kWhite); // closed outline reaches every vertex
    EXPECT_EQ(b.canvas().Pixel(5, 5), kRed);
    // Beyond the slanting side, where x + y is 22, so neither outline nor fill may reach it.
    EXPECT_EQ(b.canvas().Pixel(18, 18), kBlack);

    Bitmap c = BlackBitmap(40, 40);
    c.canvas().SetPenColour(kWhite);
    // One starting point, then two control points and an end point for each curve, so a valid
    // count is one more than a multiple of three. Here two curves meet at (37, 20).
    const std::vector<CanvasPoint> curve{{2, 20}, {2, 2}, {37, 2}, {37, 20}, {37, 37}, {2, 37}, {2, 21}};
    c.canvas().PolyBezier(curve);
    const CanvasRect box = Painted(c);
    EXPECT_EQ(box.left, 2);
    // The curve does not touch its control points: halfway along the first one, y is 2.5 + 0.75 +
    // 0.75 + 2.5 = 6.5, which the range 2 to 8 allows for.
    EXPECT_GE(box.top, 2);
    EXPECT_LE(box.top, 8);
    EXPECT_EQ(c.canvas().Pixel(20, 20), kBlack); // not filled
}

TEST(Canvas, CopyRectRasterOperations)
{
    Bitmap src(4, 4);
    src.canvas().SetBrushColour(RGBColour(0, 200, 0));
    src.canvas().FillRect(0, 0, 4, 4);
    // The black pixel tells the two modes apart: under OR it changes nothing, under a plain copy
    // it overwrites.
    src.canvas().SetPixel(1, 1, kBlack);

    Bitmap dst = BlackBitmap(10, 10);
    dst.canvas().SetBrushColour(RGBColour(100, 0, 0));
    dst.canvas().FillRect(0, 0, 10, 10);
    dst.canvas().SetCopyMode(CopyMode::SrcPaint);
    dst.canvas().Draw(2, 3, src);
    EXPECT_EQ(dst.canvas().Pixel(2, 3), RGBColour(100, 200, 0)); // OR of both
    EXPECT_EQ(dst.canvas().Pixel(3, 4), RGBColour(100, 0, 0));   // black leaves it unchanged
    // A source 4 wide placed at 2 ends at column 5, and placed at row 3 it ends at row 6.
    EXPECT_EQ(dst.canvas().Pixel(6, 3), RGBColour(100, 0, 0));   // right edge left out
    EXPECT_EQ(dst.canvas().Pixel(2, 7), RGBColour(100, 0, 0));

    dst.canvas().SetCopyMode(CopyMode::SrcCopy);
    dst.canvas().Draw(2, 3, src);
    EXPECT_EQ(dst.canvas().Pixel(3, 4), kBlack);
    EXPECT_EQ(dst.canvas().Pixel(2, 3), RGBColour(0, 200, 0));

    // Part of a strip into a cell, as the star layer does; partly outside both bitmaps.
    Bitmap strip(12, 2);
    // Each pixel carries its own coordinates in red and green, so a wrong offset shows in the
    // colour read back.
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 2; ++y)
            strip.canvas().SetPixel(x, y, RGBColour(x, y, 7));
    Bitmap cell(3, 2);
    cell.canvas().CopyRect(CanvasRect{0, 0, 3, 2}, strip.canvas(), CanvasRect{6, 0, 9, 2});
    EXPECT_EQ(cell.canvas().Pixel(0, 0), RGBColour(6, 0, 7));
    EXPECT_EQ(cell.canvas().Pixel(2, 1), RGBColour(8, 1, 7));
    Bitmap edge = BlackBitmap(5, 5);
    // Source column 10 would go to column -1 and is lost, column 11 lands on 0, and column 12 is
    // past the strip. Cutting one side has to move the other along with it.
    edge.canvas().CopyRect(CanvasRect{-1, 3, 2, 5}, strip.canvas(), CanvasRect{10, 0, 13, 2});
    EXPECT_EQ(edge.canvas().Pixel(0, 3), RGBColour(11, 0, 7));
    EXPECT_EQ(edge.canvas().Pixel(1, 3), kBlack); // source column 12 does not exist

    // Within one bitmap, overlapping.
    Bitmap self(6, 1);
    for (int x = 0; x < 6; ++x)
        self.canvas().SetPixel(x, 0, RGBColour(x, 0, 0));
    // Shifts the row right by one. Copying from left to right in place would spread column 0 over
    // everything, so the source has to be preserved while it is read.
    self.canvas().CopyRect(CanvasRect{1, 0, 6, 1}, self.canvas(), CanvasRect{0, 0, 5, 1});
    for (int x = 1; x < 6; ++x)
        EXPECT_EQ(self.canvas().Pixel(x, 0), RGBColour(x - 1, 0, 0));
}

TEST(Canvas, StretchedCopy)
{
    Bitmap quad(2, 2);
    quad.canvas().SetPixel(0, 0, kRed);
    quad.canvas().SetPixel(1, 0, kBlue);
    quad.canvas().SetPixel(0, 1, kWhite);
    quad.canvas().SetPixel(1, 1, kBlack);

    Bitmap big = BlackBitmap(6, 6);
    // Each source pixel becomes a block of 2 by 2 without blending, which is why exactly four
    // pixels are red below.
    big.canvas().StretchDraw(CanvasRect{1, 1, 5, 5}, quad);
    EXPECT_EQ(big.canvas().Pixel(1, 1), kRed);
    EXPECT_EQ(big.canvas().Pixel(2, 2), kRed);
    EXPECT_EQ(big.canvas().Pixel(3, 1), kBlue);
    EXPECT_EQ(big.canvas().Pixel(4, 2), kBlue);
    EXPECT_EQ(big.canvas().Pixel(1, 4), kWhite);
    EXPECT_EQ(big.canvas().Pixel(4, 4), kBlack);
    EXPECT_EQ(CountColour(big, kRed), 4);
    EXPECT_EQ(big.canvas().Pixel(5, 1), kBlack);

    Bitmap small = BlackBitmap(2, 2);
    // Halves the enlarged picture again. Whichever pixel of a block is picked, the four original
    // colours come back.
    small.canvas().CopyRect(CanvasRect{0, 0, 2, 2}, big.canvas(), CanvasRect{1, 1, 5, 5});
    EXPECT_EQ(small.canvas().Pixel(0, 0), kRed);
    EXPECT_EQ(small.canvas().Pixel(1, 0), kBlue);
    EXPECT_EQ(small.canvas().Pixel(0, 1), kWhite);

    Bitmap ored = BlackBitmap(4, 4);
    ored.canvas().SetBrushColour(RGBColour(0, 50, 0));
    ored.canvas().FillRect(0, 0, 4, 4);
    // The copy mode also applies when stretching: red is merged with the green ground, and the
    // black source pixel leaves the ground as it was.
    ored.canvas().SetCopyMode(CopyMode::SrcPaint);
    ored.canvas().StretchDraw(CanvasRect{0, 0, 4, 4}, quad);
    EXPECT_EQ(ored.canvas().Pixel(0, 0), RGBColour(255, 50, 0));
    EXPECT_EQ(ored.canvas().Pixel(3, 3), RGBColour(0, 50, 0));
}

TEST(Canvas, TextOutFillsItsCellWithASolidBrush)
{
    Bitmap b = BlackBitmap(120, 40);
    Canvas& cv = b.canvas();
    cv.SetFontName("Arial");
    cv.SetFontSize(8);
    cv.SetFontColour(kWhite);
    cv.SetBrushColour(kBlue);
    // Size 8 is in points, about 11 pixels at 96 dots to the inch, so the bounds below leave some
    // slack for ascent and descent.
    const int w = cv.TextWidth("Hello"), h = cv.TextHeight("Hello");
    EXPECT_GT(w, 15);
    EXPECT_GE(h, 11);
    EXPECT_LE(h, 16);
    EXPECT_GT(cv.TextWidth("WWW"), cv.TextWidth("iii"));
    cv.TextOut(5, 6, "Hello");
    EXPECT_EQ(cv.PenPos().x, 5 + w);
    // The solid brush fills the whole text cell, so the painted box is exactly the measured width
    // and height.
    ExpectBox(Painted(b), 5, 6, 5 + w, 6 + h);
    EXPECT_EQ(cv.Pixel(5, 6), kBlue);
    const int blue = CountColour(b, kBlue), white = CountColour(b, kWhite);
    EXPECT_GT(white, 10);
    EXPECT_EQ(blue + white, w * h); // two colours only: no antialiasing

    Bitmap t = BlackBitmap(120, 40);
    t.canvas().SetFontColour(kWhite);
    t.canvas().SetBrushStyle(BrushStyle::Clear);
    t.canvas().TextOut(5, 6, "Hello");
    // The clear brush leaves out the cell but must set the same glyph pixels, hence the same count
    // as before.
    EXPECT_EQ(CountColour(t, kWhite), white);
    EXPECT_EQ(CountColour(t, kBlue), 0);

    // A pixel height sets the cell height.
    cv.SetFontHeight(20);
    EXPECT_NEAR(cv.TextHeight("x"), 20, 1);
    // Setting a size again has to cancel the pixel height, or the cell would stay near 20.
    cv.SetFontSize(8);
    EXPECT_EQ(cv.TextHeight("x"), h);
}

// Labels are drawn from kept pixels: the same as the painter's text, clipped at every edge, in
// each font and colour, the first time and again.
TEST(Canvas, TextOutGivesThePaintersPixelsEverywhere)
{
    // The canvas is given the name; the painter is given the family that name is expected to
    // resolve to.
    struct Font { const char* name; const char* family; int size; bool bold, italic; };
    const Font fonts[] = {{"Arial", "Liberation Sans", 8, false, false},
                          {"Times New Roman", "Liberation Serif", 12, true, false},
                          {"Arial", "Liberation Sans", 9, false, true}};
    // Includes characters that take more than one byte in UTF-8, letters reaching below the
    // baseline, and an empty text.
    const char* texts[] = {"12h", "-40\u00b0", "M 42", "NGC 1976", "\u03b1 Ori", "jgy|Q", ""};
    // One place inside, some across the borders, one far to the left and one far below, where
    // nothing of the text may appear.
    const CanvasPoint places[] = {{20, 15}, {-6, 3}, {70, -5}, {85, 30}, {-200, 10}, {40, 400}};
    for (const Font& f : fonts) {
        QFont font{QString::fromLatin1(f.family)};
        font.setStyleStrategy(QFont::NoAntialias);
        font.setBold(f.bold);
        font.setItalic(f.italic);
        // Points to whole pixels at 96 dots to the inch: 8 gives 11, 9 gives 12 and 12 gives 16.
        font.setPixelSize(int(std::lround(f.size * 96.0 / 72.0)));
        for (const char* text : texts)
            for (const CanvasPoint& at : places)
                for (int pass = 0; pass < 2; ++pass) {
                    Bitmap got = BlackBitmap(100, 40);
                    Canvas& c = got.canvas();
                    c.SetFontName(f.name);
                    c.SetFontSize(f.size);
                    c.SetFontBold(f.bold);
                    c.SetFontItalic(f.italic);
                    // The second pass asks for the same text in red, so pixels kept along with
                    // their first colour would give themselves away.
                    c.SetFontColour(pass == 0 ? kWhite : kRed);
                    c.SetBrushStyle(BrushStyle::Clear);
                    c.TextOut(at.x, at.y, text);
                    Bitmap expected = BlackBitmap(100, 40);
                    {
                        QPainter painter(&expected.image());
                        painter.setRenderHint(QPainter::TextAntialiasing, false);
                        painter.setFont(font);
                        painter.setPen(ColourToQColor(pass == 0 ? kWhite : kRed));
                        // The painter places text by its baseline and TextOut by the top of the
                        // cell, so the ascent makes up the difference.
                        painter.drawText(at.x, at.y + QFontMetrics(font).ascent(), QString::fromUtf8(text));
                    }
                    EXPECT_EQ(got.image(), expected.image()) << f.family << " '" << text << "' at " << at.x << ","
                                                             << at.y;
                    // The pen advances by the full width even where the text is clipped away; for
                    // the empty text it stays where it is.
                    EXPECT_EQ(c.PenPos().x, at.x + c.TextWidth(text));
                }
    }
}

// One canvas writing the same labels frame after frame while its font goes back and forth
// between more fonts than it keeps, some set again to what they already are: every text comes
// out as the painter draws it, and each font's cell and widths stay its own.
TEST(Canvas, KeptTextsFollowTheFontThroughRepeatedFrames)
{
    // A height of 0 means that the point size applies; otherwise the pixel height replaces it.
    struct Font { const char* name; const char* family; int size; bool bold; int height; };
    const Font fonts[] = {{"Arial", "Liberation Sans", 8, false, 0},       {"Arial", "Liberation Sans", 8, true, 0},
                          {"Times New Roman", "Liberation Serif", 10, false, 0}, {"Arial", "Liberation Sans", 11, false, 0},
                          {"Courier New", "Liberation Mono", 9, false, 0},     {"Arial", "Liberation Sans", 0, false, 17}};
    const char* texts[] = {"12h", "-40\u00b0", "Betelgeuse", "M 42"};
    Bitmap got = BlackBitmap(160, 60);
    Canvas& c = got.canvas();
    c.SetBrushStyle(BrushStyle::Clear);
    c.SetFontColour(kWhite);
    for (int frame = 0; frame < 4; ++frame)
        for (const Font& f : fonts) {
            // Each setting twice, as the layers set what may already be set.
            for (int again = 0; again < 2; ++again) {
                c.SetFontName(f.name);
                c.SetFontSize(f.size);
                // Has to follow SetFontSize, since whichever of the two is set last decides.
                if (f.height > 0)
                    c.SetFontHeight(f.height);
                c.SetFontBold(f.bold);
            }
            QFont font{QString::fromLatin1(f.family)};
            font.setStyleStrategy(QFont::NoAntialias);
            font.setBold(f.bold);
            if (f.height > 0) {
                // A cell height has to be turned into a font size. The cell is measured at 100
                // pixels and scaled down: if it measured 110 there, a height of 17 would give 1700
                // / 110, rounded to 15.
                font.setPixelSize(100);
                const QFontMetricsF m(font);
                font.setPixelSize(int(std::lround(f.height * 100.0 / (m.ascent() + m.descent()))));
            } else {
                font.setPixelSize(int(std::lround(f.size * 96.0 / 72.0)));
            }
            const QFontMetrics metrics(font);
            EXPECT_EQ(c.TextHeight("Ag"), metrics.height()) << f.family << f.size;
            EXPECT_EQ(c.Font(), font);
            for (const char* text : texts) {
                // FillRect paints nothing with a clear brush, so setting the colour has to make
                // the brush solid again or the previous text would remain underneath.
                c.SetBrushColour(kBlack);
                c.FillRect(0, 0, 160, 60);
                c.SetBrushStyle(BrushStyle::Clear);
                // Moves one pixel to the right with each frame, so kept pixels have to be right at
                // a new position and not merely where they were first drawn.
                c.TextOut(3 + frame, 20, text);
                Bitmap expected = BlackBitmap(160, 60);
                {
                    QPainter painter(&expected.image());
                    painter.setRenderHint(QPainter::TextAntialiasing, false);
                    painter.setFont(font);
                    painter.setPen(ColourToQColor(kWhite));
                    painter.drawText(3 + frame, 20 + metrics.ascent(), QString::fromUtf8(text));
                }
                EXPECT_EQ(got.image(), expected.image()) << f.family << f.size << " '" << text << "' frame " << frame;
                EXPECT_EQ(c.TextWidth(text), metrics.horizontalAdvance(QString::fromUtf8(text)));
            }
        }
    // A copy of the canvas writes the same, from its own start.
    Bitmap copy = got;
    copy.canvas().SetBrushColour(kBlack);
    copy.canvas().FillRect(0, 0, 160, 60);
    copy.canvas().SetBrushStyle(BrushStyle::Clear);
    copy.canvas().TextOut(3, 20, "Betelgeuse");
    got.canvas().SetBrushColour(kBlack);
    got.canvas().FillRect(0, 0, 160, 60);
    got.canvas().SetBrushStyle(BrushStyle::Clear);
    got.canvas().TextOut(3, 20, "Betelgeuse");
    EXPECT_EQ(copy.image(), got.image());
}

TEST(Canvas, ArialResolvesToLiberationSans)
{
    QFont font("Liberation Sans");
    // Confirms that the font is installed; without this, both names could fall back to the same
    // substitute and the widths would agree for no good reason.
    EXPECT_EQ(QFontInfo(font).family(), "Liberation Sans");
    Bitmap b(10, 10);
    b.canvas().SetFontName("Arial");
    const int arial = b.canvas().TextWidth("Kestrune Planetarium");
    b.canvas().SetFontName("Liberation Sans");
    EXPECT_EQ(b.canvas().TextWidth("Kestrune Planetarium"), arial);
}

TEST(Bitmap, CopiesAreIndependentAndCanvasesFollowTheirBitmap)
{
    // The vector fills itself with copies of one bitmap, so changing the middle one shows whether
    // they share pixels.
    std::vector<Bitmap> cells(3, BlackBitmap(4, 4));
    cells[1].canvas().SetPixel(0, 0, kRed);
    EXPECT_EQ(cells[0].canvas().Pixel(0, 0), kBlack);
    EXPECT_EQ(cells[2].canvas().Pixel(0, 0), kBlack);

    // The canvas has to draw on the bitmap that now holds the pixels. The earlier red dot shows
    // that the contents came along, the new blue one that drawing still works.
    Bitmap moved = std::move(cells[1]);
    moved.canvas().SetPixel(1, 1, kBlue);
    EXPECT_EQ(moved.canvas().Pixel(0, 0), kRed);
    EXPECT_EQ(moved.canvas().Pixel(1, 1), kBlue);

    Bitmap assigned;
    assigned = moved;
    assigned.canvas().SetPixel(0, 0, kWhite);
    EXPECT_EQ(moved.canvas().Pixel(0, 0), kRed);
    EXPECT_EQ(assigned.Width(), 4);

    Bitmap empty;
    empty.canvas().LineTo(5, 5); // drawing on an empty bitmap does nothing
    empty.canvas().Ellipse(0, 0, 4, 4);
    empty.canvas().Draw(0, 0, moved);
    // With no pixels at all, even the origin counts as outside.
    EXPECT_EQ(empty.canvas().Pixel(0, 0), -1);
    moved.canvas().Draw(0, 0, empty);

    // Going from 4 by 4 to 6 by 2 keeps the part that overlaps and makes the new columns white.
    moved.SetSize(6, 2);
    EXPECT_EQ(moved.canvas().Pixel(0, 0), kRed);
    EXPECT_EQ(moved.canvas().Pixel(5, 1), kWhite);
}

TEST(Bitmap, SaveAndLoadBmp)
{
    // The process number in the name keeps test programs running side by side from using the same
    // file.
    const std::string path = (std::filesystem::temp_directory_path() / ("kestrune_bmp_" + std::to_string(::getpid()) + ".bmp")).string();
    Bitmap b = BlackBitmap(7, 5);
    // Marks the last corner, and the width is odd: rows that were flipped or padded wrongly would
    // move the pixel.
    b.canvas().SetPixel(6, 4, RGBColour(1, 2, 3));
    ASSERT_TRUE(b.SaveToFile(path));
    Bitmap c;
    ASSERT_TRUE(c.LoadFromFile(path));
    EXPECT_EQ(c.Width(), 7);
    EXPECT_EQ(c.Height(), 5);
    EXPECT_EQ(c.canvas().Pixel(6, 4), RGBColour(1, 2, 3));
    EXPECT_EQ(c.image().format(), QImage::Format_RGB32);
    std::filesystem::remove(path);
    // The file is gone by now, and a failed load must leave the picture loaded before in place.
    EXPECT_FALSE(c.LoadFromFile(path));
    EXPECT_EQ(c.Width(), 7); // unchanged
}

TEST(PngWriter, DecodesToTheSamePixels)
{
    // Every byte value in each channel, an odd width (rows not a multiple of four bytes) and
    // even runs as on the sky.
    Bitmap b(257, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 257; ++x)
            b.canvas().SetPixel(x, y, y < 6 ? RGBColour(x & 0xFF, (x * 7 + y) & 0xFF, (255 - x) & 0xFF)
                                            : RGBColour(0, 0, 40));
    const std::string png = EncodePng(b.image());
    ASSERT_FALSE(png.empty());
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(reinterpret_cast<const uchar*>(png.data()), int(png.size()), "PNG"));
    // The decoder may choose a pixel format of its own, so the image is converted before
    // comparing.
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), b.image());

    const std::string path = (std::filesystem::temp_directory_path() / ("kestrune_png_" + std::to_string(::getpid()) + ".png")).string();
    ASSERT_TRUE(WritePngFile(b.image(), path));
    EXPECT_EQ(QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32), b.image());
    std::filesystem::remove(path);

    // Encoding reports failure with an empty string, writing a file with false.
    EXPECT_TRUE(EncodePng(QImage()).empty());
    EXPECT_FALSE(WritePngFile(b.image(), "/nonexistent-folder/sky.png"));
}

TEST(PngWriter, AnImageGivenAwayGivesTheSameBytes)
{
    // One pixel, widths whose rows pack to odd lengths or end just after a group of four, and a
    // full-screen sky (pixels in 2 MB pages, rows packed where they lie and the freed quarter
    // handed back); with the processor's byte shuffle and without.
    for (const bool portable : {false, true}) {
        for (const auto& [w, h] : {std::pair{1, 1}, {2, 3}, {5, 4}, {6, 2}, {7, 3}, {10, 2}, {257, 9}, {1920, 1080}}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + (portable ? " portable" : ""));
            // The setting stays in force after the call, so it is put back to false once the loops
            // are done.
            UsePortablePngPacking(portable);
            // Structured bindings could not be captured by name before C++20, hence the copies.
            // Large images get every 17th row drawn and keep white between; small ones are drawn
            // in full.
            const auto drawn = [w = w, h = h] {
                Bitmap b(w, h);
                for (int y = 0; y < h; y += 1 + h / 64)
                    for (int x = 0; x < w; ++x)
                        b.canvas().SetPixel(x, y, RGBColour((x * 5 + y) & 0xFF, (x * 7 + y * 3) & 0xFF, (255 - x) & 0xFF));
                return b;
            };
            const Bitmap b = drawn();
            // A deep copy, so it would not change along with the bitmap if the encoder wrote into
            // shared pixels.
            const QImage before = b.image().copy();
            const std::string expected = EncodePng(b.image());
            ASSERT_FALSE(expected.empty());
            QImage decoded;
            ASSERT_TRUE(decoded.loadFromData(reinterpret_cast<const uchar*>(expected.data()), int(expected.size()), "PNG"));
            EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), before);

            // Shared with the bitmap: the bitmap keeps its pixels.
            QImage shared = b.image();
            EXPECT_EQ(EncodePng(std::move(shared)), expected);
            // Reading the moved-from image is intended: giving it away has to leave it null
            // whether or not its pixels could be reused.
            EXPECT_TRUE(shared.isNull());
            EXPECT_EQ(b.image(), before);

            // The only holder: packed in place, the same file.
            Bitmap owner = drawn();
            // The bitmap's own image is handed over, so no other holder remains. A fresh one is
            // drawn for this, and again for the file below, because it is used up.
            EXPECT_EQ(EncodePng(std::move(owner.image())), expected);
            EXPECT_TRUE(owner.image().isNull());

            const std::string path = (std::filesystem::temp_directory_path() /
                                      ("kestrune_png_given_" + std::to_string(::getpid()) + ".png")).string();
            Bitmap written = drawn();
            ASSERT_TRUE(WritePngFile(std::move(written.image()), path));
            std::ifstream in(path, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), expected);
            std::filesystem::remove(path);
        }
    }
    UsePortablePngPacking(false);
    // An indexed image is refused rather than converted.
    EXPECT_TRUE(EncodePng(QImage(4, 4, QImage::Format_Indexed8)).empty());
    EXPECT_FALSE(WritePngFile(QImage(), "/nonexistent-folder/sky.png"));
}

TEST(Bitmap, AFullScreenBitmapBehavesAsASmallOne)
{
    // 1920 x 1080 and larger take their pixels from 2 MB pages of their own.
    Bitmap sky(1920, 1080);
    EXPECT_EQ(sky.canvas().Pixel(1919, 1079), kWhite);
    // 7680 bytes with no padding between rows, although the pixels come from a different kind of
    // memory.
    EXPECT_EQ(sky.image().bytesPerLine(), 1920 * 4);
    sky.canvas().SetPixel(1919, 1079, kRed);
    Bitmap copy = sky;
    copy.canvas().SetPixel(1919, 1079, kBlue);
    EXPECT_EQ(sky.canvas().Pixel(1919, 1079), kRed);
    EXPECT_EQ(copy.canvas().Pixel(1919, 1079), kBlue);
    // Growing has to bring the old pixels over even though the rows are now longer; what is added
    // is white.
    sky.SetSize(2000, 1100);
    EXPECT_EQ(sky.canvas().Pixel(1919, 1079), kRed);
    EXPECT_EQ(sky.canvas().Pixel(1999, 1099), kWhite);
    sky.SetSize(100, 50);
    EXPECT_EQ(sky.canvas().Pixel(99, 49), kWhite);
    // Shares the pixels with the bitmap replaced on the next line, so the memory may be released
    // only when the last image using it is gone.
    const QImage shown = copy.image();
    copy = Bitmap();
    EXPECT_EQ(shown.pixel(1919, 1079) & 0xFFFFFF, 0x0000FFu);  // the copy outlives its bitmap
}

TEST(Bitmap, LoadsAPictureOfAnotherFormatUnderABmpName)
{
    const std::string path = (std::filesystem::temp_directory_path() / ("kestrune_png_as_" + std::to_string(::getpid()) + ".bmp")).string();
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    // Written as PNG under a .bmp name, so loading has to go by the contents of the file.
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
    Bitmap b;
    ASSERT_TRUE(b.LoadFromFile(path));
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.canvas().Pixel(2, 1), RGBColour(10, 20, 30));
    std::filesystem::remove(path);
}

TEST(OrStamper, GivesTheSamePixelsAsAnOrCopyIncludingTheEdges)
{
    Bitmap strip(30, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 30; ++x)
            strip.canvas().SetPixel(x, y, RGBColour(x * 8, y * 40, (x * y) & 0xFF));
    Bitmap viaCopy(40, 20), viaStamp(40, 20);
    for (Bitmap* b : {&viaCopy, &viaStamp}) {
        // A ground with some bits set in each channel, so a stamp that overwrote instead of
        // merging would differ.
        b->canvas().SetBrushColour(RGBColour(1, 2, 4));
        b->canvas().FillRect(0, 0, 40, 20);
    }
    viaCopy.canvas().SetCopyMode(CopyMode::SrcPaint);
    OrStamper stamp(viaStamp);
    // Inside, across every edge of the target, and reaching past the source's right edge.
    const int places[][2] = {{3, 4}, {-3, -2}, {37, 18}, {-4, 17}, {36, -3}, {10, 10}};
    for (const auto& p : places) {
        viaCopy.canvas().CopyRect(CanvasRect{p[0], p[1], p[0] + 5, p[1] + 5}, strip.canvas(),
                                  CanvasRect{25, 0, 30, 5});
        stamp.Stamp(p[0], p[1], strip, 25, 0, 5, 5);
    }
    // Asks for source columns 27 to 32 of a strip 30 wide: three columns arrive at 20 to 22, and
    // the other three must leave the target as it was.
    viaCopy.canvas().CopyRect(CanvasRect{20, 2, 26, 7}, strip.canvas(), CanvasRect{27, 0, 33, 5});
    stamp.Stamp(20, 2, strip, 27, 0, 6, 5);
    EXPECT_EQ(viaCopy.image(), viaStamp.image());
}

} // namespace
} // namespace kestrune
