#pragma once
// Per-body planet-path settings and their file PPath.dat (ten text lines per body, in body order:
// planets 0..N1-1, the Moon group 100..100+N2-1, then every index 200..210).

#include <array>
#include <string>
#include <vector>

namespace kestrune {

struct PathSettings {
    double start = 0.0;     // days before the current day at which the path begins
    double end = 0.0;       // days after the current day at which it ends
    float step = 0.0f;      // days between dots and labels
    bool pathOn = false;
    bool dots = false;
    bool line = false;
    bool labels = false;
    int dotColour = 0;      // 32-bit colours, red in the low byte
    int lineColour = 0;
    int labelColour = 0;

    bool operator==(const PathSettings&) const = default;
};

constexpr int kPathBodies = 211;   // body indices 0..210

struct PlanetPaths {
    std::array<PathSettings, kPathBodies> body{};
};

// Reads the file into paths for the counts n1 (planets) and n2 (Moon group). A missing file shows
// "Could not open file " + path and changes nothing (returns false). A number that does not convert
// throws ConversionError, the fields read before it keep their new values. A short file stops the
// read where it ends.
bool ReadPlanetPaths(const std::string& path, PlanetPaths& paths, int n1, int n2);

// Writes the whole table for the counts n1 and n2, through a temporary and an atomic replace.
// Returns false (after "Could not write file " + path) when it could not be written.
bool WritePlanetPaths(const std::string& path, const PlanetPaths& paths, int n1, int n2);

// The file's text for the counts n1 and n2.
std::string PlanetPathsText(const PlanetPaths& paths, int n1, int n2);

// The body indices the file holds, in file order, for the counts n1 and n2.
std::vector<int> PlanetPathOrder(int n1, int n2);

} // namespace kestrune
