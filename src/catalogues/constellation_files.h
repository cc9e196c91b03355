#pragma once
// Record layouts of the constellation files: Boundaries.dat (102 outline groups, equinox of
// JD 2405888.5), Figures.dat (79 figures of polylines, J2000) and CNames.dat (88 names with a label
// position, J2000). Shared by the loader and the data builder.

#include <string>
#include <vector>

#include "astro/frames.h"

namespace kestrune {

class BinaryReader;
class BinaryWriter;

constexpr int kBoundaryGroups = 102;
constexpr int kFigureRecords = 79;
constexpr int kConstellationNames = 88;
constexpr int kConstellationNameField = 24;
// Boundaries are held at kBoundaryEpoch, figures and names at kJ2000Epoch (astro/frames.h).
constexpr double kFigureEpoch = kJ2000Epoch;

struct SkyPoint {
    float ra = 0.0f;    // radians
    float dec = 0.0f;   // radians
};

// One boundary group: a signed 32-bit vertex count, then the vertices.
struct BoundaryGroup {
    std::vector<SkyPoint> vertices;
};

// One figure: a signed 32-bit polyline count, then per polyline a point count and the points.
struct FigureRecord {
    std::vector<std::vector<SkyPoint>> polylines;
};

// One name record: the name as a line of at most 24 bytes (ended by a line feed when shorter),
// then the label position. The name is UTF-8 here, Windows-1252 in the file.
struct ConstellationName {
    std::string name;
    SkyPoint label;
};

// Readers are bounds-checked: a count is never trusted beyond what the file holds (a negative count
// reads as 0, a count past the end is cut to the points present). They return false when the file
// ended inside the record.
bool ReadBoundaryGroup(BinaryReader& in, BoundaryGroup& group);
void WriteBoundaryGroup(BinaryWriter& out, const BoundaryGroup& group);

bool ReadFigureRecord(BinaryReader& in, FigureRecord& figure);
void WriteFigureRecord(BinaryWriter& out, const FigureRecord& figure);

bool ReadConstellationName(BinaryReader& in, ConstellationName& rec);
void WriteConstellationName(BinaryWriter& out, const ConstellationName& rec);

} // namespace kestrune
