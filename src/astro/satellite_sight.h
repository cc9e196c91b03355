#pragma once
// The sky around a planet as a telescope sees it: directions east, north and along the line of
// sight at a body, gnomonic offsets from its centre, and where a satellite stands against its
// planet (in front of the disk, beside it, or hidden).

#include "astro/elements.h"
#include "astro/positions.h"

namespace kestrune {

struct SightVector {
    double x = 0.0, y = 0.0, z = 0.0;
};
inline SightVector operator-(SightVector a, SightVector b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline SightVector operator*(double k, SightVector a) { return {k * a.x, k * a.y, k * a.z}; }
double Dot(SightVector a, SightVector b);
double Length(SightVector a);
SightVector Unit(SightVector a);

// Unit vectors east and north on the sky and outward along the line of sight at a direction, in
// the geocentric equatorial frame.
struct SkyAxes {
    SightVector east, north, out;
};
SkyAxes AxesAt(double ra, double dec);

// A body's geocentric equatorial vector from its state.
inline SightVector PositionOf(const BodyState& b) { return {b.x, b.y, b.z}; }
// The Sun's geocentric equatorial vector: its x, y, z stay ecliptic, its angles are of date.
SightVector SunVector(const BodyState& sun);

// Gnomonic offsets of a point from the centre of the axes, west and north, in radians; a point
// behind the observer gets offsets far outside any view.
void OffsetOf(const SkyAxes& axes, SightVector p, double& west, double& north);

// The planet a satellite index belongs to (Mars, Saturn or Jupiter).
int PlanetOf(int satellite);

// A satellite after its planet, seen at the planet's light time as BodyPosition sees it.
void SatelliteSeenAt(ElementTables& tables, FrameState& frames, const PositionContext& ctx, int planet,
                     int k, double t);
// Sun, planet (at its light time when that is on) and one satellite at Julian day t, without the
// rest of the tables: an orbit walk repeats this hundreds of times per satellite.
void PlaceSatelliteAt(ElementTables& tables, FrameState& frames, const PositionContext& ctx, int planet,
                      int k, double t);

// Where a satellite stands against its planet: offsets from the planet's centre, and whether it
// shows (in front of the planet, or beside its disk).
struct SatelliteSight {
    double west = 0.0, north = 0.0;
    bool inFront = false;
    bool besideDisk = false;
};
SatelliteSight SightOf(const ElementTables& tables, int planet, int k);

} // namespace kestrune
