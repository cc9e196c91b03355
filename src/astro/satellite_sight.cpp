/*
 * Works out where a satellite appears against its planet on the sky. Each body goes through
 * propagation, position and geocentric conversion in that order, and the results stay in the
 * shared element tables. The planet must be done before the satellite, because the satellite's
 * viewing time comes from the planet's distance held there. SightOf only reads those states, so it
 * must run after both have been filled for the same moment.
 */
#include "astro/satellite_sight.h"

#include <algorithm>
#include <cmath>

#include "astro/frames.h"
#include "astro/satellites.h"

namespace kestrune {

double Dot(SightVector a, SightVector b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(SightVector a) { return std::sqrt(Dot(a, a)); }
SightVector Unit(SightVector a)
{
    const double l = Length(a);
    return l > 0.0 ? (1.0 / l) * a : a;
}

SkyAxes AxesAt(double ra, double dec)
{
    const double ca = std::cos(ra), sa = std::sin(ra), cd = std::cos(dec), sd = std::sin(dec);
    return {{-sa, ca, 0.0}, {-sd * ca, -sd * sa, cd}, {cd * ca, cd * sa, sd}};
}

SightVector SunVector(const BodyState& sun)
{
    double x = sun.distance, y = sun.latitude, z = sun.longitude;
    SphericalToRectangular(x, y, z);
    return {x, y, z};
}

void OffsetOf(const SkyAxes& axes, SightVector p, double& west, double& north)
{
    const double depth = Dot(p, axes.out);
    // Also catches a zero depth before the divisions. The 1e9 exceeds the largest disk radius
    // SightOf can get, pi/2, so such a point counts as beside the disk.
    if (depth <= 0.0) {
        west = north = 1e9;
        return;
    }
    west = -Dot(p, axes.east) / depth;
    north = Dot(p, axes.north) / depth;
}

int PlanetOf(int satellite)
{
    // The ranges are tested from the top down: 205 fails against 209, passes 202 and gives Saturn.
    if (satellite >= kFirstGalilean)
        return Jupiter;
    if (satellite >= kFirstSaturnSatellite)
        return Saturn;
    return Mars;
}

void SatelliteSeenAt(ElementTables& tables, FrameState& frames, const PositionContext& ctx, int planet,
                     int k, double t)
{
    double seen = t;
    if (ctx.lightTime)
        seen = t - tables.states[std::size_t(planet)].distance * kLightTimeDaysPerAU;
    PropagateBody(tables, k, seen);
    ComputeBodyPosition(tables, k, seen);
    GeocentricEquatorial(tables, k, frames, ctx);
}

void PlaceSatelliteAt(ElementTables& tables, FrameState& frames, const PositionContext& ctx, int planet,
                      int k, double t)
{
    PropagateBody(tables, Sun, t);
    ComputeBodyPosition(tables, Sun, t);
    GeocentricEquatorial(tables, Sun, frames, ctx);
    PropagateBody(tables, planet, t);
    ComputeBodyPosition(tables, planet, t);
    GeocentricEquatorial(tables, planet, frames, ctx);
    if (ctx.lightTime) {
        // The distance found at t sets the earlier time. The planet is redone there once, and the
        // satellite then uses the distance from this second pass.
        const double t2 = t - tables.states[std::size_t(planet)].distance * kLightTimeDaysPerAU;
        PropagateBody(tables, planet, t2);
        ComputeBodyPosition(tables, planet, t2);
        GeocentricEquatorial(tables, planet, frames, ctx);
    }
    SatelliteSeenAt(tables, frames, ctx, planet, k, t);
}

SatelliteSight SightOf(const ElementTables& tables, int planet, int k)
{
    const BodyState& p = tables.states[std::size_t(planet)];
    const BodyState& q = tables.states[std::size_t(k)];
    const SkyAxes axes = AxesAt(p.longitude, p.latitude);
    const SightVector P = PositionOf(p), Q = PositionOf(q);
    SatelliteSight out;
    OffsetOf(axes, Q, out.west, out.north);
    // Nearer to us than the planet's centre: the satellite passes in front of the disk.
    out.inFront = Dot(Q - P, P) < 0.0;
    // A zero distance gives ratio 0, and the clamp keeps asin inside its domain.
    const double ratio = p.distance > 0.0 ? tables.records[std::size_t(planet)].radius / p.distance : 0.0;
    const double rho = std::asin(std::clamp(ratio, 0.0, 1.0));
    out.besideDisk = std::hypot(out.west, out.north) > rho;
    return out;
}

} // namespace kestrune
