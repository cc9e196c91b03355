#pragma once
// Positions of the Sun, Moon, planets and satellites from their propagated elements. No Qt here.

#include "astro/elements.h"
#include "astro/frames.h"

namespace kestrune {

constexpr double kEarthRadiusAU = 4.263523271e-05;
constexpr double kLightTimeDaysPerAU = 0.005771672630728386;

// What the positions read besides the element tables and the frame state.
struct PositionContext {
    bool topocentric = false;   // Moon group seen from the observer
    float latitude = 0.0f;      // observer, radians
    float elevation = 0.0f;     // observer, metres
    float lst = 0.0f;           // local sidereal time, radians
    double currentJD = 0.0;     // Julian day of the current time: the satellites' precession
    bool lightTime = false;     // planets seen at their light time
    // The Sun, Moon and planets from the precise theories as apparent places of date; the
    // satellites and Pluto keep their elements.
    bool precise = false;
};

// Eccentric anomaly from the mean anomaly; steps receives the number of Newton steps.
double SolveKepler(double meanAnomaly, double e, int* steps = nullptr);

// Position from the propagated elements of BodyState[index]: geocentric ecliptic for the Sun
// and the Moon group, heliocentric ecliptic for the planets, planet-centred for satellites.
void ComputeBodyPosition(ElementTables& tables, int index, double jd);

// Geocentric equatorial place of date (longitude/latitude fields: right ascension and
// declination; distance). Needs the Sun first, and a satellite's planet before the satellite.
void GeocentricEquatorial(ElementTables& tables, int index, FrameState& frames,
                          const PositionContext& ctx);

// The one calling order for a single body at Julian day jd: obliquity when the day moved,
// every element set propagated, the Sun, then the body (a satellite after its planet; a
// planet again at its light time when ctx.lightTime is set, and a satellite at its planet's).
// Its right ascension and declination of date are then in states[index].longitude and
// .latitude. False for an index that holds no body (nothing but the Sun is computed then).
bool BodyPosition(ElementTables& tables, FrameState& frames, int index, double jd,
                  const PositionContext& ctx);

// Every body of every group at jd, in the required order: the Sun, the planets (each with its
// own light time), the Moon group, then the satellites of Mars, Saturn and Jupiter.
void ComputeAllPositions(ElementTables& tables, FrameState& frames, double jd,
                         const PositionContext& ctx);

} // namespace kestrune
