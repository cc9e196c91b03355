/*
 * Fills one ConstellationData from three files, flattening their nested records into parallel
 * arrays that are found again through start indices and counts. Each file goes through the same
 * steps: open, read a fixed number of records, replace or drop places that are not on the sphere,
 * then report the damage collected for that file. Once reading ends, the places are copied aside,
 * before the caller precesses the working arrays.
 */
#include "catalogues/constellations.h"

#include <cmath>

#include "astro/frames.h"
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

// A point on the sphere; anything else (a NaN, an angle of a flipped file) has no place.
bool Finite(const SkyPoint& p) { return PlausibleSkyPlace(p.ra, p.dec); }

// Bytes after the last record the loader took.
void NoteLeftover(FileDamage& damage, const BinaryReader& in)
{
    if (in.ok() && in.remaining() > 0)
        damage.Note(std::to_string(in.remaining()) + " bytes follow its last record");
}

void ReadConstellationFiles(ConstellationData& data, const std::string& progPath)
{
    BinaryReader in;
    std::string path = BoundaryFilePath(progPath);
    if (!OpenOrReport(in, path))
        return;
    FileDamage damage;
    BoundaryGroup group;
    // A short group does not end the loop, because every entry of boundaryStart has to be set. If
    // the file ends in group 40 with 1200 vertices stored, entries 41 to 102 all become 1200 and
    // the later groups are empty.
    for (int g = 0; g < kBoundaryGroups; ++g) {
        group.vertices.clear();
        if (!ReadBoundaryGroup(in, group))
            damage.Note("it ends inside group " + std::to_string(g) + " of " + std::to_string(kBoundaryGroups));
        for (const SkyPoint& p : group.vertices) {
            if (!Finite(p)) {
                damage.Note("a vertex has no place on the sky");
                continue;
            }
            data.boundaryRA.push_back(p.ra);
            data.boundaryDec.push_back(p.dec);
        }
        // Taken after bad vertices are dropped, so the index counts only those kept. Groups of 5
        // and 7 vertices with one dropped from the first give starts 0, 4 and 11.
        data.boundaryStart[g + 1] = int(data.boundaryRA.size());
    }
    NoteLeftover(damage, in);
    damage.Report(path);

    path = FigureFilePath(progPath);
    if (!OpenOrReport(in, path))
        return;
    // Starts afresh so that notes on the boundary file are not reported again under this path.
    damage = FileDamage();
    FigureRecord figure;
    for (int f = 0; f < kFigureRecords; ++f) {
        figure.polylines.clear();
        if (!ReadFigureRecord(in, figure))
            damage.Note("it ends inside figure " + std::to_string(f) + " of " + std::to_string(kFigureRecords));
        data.figurePolylines.push_back(int(figure.polylines.size()));
        for (const auto& line : figure.polylines) {
            // No start index is kept for figures: a polyline's first point is the sum of the
            // counts before it. With counts 3, 4 and 2 the third polyline starts at point 7, so
            // each count must match the points stored below.
            data.figurePointCounts.push_back(int(line.size()));
            for (const SkyPoint& p : line) {
                // A point without a position stays in its line (the counts say so) at the pole.
                const bool ok = Finite(p);
                if (!ok) damage.Note("a figure point has no place on the sky");
                data.figureRA.push_back(ok ? p.ra : 0.0f);
                data.figureDec.push_back(ok ? p.dec : 1.5707964f);
            }
        }
    }
    data.figurePointTotal = int(data.figureRA.size());
    NoteLeftover(damage, in);
    damage.Report(path);

    path = ConstellationNameFilePath(progPath);
    if (!OpenOrReport(in, path))
        return;
    damage = FileDamage();
    ConstellationName rec;
    for (int k = 0; k < kConstellationNames; ++k) {
        rec = ConstellationName();
        if (!ReadConstellationName(in, rec)) {
            damage.Note("it holds " + std::to_string(k) + " of the " + std::to_string(kConstellationNames) + " names");
            // Unlike the two loops above, this one stops at the first incomplete record, and the
            // partly read name is not stored. If record 50 is cut, nameCount stays 50 and entries
            // 0 to 49 are the ones filled.
            break;
        }
        if (!Finite(rec.label)) {
            damage.Note("a label has no place on the sky");
            // The name is kept with its label at 0, 0, so the names after it keep their index.
            rec.label = SkyPoint{};
        }
        data.names[k] = rec.name;
        data.labelRA[k] = rec.label.ra;
        data.labelDec[k] = rec.label.dec;
        data.nameCount = k + 1;
    }
    NoteLeftover(damage, in);
    damage.Report(path);
}

} // namespace

void LoadConstellations(ConstellationData& data, const std::string& progPath)
{
    data = ConstellationData();
    ReadConstellationFiles(data, progPath);
    // Copied after the checks above, so each list here matches its working array index for index.
    // The label lists have all 88 entries even when nameCount is smaller.
    ConstellationData::FilePlaces& f = data.file;
    f.boundaryRA = data.boundaryRA;
    f.boundaryDec = data.boundaryDec;
    f.figureRA = data.figureRA;
    f.figureDec = data.figureDec;
    f.labelRA.assign(data.labelRA.begin(), data.labelRA.end());
    f.labelDec.assign(data.labelDec.begin(), data.labelDec.end());
}

} // namespace kestrune
