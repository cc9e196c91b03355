#include "catalogues/constellations.h"

#include "platform/binary_io.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace kestrune {

// The names begin with a separator, as the files have always been named; the doubled "/" is harmless.
std::string BoundaryFilePath(const std::string& progPath)
{
    return progPath + "/Constellations/Boundaries.dat";
}

std::string FigureFilePath(const std::string& progPath)
{
    return progPath + "/Constellations/Figures.dat";
}

std::string ConstellationNameFilePath(const std::string& progPath)
{
    return progPath + "/Constellations/CNames.dat";
}

namespace {

bool OpenOrReport(BinaryReader& in, const std::string& path)
{
    if (!FileExists(path)) {
        ShowMessage("Could not open file " + path);
        return false;
    }
    in = BinaryReader::FromFile(path);
    return true;
}

} // namespace

void LoadConstellations(ConstellationData& data, const std::string& progPath)
{
    data = ConstellationData();

    BinaryReader in;
    if (!OpenOrReport(in, BoundaryFilePath(progPath)))
        return;
    BoundaryGroup group;
    for (int g = 0; g < kBoundaryGroups; ++g) {
        group.vertices.clear();
        ReadBoundaryGroup(in, group);
        for (const SkyPoint& p : group.vertices) {
            data.boundaryRA.push_back(p.ra);
            data.boundaryDec.push_back(p.dec);
        }
        data.boundaryStart[g + 1] = data.boundaryStart[g] + int(group.vertices.size());
    }

    if (!OpenOrReport(in, FigureFilePath(progPath)))
        return;
    FigureRecord figure;
    for (int f = 0; f < kFigureRecords; ++f) {
        figure.polylines.clear();
        ReadFigureRecord(in, figure);
        data.figurePolylines.push_back(int(figure.polylines.size()));
        for (const auto& line : figure.polylines) {
            data.figurePointCounts.push_back(int(line.size()));
            for (const SkyPoint& p : line) {
                data.figureRA.push_back(p.ra);
                data.figureDec.push_back(p.dec);
            }
        }
    }
    data.figurePointTotal = int(data.figureRA.size());

    if (!OpenOrReport(in, ConstellationNameFilePath(progPath)))
        return;
    ConstellationName rec;
    for (int k = 0; k < kConstellationNames; ++k) {
        rec = ConstellationName();
        if (!ReadConstellationName(in, rec))
            break;
        data.names[k] = rec.name;
        data.labelRA[k] = rec.label.ra;
        data.labelDec[k] = rec.label.dec;
        data.nameCount = k + 1;
    }
}

} // namespace kestrune
