#pragma once
// Direction vectors, rotations, the four coordinate frames and precession. No Qt here.

#include <array>
#include <cmath>
#include <cstddef>

namespace kestrune {

constexpr double kPi = 3.14159265358979323846;
constexpr float kPiF = 3.14159265358979323846f;
constexpr float kHalfPiF = 1.57079632679489661923f;
constexpr float kTwoPiF = 6.28318530717958647692f;

// Epochs of the catalogue positions: J2000 for stars, figures, labels and deep-sky objects,
// B1875 for the constellation boundaries.
constexpr double kJ2000Epoch = 2451544.5;
constexpr double kBoundaryEpoch = 2405888.5;

// Data-set indices of the precession bookkeeping: -3 constellations, -2 stars, 0..9 deep sky.
constexpr int kConstellationSet = -3;
constexpr int kStarSet = -2;

struct SkyVector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

enum CoordFrame : int { Equatorial = 0, Horizon = 1, Galactic = 2, Ecliptic = 3 };

// The observer: latitude and longitude in radians with the latitude's cosine and sine.
struct ObserverSite {
    float longitude = 2.1479180f;   // positive east, [0, 2pi)
    float latitude = 0.8726600f;    // positive north
    float cosLat = 0.0f;
    float sinLat = 0.0f;
    float elevation = 0.0f;         // metres
};

// Refreshes cosLat and sinLat after the latitude changed.
void UpdateObserverTrig(ObserverSite& site);

// The last precession matrix: valid for dates within a day of `date` from exactly `epoch`.
struct PrecessionCache {
    bool valid = false;
    double date = 0.0;
    double epoch = 0.0;
    float sinZeta = 0.0f, cosZeta = 1.0f;   // of -zeta
    float sinTheta = 0.0f, cosTheta = 1.0f;
    float sinZ = 0.0f, cosZ = 1.0f;         // of -z
    long computations = 0;                  // how often the angles were evaluated
};

// Frame state owned by AppState: the obliquity, the caches of the conversions and the
// precession bookkeeping of the catalogue arrays.
struct FrameState {
    float sinEps = 0.39777699f;   // J2000 until the first refresh
    float cosEps = 0.91748213f;
    double obliquityJD = 0.0;     // the day the solar-system positions last refreshed it
    double eclipticFromJD = 0.0;  // last Julian day seen by EquatorialToEcliptic
    double eclipticToJD = 0.0;    // last Julian day seen by EclipticToEquatorial
    PrecessionCache precession;
    bool galacticFromReady = false;
    float sinLg = 0.0f, cosLg = 1.0f;
    bool galacticToReady = false;
    float sinLc = 0.0f, cosLc = 1.0f;

    // The date the catalogue arrays were last precessed to, and per data set -3..9 the equinox
    // of its catalogue positions.
    double PrecessionTarget = 0.0;
    std::array<double, 13> CatalogueEpoch{};
    double& EpochOf(int dataSet) { return CatalogueEpoch[static_cast<std::size_t>(dataSet + 3)]; }
    double EpochOf(int dataSet) const { return CatalogueEpoch[static_cast<std::size_t>(dataSet + 3)]; }
};

// Reduction into [0, 2pi): x - 2pi*floor(x/2pi), in the argument's precision.
inline float NormalizeAngle(float x)
{
    return x - kTwoPiF * std::floor(x / kTwoPiF);
}
inline double NormalizeAngle(double x)
{
    return x - 2.0 * kPi * std::floor(x / (2.0 * kPi));
}

// The angle on the sky between two directions (radians), by the haversine, so that separations
// of a few arc seconds keep their digits.
double AngularSeparation(double ra1, double dec1, double ra2, double dec2);

// (1, lat, lon) in (x, y, z) to a unit vector, in place.
inline void SphericalToVector(SkyVector& v)
{
    const float lat = v.y, lon = v.z;
    const float a = std::cos(lat);
    v.x = std::cos(lon) * a;
    v.y = a * std::sin(lon);
    v.z = std::sin(lat);
}

// Unit vector to (1, lat, lon), in place; lon lies in (-pi/2, 3pi/2].
void VectorToSpherical(SkyVector& v);

// Double (r, lat, lon) to rectangular (x, y, z), in place.
void SphericalToRectangular(double& a, double& b, double& c);

// The same rotations serve SkyVector (float) and Vec3d (double, for the solar-system positions);
// each computes in its vector's own precision.
struct Vec3d {
    double x = 0.0, y = 0.0, z = 0.0;
};

template <typename V>
inline void RotateX(V& v, decltype(V::x) s, decltype(V::x) c)
{
    const auto y = s * v.z + c * v.y;
    const auto z = c * v.z - s * v.y;
    v.y = y;
    v.z = z;
}
template <typename V>
inline void RotateZ(V& v, decltype(V::x) s, decltype(V::x) c)
{
    const auto x = s * v.y + c * v.x;
    const auto y = c * v.y - s * v.x;
    v.x = x;
    v.y = y;
}
template <typename V>
inline void RotateY(V& v, decltype(V::x) s, decltype(V::x) c)
{
    const auto x = c * v.x - s * v.z;
    const auto z = s * v.x + c * v.z;
    v.x = x;
    v.z = z;
}

struct ElementTables;

// Obliquity of the ecliptic for a Julian day, into sinEps and cosEps.
void UpdateObliquity(FrameState& frames, double jd);

// Horizon frame of an observer; theta is the local sidereal time. Azimuth from south via west.
void EquatorialToHorizon(float ra, float dec, float theta, const ObserverSite& site,
                         float& azimuth, float& altitude);
void HorizonToEquatorial(float altitude, float azimuth, float theta, const ObserverSite& site,
                         float& dec, float& ra);

// Ecliptic of date. When jd differs from the last one the conversion saw, the elements are
// propagated to it and the obliquity refreshed.
void EquatorialToEcliptic(float& ra_lon, float& dec_lat, FrameState& frames,
                          ElementTables& elements, double jd);
void EclipticToEquatorial(float& lon_ra, float& lat_dec, FrameState& frames,
                          ElementTables& elements, double jd);

void EquatorialToGalactic(float& ra_l, float& dec_b, FrameState& frames);
void GalacticToEquatorial(float& l_ra, float& b_dec, FrameState& frames);

// Precession from the mean equator and equinox of `epoch` to that of `date` (Julian days).
void PrecessVector(SkyVector& v, double date, double epoch, PrecessionCache& cache);
void PrecessPosition(float& ra, float& dec, double date, double epoch, PrecessionCache& cache);

// The per-point core of PrecessCatalogue on plain arrays: ra[k], dec[k] for k < count. When xyz
// is given it receives each precessed direction as a unit vector, three floats a point.
void PrecessArrays(float* ra, float* dec, std::size_t count, double date, double epoch,
                   PrecessionCache& cache, float* xyz = nullptr);

// The same over any sequence of records: raOf(record) and decOf(record) give float references.
template <class Range, class RaOf, class DecOf>
void PrecessEach(Range& records, double date, double epoch, PrecessionCache& cache, RaOf raOf,
                 DecOf decOf)
{
    for (auto& r : records)
        PrecessPosition(raOf(r), decOf(r), date, epoch, cache);
}

// The epoch a data set starts from when PrecessCatalogue is given a from-epoch of 0. For the
// constellation set the boundaries start from kBoundaryEpoch, figures and labels from J2000.
inline double DefaultCatalogueEpoch(int dataSet, bool boundaries = false)
{
    return (dataSet == kConstellationSet && boundaries) ? kBoundaryEpoch : kJ2000Epoch;
}

// Bookkeeping after a data set was precessed to `date` (deep-sky sets are only marked).
void RecordPrecession(FrameState& frames, int dataSet, double date);

} // namespace kestrune
