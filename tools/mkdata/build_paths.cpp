// PPath.dat: every path off, with spans and colours that suit each body when switched on.

#include "builders.h"
#include "catalogues/planet_paths.h"

namespace kestrune::mkdata {

void BuildPlanetPaths(const std::string& root, Report& report)
{
    PlanetPaths paths;
    auto set = [&](int body, double span, float step) {
        PathSettings& p = paths.body[std::size_t(body)];
        p.start = span;
        p.end = span;
        p.step = step;
        p.pathOn = false;
        p.dots = true;
        p.line = true;
        p.labels = true;
        p.dotColour = 0x00ffff;      // yellow (red in the low byte)
        p.lineColour = 0x808080;     // grey
        p.labelColour = 0xffffff;    // white
    };
    set(0, 30, 5);         // Sun
    set(1, 30, 2);         // Mercury moves fast near the Sun
    set(2, 60, 5);
    set(3, 90, 10);
    set(4, 180, 15);
    for (int b = 5; b <= 8; ++b) set(b, 365, 30);
    set(100, 5, 1);        // the Moon
    for (int b = 200; b <= 210; ++b) set(b, 2, 1);
    const std::string path = root + "PPath.dat";
    if (!WritePlanetPaths(path, paths, 9, 1)) throw SourceError("Could not write file " + path);
    report.add("PPath.dat: 21 records (Sun to Pluto, the Moon, 200 to 210), every path off");
}

} // namespace kestrune::mkdata
