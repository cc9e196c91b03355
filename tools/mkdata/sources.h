#pragma once
// Readers of the source catalogues in Debian's stellarium-data and kstars-data packages. Each
// reader works from the file's own layout; a missing or damaged source is an error that the
// builder reports and stops on.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrune::mkdata {

// Where the sources live; overridable for tests of the tool itself.
struct SourcePaths {
    std::string stellarium = "/usr/share/stellarium";
    std::string kstars = "/usr/share/kstars";
    std::string xplanet = "/usr/share/xplanet";   // the Yale Bright Star Catalogue's numbers
    // J2000 places (epoch 2000.0) of the Hipparcos stars, installed from npm by scripts/setup.
    std::string d3celestial = "/usr/local/share/kestrune-sources/node_modules/d3-celestial";
    std::string zoneinfo = "/usr/share/zoneinfo";   // Debian's tzdata: zone1970.tab, zone.tab, iso3166.tab, tzdata.zi
    std::string project;   // the project's own copies (data/sources); empty: the source tree's
};

// One Hipparcos star, or one component of a Hipparcos multiple star, as the sources give it.
// Positions are J2000 (equinox and epoch), radians.
struct HipStar {
    int hip = 0;
    int component = 0;        // 0 single, 1 "A", 2 "B", ...
    int sao = 0;              // 0 when the cross identification has none
    int hd = 0;
    int hr = 0;               // Bright Star Catalogue number, 0 none
    double ra = 0.0, dec = 0.0;
    double mag = 0.0;         // visual magnitude
    double systemMag = 99.0;  // the Hipparcos V of the whole entry, all components (99 none)
    double bv = 0.0;          // B-V, only for stars without a spectral type
    bool hasBV = false;
    std::string spectral;     // as the source writes it, may be empty
    double pmRA = 0.0, pmDec = 0.0;   // mas per year (pmRA along the great circle)
    bool hasPM = false;
};

// A star designation from the Bayer and Flamsteed lists: Greek letter (UTF-8, e.g. "α"), its
// component digit, or the Flamsteed number; constellation abbreviation as the source spells it.
struct StarDesignation {
    int flamsteed = 0;
    std::string greek;     // empty when none
    char component = ' ';
    std::string constellation;
    char hipComponent = ' ';   // the component of a multiple star it names ("A", "B"), or blank
};

// One star of the Yale Bright Star Catalogue (xplanet's stars/BSC): its designation as the
// catalogue writes it (" 17Xi  Cep": Flamsteed number, Greek letter, component digit,
// constellation) and its numbers (0 none).
struct BrightStar {
    int hr = 0, hd = 0, sao = 0;
    std::string designation;
};
std::vector<BrightStar> ReadBrightStars(const SourcePaths& src);

struct StarNames {
    std::map<int, std::vector<StarDesignation>> designations;  // by HIP, in file order
    std::map<int, std::string> proper;                         // first western name by HIP
};

// The Hipparcos stars of stellarium's zone catalogues, joined with the cross identifications, the
// proper motions and the spectral types, carried to epoch 2000.0. One entry per component, sorted
// by HIP number and, within one number, brightest first.
// `diagnostics` receives lines about the zone geometry fit. `brightStars` is ReadBrightStars(src),
// which the caller reads once for this and for the designations.
std::vector<HipStar> ReadHipparcosStars(const SourcePaths& src, const std::vector<BrightStar>& brightStars,
                                        std::vector<std::string>& diagnostics);

StarNames ReadStarNames(const SourcePaths& src);

// Letter of a component code of the zone catalogues: 1 "A", 2 "B", ...; blank for 0.
char ComponentLetter(int component);

// Constellation figures of the western sky culture: abbreviation -> list of HIP pairs.
std::vector<std::pair<std::string, std::vector<std::pair<int, int>>>> ReadFigureLines(const SourcePaths& src);

// Constellation names: abbreviation, English name, label position (J2000, radians).
struct ConstellationLabel {
    std::string abbreviation;
    std::string name;
    double ra = 0.0, dec = 0.0;
};
std::vector<ConstellationLabel> ReadConstellationLabels(const SourcePaths& src);

// Constellation outlines at J2000 (radians), one closed outline per constellation part, as named.
struct Outline {
    std::string name;
    std::vector<std::pair<double, double>> vertices;
};
std::vector<Outline> ReadBoundaryOutlines(const SourcePaths& src);

// The city database.
struct City {
    std::string name, province, country;
    double latitude = 0.0, longitude = 0.0;   // degrees, north and east positive
    double timeZone = 0.0;                    // hours east
    std::string dstRule;                      // the database's rule code, "--" or empty for none
    double elevation = 0.0;                   // metres
};
std::vector<City> ReadCities(const SourcePaths& src);

// The whole of a file, gunzipped when it is a gzip file (empty when it cannot be opened).
std::string ReadMaybeGzip(const std::string& path);

// Thrown by the readers when a source is missing or not what it should be.
struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace kestrune::mkdata
