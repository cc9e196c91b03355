// The deep-sky layer on catalogues filled in memory, checked on the pixels it draws: each type's
// sheet cell at its object's pixel, the catalogues' switches, RC3 outlines and labels.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "state/app_state.h"
#include "astro/projection.h"
#include "catalogues/deepsky.h"
#include "platform/colour.h"
#include "skyview/deepsky_layer.h"
#include "skyview/grid_layer.h"
#include "skyview/layers.h"
#include "skyview_fixtures.h"

using namespace kestrune;

namespace {

constexpr float kDeg = 0.017453292f;
constexpr int kFill = 0x000000;
constexpr int kOutline = 0x00FF00;

// Each sheet cell is one solid colour that tells its column and its row (the type).
int CellColour(int column, int type) { return RGBColour(20 + 20 * column, 10 + 10 * type, 255); }

std::unique_ptr<AppState> MakeSky(int w = 400, int h = 300, float r0 = 600.0f)
{
    auto s = testfix::SkyLookingAt({.w = w, .h = h, .r0 = r0, .az = 0.3f, .el = 0.4f, .mask = false});
    s->Settings.ShowObjects.fill(true);
    s->Settings.MaxMag.fill(2000);
    s->Colours.GalOutln = kOutline;
    s->ZoneFlags.fill(true);
    Bitmap& sheet = s->NonStellarSymbols;
    sheet.SetSize(150, 330);
    for (int t = 0; t < kDeepSkyTypes; ++t)
        for (int col = 0; col < 10; ++col) {
            sheet.canvas().SetBrushColour(CellColour(col, t));
            sheet.canvas().FillRect(15 * col, 15 * t, 15 * col + 15, 15 * t + 15);
        }
    return s;
}

void Clear(AppState& s)
{
    s.SkyBitmap.canvas().SetCopyMode(CopyMode::SrcCopy);
    s.SkyBitmap.canvas().SetBrushColour(kFill);
    s.SkyBitmap.canvas().FillRect(0, 0, s.View.W, s.View.H);
}

// The sky direction at a pixel of the view.
void SkyAt(const AppState& s, int px, int py, float& dec, float& ra)
{
    const SkyProjector p(s);
    ScreenToSky(p.ctx, px, py, p.scale, p.cx, p.cy, dec, ra);
}

DeepSkyObject Object(float dec, float ra, int type = 1, int number = 1, int mag100 = 500)
{
    DeepSkyObject o;
    o.dec = dec;
    o.ra = ra;
    o.type = type;
    o.number = number;
    o.mag100 = mag100;
    o.magnitude = float(mag100) / 100.0f;
    return o;
}

// Puts a catalogue in memory as the loader leaves it (zone catalogues: everything in zone 0).
void Put(AppState& s, int cat, std::vector<DeepSkyObject> objects)
{
    DeepSkyTable& t = s.DeepSky.Cat[cat];
    t = DeepSkyTable();
    t.loaded = true;
    t.objects = std::move(objects);
    if (cat == RngcCat || cat == IcCat || cat == LyndCat || cat == Rc3Cat) {
        t.zoneStart.assign(kDeepSkyZones + 1, int(t.objects.size()));
        t.zoneStart[0] = 0;
    }
    s.Settings.UseCat[cat] = true;
}

int Px(const AppState& s, int x, int y) { return s.SkyBitmap.canvas().Pixel(x, y); }

// True when the 15 x 15 square with its top-left corner at (x, y) is all `colour`, and the
// pixels just outside its left and right edges are not.
bool CellAt(const AppState& s, int x, int y, int colour)
{
    for (int dy = 0; dy < 15; ++dy)
        for (int dx = 0; dx < 15; ++dx)
            if (Px(s, x + dx, y + dy) != colour)
                return false;
    return Px(s, x - 1, y + 7) != colour && Px(s, x + 15, y + 7) != colour;
}

int CountColour(const AppState& s, int colour)
{
    int n = 0;
    for (int y = 0; y < s.View.H; ++y)
        for (int x = 0; x < s.View.W; ++x)
            n += Px(s, x, y) == colour;
    return n;
}

// The projected pixel of a direction.
void Project(const AppState& s, float dec, float ra, int& x, int& y)
{
    const SkyProjector p(s);
    ASSERT_TRUE(p(dec, ra, x, y));
}

} // namespace

TEST(DeepSkyLayer, EveryTypeDrawsItsSheetCellCentredOnItsPixel)
{
    auto s = MakeSky();
    float dec = 0, ra = 0;
    SkyAt(*s, 200, 150, dec, ra);
    int x = 0, y = 0;
    Project(*s, dec, ra, x, y);
    for (int t = 0; t < kDeepSkyTypes; ++t) {
        SCOPED_TRACE(t);
        Clear(*s);
        s->Settings.Symbol[t] = t % 10;
        Put(*s, RngcCat, {Object(dec, ra, t)});
        ComputeDrawFlags(s->DeepSky.Cat[RngcCat], RngcCat, s->Settings.ShowObjects, s->Settings.MaxMag);
        DrawDeepSky(*s);
        EXPECT_TRUE(CellAt(*s, x - 7, y - 7, CellColour(t % 10, t)));
        EXPECT_EQ(s->SkyBitmap.canvas().GetCopyMode(), CopyMode::SrcCopy);
    }
}

// Which symbol each catalogue draws, and the switches that hide it.
TEST(DeepSkyLayer, CatalogueSwitchesAndTheirTypes)
{
    struct Case {
        const char* name;
        int cat;
        int objectType;      // the type in the record
        int drawnType;       // the row whose cell shows; -1 nothing
        int hideType;        // ShowObjects switched off before drawing; -1 none
        bool flagged;        // the draw flag the load left
        bool loaded;
    };
    const Case cases[] = {
        {"RNGC by its type", RngcCat, 3, 3, -1, true, true},
        {"RNGC flag off", RngcCat, 3, -1, -1, false, true},
        {"RNGC dark nebula keeps its flag", RngcCat, 18, 18, 18, true, true},
        {"IC by its type", IcCat, 4, 4, -1, true, true},
        {"Messier by its type", MessierCat, 2, 2, -1, true, true},
        {"Messier flag off", MessierCat, 2, -1, -1, false, true},
        {"Lynd as dark nebula", LyndCat, 0, 18, -1, true, true},
        {"Lynd hidden with type 18", LyndCat, 0, -1, 18, true, true},
        {"Barnard as dark nebula", BarnardCat, 0, 18, -1, true, true},
        {"Barnard hidden with type 18", BarnardCat, 0, -1, 18, true, true},
        {"Arp as galaxy", ArpCat, 0, 5, -1, true, true},
        {"Arp hidden with type 5", ArpCat, 0, -1, 5, true, true},
        {"RC3 as galaxy", Rc3Cat, 0, 5, -1, true, true},
        {"RC3 hidden with type 5", Rc3Cat, 0, -1, 5, true, true},
        {"UseCat set but not in memory", RngcCat, 3, -1, -1, true, false},
    };
    auto s = MakeSky();
    for (int t = 0; t < kDeepSkyTypes; ++t)
        s->Settings.Symbol[t] = 2;
    float dec = 0, ra = 0;
    SkyAt(*s, 120, 100, dec, ra);
    int x = 0, y = 0;
    Project(*s, dec, ra, x, y);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s->DeepSky = DeepSkyCatalogues();
        s->Settings.UseCat.fill(false);
        s->Settings.ShowObjects.fill(true);
        Clear(*s);
        DeepSkyObject o = Object(dec, ra, c.objectType);
        o.draw = c.flagged;
        Put(*s, c.cat, {o});
        s->DeepSky.Cat[c.cat].loaded = c.loaded;
        if (c.hideType >= 0)
            s->Settings.ShowObjects[c.hideType] = false;
        DrawDeepSky(*s);
        if (c.drawnType >= 0) {
            EXPECT_TRUE(CellAt(*s, x - 7, y - 7, CellColour(2, c.drawnType)));
        } else {
            EXPECT_EQ(CountColour(*s, kFill), s->View.W * s->View.H);
        }
        // A catalogue switched off draws nothing, whatever its table holds.
        Clear(*s);
        s->Settings.UseCat[c.cat] = false;
        DrawDeepSky(*s);
        EXPECT_EQ(CountColour(*s, kFill), s->View.W * s->View.H);
    }
}

TEST(DeepSkyLayer, SymbolsAreOredAndClippedAtTheImageCorner)
{
    auto s = MakeSky();
    s->Settings.Symbol[1] = 1;
    s->Settings.Symbol[3] = 4;
    float dec = 0, ra = 0;
    SkyAt(*s, 0, 0, dec, ra);
    int x = 0, y = 0;
    const SkyProjector p(*s);
    ASSERT_TRUE(p(dec, ra, x, y));
    ASSERT_LE(x, 1);
    ASSERT_LE(y, 1);
    Put(*s, RngcCat, {Object(dec, ra, 1)});
    Put(*s, IcCat, {Object(dec, ra, 3)});
    DrawDeepSky(*s);
    const int both = CellColour(1, 1) | CellColour(4, 3);
    // The cell's top-left corner is at (x - 7, y - 7): its last row and column are x + 7, y + 7.
    EXPECT_EQ(Px(*s, 0, 0), both);
    EXPECT_EQ(Px(*s, x + 7, y + 7), both);
    EXPECT_EQ(Px(*s, x + 8, y), kFill);
    EXPECT_EQ(Px(*s, x, y + 8), kFill);
}

TEST(DeepSkyLayer, HorizonMaskHidesObjectsBelowTheHorizon)
{
    auto s = MakeSky();
    s->Settings.HorizonMask = true;
    s->View.Elevation = 0.0f;  // the horizon runs through the middle of the view
    UpdateViewTrig(s->View);
    float decUp = 0, raUp = 0, decDown = 0, raDown = 0;
    SkyAt(*s, 200, 80, decUp, raUp);
    SkyAt(*s, 200, 220, decDown, raDown);
    Put(*s, BarnardCat, {Object(decUp, raUp), Object(decDown, raDown)});
    DrawDeepSky(*s);
    EXPECT_NE(Px(*s, 200, 80), kFill);
    EXPECT_EQ(Px(*s, 200, 220), kFill);
}

// At R0 300 a major axis of 0.05 radians spans 4.77 pixels by the layer's measure: an outline;
// 0.04 (3.8 pixels) stays a symbol.
TEST(DeepSkyLayer, LargeRc3GalaxiesAreOutlinedSmallOnesAreSymbols)
{
    EXPECT_TRUE(DrawsAsOutline(300.0f, 0.05f));
    EXPECT_FALSE(DrawsAsOutline(300.0f, 0.04f));
    auto s = MakeSky(400, 300, 300.0f);
    s->Settings.Symbol[kGalaxyType] = 0;
    float dec = 0, ra = 0;
    SkyAt(*s, 200, 150, dec, ra);
    int x = 0, y = 0;
    Project(*s, dec, ra, x, y);
    for (float major : {0.05f, 0.04f}) {
        SCOPED_TRACE(major);
        Clear(*s);
        DeepSkyObject g = Object(dec, ra, 5);
        g.major = major;
        g.minor = major / 2;
        Put(*s, Rc3Cat, {g});
        DrawDeepSky(*s);
        const bool outline = major > 0.045f;
        EXPECT_EQ(CountColour(*s, kOutline) > 0, outline);
        EXPECT_EQ(CellAt(*s, x - 7, y - 7, CellColour(0, kGalaxyType)), !outline);
    }
}

// The outline's long axis lies along its position angle, counted from north through east, as
// the sky shows it around the galaxy, on the equator and at 60 degrees north.
TEST(DeepSkyLayer, Rc3OutlineLiesAlongItsPositionAngle)
{
    for (float centreDec : {0.1f, 60.0f * kDeg}) {
        for (float pa : {0.0f, 30.0f * kDeg, 90.0f * kDeg, 135.0f * kDeg}) {
            SCOPED_TRACE(testing::Message() << "dec " << centreDec << " pa " << pa);
            auto s = MakeSky(400, 400, 2000.0f);
            // Looking south 1.2 radians up, the view centre's declination is latitude - pi/2 + 1.2.
            s->View.Azimuth = 0.0f;
            s->View.Elevation = 1.2f;
            UpdateViewTrig(s->View);
            s->Observer.latitude = centreDec + kHalfPiF - 1.2f;
            UpdateObserverTrig(s->Observer);
            float dec = 0, ra = 0;
            SkyAt(*s, 200, 200, dec, ra);
            ASSERT_NEAR(dec, centreDec, 0.01f);
            DeepSkyObject g = Object(dec, ra, 5);
            g.major = 0.2f;
            g.minor = 0.06f;
            g.posAngle = pa;
            Put(*s, Rc3Cat, {g});
            DrawDeepSky(*s);
            int cx = 0, cy = 0;
            Project(*s, dec, ra, cx, cy);
            // Farthest outline pixel from the centre: an end of the long axis.
            double best = -1, bx = 0, by = 0;
            for (int py = 0; py < 400; ++py)
                for (int px = 0; px < 400; ++px)
                    if (Px(*s, px, py) == kOutline) {
                        const double d = std::hypot(px - cx, py - cy);
                        if (d > best) {
                            best = d;
                            bx = px - cx;
                            by = py - cy;
                        }
                    }
            ASSERT_GT(best, 20.0);
            // Where north and east point on the image, a small step either way from the centre.
            int nx = 0, ny = 0, ex = 0, ey = 0;
            Project(*s, dec + 0.05f, ra, nx, ny);
            Project(*s, dec, ra + 0.05f / std::cos(dec), ex, ey);
            const double n[2] = {double(nx - cx), double(ny - cy)}, e[2] = {double(ex - cx), double(ey - cy)};
            const double nl = std::hypot(n[0], n[1]), el = std::hypot(e[0], e[1]);
            const double want[2] = {std::cos(pa) * n[0] / nl + std::sin(pa) * e[0] / el,
                                    std::cos(pa) * n[1] / nl + std::sin(pa) * e[1] / el};
            // The axis has two ends: compare directions regardless of sign.
            const double cosAngle = std::fabs(bx * want[0] + by * want[1]) / (best * std::hypot(want[0], want[1]));
            EXPECT_GT(cosAngle, std::cos(6.0 * kDeg));
        }
    }
}

TEST(DeepSkyLayer, LabelStartsRightOfTheSymbolCentredOnItsRow)
{
    auto s = MakeSky();
    float dec = 0, ra = 0;
    SkyAt(*s, 150, 150, dec, ra);
    int x = 0, y = 0;
    Project(*s, dec, ra, x, y);
    DeepSkyObject o = Object(dec, ra, 1, 224);
    Put(*s, RngcCat, {o});
    DrawDeepSky(*s);
    EXPECT_EQ(CountColour(*s, kDeepSkyLabelColour), 0);  // no labels asked for
    Clear(*s);
    s->Settings.DrawObjLab[1] = true;
    DrawDeepSky(*s);
    // Label pixels: silver, from x + 9 on, within the text's rows around y; none elsewhere.
    int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
    for (int py = 0; py < 300; ++py)
        for (int px = 0; px < 400; ++px)
            if (Px(*s, px, py) == kDeepSkyLabelColour) {
                minX = std::min(minX, px);
                maxX = std::max(maxX, px);
                minY = std::min(minY, py);
                maxY = std::max(maxY, py);
            }
    ASSERT_GE(maxX, 0);
    Bitmap scratch(10, 10);
    Canvas& probe = scratch.canvas();
    probe.SetFontName("Arial");
    probe.SetFontSize(8);
    const int h = probe.TextHeight("Ag"), w = probe.TextWidth("NGC 224");
    EXPECT_GE(minX, x + kDeepSkyLabelGap);
    EXPECT_LE(minX, x + kDeepSkyLabelGap + 2);
    EXPECT_LE(maxX, x + kDeepSkyLabelGap + w);
    EXPECT_GT(maxX, x + kDeepSkyLabelGap + w / 2);
    EXPECT_GE(minY, y - h / 2);
    EXPECT_LE(maxY, y - h / 2 + h);
    EXPECT_TRUE(CellAt(*s, x - 7, y - 7, CellColour(0, 1)));
}

TEST(DeepSkyLayer, LabelsGiveWayToSymbolsAndToEachOther)
{
    auto s = MakeSky();
    s->Settings.DrawObjLab.fill(true);
    float dec = 0, ra = 0, dec2 = 0, ra2 = 0;
    SkyAt(*s, 200, 150, dec, ra);
    SkyAt(*s, 250, 150, dec2, ra2);  // a neighbour where the label would go
    int x = 0, y = 0;
    Project(*s, dec, ra, x, y);
    // Messier's label goes first; NGC's, for the same object, then goes to the left.
    Put(*s, MessierCat, {Object(dec, ra, 3, 42)});
    Put(*s, RngcCat, {Object(dec, ra, 3, 1976)});
    Put(*s, BarnardCat, {Object(dec2, ra2, 18, 33)});
    DrawDeepSky(*s);
    auto silverIn = [&](int x0, int x1) {
        int n = 0;
        for (int py = y - 10; py <= y + 10; ++py)
            for (int px = x0; px < x1; ++px)
                n += Px(*s, px, py) == kDeepSkyLabelColour;
        return n;
    };
    EXPECT_GT(silverIn(x + 9, x + 30), 0);    // "M 42" to the right, before the neighbour
    EXPECT_GT(silverIn(0, x - 8), 0);         // "NGC 1976" to the left
    // Barnard 33's own label, right of its symbol: nothing is in its way.
    int bx = 0, by = 0;
    Project(*s, dec2, ra2, bx, by);
    EXPECT_GT(silverIn(bx + 9, 400), 0);
    // Nothing drawn over either symbol.
    EXPECT_TRUE(CellAt(*s, bx - 7, by - 7, CellColour(0, 18)));
}

TEST(DeepSkyLayer, LabelTexts)
{
    DeepSkyObject o;
    o.number = 1976;
    EXPECT_EQ(DeepSkyLabel(RngcCat, o), "NGC 1976");
    o.extension = 1;
    EXPECT_EQ(DeepSkyLabel(RngcCat, o), "NGC 1976A");
    EXPECT_EQ(DeepSkyLabel(BarnardCat, o), "Barnard 1976A");
    EXPECT_EQ(DeepSkyLabel(IcCat, o), "IC 1976");
    o.number = 42;
    EXPECT_EQ(DeepSkyLabel(MessierCat, o), "M 42");
    EXPECT_EQ(DeepSkyLabel(LyndCat, o), "Lynd 42");
    EXPECT_EQ(DeepSkyLabel(ArpCat, o), "Arp 42");
    EXPECT_EQ(DeepSkyLabel(Rc3Cat, o), "RC3 42");
}

// What the layer leaves out before projecting, and its stamping of lit pixels only, give the
// same image as copying every visible object's cell onto the sky as the canvas does.
TEST(DeepSkyLayer, SameImageAsCopyingEveryVisibleCell)
{
    for (int projection : {int(Stereographic), int(Lambert), int(Plane), int(Mercator)}) {
        SCOPED_TRACE(projection);
        auto s = MakeSky(300, 200, 150.0f);
        s->Settings.Projection = projection;
        s->Settings.HorizonMask = true;
        // A sheet with black between its lit pixels, as a drawn symbol has.
        Bitmap& sheet = s->NonStellarSymbols;
        for (int y = 0; y < 330; ++y)
            for (int x = 0; x < 150; ++x)
                if ((x * 7 + y * 3) % 5 < 2)
                    sheet.canvas().SetPixel(x, y, kFill);
        std::vector<DeepSkyObject> objects;
        for (int i = 0; i < 3000; ++i) {
            const float u = float((i * 7919) % 3000) / 3000.0f, v = float((i * 104729) % 2999) / 2999.0f;
            objects.push_back(Object(std::asin(2.0f * v - 1.0f), 6.2831853f * u));
        }
        Put(*s, BarnardCat, objects);
        DrawDeepSky(*s);

        auto expected = MakeSky(300, 200, 150.0f);
        expected->Settings = s->Settings;
        Canvas& c = expected->SkyBitmap.canvas();
        c.SetCopyMode(CopyMode::SrcPaint);
        const SkyProjector project(*s);
        int drawn = 0;
        for (const DeepSkyObject& o : objects) {
            int x = 0, y = 0;
            if (!project(o.dec, o.ra, x, y))
                continue;
            ++drawn;
            c.CopyRect(CanvasRect{x - 7, y - 7, x + 8, y + 8}, sheet.canvas(), DeepSkySymbolCell(*s, 18));
        }
        ASSERT_GT(drawn, 20);
        EXPECT_TRUE(s->SkyBitmap.image() == expected->SkyBitmap.image());
    }
}
