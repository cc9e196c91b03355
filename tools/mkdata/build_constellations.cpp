// Constellations: boundaries (kstars's outlines, precessed to the equinox of 1875), figures
// (stellarium's western lines through the Hipparcos positions) and names with label positions.

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "astro/frames.h"
#include "builders.h"
#include "catalogues/constellation_files.h"
#include "platform/binary_io.h"

namespace kestrune::mkdata {

namespace {

// Constellations whose figures share a record: the file has fewer figure records than there
// are constellations. Neighbours on the sky go together.
const std::map<std::string, std::string> kSharedFigure = {
    {"CMi", "CMa"}, {"UMi", "UMa"}, {"LMi", "Leo"}, {"Crt", "Crv"}, {"Mus", "Cru"},
    {"Men", "Dor"}, {"Ret", "Hyi"}, {"Vol", "Pic"}, {"Col", "Cae"}};

} // namespace

// Builds the boundary, figure and name files in turn, each collected in a BinaryWriter and handed
// to WriteDataFile when its part is complete. A SourceError from a later part therefore comes
// after the earlier files have been handed over. The counts gathered on the way end up as one line
// in the report.
void BuildConstellations(const SourcePaths& src, const StarPositions& stars, const std::vector<Outline>& outlines,
                         const std::string& root, Report& report)
{
    PrecessionCache cache;

    // Boundaries: one closed outline per constellation part; the rest of the groups are empty.
    if (outlines.size() > std::size_t(kBoundaryGroups)) throw SourceError("more boundary outlines than groups");
    BinaryWriter bnd;
    std::size_t vertices = 0;
    // Runs over the fixed number of groups, not over the outlines, so a group without an outline
    // is still written, with no vertices.
    for (int g = 0; g < kBoundaryGroups; ++g) {
        BoundaryGroup group;
        if (std::size_t(g) < outlines.size()) {
            auto v = outlines[std::size_t(g)].vertices;
            // Closes the ring in a copy: a, b, c becomes a, b, c, a, while an outline that already
            // ends where it began gets no second closing point. The empty test must come first, as
            // front() and back() need an element.
            if (!v.empty() && v.front() != v.back()) v.push_back(v.front());
            for (auto [ra, dec] : v) {
                // The program's precession rotation; the angles are taken back with atan2, which
                // keeps every direction to a few hundredths of an arc second.
                SkyVector u{float(std::cos(dec) * std::cos(ra)), float(std::cos(dec) * std::sin(ra)), float(std::sin(dec))};
                PrecessVector(u, kBoundaryEpoch, kFigureEpoch, cache);
                // atan2 answers from -pi to pi, so a right ascension of 270 degrees comes back as
                // -90 before NormalizeAngle.
                double r = NormalizeAngle(std::atan2(double(u.y), double(u.x)));
                // Taking the angle against hypot needs no exact unit length; with asin, a z
                // rounded just above 1 would give no number.
                double d = std::atan2(double(u.z), std::hypot(double(u.x), double(u.y)));
                group.vertices.push_back({float(r), float(d)});
            }
        }
        vertices += group.vertices.size();
        WriteBoundaryGroup(bnd, group);
    }
    WriteDataFile(root, "Constellations/Boundaries.dat", bnd.str());

    // Figures: each constellation's line pairs chained into polylines.
    auto lines = ReadFigureLines(src);
    std::map<std::string, std::vector<std::vector<SkyPoint>>> byCon;
    // The map sorts by abbreviation, so the order of first appearance in the source is kept here;
    // it decides the order of the figure records.
    std::vector<std::string> order;
    std::size_t missing = 0;
    for (const auto& [abbr, pairs] : lines) {
        // Must be asked before byCon[abbr] below, which creates the entry. A constellation counts
        // here even if none of its lines can be placed.
        if (!byCon.count(abbr)) order.push_back(abbr);
        auto& polys = byCon[abbr];
        int last = -1;
        for (auto [a, b] : pairs) {
            double ra1, de1, ra2, de2;
            if (!stars.find(a, ra1, de1) || !stars.find(b, ra2, de2)) {
                ++missing;
                // The next pair then opens a new polyline: 1-2, 2-9, 2-3 with no position for star
                // 9 gives the polylines 1-2 and 2-3.
                last = -1;
                continue;
            }
            // A pair that starts where the one before ended extends its polyline, otherwise a new
            // one begins: 1-2, 2-3, 5-3 gives 1-2-3 and 5-3.
            if (a != last || polys.empty()) polys.push_back({{float(ra1), float(de1)}});
            polys.back().push_back({float(ra2), float(de2)});
            last = b;
        }
    }
    std::vector<FigureRecord> figures;
    std::map<std::string, std::size_t> slot;
    // Hosts get their records in a first pass, so that a sharing constellation finds its host even
    // when it comes earlier in the source.
    for (const auto& abbr : order)
        if (!kSharedFigure.count(abbr)) {
            slot[abbr] = figures.size();
            figures.push_back({byCon[abbr]});
        }
    for (const auto& abbr : order) {
        auto host = kSharedFigure.find(abbr);
        if (host == kSharedFigure.end()) continue;
        // Without this test, slot[] would quietly add the missing host with index 0 and the lines
        // would land in the first record.
        if (!slot.count(host->second)) throw SourceError("figures: no " + host->second + " for " + abbr);
        auto& rec = figures[slot[host->second]];
        for (auto& p : byCon[abbr]) rec.polylines.push_back(p);
    }
    // The nine shared figures among 88 constellations leave 79 records. A count that doesn't fit
    // stops the build before the figure file is written.
    if (figures.size() != std::size_t(kFigureRecords) || order.size() != 88) {
        std::ostringstream os;
        os << "figures: " << order.size() << " constellations gave " << figures.size() << " records";
        throw SourceError(os.str());
    }
    BinaryWriter fig;
    std::size_t polylines = 0, points = 0;
    for (const auto& f : figures) {
        WriteFigureRecord(fig, f);
        polylines += f.polylines.size();
        for (const auto& p : f.polylines) points += p.size();
    }
    WriteDataFile(root, "Constellations/Figures.dat", fig.str());

    // Names and label positions.
    auto labels = ReadConstellationLabels(src);
    std::vector<ConstellationLabel> names;
    std::set<std::string> seen;
    // The first label of an abbreviation wins and later ones are dropped, in source order.
    for (const auto& l : labels)
        if (seen.insert(l.abbreviation).second) names.push_back(l);
    // Has to come before the resize, which would otherwise fill a short list up with empty names.
    if (names.size() < std::size_t(kConstellationNames)) throw SourceError("fewer than 88 constellation names");
    names.resize(kConstellationNames);
    BinaryWriter cn;
    for (const auto& l : names) {
        ConstellationName rec;
        rec.name = l.name;
        rec.label = {float(l.ra), float(l.dec)};
        WriteConstellationName(cn, rec);
    }
    WriteDataFile(root, "Constellations/CNames.dat", cn.str());

    std::ostringstream os;
    os << "Constellations: " << outlines.size() << " boundary outlines (" << vertices << " vertices) in "
       << kBoundaryGroups << " groups; " << figures.size() << " figure records of " << order.size()
       << " constellations (" << polylines << " polylines, " << points << " points";
    // Counts line pairs, not stars: one star without a position adds one for each line it belongs
    // to.
    if (missing) os << ", " << missing << " lines without a star position left out";
    os << "); " << names.size() << " names";
    report.add(os.str());
}

} // namespace kestrune::mkdata
