#pragma once
// The builders of the data folder, one per group of files. Each writes its files under `root`
// (ending in "/") through AtomicReplace and adds lines to `report`; a failure throws.

#include <string>
#include <vector>

#include "sources.h"

class QImage;

namespace kestrune::mkdata {

struct Report {
    std::vector<std::string> lines;
    void add(const std::string& line) { lines.push_back(line); }
};

// Writes `bytes` to root + name, making folders as needed; throws when it cannot.
void WriteDataFile(const std::string& root, const std::string& name, const std::string& bytes);

// The framework's BMP file of `image`, written straight into `out` (reserved to `sizeHint`);
// false when it cannot be encoded.
bool EncodeBmp(const QImage& image, std::string& out, std::size_t sizeHint = 0);

// Star files; returns the J2000 positions by HIP number for the figure builder.
struct StarPositions {
    std::vector<std::pair<int, std::pair<double, double>>> byHip;   // sorted by HIP
    bool find(int hip, double& ra, double& dec) const;
};
StarPositions BuildStars(const SourcePaths& src, const std::string& root, Report& report);

// `outlines`: the constellation boundaries (ReadBoundaryOutlines), which the deep-sky builder
// takes too.
void BuildConstellations(const SourcePaths& src, const StarPositions& stars, const std::vector<Outline>& outlines,
                         const std::string& root, Report& report);
void BuildPictures(const SourcePaths& src, const std::string& root, Report& report);
void BuildElements(const std::string& root, Report& report);
void BuildPlanetPaths(const std::string& root, Report& report);
// Cities.dat and CityZones.dat (the IANA zone of each place), each when asked for: the program
// rewrites both with the user's places.
void BuildLocations(const SourcePaths& src, const std::string& root, Report& report, int& defaultLocation,
                    bool writeCities = true, bool writeZones = true);
// The master index of the starting city in an existing Cities.dat (0 when not found).
int DefaultLocation(const std::string& root);
void BuildSettings(const std::string& root, int location, Report& report);

} // namespace kestrune::mkdata
