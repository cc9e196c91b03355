// The Sun, Moon, planets, satellites and planet paths drawn from the real data folder.

#include <gtest/gtest.h>

#include <memory>

#include "state/sky_model.h"
#include "session/startup.h"
#include "astro/frames.h"
#include "platform/colour.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "skyview/grid_layer.h"
#include "skyview/solar_system_layer.h"
#include "test_support.h"

using namespace kestrune;

namespace {

const std::string kRoot = BuildDataRoot();


// Start-up on the real data at a fixed moment, then a black sky centred on a body, zoomed in.
class SolarSystemLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!FileExists(kRoot + "OElem.dat") || !FileExists(kRoot + "Symbols/Planets.bmp"))
            GTEST_SKIP() << "no data folder in " << kRoot << ": build it with kestrune-mkdata";
        s = std::make_unique<AppState>();
        ASSERT_TRUE(StartUpOnRealData(*s, 800, 600, MakeTime(2026, 12, 20, 18, 0)));
        s->Settings.lighttime = true;
        s->Settings.HorizonMask = false;
        s->Settings.Projection = Stereographic;
    }

    void LookAt(int body, float r0)
    {
        ComputeAllPositions(*s, jd());
        const BodyState& b = s->Elements.states[std::size_t(body)];
        float az = 0.0f, alt = 0.0f;
        EquatorialToHorizon(float(b.longitude), float(b.latitude), s->LocalSiderealTime, s->Observer, az,
                            alt);
        s->View.Azimuth = az;
        s->View.Elevation = alt;
        UpdateViewTrig(s->View);
        s->Settings.R0 = r0;
        Canvas& c = s->SkyBitmap.canvas();
        c.SetBrushColour(kBlack);
        c.FillRect(0, 0, s->View.W, s->View.H);
    }

    bool PixelOf(int body, int& x, int& y)
    {
        const BodyState& b = s->Elements.states[std::size_t(body)];
        return SkyProjector(*s)(float(b.latitude), float(b.longitude), x, y);
    }

    double jd() const { return s->Settings.CurrentTime.julianDay; }

    std::unique_ptr<AppState> s;
    MessageRecorder messages;
};

} // namespace

TEST_F(SolarSystemLayer, PlanetsAreTheirSheetCellOredOntoTheSky)
{
    LookAt(5, 800.0f);
    s->Settings.PlanetSymbol.fill(1);
    DrawSolarSystem(*s, jd());
    int x = 0, y = 0;
    ASSERT_TRUE(PixelOf(5, x, y));
    const int row = s->Elements.records[5].symbol;
    const Canvas& sky = s->SkyBitmap.canvas();
    const Canvas& sheet = s->PlanetSymbols.canvas();
    int lit = 0;
    for (int v = 0; v < 15; ++v)
        for (int u = 0; u < 15; ++u) {
            const int want = sheet.Pixel(15 + u, 15 * row + v);
            const int got = sky.Pixel(x - 7 + u, y - 7 + v);
            // Satellites may sit on the symbol as white dots.
            if (got != kWhite) {
                EXPECT_EQ(got, want) << u << "," << v;
            }
            lit += want != kBlack;
        }
    EXPECT_GT(lit, 20);
}

TEST_F(SolarSystemLayer, SatellitesAreSmallWhiteDotsWhateverTheColours)
{
    // Zoomed onto Jupiter so the four Galilean satellites stand apart from its symbol.
    LookAt(4, 200000.0f);
    s->Colours = ColourTable{};
    s->Colours.Sky = RGBColour(10, 20, 30);
    DrawSolarSystem(*s, jd());
    const Canvas& sky = s->SkyBitmap.canvas();
    int shown = 0;
    for (int i = 209; i <= 212; ++i) {
        int x = 0, y = 0;
        if (!PixelOf(i, x, y))
            continue;
        ++shown;
        for (auto [dx, dy] : {std::pair{-1, -1}, {0, -1}, {-1, 0}, {0, 0}})
            EXPECT_EQ(sky.Pixel(x + dx, y + dy), kWhite) << i;
        EXPECT_NE(sky.Pixel(x + 1, y + 1), kWhite) << i; // 2 x 2, the box leaves out its edges
    }
    EXPECT_GE(shown, 2);
}

TEST_F(SolarSystemLayer, PathsDrawNoLineAtHalfDayStepsAndNoDotToday)
{
    LookAt(3, 6000.0f);
    PathSettings& mars = s->Paths.body[3];
    mars = PathSettings{};
    mars.pathOn = true;
    mars.line = true;
    mars.step = 0.5f;
    mars.start = 3.0;
    mars.end = 3.0;
    mars.lineColour = RGBColour(0, 255, 0);
    DrawPlanetPaths(*s, jd());
    const Canvas& sky = s->SkyBitmap.canvas();
    bool any = false;
    for (int y = 0; y < s->View.H && !any; ++y)
        for (int x = 0; x < s->View.W && !any; ++x)
            any = sky.Pixel(x, y) != kBlack;
    EXPECT_FALSE(any) << "a path with steps of half a day or less has no line";
    mars.step = 1.0f;
    DrawPlanetPaths(*s, jd());
    int green = 0;
    for (int y = 0; y < s->View.H; ++y)
        for (int x = 0; x < s->View.W; ++x)
            green += sky.Pixel(x, y) == RGBColour(0, 255, 0);
    EXPECT_GT(green, 20) << "with longer steps the line is drawn at half-day steps";
    // A step of zero has no end; it draws no dots rather than hang.
    Canvas& c = s->SkyBitmap.canvas();
    c.SetBrushColour(kBlack);
    c.FillRect(0, 0, s->View.W, s->View.H);
    mars.line = false;
    mars.dots = true;
    mars.step = 0.0f;
    mars.start = 3.0;
    mars.end = 3.0;
    mars.dotColour = RGBColour(255, 0, 0);
    DrawPlanetPaths(*s, jd());
    int drawn = 0;
    for (int y = 0; y < s->View.H; ++y)
        for (int x = 0; x < s->View.W; ++x)
            drawn += sky.Pixel(x, y) != kBlack;
    EXPECT_EQ(drawn, 0) << "a step of zero draws nothing";
    mars.step = 1.0f;
    DrawPlanetPaths(*s, jd());
    int dots = 0;
    for (int y = 0; y < s->View.H; ++y)
        for (int x = 0; x < s->View.W; ++x)
            dots += sky.Pixel(x, y) == RGBColour(255, 0, 0);
    EXPECT_GT(dots, 0) << "the same path with a step of a day has its dots";
    c.SetBrushColour(kBlack);
    c.FillRect(0, 0, s->View.W, s->View.H);

    // Today only: its label, not its dot.
    mars.line = false;
    mars.dots = true;
    mars.labels = true;
    mars.start = mars.end = 0.0;
    mars.step = 1.0f;
    mars.dotColour = RGBColour(255, 0, 0);
    mars.labelColour = RGBColour(0, 0, 255);
    DrawPlanetPaths(*s, jd());
    int x = 0, y = 0;
    ASSERT_TRUE(PixelOf(3, x, y));
    for (int d = -3; d <= 3; ++d)
        EXPECT_NE(sky.Pixel(x + d, y), RGBColour(255, 0, 0));
    int label = 0;
    for (int v = -8; v < 8; ++v)
        for (int u = 9; u < 80; ++u)
            label += sky.Pixel(x + u, y + v) == RGBColour(0, 0, 255);
    EXPECT_GT(label, 10);
    // The bodies are left at today's positions for the layers that follow.
    const double ra = s->Elements.states[3].longitude;
    ComputeAllPositions(*s, jd());
    EXPECT_EQ(s->Elements.states[3].longitude, ra);
}

// Date labels along a path are written only where they clear the last one written: daily
// labels of a slow planet, zoomed out, would pile up into one unreadable block.
TEST_F(SolarSystemLayer, PathLabelsDoNotOverlapTheLastOne)
{
    PathSettings& mars = s->Paths.body[3];
    mars = PathSettings{};
    mars.pathOn = true;
    mars.labels = true;
    mars.step = 1.0f;
    mars.labelColour = RGBColour(0, 0, 255);
    const Canvas& sky = s->SkyBitmap.canvas();
    auto labelPixels = [&](double end) {
        LookAt(3, 600.0f);
        mars.end = end;
        DrawPlanetPaths(*s, jd());
        int n = 0;
        for (int y = 0; y < s->View.H; ++y)
            for (int x = 0; x < s->View.W; ++x)
                n += sky.Pixel(x, y) == mars.labelColour;
        return n;
    };
    const int today = labelPixels(0.0);
    ASSERT_GT(today, 10);
    // The next ten days lie within today's label: nothing is written over it.
    EXPECT_EQ(labelPixels(10.0), today);
    // Over months the planet moves clear of its labels, and they are written again.
    EXPECT_GT(labelPixels(200.0), 3 * today);
}
