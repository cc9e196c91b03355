// The star, grid, reference-line and constellation layers, checked on the pixels they draw.

#include <gtest/gtest.h>

#include <cmath>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <memory>
#include <vector>

#include "state/app_state.h"
#include "astro/frames.h"
#include "astro/projection.h"
#include "catalogues/stars.h"
#include "platform/colour.h"
#include "skyview/constellation_layer.h"
#include "skyview/grid_layer.h"
#include "skyview/highlight_layer.h"
#include "skyview/line_points.h"
#include "skyview/line_tracing.h"
#include "skyview/stars_layer.h"
#include "skyview_fixtures.h"
#include "session/startup.h"

using namespace kestrune;
using namespace kestrune::testfix;

namespace {

constexpr float kDeg = 0.017453292f;
constexpr int kFill = 0x000000;

std::unique_ptr<AppState> MakeSky(int w, int h, int projection, float r0, float az, float el, bool mask)
{
    auto s = testfix::SkyLookingAt({w, h, projection, r0, az, el, mask});
    s->Settings.MajLatInc = 10.0f * kDeg;
    return s;
}

// The equatorial direction of a horizon position of the observer of s.
void FromHorizon(const AppState& s, float az, float alt, float& dec, float& ra)
{
    HorizonToEquatorial(alt, az, s.LocalSiderealTime, s.Observer, dec, ra);
}

int Px(const AppState& s, int x, int y) { return s.SkyBitmap.canvas().Pixel(x, y); }

bool AnyNear(const AppState& s, int x, int y, int r, int colour)
{
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (Px(s, x + dx, y + dy) == colour)
                return true;
    return false;
}

// Left-most and top-most pixel that is not the fill colour; -1 when there is none.
void FirstMarked(const AppState& s, int& minX, int& minY)
{
    minX = minY = -1;
    for (int y = 0; y < s.View.H; ++y)
        for (int x = 0; x < s.View.W; ++x)
            if (Px(s, x, y) != kFill) {
                if (minX < 0 || x < minX)
                    minX = x;
                if (minY < 0 || y < minY)
                    minY = y;
            }
}

// One star of the given code at the view's centre direction, loaded directly into the arrays.
void PutStars(AppState& s, const std::vector<std::tuple<float, float, int16_t>>& stars)
{
    StarRecord& st = s.Stars.Loaded;
    st = StarRecord();
    for (const auto& [dec, ra, code] : stars) {
        st.dec.push_back(dec);
        st.ra.push_back(ra);
        st.code.push_back(code);
        st.number.push_back(int32_t(st.number.size() + 1));
    }
    st.count = int(st.number.size());
    // All in zone 0 for every step: the layer walks the zones through the cumulative table.
    for (int m = 0; m < kStarMagSteps; ++m) {
        s.Stars.Zones.count[m].fill(0);
        s.Stars.Zones.count[m][0] = int16_t(st.count);
        s.Stars.Zones.cum[m].fill(st.count);
    }
    s.ZoneFlags.fill(true);
}

struct SymbolSky {
    DataDir dir;
    std::unique_ptr<AppState> s;
    SymbolSky(int projection = Stereographic, float r0 = 600.0f, bool mask = true)
    {
        WriteStarSymbols(dir);
        s = MakeSky(400, 300, projection, r0, 0.3f, 0.4f, mask);
        s->Settings.ProgPath = dir.Root();
        SizeStarSymbolStrips(*s);
        LoadStarSymbols(*s);
    }
};

} // namespace

TEST(StarSymbols, NumberSizeAndOffset)
{
    std::array<int, 12> sizes{};
    sizes[2] = 35;
    EXPECT_EQ(StarSymbolNumber(15, sizes), 36);
    EXPECT_EQ(StarSymbolSize(36), 7);
    EXPECT_EQ(36 % 7, 1);
    EXPECT_EQ(StarSymbolOffset(7), 4);
    const int offsets[13] = {0, 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};
    for (int d = 1; d <= 12; ++d)
        EXPECT_EQ(StarSymbolOffset(d), offsets[d]) << d;
    // Codes past the twelve classes and sizes past the last symbol draw nothing.
    EXPECT_EQ(StarSymbolNumber(84, sizes), -1);
    EXPECT_EQ(StarSymbolNumber(-1, sizes), -1);
    sizes[0] = 84;
    EXPECT_EQ(StarSymbolNumber(3, sizes), -1);
}

TEST(StarLayer, BatchProjectionGivesTheSinglePixelsBitForBit)
{
    // Spread over the sphere, more than one run of the batch and not a multiple of four, then the
    // edges: both poles of Mercator (and a rounding past one), each side of its seam behind the
    // view, the view centre and the zero vector.
    std::vector<float> dirs;
    const int n = 601;
    for (int i = 0; i < n; ++i) {
        const float z = 1.0f - 2.0f * (float(i) + 0.5f) / float(n);
        const float r = std::sqrt(1.0f - z * z), a = 2.39996323f * float(i);
        dirs.insert(dirs.end(), {r * std::cos(a), r * std::sin(a), z});
    }
    dirs.insert(dirs.end(), {0.0f, 0.0f, 1.0f,  0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 1.0000001f,
                             0.0f, -1.0f, 0.0f, 1e-8f, -1.0f, 0.0f, -1e-8f, -1.0f, 0.0f,
                             -0.0f, -1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    const int count = int(dirs.size() / 3);
    const float turned[9] = {0.36f, 0.48f, -0.8f, -0.8f, 0.6f, 0.0f, 0.48f, 0.64f, 0.6f};
    for (const int kind : {Stereographic, Lambert, Plane, Mercator}) {
        for (const bool identity : {true, false}) {
            StarProjection f;
            f.fast = true;
            f.kind = kind;
            for (int k = 0; k < 9; ++k)
                f.m[k] = identity ? float(k % 4 == 0) : turned[k];
            f.scale = 600.0f;
            f.cx = 960;
            f.cy = 540;
            std::vector<float> fx(count), fy(count), vz(count);
            StarPlanePixels(f, dirs.data(), count, fx.data(), fy.data(), vz.data());
            // And the lines' runs of fixed length, from rows of x, y and z.
            std::vector<float> rx(count), ry(count), rz(count);
            for (int i0 = 0; i0 + kStarRun <= count; i0 += kStarRun) {
                float x[kStarRun], y[kStarRun], z[kStarRun];
                for (int j = 0; j < kStarRun; ++j) {
                    x[j] = dirs[3 * (i0 + j)];
                    y[j] = dirs[3 * (i0 + j) + 1];
                    z[j] = dirs[3 * (i0 + j) + 2];
                }
                StarPlanePixelRows(f, x, y, z, &rx[i0], &ry[i0], &rz[i0]);
            }
            for (int i = 0; i < count; ++i) {
                float x, y, z;
                StarPlanePixel(f, &dirs[3 * i], x, y, z);
                EXPECT_EQ(std::memcmp(&x, &fx[i], 4), 0) << kind << " " << i << ": " << x << " " << fx[i];
                EXPECT_EQ(std::memcmp(&y, &fy[i], 4), 0) << kind << " " << i << ": " << y << " " << fy[i];
                EXPECT_EQ(std::memcmp(&z, &vz[i], 4), 0) << kind << " " << i;
                if (i < count / kStarRun * kStarRun) {
                    EXPECT_EQ(std::memcmp(&x, &rx[i], 4), 0) << kind << " row " << i;
                    EXPECT_EQ(std::memcmp(&y, &ry[i], 4), 0) << kind << " row " << i;
                    EXPECT_EQ(std::memcmp(&z, &rz[i], 4), 0) << kind << " row " << i;
                }
            }
        }
    }
}

TEST(StarLayer, SymbolDrawnAtItsOffsetInItsColour)
{
    SymbolSky sky;
    AppState& s = *sky.s;
    s.Settings.StarSizes[2] = 35;
    float dec = 0.0f, ra = 0.0f;
    FromHorizon(s, 0.3f, 0.4f, dec, ra);   // the view centre
    PutStars(s, {{dec, ra, 15}});
    int x = 0, y = 0;
    ASSERT_TRUE(SkyProjector{s}(dec, ra, x, y));
    DrawStars(s);
    const int want = QRgbToColour(SymbolColour(7, 1));
    for (int dy = -5; dy <= 3; ++dy)
        for (int dx = -5; dx <= 3; ++dx) {
            const bool inside = dx >= -4 && dx <= 2 && dy >= -4 && dy <= 2;
            EXPECT_EQ(Px(s, x + dx, y + dy), inside ? want : kFill) << dx << "," << dy;
        }
}

TEST(StarLayer, OnePixelStarsSitOnTheirPixelAndOverlapsAreOred)
{
    SymbolSky sky;
    AppState& s = *sky.s;
    s.Settings.StarSizes.fill(77);
    float dec = 0.0f, ra = 0.0f;
    FromHorizon(s, 0.3f, 0.4f, dec, ra);
    float dec2 = 0.0f, ra2 = 0.0f;
    FromHorizon(s, 0.32f, 0.42f, dec2, ra2);
    PutStars(s, {{dec, ra, 7 * 3 + 2}, {dec2, ra2, 7 * 9 + 6}, {dec2, ra2, 7 * 9 + 0}});
    int x = 0, y = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(SkyProjector{s}(dec, ra, x, y));
    ASSERT_TRUE(SkyProjector{s}(dec2, ra2, x2, y2));
    DrawStars(s);
    EXPECT_EQ(Px(s, x, y), QRgbToColour(SymbolColour(1, 2)));
    EXPECT_EQ(Px(s, x2, y2), QRgbToColour(SymbolColour(1, 6) | SymbolColour(1, 0)));
    int marked = 0;
    for (int yy = 0; yy < s.View.H; ++yy)
        for (int xx = 0; xx < s.View.W; ++xx)
            marked += Px(s, xx, yy) != kFill;
    EXPECT_EQ(marked, 2);
}

TEST(StarLayer, HorizonMaskHidesStarsBelowTheHorizon)
{
    for (const bool mask : {true, false}) {
        SymbolSky sky(Stereographic, 600.0f, mask);
        AppState& s = *sky.s;
        // Looking at the horizon: a star 5 degrees below it is in front of the view.
        s.View.Elevation = 0.0f;
        UpdateViewTrig(s.View);
        float dec = 0.0f, ra = 0.0f;
        FromHorizon(s, 0.3f, -5.0f * kDeg, dec, ra);
        PutStars(s, {{dec, ra, 0}});
        int x = 0, y = 0;
        SkyProjector{s}(dec, ra, x, y, true);
        ASSERT_TRUE(x >= 0 && x < s.View.W && y >= 0 && y < s.View.H);
        DrawStars(s);
        EXPECT_EQ(Px(s, x, y) != kFill, !mask) << mask;
    }
}

TEST(StarLayer, SymbolAtTheLeftEdgeIsClippedNotShifted)
{
    SymbolSky sky;
    AppState& s = *sky.s;
    // Find a direction that lands on column 0 by walking along the row through the centre.
    float dec = 0.0f, ra = 0.0f;
    for (int px = 0; px < 10; ++px) {
        ScreenToSky(SkyProjector{s}.ctx, px, s.View.cy, s.Settings.R0, s.View.cx, s.View.cy, dec, ra);
        int x = -1, y = -1;
        if (SkyProjector{s}(dec, ra, x, y) && x == 0)
            break;
    }
    int x = -1, y = -1;
    ASSERT_TRUE(SkyProjector{s}(dec, ra, x, y));
    ASSERT_EQ(x, 0);
    PutStars(s, {{dec, ra, 0}});
    DrawStars(s);
    const int want = QRgbToColour(SymbolColour(12, 0));
    for (int dx = 0; dx <= 5; ++dx)
        EXPECT_EQ(Px(s, dx, y), want) << dx;   // columns -6..5 of the symbol; 0..5 on the image
    EXPECT_EQ(Px(s, 6, y), kFill);
}

TEST(StarLayer, FixtureCatalogueLoadedAndDrawn)
{
    SymbolSky sky;
    AppState& s = *sky.s;
    // Five stars around the view centre, each in its own zone, of different classes.
    struct Star { float az, alt; int16_t code; };
    const Star stars[] = {{0.30f, 0.40f, 0}, {0.25f, 0.45f, 8}, {0.35f, 0.35f, 20},
                          {0.20f, 0.30f, 41}, {0.40f, 0.50f, 83}};
    StarFixture fx;
    int n = 0;
    for (const Star& st : stars) {
        float dec = 0.0f, ra = 0.0f;
        FromHorizon(s, st.az, st.alt, dec, ra);
        fx.Add(StarZoneOf(ra, dec), SortedStarRecord{++n, ra, dec, st.code}, 0);
    }
    fx.Write(sky.dir.Root());
    ASSERT_TRUE(ReadStarZoneCountsStep(s));
    s.Settings.MaxStarMag = 1100;
    ASSERT_TRUE(LoadStars(s.Stars, s.Settings.ProgPath, 1100));
    ASSERT_EQ(s.Stars.Loaded.count, 5);
    s.Settings.StarSizes = {77, 70, 63, 56, 49, 42, 35, 28, 21, 14, 7, 0};   // brighter is bigger?
    s.Settings.StarSizes = {0, 7, 14, 21, 28, 35, 42, 49, 56, 63, 70, 77};
    ComputeGridWindow(s);
    DrawStars(s);
    const StarRecord& st = s.Stars.Loaded;
    for (int i = 0; i < st.count; ++i) {
        int x = 0, y = 0;
        ASSERT_TRUE(SkyProjector{s}(st.dec[i], st.ra[i], x, y));
        const int sym = StarSymbolNumber(st.code[i], s.Settings.StarSizes);
        EXPECT_EQ(Px(s, x, y), QRgbToColour(SymbolColour(StarSymbolSize(sym), sym % 7))) << i;
    }
}

TEST(GridLabel, ClampedIntoTheImage)
{
    struct Case { int x, y, wantX, wantY; };
    const Case cases[] = {
        {-20, 50, 1, 50},     // left edge
        {500, 50, 385, 50},   // right edge: W - 15
        {100, -7, 100, 1},    // top
        {100, 280, 100, 280}, // H - 20: still where asked
        {100, 290, 100, 285}, // below H - 20: H - 15
    };
    for (const Case& c : cases) {
        auto s = MakeSky(400, 300, Stereographic, 300.0f, 0.0f, 0.5f, true);
        Canvas& cv = s->SkyBitmap.canvas();
        cv.SetBrushColour(0x202020);
        cv.SetFontColour(kWhite);
        DrawGridLabel(*s, c.x, c.y, "12h");
        int minX = 0, minY = 0;
        FirstMarked(*s, minX, minY);
        EXPECT_EQ(minX, c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(minY, c.wantY) << c.x << "," << c.y;
    }
}

TEST(GridWindow, PoleInViewOpensTheWholeCircle)
{
    // Looking at the north celestial pole (azimuth pi is north, altitude = latitude).
    auto s = MakeSky(600, 400, Stereographic, 1200.0f, kPiF, 0.8726600f, false);
    ComputeGridWindow(*s);
    EXPECT_FLOAT_EQ(s->GridWindow.minRA, 0.0f);
    EXPECT_FLOAT_EQ(s->GridWindow.maxRA, kTwoPiF);
    EXPECT_FLOAT_EQ(s->GridWindow.maxDec, kHalfPiF);
    EXPECT_GT(s->GridWindow.minDec, 0.0f);
    for (bool f : s->ZoneFlags)
        EXPECT_TRUE(f);

    // A small field on the equator: a narrow window.
    auto e = MakeSky(600, 400, Stereographic, 6000.0f, 0.0f, 0.8726600f - kHalfPiF + 0.2f, false);
    ComputeGridWindow(*e);
    EXPECT_LT(e->GridWindow.maxRA - e->GridWindow.minRA, 3.0f);
    EXPECT_LT(e->GridWindow.maxDec - e->GridWindow.minDec, 1.5f);
}

TEST(Grid, FourHourCirclesReachThePole)
{
    auto s = MakeSky(800, 800, Stereographic, 3000.0f, kPiF, 0.8726600f, false);
    s->Colours.MainGrid = 0x00FF00;
    s->Colours.GridLab = 0x0000FF;
    ComputeGridWindow(*s);
    DrawGrid(*s);
    const SkyProjector project(*s);
    for (int h = 0; h < 24; ++h) {
        int x = 0, y = 0;
        ASSERT_TRUE(project(86.0f * kDeg, float(h) * 15.0f * kDeg, x, y));
        const bool reaches = h % 6 == 0;
        EXPECT_EQ(AnyNear(*s, x, y, 1, 0x00FF00), reaches) << h << "h";
        // Every circle is drawn up to 80 degrees.
        ASSERT_TRUE(project(78.0f * kDeg, float(h) * 15.0f * kDeg, x, y));
        EXPECT_TRUE(AnyNear(*s, x, y, 1, 0x00FF00)) << h << "h at 78";
    }
}

TEST(Polyline, SplitWhereItJumps)
{
    struct Case { int projection; bool split; bool acrossDrawn; };
    const Case cases[] = {
        {Mercator, false, false},      // wraps: two segments
        {Stereographic, true, false},
        {Stereographic, false, true},  // one polyline through every point
    };
    for (const Case& c : cases) {
        auto s = MakeSky(400, 300, c.projection, 100.0f, 0.0f, 0.0f, false);
        Canvas& cv = s->SkyBitmap.canvas();
        cv.SetPenColour(0x00FF00);
        const ScreenPoint pts[] = {{370, 150}, {380, 150}, {390, 150}, {10, 150}, {20, 150}, {30, 150}};
        std::copy(std::begin(pts), std::end(pts), s->PointBuffer.begin());
        DrawPolyline(*s, 5, c.split);
        EXPECT_EQ(Px(*s, 375, 150), 0x00FF00);
        EXPECT_EQ(Px(*s, 15, 150), 0x00FF00);
        EXPECT_EQ(Px(*s, 200, 150) == 0x00FF00, c.acrossDrawn) << c.projection << c.split;
    }
}

TEST(Grid, MercatorLineThatWrapsIsTwoSegments)
{
    // A parallel in Mercator with the whole circle of azimuth narrower than the image: where it
    // wraps from the right edge of the sky to the left it must not cross the image.
    auto s = MakeSky(800, 400, Mercator, 800.0f / kPiF, 0.0f, 0.0f, false);
    s->Colours.MainGrid = 0x00FF00;
    s->Colours.GridLab = 0x0000FF;
    s->Settings.MajLatInc = 30.0f * kDeg;
    ComputeGridWindow(*s);
    DrawGrid(*s);
    // Count horizontal runs of grid colour longer than half the image: none may exist, since
    // every parallel must be broken where it wraps.
    for (int y = 0; y < 400; ++y) {
        int run = 0, longest = 0;
        for (int x = 0; x < 800; ++x) {
            run = Px(*s, x, y) == 0x00FF00 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_LT(longest, 400) << "row " << y;
    }
}

namespace {

// Constellation tables built in place: one boundary group, one figure polyline, labels.
void SetBoundary(AppState& s, const std::vector<std::pair<float, float>>& decRa)
{
    ConstellationData& cd = s.Constellations;
    cd = ConstellationData();
    for (const auto& [dec, ra] : decRa) {
        cd.boundaryDec.push_back(dec);
        cd.boundaryRA.push_back(ra);
    }
    for (int g = 1; g <= kBoundaryGroups; ++g)
        cd.boundaryStart[g] = int(decRa.size());
}

void SetFigure(AppState& s, const std::vector<std::pair<float, float>>& decRa)
{
    ConstellationData& cd = s.Constellations;
    cd.figurePolylines.assign(kFigureRecords, 0);
    cd.figurePolylines[0] = 1;
    cd.figurePointCounts = {int(decRa.size())};
    cd.figureDec.clear();
    cd.figureRA.clear();
    for (const auto& [dec, ra] : decRa) {
        cd.figureDec.push_back(dec);
        cd.figureRA.push_back(ra);
    }
    cd.figurePointTotal = int(decRa.size());
}

std::pair<float, float> Hz(const AppState& s, float azDeg, float altDeg)
{
    float dec = 0.0f, ra = 0.0f;
    FromHorizon(s, azDeg * kDeg, altDeg * kDeg, dec, ra);
    return {dec, ra};
}

} // namespace

TEST(ConstellationLayer, BoundaryBrokenWhereItJumps)
{
    // Mercator with the whole circle of azimuth across the image: a boundary running through
    // the azimuth behind the view leaves the right edge and comes back at the left.
    auto s = MakeSky(800, 400, Mercator, 800.0f / kPiF, 0.0f, 0.0f, false);
    s->Colours.ConstBnd = 0x00FF00;
    // Azimuth 0 is the centre; 180 is the wrap.
    SetBoundary(*s, {Hz(*s, 150, 10), Hz(*s, 165, 10), Hz(*s, 175, 10), Hz(*s, 185, 10),
                     Hz(*s, 195, 10), Hz(*s, 210, 10)});
    int xa = 0, ya = 0, xb = 0, yb = 0;
    const SkyProjector project(*s);
    project(s->Constellations.boundaryDec[0], s->Constellations.boundaryRA[0], xa, ya);
    project(s->Constellations.boundaryDec[5], s->Constellations.boundaryRA[5], xb, yb);
    ASSERT_GT(std::abs(xa - xb), 600);
    DrawConstellationBoundaries(*s);
    const int y = (ya + yb) / 2;
    for (int x = 300; x <= 500; ++x)
        EXPECT_FALSE(AnyNear(*s, x, y, 3, 0x00FF00)) << x;
    // The two pieces themselves are drawn.
    int x1 = 0, y1 = 0;
    project(s->Constellations.boundaryDec[1], s->Constellations.boundaryRA[1], x1, y1);
    EXPECT_TRUE(AnyNear(*s, x1, y1, 1, 0x00FF00));
    project(s->Constellations.boundaryDec[4], s->Constellations.boundaryRA[4], x1, y1);
    EXPECT_TRUE(AnyNear(*s, x1, y1, 1, 0x00FF00));
}

TEST(ConstellationLayer, LonePointBeforeAJumpDoesNotJoinTheNextPiece)
{
    auto s = MakeSky(800, 400, Mercator, 800.0f / kPiF, 0.0f, 0.0f, false);
    s->Colours.ConstBnd = 0x00FF00;
    // One visible vertex, then the wrap, then a piece on the other side.
    SetBoundary(*s, {Hz(*s, 170, 10), Hz(*s, 190, 12), Hz(*s, 200, 14), Hz(*s, 210, 16)});
    DrawConstellationBoundaries(*s);
    for (int x = 200; x <= 600; ++x)
        for (int y = 0; y < 400; ++y)
            ASSERT_NE(Px(*s, x, y), 0x00FF00) << x << "," << y;
}

TEST(ConstellationLayer, FiguresShowBelowTheHorizonBoundariesAndLabelsDoNot)
{
    // Looking at the horizon with the mask on; everything sits 10 degrees below it.
    auto s = MakeSky(600, 400, Stereographic, 800.0f, 0.0f, 0.0f, true);
    s->Colours.ConstFig = 0x00FF00;
    s->Colours.ConstBnd = 0xFF0000;
    s->Colours.ConstLab = 0x0000FF;
    s->Colours.Sky = 0x101010;
    const auto a = Hz(*s, -10, -10), b = Hz(*s, 10, -10);
    SetBoundary(*s, {a, b});
    SetFigure(*s, {a, b});
    ConstellationData& cd = s->Constellations;
    cd.names[0] = "Below";
    cd.labelDec[0] = Hz(*s, 0, -12).first;
    cd.labelRA[0] = Hz(*s, 0, -12).second;
    cd.nameCount = 1;
    DrawConstellationLabels(*s);
    DrawConstellationBoundaries(*s);
    int minX = 0, minY = 0;
    FirstMarked(*s, minX, minY);
    EXPECT_EQ(minX, -1);   // nothing at all so far
    DrawConstellationFigures(*s);
    int x = 0, y = 0;
    const auto mid = Hz(*s, 0, -10);
    SkyProjector{*s}(mid.first, mid.second, x, y, true);
    EXPECT_TRUE(AnyNear(*s, x, y, 2, 0x00FF00));
}

TEST(ConstellationLayer, FiguresLiftThePenBehindTheView)
{
    // A figure line from in front of the view to behind it would come out mirrored on the disc.
    auto s = MakeSky(600, 600, Stereographic, 580.0f, 0.0f, 0.0f, false);
    s->Colours.ConstFig = 0x00FF00;
    SetFigure(*s, {Hz(*s, 0, 20), Hz(*s, 150, 20), Hz(*s, 170, 20)});
    DrawConstellationFigures(*s);
    int marked = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x)
            marked += Px(*s, x, y) == 0x00FF00;
    EXPECT_EQ(marked, 0);
}

TEST(ConstellationLayer, LabelStartsHalfItsLengthLeftOfItsPoint)
{
    auto s = MakeSky(600, 400, Stereographic, 800.0f, 0.0f, 0.5f, true);
    s->Colours.ConstLab = 0x0000FF;
    s->Colours.Sky = 0x404040;
    ConstellationData& cd = s->Constellations;
    const auto p = Hz(*s, 0, 28.6479f);   // the view centre
    cd.names[0] = "Sagittarius1";          // 12 characters
    cd.labelDec[0] = p.first;
    cd.labelRA[0] = p.second;
    // A label whose point is off the image has no label.
    cd.names[1] = "Offside";
    const auto q = Hz(*s, 120, 10);
    cd.labelDec[1] = q.first;
    cd.labelRA[1] = q.second;
    cd.nameCount = 2;
    int x = 0, y = 0;
    ASSERT_TRUE(SkyProjector{*s}(p.first, p.second, x, y));
    DrawConstellationLabels(*s);
    int minX = 0, minY = 0;
    FirstMarked(*s, minX, minY);
    EXPECT_EQ(minX, x - 6);
    EXPECT_EQ(minY, y);
}

TEST(ReferenceLines, HorizonWithCompassMarksOnlyOnTheImage)
{
    auto s = MakeSky(600, 400, Stereographic, 800.0f, 0.0f, 0.0f, true);
    s->Colours.Hor = 0x00FF00;
    // A compass sheet of eight solid cells, each its own colour.
    s->CompassBitmap.SetSize(21 * 8, 17);
    for (int i = 0; i < 8; ++i) {
        s->CompassBitmap.canvas().SetBrushColour(0x100000 * (i + 1) + 0x10);
        s->CompassBitmap.canvas().FillRect(21 * i, 0, 21 * i + 21, 17);
    }
    DrawReferenceLine(*s, 0);
    // The south point (azimuth 0) is the view centre: its cell is there, centred.
    const auto south = Hz(*s, 0, 0);
    int cx = 0, cy = 0;
    ASSERT_TRUE(SkyProjector{*s}(south.first, south.second, cx, cy));
    EXPECT_LE(std::abs(cx - s->View.cx) + std::abs(cy - s->View.cy), 2);
    EXPECT_EQ(Px(*s, cx - 10, cy - 8), 0x100010);
    EXPECT_EQ(Px(*s, cx + 10, cy + 8), 0x100010);
    EXPECT_NE(Px(*s, cx + 11, cy + 9), 0x100010);
    // The horizon runs left and right of it.
    EXPECT_TRUE(AnyNear(*s, cx - 150, cy, 1, 0x00FF00));
    EXPECT_TRUE(AnyNear(*s, cx + 150, cy, 1, 0x00FF00));
    // North (cell 4) is behind the view: not drawn anywhere.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x)
            ASSERT_NE(Px(*s, x, y), 0x500010);
}

TEST(ConstellationLayer, MercatorFigureDoesNotCrossTheImageWhereItWraps)
{
    auto s = MakeSky(800, 400, Mercator, 800.0f / kPiF, 0.0f, 0.0f, false);
    s->Colours.ConstFig = 0x00FF00;
    // Leftward across the wrap (the signed test alone would let it pass), then back.
    SetFigure(*s, {Hz(*s, 170, 10), Hz(*s, 190, 10), Hz(*s, 170, 12)});
    DrawConstellationFigures(*s);
    for (int x = 200; x <= 600; ++x)
        for (int y = 0; y < 400; ++y)
            ASSERT_NE(Px(*s, x, y), 0x00FF00) << x << "," << y;
}

TEST(StarLayer, StarsLeftOutAreNoneThatCouldShow)
{
    // A star every degree over the whole sky, filed by J2000 position, precessed to a date; in
    // every zone the layer leaves out, each of them must be one SkyToScreen calls not visible.
    struct View { int projection; float r0, az, el; bool mask; double jd; float lat; };
    const View views[] = {
        {Stereographic, 300.0f, 0.3f, 0.4f, true, 2461055.5, 0.87266f},
        {Stereographic, 2000.0f, 3.0f, -0.2f, false, 2461055.5, 0.87266f},
        {Lambert, 300.0f, 5.0f, 1.2f, true, 2451544.5, -0.6f},
        {Plane, 800.0f, 1.0f, 0.0f, true, 2488069.5, 0.0f},   // a century on
        {Mercator, 95.0f, 2.0f, 0.3f, true, 2415020.5, 1.5f},
        {Lambert, 600.0f, 4.0f, -1.0f, false, 2451544.5, 0.3f},
        {Stereographic, 20000.0f, 1.0f, 0.3f, true, 2461055.5, 0.87266f},   // zoomed in
        {Plane, 9000.0f, 2.0f, -0.3f, false, 2461055.5, -0.5f},
        {Lambert, 3000.0f, 0.5f, 1.5f, true, 2451544.5, 0.87266f},
    };
    for (const View& v : views) {
        auto s = MakeSky(600, 400, v.projection, v.r0, v.az, v.el, v.mask);
        s->Observer.latitude = v.lat;
        UpdateObserverTrig(s->Observer);
        s->LocalSiderealTime = 2.5f;
        s->Settings.CurrentTime.julianDay = v.jd;
        std::array<bool, kStarZones> may{};
        StarZonesThatMayShow(*s, may);
        const StarViewLimits lim = MakeStarViewLimits(*s);
        const SkyProjector project(*s);
        int culled = 0, checked = 0, skipped = 0;
        PrecessionCache cache;
        // Every half degree, and a little off the grid so that points fall inside the zones too.
        for (int decStep = -180; decStep <= 180; ++decStep)
            for (int raStep = 0; raStep < 720; ++raStep) {
                const float dec0 = std::clamp(float(decStep) * 0.5f * kDeg + 0.0011f, -kHalfPiF, kHalfPiF);
                const float ra0 = float(raStep) * 0.5f * kDeg + 0.0007f;
                float ra = ra0, dec = dec0;
                PrecessPosition(ra, dec, v.jd, kJ2000Epoch, cache);
                int x = 0, y = 0;
                const bool visible = project(dec, ra, x, y);
                if (!may[StarZoneOf(ra0, dec0)]) {
                    ASSERT_FALSE(visible) << "zone " << decStep << " " << raStep;
                    ++checked;
                }
                const float p[3] = {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
                if (!StarMayShow(lim, p)) {
                    ASSERT_FALSE(visible) << "star " << decStep << " " << raStep;
                    ++skipped;
                }
            }
        for (bool m : may)
            culled += !m;
        if (v.mask || v.projection != Mercator) {
            EXPECT_GT(culled, 100) << v.projection;   // and it does leave out a good part
        }
        EXPECT_EQ(checked > 0, culled > 0);
        EXPECT_GT(skipped, checked) << v.projection;   // the star test is finer than the zones
    }
}

namespace {

// A zoomed view centred on an equatorial direction, mask off.
std::unique_ptr<AppState> LookAt(float raHours, float decDeg, float r0)
{
    auto s = MakeSky(800, 800, Stereographic, r0, 0.0f, 0.0f, false);
    float az = 0.0f, alt = 0.0f;
    EquatorialToHorizon(raHours * 15.0f * kDeg, decDeg * kDeg, s->LocalSiderealTime, s->Observer, az, alt);
    s->View.Azimuth = az;
    s->View.Elevation = alt;
    UpdateViewTrig(s->View);
    s->Colours.MainGrid = 0x00FF00;
    s->Colours.GridLab = 0x0000FF;
    return s;
}

} // namespace

TEST(Grid, ViewAcrossZeroHoursHasItsGridOnBothSides)
{
    // About 17 degrees across, centred just west of 0h: the 0h corners show, the 23h ones not.
    auto s = LookAt(23.85f, 5.0f, 5000.0f);
    ComputeGridWindow(*s);
    EXPECT_LT(s->GridWindow.minRA, 0.0f);
    EXPECT_GT(s->GridWindow.maxRA, 0.0f);
    DrawGrid(*s);
    const SkyProjector project(*s);
    int x = 0, y = 0;
    // The 0 and 10 degree parallels east and west of 0h.
    for (const float ra : {23.6f, 0.1f})
        for (const float dec : {0.0f, 10.0f}) {
            ASSERT_TRUE(project(dec * kDeg, ra * 15.0f * kDeg, x, y)) << ra << " " << dec << " " << x << "," << y;
            EXPECT_TRUE(AnyNear(*s, x, y, 1, 0x00FF00)) << ra << " " << dec;
        }
}

TEST(Grid, ZoomedBetweenZoneCornersStillHasItsGrid)
{
    // Three degrees across on the equator at 0h30m: no zone corner is in view.
    auto s = LookAt(0.5f, 0.5f, 25000.0f);
    ComputeGridWindow(*s);
    EXPECT_LT(s->GridWindow.minRA, s->GridWindow.maxRA);
    EXPECT_LT(s->GridWindow.minDec, s->GridWindow.maxDec);
    DrawGrid(*s);
    const SkyProjector project(*s);
    int x = 0, y = 0;
    ASSERT_TRUE(project(0.0f, 0.5f * 15.0f * kDeg, x, y));
    EXPECT_TRUE(AnyNear(*s, x, y, 1, 0x00FF00));
}

TEST(Grid, ZoomedInBeyondFloatStillEnds)
{
    // Steps finer than float resolves must not stall the grid or the reference lines (CTest's
    // time-out catches a stall), and the window stays a small one round the view centre.
    const float centreRA = 0.5f * 15.0f * kDeg, centreDec = 0.5f * kDeg;
    for (const float r0 : {3.0e6f, 3.0e8f, 2.0e9f}) {
        auto s = LookAt(0.5f, 0.5f, r0);
        s->Settings.HorizonMask = true;
        ComputeGridWindow(*s);
        const GridWindowRect g = s->GridWindow;
        EXPECT_LE(g.minRA, centreRA) << r0;
        EXPECT_GE(g.maxRA, centreRA) << r0;
        EXPECT_LE(g.minDec, centreDec) << r0;
        EXPECT_GE(g.maxDec, centreDec) << r0;
        EXPECT_LE(g.maxRA - g.minRA, 61.0f * kDeg) << r0;
        EXPECT_LE(g.maxDec - g.minDec, 41.0f * kDeg) << r0;
        DrawGrid(*s);
        for (int which = 0; which < 3; ++which)
            DrawReferenceLine(*s, which);
    }
}

TEST(Grid, APoleInViewOpensTheWindowToTheWholeCircle)
{
    // Zoomed in on a celestial pole: no zone corner but the pole is in view, so only the pole
    // test opens the window (without it the right ascensions seen span about one radian).
    struct Case {
        float latitude, az, el;
        bool north;
    };
    for (const Case c : {Case{-0.5934f, 0.0f, 0.5934f, false}, Case{0.8727f, 3.14159265f, 0.8727f, true}}) {
        auto s = MakeSky(800, 800, Stereographic, 20000.0f, c.az, c.el, true);
        s->Observer.latitude = c.latitude;
        UpdateObserverTrig(s->Observer);
        ComputeGridWindow(*s);
        const GridWindowRect g = s->GridWindow;
        EXPECT_FLOAT_EQ(g.minRA, 0.0f) << c.north;
        EXPECT_FLOAT_EQ(g.maxRA, kTwoPiF) << c.north;
        EXPECT_FLOAT_EQ(c.north ? g.maxDec : g.minDec, c.north ? kHalfPiF : -kHalfPiF) << c.north;
        EXPECT_GT(std::fabs(c.north ? g.minDec : g.maxDec), 1.2f) << "stays near the pole " << c.north;
    }
}

TEST(Grid, ClosingTheWindowAtThePoles)
{
    const float h = kHalfPiF, t = kTwoPiF;
    struct Case {
        GridWindowRect in;
        bool north, south;
        GridWindowRect out;
    } cases[] = {
        {{0.2f, 0.0f, 0.1f, 0.3f}, false, false, {0.2f, t, 0.1f, 0.3f}},    // empty above: to 2 pi
        {{t, 1.0f, 0.1f, 0.3f}, false, false, {0.0f, 1.0f, 0.1f, 0.3f}},     // empty below: from 0
        {{0.0f, t, 0.1f, 0.3f}, false, false, {0.0f, t, 0.1f, h}},           // whole circle: to the pole
        {{0.2f, 1.0f, h, -h}, false, false, {0.2f, 1.0f, -h, h}},            // no declination seen
        {{0.2f, 1.0f, 0.5f, 1.2f}, true, false, {0.0f, t, 0.5f, h}},         // north pole in view
        {{0.2f, 1.0f, -1.2f, -0.5f}, false, true, {0.0f, t, -h, -0.5f}},     // south pole in view
    };
    for (const Case& c : cases) {
        GridWindowRect g = c.in;
        CloseGridWindowAtPoles(g, c.north, c.south);
        EXPECT_FLOAT_EQ(g.minRA, c.out.minRA) << &c - cases;
        EXPECT_FLOAT_EQ(g.maxRA, c.out.maxRA) << &c - cases;
        EXPECT_FLOAT_EQ(g.minDec, c.out.minDec) << &c - cases;
        EXPECT_FLOAT_EQ(g.maxDec, c.out.maxDec) << &c - cases;
    }
}

TEST(Grid, SouthernObserverHasEveryHourCircleAboveTheHorizon)
{
    // 34 degrees south, mask on, looking at the south celestial pole (azimuth 0 is south).
    auto s = MakeSky(800, 800, Stereographic, 1400.0f, 0.0f, 0.5934f, true);
    s->Observer.latitude = -0.5934f;
    UpdateObserverTrig(s->Observer);
    s->Colours.MainGrid = 0x00FF00;
    s->Colours.GridLab = 0x0000FF;
    ComputeGridWindow(*s);
    DrawGrid(*s);
    const SkyProjector project(*s);
    int drawn = 0;
    for (int h = 0; h < 24; ++h) {
        int x = 0, y = 0;
        if (!project(-65.0f * kDeg, float(h) * 15.0f * kDeg, x, y))
            continue;
        EXPECT_TRUE(AnyNear(*s, x, y, 1, 0x00FF00)) << h << "h";
        ++drawn;
    }
    EXPECT_GE(drawn, 20);
}

TEST(ReferenceLines, ZoomedInHorizonRunsAcrossTheView)
{
    // R0 above the image width takes the runs round the view centre: the horizon, seen about
    // 20 degrees across, is drawn all the way with the mask on.
    auto s = MakeSky(800, 400, Stereographic, 4000.0f, 0.5f, 0.02f, true);
    s->Colours.Hor = 0x00FF00;
    s->CompassBitmap.SetSize(21 * 8, 17);
    DrawReferenceLine(*s, 0);
    const SkyProjector project(*s);
    int seen = 0;
    for (float az = 0.5f - 0.15f; az <= 0.5f + 0.15f; az += 0.01f) {
        const auto p = Hz(*s, az / kDeg, 0.0f);
        int x = 0, y = 0;
        if (!project(p.first, p.second, x, y) || x < 12 || x > 788)
            continue;
        EXPECT_TRUE(AnyNear(*s, x, y, 1, 0x00FF00)) << az;
        ++seen;
    }
    EXPECT_GT(seen, 20);
}

namespace {

// What a walk tells its sink, in order: pixels, labels and the ends of runs.
struct WalkRecord {
    struct Event { int kind, x, y; };  // 0 pixel, 1 label, 2 end of a run
    std::vector<Event> events;
    void Add(int x, int y) { events.push_back({0, x, y}); }
    void Label(int x, int y) { events.push_back({1, x, y}); }
    void EndRun() { events.push_back({2, 0, 0}); }
    bool Full() const { return false; }
};

} // namespace

TEST(Grid, LinesThroughTheKeptProjectionWalkAsThroughSkyToScreen)
{
    // Each line walked twice, its points through the batches of the kept projection and through
    // SkyToScreen alone: the same pieces, labels and run ends, every pixel on SkyToScreen's or
    // its neighbour. Views of every projection, wide and zoomed (the reference lines' two
    // walks), mask on and off, both hemispheres.
    struct View { int projection; float r0, az, el, lat; bool mask; };
    const View views[] = {
        {Stereographic, 1080.0f, 0.0f, 0.6f, 0.87266f, true},   {Stereographic, 8640.0f, 1.5f, 0.8f, 0.87266f, true},
        {Stereographic, 700.0f, 3.0f, 1.2f, -0.6f, false},      {Lambert, 600.0f, 0.7f, 0.35f, 0.87266f, true},
        {Lambert, 2500.0f, 3.1f, 1.4f, -0.6f, true},            {Plane, 600.0f, 3.5f, 1.05f, 0.87266f, true},
        {Plane, 1600.0f, 0.0f, 0.52f, -0.33f, false},           {Mercator, 600.0f, 0.17f, 0.52f, 0.87266f, true},
        {Mercator, 300.0f, 5.2f, -0.17f, 0.2f, false},          {Mercator, 1500.0f, 1.0f, 1.2f, 0.87266f, true},
        {Stereographic, 20000.0f, 0.3f, 0.02f, 0.87266f, true},
    };
    long long points = 0, moved = 0;
    int lines = 0;
    for (const View& v : views) {
        auto s = MakeSky(1200, 800, v.projection, v.r0, v.az, v.el, v.mask);
        s->Observer.latitude = v.lat;
        UpdateObserverTrig(s->Observer);
        const SkyProjector project(*s);
        const LineView view(*s);
        const int zoom = int(std::min(v.r0 / 600.0f + 1.0f, 1000.0f));
        const bool mercator = v.projection == Mercator;
        const auto compare = [&](auto&& walk, const std::string& what) {
            WalkRecord fast, exact;
            walk(true, fast);
            walk(false, exact);
            ++lines;
            ASSERT_EQ(fast.events.size(), exact.events.size()) << what;
            for (std::size_t i = 0; i < fast.events.size(); ++i) {
                const auto& a = fast.events[i];
                const auto& b = exact.events[i];
                ASSERT_EQ(a.kind, b.kind) << what << " event " << i;
                const int by = std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
                EXPECT_LE(by, 1) << what << " event " << i << ": " << a.x << "," << a.y << " against " << b.x << ","
                                 << b.y;
                if (a.kind == 0) {
                    ++points;
                    moved += by > 0;
                }
            }
        };
        const std::string at = "projection " + std::to_string(v.projection) + " R0 " + std::to_string(int(v.r0));
        // Whole hour circles, circles from the horizon up, and parallels round the circle.
        for (int h = 0; h < 24; ++h) {
            const float ra = float(h) * 15.0f * kDeg;
            for (const float d0 : {-kHalfPiF, std::atan(-std::sin(ra - s->LocalSiderealTime + kHalfPiF) *
                                                        s->Observer.cosLat / s->Observer.sinLat)}) {
                const int n = zoom * (mercator ? 60 : 30);
                compare([&](bool batched, WalkRecord& r) {
                    auto p = HourCirclePoints(view, project, ra, d0, kHalfPiF, n);
                    if (batched)
                        TraceGridLine(d0, kHalfPiF, n, std::ref(p), r);
                    else
                        TraceGridLine(d0, kHalfPiF, n,
                                      [&](float t, int& x, int& y) { return p.ThroughSkyToScreen(t, x, y); }, r);
                }, at + " hour " + std::to_string(h));
            }
        }
        for (int d = -80; d <= 80; d += 10) {
            const int n = zoom * (mercator ? 120 : 80);
            compare([&](bool batched, WalkRecord& r) {
                auto p = ParallelPoints(view, project, float(d) * kDeg, 0.0f, kTwoPiF, n);
                if (batched)
                    TraceGridLine(0.0f, kTwoPiF, n, std::ref(p), r);
                else
                    TraceGridLine(0.0f, kTwoPiF, n, [&](float t, int& x, int& y) { return p.ThroughSkyToScreen(t, x, y); },
                                  r);
            }, at + " parallel " + std::to_string(d));
        }
        const bool wide = float(s->View.W) > v.r0;
        float cdec = 0.0f, cra = 0.0f;
        ScreenToSky(project.ctx, project.cx, project.cy, v.r0, project.cx, project.cy, cdec, cra);
        for (const int frame : {Horizon, Ecliptic, Galactic}) {
            const float l0 = FrameLongitudeOf(*s, frame, cdec, cra);
            compare([&](bool batched, WalkRecord& r) {
                auto p = ReferenceLinePoints(*s, view, project, frame, wide, l0);
                if (batched)
                    TraceReferenceLine(wide, l0, float(project.cx), v.r0, std::ref(p), r);
                else
                    TraceReferenceLine(wide, l0, float(project.cx), v.r0,
                                       [&](float t, int& x, int& y) { return p.ThroughSkyToScreen(t, x, y); }, r);
            }, at + " frame " + std::to_string(frame));
        }
    }
    std::printf("[ measure  ] %d lines, %lld points: %lld moved by one pixel\n", lines, points, moved);
}

TEST(Highlights, MarksAsThePainterDrawsThemAnywhereOnTheImage)
{
    // The whole list's marks are written from one painted mark: the same pixels as painting each,
    // in day and night colours, at the edges and corners and off the image.
    for (const bool night : {false, true}) {
        auto a = MakeSky(400, 300, Plane, 300.0f, 0.0f, 0.5f, false);
        auto b = MakeSky(400, 300, Plane, 300.0f, 0.0f, 0.5f, false);
        // Under pixels across the image and a few beyond its edges.
        std::vector<HighlightEntry> entries;
        const SkyProjector at(*a);
        for (const int x : {-9, -3, 0, 5, 77, 200, 321, 394, 399, 406})
            for (const int y : {-9, 0, 6, 150, 293, 299, 305}) {
                HighlightEntry e;
                ScreenToSky(at.ctx, x, y, at.scale, at.cx, at.cy, e.dec, e.ra);
                entries.push_back(e);
            }
        for (AppState* s : {a.get(), b.get()}) {
            s->Colours.HighLight = 0x3080F0;
            s->SkyBitmap.canvas().SetNightVision(night);
            s->Lists.Highlights = entries;
        }
        DrawHighlights(*a);
        // As each mark was drawn before: the painter's circle per entry.
        const SkyProjector project(*b);
        int drawn = 0, edge = 0;
        for (const HighlightEntry& e : entries) {
            int x = INT_MIN, y = INT_MIN;
            project(e.dec, NormalizeAngle(e.ra), x, y);
            if (x == INT_MIN || !project.InFront(e.dec, NormalizeAngle(e.ra)))
                continue;
            DrawHighlightCircle(b->SkyBitmap.canvas(), x, y, b->Colours.HighLight);
            ++drawn;
            edge += x < 8 || y < 8 || x > 392 || y > 292;
        }
        EXPECT_GT(drawn, 50);
        EXPECT_GT(edge, 30);
        EXPECT_TRUE(a->SkyBitmap.image() == b->SkyBitmap.image()) << "night " << night;
    }
}
