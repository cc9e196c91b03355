#include "skyview/stars_layer.h"

#include <algorithm>

#include "astro/frames.h"
#include "catalogues/stars.h"
#include "platform/canvas.h"
#include "platform/colour.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "skyview/grid_layer.h"
#include "skyview/layers.h"

namespace kestrune {

namespace {

constexpr std::array<int, 13> kOffset{0, 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};  // by size 0..12

} // namespace

int StarSymbolOffset(int size)
{
    return size >= 1 && size <= 12 ? kOffset[size] : 0;
}

int StarSymbolNumber(int code, const std::array<int, 12>& starSizes)
{
    if (code < 0 || code / 7 >= 12)
        return -1;
    const int n = code % 7 + starSizes[code / 7];
    return n >= 0 && n <= 83 ? n : -1;
}

bool ReadStarZoneCountsStep(AppState& s)
{
    return ReadStarZoneCounts(s.Stars.Zones, s.Settings.ProgPath);
}

void SizeStarSymbolStrips(AppState& s)
{
    for (int d = 12; d >= 1; --d) {
        const int strip = 12 - d;
        // Black until a symbol is loaded: on the OR-ed sky a missing symbol leaves no mark.
        for (Bitmap* b : {&s.StarStrips[strip], &s.StarCells[strip]}) {
            b->SetSize(b == &s.StarCells[strip] ? d : 7 * d, d);
            Canvas& c = b->canvas();
            c.SetBrushColour(kBlack);
            c.FillRect(0, 0, b->Width(), b->Height());
            c.SetPenColour(kColourNone);
            c.SetBrushColour(kColourNone);
        }
    }
}

void LoadStarSymbols(AppState& s)
{
    for (int c = 0; c < 7; ++c) {
        for (int d = 12; d >= 1; --d) {
            const int n = c + 7 * (12 - d);
            const std::string path = s.Settings.ProgPath + "Symbols/Stars/" + std::to_string(n) + ".bmp";
            Bitmap symbol;
            if (!FileExists(path) || !symbol.LoadFromFile(path)) {
                ShowMessage("Could not open file " + path);
                continue;
            }
            Canvas& strip = s.StarStrips[12 - d].canvas();
            strip.SetCopyMode(CopyMode::SrcCopy);
            strip.CopyRect(CanvasRect{c * d, 0, c * d + d, d}, symbol.canvas(), CanvasRect{0, 0, d, d});
        }
    }
}

void LoadAndPrecessStars(AppState& s)
{
    StarCatalogue& cat = s.Stars;
    if (!LoadStars(cat, s.Settings.ProgPath, s.Settings.MaxStarMag))
        return;
    StarRecord& st = cat.Loaded;
    const double date = s.Settings.CurrentTime.julianDay;
    PrecessArrays(st.ra.data(), st.dec.data(), std::size_t(st.count), date, kJ2000Epoch,
                  s.Frames.precession);
    RecordPrecession(s.Frames, kStarSet, date);
}

void DrawStars(AppState& s)
{
    Canvas& c = s.SkyBitmap.canvas();
    c.SetCopyMode(CopyMode::SrcPaint);
    const SkyProjector project(s);
    const StarZoneTable& zt = s.Stars.Zones;
    const StarRecord& st = s.Stars.Loaded;
    const int m = StarLimitStep(s.Settings.MaxStarMag);
    const auto& sizes = s.Settings.StarSizes;
    int x = 0, y = 0;
    for (int z = 0; z < kStarZones; ++z) {
        if (!s.ZoneFlags[z])
            continue;
        const int end = std::min(zt.ZoneEnd(m, z), st.count);
        for (int i = zt.ZoneBegin(m, z); i < end; ++i) {
            if (!project(st.dec[i], st.ra[i], x, y))
                continue;
            const int n = StarSymbolNumber(st.code[i], sizes);
            if (n < 0)
                continue;
            const int d = StarSymbolSize(n);
            const int col = n % 7;
            const int off = kOffset[d];
            c.CopyRect(CanvasRect{x - off, y - off, x - off + d, y - off + d},
                       s.StarStrips[12 - d].canvas(), CanvasRect{col * d, 0, col * d + d, d});
        }
    }
}

} // namespace kestrune
