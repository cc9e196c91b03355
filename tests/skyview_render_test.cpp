/*
 * Checks the shape and colours of the sky background by reading pixels back. SkyOf prepares a
 * state with one projection, zoom and image size; RedrawSky or DrawSkyBackground then paints into
 * its SkyBitmap, and PixelAt fetches single pixels to compare with Colours.Sky inside the shape
 * and Colours.BackGnd outside it. The other tests cover the guard against a redraw inside a
 * redraw, the zone flags, and the agreement of PixelInSkyShape with the painted shape.
 */
#include <gtest/gtest.h>

#include "platform/colour.h"
#include "skyview/render.h"

using namespace kestrune;

namespace {

int PixelAt(AppState& s, int x, int y)
{
    return s.SkyBitmap.canvas().Pixel(x, y);
}

AppState SkyOf(int projection, float r0, int w, int h)
{
    AppState s;
    s.Settings.Projection = projection;
    s.Settings.R0 = r0;
    s.Colours.Sky = 0x102030;
    SetSkyImageSize(s, w, h);
    return s;
}

} // namespace

TEST(RedrawSkyBackground, StereographicDiscIsTheEllipseOfDiameterR0)
{
    AppState s = SkyOf(Stereographic, 300.0f, 1000, 600);
    RedrawSky(s, false);
    const int sky = s.Colours.Sky, back = s.Colours.BackGnd;
    // The ellipse box (350,150)-(650,450) leaves out its right and bottom edge.
    EXPECT_EQ(PixelAt(s, 500, 300), sky);
    EXPECT_EQ(PixelAt(s, 351, 300), sky);
    EXPECT_EQ(PixelAt(s, 349, 300), back);
    EXPECT_EQ(PixelAt(s, 500, 150), sky);
    EXPECT_EQ(PixelAt(s, 500, 449), sky);
    EXPECT_EQ(PixelAt(s, 500, 450), back);
    EXPECT_EQ(PixelAt(s, 650, 300), back);
    EXPECT_EQ(PixelAt(s, 0, 0), back);
    EXPECT_EQ(PixelAt(s, 360, 160), back); // outside the disc, inside its box
}

TEST(RedrawSkyBackground, ShapesOfTheOtherProjections)
{
    {
        // Here R0 is the radius, not the diameter: the left edge falls at 500 - 200 = 300, and the
        // checks leave a pixel or so for rounding.
        AppState s = SkyOf(Lambert, 200.0f, 1000, 600);
        RedrawSky(s, false);
        EXPECT_EQ(PixelAt(s, 301, 300), s.Colours.Sky);
        EXPECT_EQ(PixelAt(s, 298, 300), s.Colours.BackGnd);
    }
    {
        AppState s = SkyOf(Plane, 300.0f, 1000, 600);
        RedrawSky(s, false);
        EXPECT_EQ(PixelAt(s, 0, 0), s.Colours.Sky);
        EXPECT_EQ(PixelAt(s, 999, 599), s.Colours.Sky);
    }
    {
        // Mercator: a band pi*R0 wide, the full height.
        AppState s = SkyOf(Mercator, 200.0f, 1000, 600);
        RedrawSky(s, false);
        // 500 -/+ 314.159 truncated: columns 185 to 813.
        EXPECT_EQ(PixelAt(s, 185, 0), s.Colours.Sky);
        EXPECT_EQ(PixelAt(s, 184, 300), s.Colours.BackGnd);
        EXPECT_EQ(PixelAt(s, 813, 599), s.Colours.Sky);
        EXPECT_EQ(PixelAt(s, 814, 300), s.Colours.BackGnd);
    }
}

TEST(RedrawSkyBackground, ZoomedFarInIsAllSky)
{
    // A disc of radius 2000 reaches past the corners, which lie sqrt(500² + 300²) = 583 pixels
    // from the centre.
    AppState s = SkyOf(Stereographic, 4000.0f, 1000, 600);
    RedrawSky(s, false);
    for (auto [x, y] : {std::pair{0, 0}, {999, 0}, {0, 599}, {999, 599}, {500, 300}})
        EXPECT_EQ(PixelAt(s, x, y), s.Colours.Sky) << x << "," << y;
}

TEST(RedrawGuard, ARequestDuringARedrawDoesNothing)
{
    AppState s = SkyOf(Stereographic, 300.0f, 100, 100);
    int presented = 0;
    // Starts true, so that a PresentSky that is not called fails the check below.
    bool nestedDrew = true;
    s.PresentSky = [&] {
        ++presented;
        nestedDrew = GuardedRedrawSky(s, false);
    };
    EXPECT_TRUE(GuardedRedrawSky(s, false));
    EXPECT_EQ(presented, 1);
    EXPECT_FALSE(nestedDrew);
    EXPECT_FALSE(s.RedrawGuard);
}

TEST(RedrawSky, SetsEveryZoneFlag)
{
    AppState s = SkyOf(Stereographic, 300.0f, 100, 100);
    // Cleared first, so that a flag found true was set by the redraw.
    s.ZoneFlags.fill(false);
    RedrawSky(s, true);
    for (bool f : s.ZoneFlags)
        ASSERT_TRUE(f);
}

// The sky shape a click is tested against is the one the background paints, up to the rim's
// own pixels.
TEST(RedrawSkyBackground, PixelInSkyShapeIsThePaintedShape)
{
    // The last three cover the whole 400 x 320 image; Mercator's band is pi x 150 = 471 pixels
    // wide.
    const struct {
        int projection;
        float r0;
    } cases[] = {{Stereographic, 300.0f}, {Lambert, 140.0f}, {Mercator, 150.0f}, {Plane, 300.0f},
                 {Stereographic, 5000.0f}};
    for (const auto& c : cases) {
        AppState s = SkyOf(c.projection, c.r0, 400, 320);
        DrawSkyBackground(s);
        // Outside the image counts as not painted, so where the sky fills the image its border
        // pixels count as rim.
        auto painted = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < 400 && y < 320 && PixelAt(s, x, y) == s.Colours.Sky;
        };
        int offRim = 0, inside = 0;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 400; ++x) {
                inside += PixelInSkyShape(s, x, y);
                if (painted(x, y) == PixelInSkyShape(s, x, y))
                    continue;
                // Where they differ, the pixel is on the rim: a neighbour is of the other kind.
                bool rim = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        rim = rim || painted(x + dx, y + dy) != painted(x, y);
                offRim += !rim;
            }
        EXPECT_EQ(offRim, 0) << c.projection << " " << c.r0;
        // Two empty shapes would agree everywhere, so the shape must hold some pixels.
        EXPECT_GT(inside, 0);
        EXPECT_TRUE(PixelInSkyShape(s, 200, 160)) << c.projection;
    }
    AppState s = SkyOf(Stereographic, 300.0f, 400, 320);
    // Both lie beyond the disc's radius of 150: 253 and 198 pixels from the centre (200,160).
    EXPECT_FALSE(PixelInSkyShape(s, 2, 2));
    EXPECT_FALSE(PixelInSkyShape(s, 398, 160));
}
