#pragma once
// Small data folders written by the sky-view tests: a star catalogue of a few stars, the three
// constellation files, and star symbols whose colour tells which symbol was drawn.

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "catalogues/constellation_files.h"
#include "catalogues/star_file.h"
#include "platform/binary_io.h"
#include "platform/files.h"

namespace kestrune::testfix {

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
