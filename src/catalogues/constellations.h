#pragma once
// Constellation boundaries, stick figures and names with label positions, held precessed to the
// date shown. Tables are sized from the files. No Qt here.

#include <array>
#include <string>
#include <vector>

#include "catalogues/constellation_files.h"

namespace kestrune {

struct ConstellationData {
    // Boundary vertices of all groups back to back; group g is vertices start[g]..start[g + 1] - 1.
    std::vector<float> boundaryRA, boundaryDec;
    std::array<int, kBoundaryGroups + 1> boundaryStart{};

    // Figures: polylines per figure, points per polyline (all figures back to back), the points.
    std::vector<int> figurePolylines;
    std::vector<int> figurePointCounts;
    std::vector<float> figureRA, figureDec;
    int figurePointTotal = 0;

    std::array<std::string, kConstellationNames> names;
    std::array<float, kConstellationNames> labelRA{}, labelDec{};
    int nameCount = 0;

    // The files' places (boundaries at kBoundaryEpoch, the rest J2000) as read, from which
    // precise positions place the set anew each time.
    struct FilePlaces {
        std::vector<float> boundaryRA, boundaryDec, figureRA, figureDec, labelRA, labelDec;
    } file;
};

std::string BoundaryFilePath(const std::string& progPath);
std::string FigureFilePath(const std::string& progPath);
std::string ConstellationNameFilePath(const std::string& progPath);

// Reads boundaries, figures and names in that order. A missing file gives "Could not open file " +
// path and leaves it and the files after it unread (their tables empty). The positions are as in
// the files: the caller precesses them (boundaries from kBoundaryEpoch, the rest from kJ2000Epoch);
// `file` keeps them as read.
void LoadConstellations(ConstellationData& data, const std::string& progPath);

} // namespace kestrune
