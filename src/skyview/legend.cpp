/*
 * Paints labelled rows of symbols into separate bitmaps held in s.Legend. DrawLegend picks the
 * groups; each group's function sizes and blackens its bitmap through StartPicture, then walks a
 * fixed table of labels, placing symbols by DrawCell and text beside them. Symbols come from the
 * strips and sheets currently in use and from the user's settings, so a picture shows the state at
 * the time of the call and must be drawn again after those change.
 */
#include "skyview/legend.h"

#include "platform/colour.h"
#include "skyview/stars_layer.h"
#include "skyview/night_vision.h"

namespace kestrune {

namespace {

// Indexed by magnitude class, brightest first; class i is shown with a symbol 12 - i pixels wide.
const char* const kMagnitudeLabels[12] = {"< 1.5",     "1.5 - 2.0", "2.0 - 2.5", "2.5 - 3.0",
                                          "3.0 - 3.5", "3.5 - 4.0", "4.0 - 5.0", "5.0 - 6.0",
                                          "6.0 - 7.0", "7.0 - 8.0", "8.0 - 9.5", "< 9.5"};
const char* const kSpectralLetters[7] = {"O", "B", "A", "F", "G", "K", "M"};
// The index is the object type, which is also the row in the symbol sheet, so entries must keep
// their places; 8 and 9 are blank because the drawing loop skips them.
const char* const kTypeNames[22] = {
    "Unknown S.Obj.", "Open Cluster", "Globular Cluster", "Diffuse Nebula", "Planetary Nebula",
    "Galaxy",         "Cluster & Neb.", "Non Existent",   "",               "",
    "Unknown",        "Double Star",  "Uncertain",        "Single Star",    "Triple Star",
    "Asterism",       "Plate Defect", "Supernova Remnant", "Dark nebula",   "Quasar",
    "Galaxy Cluster", "Pulsar"};
const char* const kBodyNames[10] = {"Sun",    "Mercury", "Venus",   "Mars",  "Jupiter",
                                    "Saturn", "Uranus",  "Neptune", "Pluto", "Moon"};

// A picture of the given size, filled black, ready for silver text on a clear brush.
Canvas& StartPicture(const AppState& s, Bitmap& b, int width, int height, int fontSize)
{
    b.SetSize(width, height);
    Canvas& c = b.canvas();
    c.SetNightVision(s.Settings.NightVision);
    c.SetCopyMode(CopyMode::SrcCopy);
    c.SetPenStyle(PenStyle::Solid);
    c.SetPenColour(kBlack);
    c.SetBrushColour(kBlack);
    // The fill has to come before the brush turns clear, since a clear brush would leave the old
    // pixels in place.
    c.Rectangle(0, 0, width, height);
    c.SetBrushStyle(BrushStyle::Clear);
    c.SetFontName("Arial");
    c.SetFontSize(fontSize);
    c.SetFontColour(kSilver);
    return c;
}

// Copies one symbol of a sheet or strip to (x, y) of the picture.
void DrawCell(Canvas& to, int x, int y, const Bitmap& sheet, const CanvasRect& from)
{
    // Without a sheet only the symbol is left out; callers still write the label.
    if (sheet.Empty())
        return;
    to.CopyRect(CanvasRect{x, y, x + from.width(), y + from.height()}, sheet.canvas(), from);
}

void DrawStarPictures(AppState& s)
{
    Canvas& mag = StartPicture(s, s.Legend.Star, 233, 69, 8);
    for (int i = 0; i < 12; ++i) {
        const int x0 = i < 4 ? 8 : (i < 8 ? 88 : 168);
        const int y0 = 7 + 17 * (i % 4);
        // Class i always shows at size 12 - i in the F column, whatever StarSizes holds.
        const int d = 12 - i;
        const int off = StarSymbolOffset(d);
        // Cells in a strip are as wide as the symbol, so the fourth one, F, starts at 3 * d. Class
        // 5 has d = 7 and copies x 21 to 28 of strip 5 to the spot at (88, 24).
        DrawCell(mag, x0 - off, y0 - off, StarStripInUse(s, 12 - d), CanvasRect{3 * d, 0, 3 * d + d, d});
        mag.TextOut(x0 + 12, y0 - 6, kMagnitudeLabels[i]);
    }
    Canvas& spect = StartPicture(s, s.Legend.Spect, 228, 20, 8);
    for (int c = 0; c < 7; ++c) {
        // Strip 0 holds the 12-pixel symbols, one cell per spectral letter: K, c = 5, is copied
        // from x 60 to 72 and lands at x 162.
        DrawCell(spect, 32 * c + 2, 3, StarStripInUse(s, 0), CanvasRect{12 * c, 0, 12 * c + 12, 12});
        spect.TextOut(32 * c + 18, 3, kSpectralLetters[c]);
    }
}

void DrawDeepSkyPicture(AppState& s)
{
    Canvas& c = StartPicture(s, s.Legend.DeepSky, 316, 133, 8);
    for (int t = 0; t < 22; ++t) {
        if (t == 8 || t == 9)
            continue; // the Magellanic Cloud objects have no entry
        int x = 0, y = 16 * t;
        // Types 0 to 7 fill the left column, 10 to 17 the middle and 18 to 21 the right, each
        // restarting at the top; type 19 lands at (225, 16).
        if (t >= 10 && t <= 17) {
            x = 120;
            y = 16 * (t - 10);
        } else if (t >= 18) {
            x = 225;
            y = 16 * (t - 18);
        }
        // The setting picks the sheet's column, the look chosen for this type, while the type
        // itself picks the row.
        const int col = s.Settings.Symbol[t];
        DrawCell(c, x, y, NonStellarSymbolsInUse(s), CanvasRect{15 * col, 15 * t, 15 * col + 15, 15 * t + 15});
        c.TextOut(x + 20, y + 1, kTypeNames[t]);
    }
}

void DrawPlanetPicture(AppState& s)
{
    Canvas& c = StartPicture(s, s.Legend.Planet, 196, 80, 8);
    for (int k = 0; k < 10; ++k) {
        // The Moon's record is number 100, not 9, so the last entry needs its own index.
        const int body = k < 9 ? k : 100;
        const int x = k < 5 ? 0 : 90;
        const int y = 16 * (k < 5 ? k : k - 5);
        const int row = s.Elements.records[body].symbol;
        // A body whose symbol row lies outside the settings gets no picture, but its name is still
        // written.
        if (row >= 0 && row < int(s.Settings.PlanetSymbol.size())) {
            const int col = s.Settings.PlanetSymbol[row];
            DrawCell(c, x, y, PlanetSymbolsInUse(s), CanvasRect{15 * col, 15 * row, 15 * col + 15, 15 * row + 15});
        }
        c.TextOut(x + 20, y + 1, kBodyNames[k]);
    }
}

void DrawLinePicture(AppState& s)
{
    Canvas& c = StartPicture(s, s.Legend.Line, 196, 44, 8);
    // Each line runs 6 pixels below the top of its text, which puts it about level with the middle
    // of the words.
    const struct {
        int colour;
        PenStyle style;
        int lineY, textY;
        const char* text;
    } lines[3] = {{s.Colours.Ecl, PenStyle::Dot, 8, 2, "Ecliptic"},
                  {s.Colours.Gal, PenStyle::Dot, 22, 16, "Galactic Plane"},
                  {s.Colours.Hor, PenStyle::Solid, 36, 30, "Horizon"}};
    for (const auto& l : lines) {
        c.SetPenColour(l.colour);
        c.SetPenStyle(l.style);
        c.MoveTo(0, l.lineY);
        c.LineTo(20, l.lineY);
        c.TextOut(24, l.textY, l.text);
    }
    c.SetPenStyle(PenStyle::Solid);
}

} // namespace

// The groups are independent: one whose flag is false keeps the picture it had.
void DrawLegend(AppState& s, bool stars, bool deepSky, bool planets, bool lines)
{
    if (stars)
        DrawStarPictures(s);
    if (deepSky)
        DrawDeepSkyPicture(s);
    if (planets)
        DrawPlanetPicture(s);
    if (lines)
        DrawLinePicture(s);
}

} // namespace kestrune
