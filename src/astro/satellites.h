#pragma once
// Theories of the satellites of Saturn (202..208) and Jupiter (209..212). No Qt here.
//
// Saturn's seven satellites get an element set for the date from their own short theories (the
// constants come from their element records), called by the propagation of the element tables.
// Jupiter's four get their jovicentric position directly from the high-accuracy series of
// J. Meeus, Astronomical Algorithms (2nd ed., ch. 44, after Lieske's E5).

#include <array>

namespace kestrune {

struct ElementTables;

// One satellite record as the theories read it: the epoch and the values and rates of the
// elements 0..8 (radians and radians per day; a and e as read).
struct SatelliteConstants {
    double epoch = 0.0;
    std::array<double, 9> v{};
    std::array<double, 9> r{};
};

// An element set in the satellite's reference plane: node, inclination, argument of
// pericentre, semi-major axis, eccentricity, mean anomaly, and elements 6..8.
struct SatelliteOrbit {
    double N = 0.0, i = 0.0, w = 0.0, a = 0.0, e = 0.0, M = 0.0;
    double p6 = 0.0, p7 = 0.0, p8 = 0.0;
};

// Records 202..208 at slots 0..6. A record the file did not describe is all zeros.
using SaturnGroup = std::array<SatelliteConstants, 7>;

constexpr int kFirstSaturnSatellite = 202;
constexpr int kLastSaturnSatellite = 208;
constexpr int kFirstGalilean = 209;
constexpr int kLastGalilean = 212;

// Mimas-Tethys libration argument (radians) for a Julian day.
double MimasTethysLibration(double jd);

// Elements of Saturn satellite `index` (202..208) for a Julian day. Every theory counts its
// time from the epoch of record 202; elements 6..8 run linearly from the satellite's own epoch.
// An index outside 202..208 gives an empty orbit.
SatelliteOrbit SaturnSatelliteOrbit(const SaturnGroup& group, int index, double jd);

// Fundamental arguments of the Galilean series (radians; t in days from JD 2443000.5).
struct GalileanArguments {
    double t = 0.0;
    std::array<double, 4> l{};      // mean longitudes l1..l4
    std::array<double, 4> pi{};     // longitudes of the perijoves
    std::array<double, 4> omega{};  // longitudes of the nodes on Jupiter's equator
    double Gamma = 0.0;             // great inequality's libration
    double PhiLambda = 0.0;         // free libration
    double psi = 0.0;               // node of Jupiter's equator on the ecliptic
    double G = 0.0;                 // mean anomaly of Jupiter (with Gamma)
    double Gp = 0.0;                // mean anomaly of Saturn
    double Pi = 0.0;                // longitude of Jupiter's perihelion
};

GalileanArguments EvaluateGalileanArguments(double jd);

// Sums of the periodic terms of one satellite (0 Io .. 3 Callisto): longitude in radians,
// latitude as the tangent of the latitude, radius as the relative change of the mean distance.
struct GalileanSums {
    double longitude = 0.0;
    double latitude = 0.0;
    double radius = 0.0;
};

GalileanSums EvaluateGalileanSums(const GalileanArguments& args, int satellite);

// Number of periodic terms of each series (longitude, latitude, radius) of a satellite.
struct GalileanTermCounts {
    int longitude = 0, latitude = 0, radius = 0;
};
GalileanTermCounts GalileanSeriesSize(int satellite);

// Jovicentric place of a Galilean satellite, in the satellite theory's own frame: longitude
// from the mean equinox of date along Jupiter's equator, latitude over that equator, distance
// in the unit of `meanDistance`; x, y, z from them; p6 the node of Jupiter's equator and p7 its
// inclination (radians).
struct GalileanPlace {
    double longitude = 0.0, latitude = 0.0, distance = 0.0;
    double x = 0.0, y = 0.0, z = 0.0;
    double p6 = 0.0, p7 = 0.0;
};

GalileanPlace GalileanSatellitePlace(int satellite, double jd, double meanDistance);

// The hooks of the element propagation for 202 <= index <= 208 and 209 <= index <= 212: fill
// BodyState[index] for a Julian day from the element records. Indices outside do nothing.
void PropagateSaturnSatellite(ElementTables& tables, int index, double jd);
void PropagateJupiterSatellite(ElementTables& tables, int index, double jd);

} // namespace kestrune
