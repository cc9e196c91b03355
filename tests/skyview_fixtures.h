#pragma once
// Small data folders written by the sky-view tests: a star catalogue of a few stars, the three
// constellation files, and star symbols whose colour tells which symbol was drawn. Also the sky
// the layer tests draw on: a state looking at an azimuth and elevation, its bitmap black.

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "catalogues/constellation_files.h"
#include "catalogues/star_file.h"
#include "platform/binary_io.h"
#include "platform/files.h"
#include "state/app_state.h"

namespace kestrune::testfix {

// A sky view of w x h pixels looking at azimuth az and elevation el (radians), the observer at
// latitude 0 with sidereal time 1 rad unless the caller moves them, the bitmap filled black.
struct SkyLook {
    int w = 400, h = 300;
    int projection = Stereographic;
    float r0 = 600.0f;
    float az = 0.0f, el = 0.5f;
    bool mask = true;
};

inline std::unique_ptr<AppState> SkyLookingAt(const SkyLook& look)
{
    auto s = std::make_unique<AppState>();
    s->Settings.Projection = look.projection;
    s->Settings.R0 = look.r0;
    s->Settings.HorizonMask = look.mask;
    s->View.Azimuth = look.az;
    s->View.Elevation = look.el;
    UpdateViewTrig(s->View);
    UpdateObserverTrig(s->Observer);
    s->LocalSiderealTime = 1.0f;
    s->View.W = look.w;
    s->View.H = look.h;
    s->View.cx = look.w / 2;
    s->View.cy = look.h / 2;
    s->SkyBitmap.SetSize(look.w, look.h);
    Canvas& c = s->SkyBitmap.canvas();
    c.SetBrushColour(0x000000);
    c.FillRect(0, 0, look.w, look.h);
    return s;
}

class DataDir {
public:
    DataDir() { dir_.setAutoRemove(true); }
    std::string Root() const { return dir_.path().toStdString() + "/"; }
    void MakeFolder(const std::string& rel) const { QDir().mkpath(QString::fromStdString(Root() + rel)); }

private:
    QTemporaryDir dir_;
};

// Stars by zone; each star is within the limit steps from `step` on.
struct StarFixture {
    struct Entry { int zone; SortedStarRecord rec; int step; };
    std::vector<Entry> stars;

    void Add(int zone, SortedStarRecord rec, int step) { stars.push_back({zone, rec, step}); }

    void Write(const std::string& root) const
    {
        std::vector<Entry> sorted = stars;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
            return a.zone != b.zone ? a.zone < b.zone : a.step < b.step;
        });
        StarZoneCounts counts;
        BinaryWriter sw;
        for (const Entry& e : sorted) {
            for (int m = e.step; m < kStarMagSteps; ++m)
                ++counts.count[m][e.zone];
            WriteSortedStarRecord(sw, e.rec);
        }
        BinaryWriter cw;
        WriteZoneCounts(cw, counts);
        QDir().mkpath(QString::fromStdString(root + "Catalogs/SAO"));
        AtomicReplace(root + "Catalogs/SAO/SAO_str.DAT", cw.str());
        AtomicReplace(root + "Catalogs/SAO/SAO_SORTED.DAT", sw.str());
    }
};

struct ConstellationFixture {
    std::array<BoundaryGroup, kBoundaryGroups> boundaries;
    std::array<FigureRecord, kFigureRecords> figures;
    std::array<ConstellationName, kConstellationNames> names;

    void Write(const std::string& root) const
    {
        QDir().mkpath(QString::fromStdString(root + "Constellations"));
        BinaryWriter b, f, n;
        for (const auto& g : boundaries)
            WriteBoundaryGroup(b, g);
        for (const auto& r : figures)
            WriteFigureRecord(f, r);
        for (const auto& r : names)
            WriteConstellationName(n, r);
        AtomicReplace(root + "Constellations/Boundaries.dat", b.str());
        AtomicReplace(root + "Constellations/Figures.dat", f.str());
        AtomicReplace(root + "Constellations/CNames.dat", n.str());
    }
};

// The colour a fixture symbol is filled with: red tells the size, green the spectral column.
inline QRgb SymbolColour(int size, int column)
{
    return qRgb(20 * size, 30 * (column + 1), 255);
}

// Writes Symbols/Stars/0.bmp .. 83.bmp, each a solid square of its symbol's colour.
inline void WriteStarSymbols(const DataDir& dir)
{
    dir.MakeFolder("Symbols/Stars");
    for (int n = 0; n < 84; ++n) {
        const int d = 12 - n / 7;
        QImage img(d, d, QImage::Format_RGB32);
        img.fill(SymbolColour(d, n % 7));
        img.save(QString::fromStdString(dir.Root() + "Symbols/Stars/" + std::to_string(n) + ".bmp"), "BMP");
    }
}

} // namespace kestrune::testfix
