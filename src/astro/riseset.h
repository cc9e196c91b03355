#pragma once
// Rise and set times, phase and magnitude, and the orientation of a planet's disk. No Qt here.

#include <functional>
#include <string>

#include "astro/elements.h"
#include "astro/frames.h"
#include "astro/sky_time.h"

namespace kestrune {

// Standard altitudes of the almanacs: the altitude of the centre when the upper limb touches
// the horizon through the 34' of refraction at the horizon (the Sun's, kSunsetAltitude, with its
// semi-diameter of 16').
constexpr double kStarRiseSetAltitude = -0.5667 * kPi / 180.0;   // stars, planets, deep-sky objects
// The Moon's for its geocentric place, from its distance in Earth radii: the parallax less the
// semi-diameter (0.7275 of the parallax) less the 34', +0.125 degree at the mean distance.
double MoonRiseSetAltitude(double distanceEarthRadii);
// The standard altitude of body `index` (the Sun's, the Moon's at its mean distance, a planet's),
// or a star's for an index that is no body (-1).
double StandardRiseSetAltitude(int bodyIndex);

// Rise and set as "hh:mm:ss" local clock time around the transit nearest the current moment
// (theta the local sidereal time, local the current local time), when the centre stands at
// `altitude` (radians), for a position held fixed; or "Never rises." / "Never sets." for
// objects that never cross that altitude. The sky turns at the sidereal rate.
std::string RiseTimeText(float ra, float dec, float theta, const TIME& local,
                         const ObserverSite& site, double altitude);
std::string SetTimeText(float ra, float dec, float theta, const TIME& local,
                        const ObserverSite& site, double altitude);

// For a body that moves on the sky (the Sun a degree a day, the Moon thirteen): `place` gives
// its right ascension and declination of date and its standard altitude at a Julian day, and
// is asked again at each time found until the time stays within a second. `local` is the
// current moment (its julianDay the one the clock shows), theta its local sidereal time.
struct RiseSetPlace {
    double ra = 0.0, dec = 0.0, altitude = kStarRiseSetAltitude;
    bool valid = true;   // false: the body has no place then ("n.a.")
};
using RiseSetPlaceAt = std::function<RiseSetPlace(double jd)>;
std::string RiseTimeText(const RiseSetPlaceAt& place, float theta, const TIME& local, const ObserverSite& site);
std::string SetTimeText(const RiseSetPlaceAt& place, float theta, const TIME& local, const ObserverSite& site);

// The altitudes of the Sun's centre that bound the night: sunrise and sunset (the upper limb on
// the horizon seen through the mean refraction), and the ends of civil, nautical and astronomical
// twilight. Radians.
constexpr double kSunsetAltitude = -0.8333 * kPi / 180.0;
constexpr double kCivilTwilightAltitude = -6.0 * kPi / 180.0;
constexpr double kNauticalTwilightAltitude = -12.0 * kPi / 180.0;
constexpr double kAstronomicalTwilightAltitude = -18.0 * kPi / 180.0;

// The hour angle at which a body of declination dec stands at `altitude` for an observer at
// `latitude` (all radians): in [0, pi] when it crosses that altitude, -1 when it stays below
// it all day, 2*pi when it stays above.
double HourAngleAtAltitude(double dec, double latitude, double altitude);

// The upper transit nearest the current moment (within twelve hours of it) as "hh:mm:ss" local
// clock time, for the same fixed position.
std::string TransitTimeText(float ra, float theta, const TIME& local);
// The altitude at upper transit (radians): the highest the position stands at the site.
double TransitAltitude(float dec, const ObserverSite& site);

struct PhaseMagnitude {
    double fraction = 1.0;       // illuminated fraction k
    double magnitude = 0.0;
    double phaseAngle = 0.0;     // degrees (planets)
    bool hasMagnitude = false;   // not for the Sun
};

// From the positions of the Sun and the body after GeocentricEquatorial.
PhaseMagnitude PhaseAndMagnitude(const ElementTables& tables, int index);

// The orientation of the planet being shown, kept between SetupPlanetDisk and the points.
struct DiskOrientation {
    double sinD = 0.0, cosD = 1.0;   // planetocentric declination of the Earth
    double sinP = 0.0, cosP = 1.0;   // position angle of the pole
    double CM = 0.0;                 // central meridian
    double cosCMcosD = 1.0, sinCMcosD = 0.0;
    bool prograde = true;            // rate of the prime meridian > 0
};

// The pole of a body's record (right ascension and declination on the J2000 equator, with
// their rates) carried to the mean equator and equinox of jd, where the body's place is given.
void PoleOfDate(const ElementRecord& rec, double jd, double& ra, double& dec);

bool SetupPlanetDisk(const ElementTables& tables, int index, double jd, DiskOrientation& disk);

// Planetographic longitude and latitude to offsets (u, v) on a disk of radius s; returns
// whether the point faces the Earth.
bool ProjectSurfacePoint(const DiskOrientation& disk, double lambda, double beta, double s,
                         double& u, double& v);

} // namespace kestrune
