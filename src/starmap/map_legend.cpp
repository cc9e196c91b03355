// The legend under the map: the twelve star discs of the map with the magnitudes they stand for.
#include "starmap/star_map.h"

namespace kestrune {

namespace {

constexpr int kBlackColour = 0x000000;
constexpr int kWhiteColour = 0xFFFFFF;

const char* const kLegendLabels[12] = {
    " < 1.5",     " 1.5 - 2.0", " 2.0 - 2.5", " 2.5 - 3.0", " 3.0 - 3.5", " 3.5 - 4.0",
    " 4.0 - 5.0", " 5.0 - 6.0", " 6.0 - 7.0", " 7.0 - 8.0", " 8.0 - 9.5", " > 9.5",
};

} // namespace

void DrawMapLegend(StarMap& map, float f)
{
    // The legend has its own surface, W wide and a seventh as high, and positions here count from
    // its top left corner.
    const int W = map.state.W;
    const int LH = W / 7;
    // With an outside surface in legendOut no bitmap is made; otherwise one of the right size is
    // reused and wholly repainted below.
    if (!map.legendOut && (map.legend.Width() != W || map.legend.Height() != LH))
        map.legend = Bitmap(W, LH);
    MapSurface& c = map.LegendOut();
    c.SetBrushColour(kWhiteColour);
    c.SetPenColour(kBlackColour);
    c.SetPenStyle(PenStyle::Solid);
    c.SetPenWidth(W / 200);
    c.Rectangle(0, 0, W, LH);

    c.SetFontName("Arial");
    c.SetFontColour(kBlackColour);
    c.SetFontHeight(LH / 6);
    // Measures with the font in force, so the height must be set before each call.
    auto text = [&](int x, int y, const std::string& t) {
        c.TextOut(x, y, t);
        map.texts.push_back({MapText::Legend, t, x, y, c.TextWidth(t), c.TextHeight(t)});
    };
    text(W / 30, LH / 30, "Stellar magnitudes");

    c.SetFontHeight(LH / 7);
    c.SetPenWidth(1);
    const int columns[3] = {W / 20, W / 20 + W / 7, W / 20 + (2 * W) / 7};
    for (int k = 0; k < 12; ++k) {
        // Discs fill columns downwards: k = 6 is column 1, row 2, labelled 4.0 - 5.0.
        const int column = k / 4, row = k % 4;
        const int xc = columns[column];
        // Rows are 2/11 of the height apart: for W = 700, LH is 100 and the rows fall at 33, 51,
        // 69 and 87.
        const int yr = row == 0 ? LH / 3 : int(double(LH / 3) + double(LH) * row * 0.18181818181818182);
        DrawMapDisc(c, xc, yr, k, f, true);
        c.SetBrushColour(kWhiteColour);
        const float gap = column == 0 ? 12.0f : 10.0f;
        text(int(float(xc) + gap * f), yr - LH / 11, kLegendLabels[k]);
    }
}

} // namespace kestrune
