#include <gtest/gtest.h>

#include "platform/colour.h"
#include "skyview/legend.h"
#include "skyview/stars_layer.h"
#include "session/startup.h"

using namespace kestrune;

namespace {

// Star strips whose symbols are filled white, and a deep-sky sheet filled white.
AppState WithWhiteSymbols()
{
    AppState s;
    SizeStarSymbolStrips(s);
    for (Bitmap& strip : s.StarStrips) {
        strip.canvas().SetBrushColour(kWhite);
        strip.canvas().FillRect(0, 0, strip.Width(), strip.Height());
    }
    s.NonStellarSymbols = Bitmap(150, 330);
    s.PlanetSymbols = Bitmap(60, 210);
    return s;
}

} // namespace

TEST(Legend, StarClassesKeepTheirLegendSizesWhateverStarSizesHolds)
{
    AppState s = WithWhiteSymbols();
    s.Settings.StarSizes.fill(77);
    DrawLegend(s, true, false, false, false);
    const Canvas& c = s.Legend.Star.canvas();
    ASSERT_EQ(s.Legend.Star.Width(), 233);
    ASSERT_EQ(s.Legend.Star.Height(), 69);
    // Class 0: 12 pixels at (8 - 6, 7 - 6) to (13, 12); class 11: one pixel at (168, 58).
    EXPECT_EQ(c.Pixel(2, 1), kWhite);
    EXPECT_EQ(c.Pixel(13, 12), kWhite);
    EXPECT_EQ(c.Pixel(14, 13), kBlack);
    EXPECT_EQ(c.Pixel(168, 58), kWhite);
    EXPECT_EQ(c.Pixel(167, 58), kBlack);
    EXPECT_EQ(s.Legend.Spect.Width(), 228);
}

TEST(Legend, DeepSkyTypesFillThreeColumns)
{
    AppState s = WithWhiteSymbols();
    DrawLegend(s, false, true, false, false);
    const Canvas& c = s.Legend.DeepSky.canvas();
    EXPECT_EQ(c.Pixel(7, 7 + 16 * 7), kWhite);   // type 7 ends the first column
    EXPECT_EQ(c.Pixel(127, 7), kWhite);          // type 10 opens the second (8 and 9 have none)
    EXPECT_EQ(c.Pixel(127, 7 + 16 * 7), kWhite); // type 17
    EXPECT_EQ(c.Pixel(232, 7 + 16 * 3), kWhite); // type 21 in the third
    EXPECT_EQ(c.Pixel(232, 7 + 16 * 4), kBlack);
}

TEST(Legend, LinesUseTheColoursOfTheirMoment)
{
    AppState s = WithWhiteSymbols();
    s.Colours.Hor = RGBColour(10, 200, 30);
    DrawLegend(s, false, false, false, true);
    s.Colours.Hor = RGBColour(1, 2, 3);
    EXPECT_EQ(s.Legend.Line.canvas().Pixel(5, 36), RGBColour(10, 200, 30));
    EXPECT_EQ(s.Legend.Line.canvas().Pixel(20, 36), kBlack); // the line leaves out its end
}
