/*
 * Converts directions between the equatorial, horizon, ecliptic and galactic frames and precesses
 * them between equinoxes. A conversion makes a unit vector, rotates it and lets VectorToSpherical
 * turn it back into angles. FrameState and PrecessionCache carry sines and cosines from call to
 * call, so calls sharing one also write to it. UpdateObserverTrig must run before a site is used,
 * as its cosLat and sinLat start at 0.
 */
#include "astro/frames.h"

#include <algorithm>

#include "astro/elements.h"

namespace kestrune {

void UpdateObserverTrig(ObserverSite& site)
{
    site.cosLat = std::cos(site.latitude);
    site.sinLat = std::sin(site.latitude);
}

double AngularSeparation(double ra1, double dec1, double ra2, double dec2)
{
    // The angles need no reduction first: right ascensions of 359 and 1 degrees on the equator
    // give a half difference of -179 degrees, whose squared sine is that of 1 degree, hence 2
    // degrees.
    const double sd = std::sin((dec2 - dec1) / 2.0), sa = std::sin((ra2 - ra1) / 2.0);
    const double h = sd * sd + std::cos(dec1) * std::cos(dec2) * sa * sa;
    return 2.0 * std::asin(std::sqrt(std::clamp(h, 0.0, 1.0)));
}

void VectorToSpherical(SkyVector& v)
{
    const float z = std::clamp(v.z, -1.0f, 1.0f);
    const float lat = std::asin(z);
    const float a = std::cos(lat);
    float b;
    // At the poles cos(asin(+-1)) is not quite 0 in float; they take the pole branch.
    if (a != 0.0f && std::fabs(z) < 1.0f) {
        const float c = std::clamp(v.y / a, -1.0f, 1.0f);
        b = std::asin(c);
    } else {
        b = 1.5707964f;
    }
    // asin covers just the half circle with x >= 0, and the other half is mirrored: (-1, 0, 0) has
    // b = 0 and gets longitude pi.
    const float lon = v.x >= 0.0f ? b : kPiF - b;
    v.x = 1.0f;
    v.y = lat;
    v.z = lon;
}

void SphericalToRectangular(double& a, double& b, double& c)
{
    const double r = a, lat = b, lon = c;
    a = r * std::cos(lat) * std::cos(lon);
    b = r * std::cos(lat) * std::sin(lon);
    c = r * std::sin(lat);
}

void UpdateObliquity(FrameState& frames, double jd)
{
    // Days from 2415019.0, result in radians: d = 0 gives 0.4093197552, about 23.45 degrees,
    // falling by about 0.013 degrees over 36525 days.
    const double d = jd - 2415019.0;
    const double eps = 0.4093197552 - 6.217295775e-9 * d - 1.453631779e-17 * d * d +
                       1.79092211e-22 * d * d * d;
    frames.sinEps = static_cast<float>(std::sin(eps));
    frames.cosEps = static_cast<float>(std::cos(eps));
}

void EquatorialToHorizon(float ra, float dec, float theta, const ObserverSite& site,
                         float& azimuth, float& altitude)
{
    // After the rotation x points west, y north and z up. On the meridian (ra = theta) at
    // declination 0, seen from latitude 50 degrees, this gives altitude 40 and azimuth 0.
    SkyVector v{1.0f, dec, theta - kHalfPiF - ra};
    SphericalToVector(v);
    RotateX(v, site.cosLat, site.sinLat);
    VectorToSpherical(v);
    altitude = v.y;
    azimuth = NormalizeAngle(v.z - 3.0f * kHalfPiF);
}

void HorizonToEquatorial(float altitude, float azimuth, float theta, const ObserverSite& site,
                         float& dec, float& ra)
{
    const float ch = std::cos(altitude);
    // Here y points south, which lets the same rotation with the same signs run backwards.
    // Altitude comes before azimuth and dec before ra, the reverse of EquatorialToHorizon.
    SkyVector v{ch * std::sin(azimuth), ch * std::cos(azimuth), std::sin(altitude)};
    RotateX(v, site.cosLat, site.sinLat);
    VectorToSpherical(v);
    dec = v.y;
    ra = NormalizeAngle(v.z + theta - kHalfPiF);
}

void EquatorialToEcliptic(float& ra_lon, float& dec_lat, FrameState& frames,
                          ElementTables& elements, double jd)
{
    // The day is compared exactly. A new one also rewrites the states of the counted bodies in
    // elements, not just the obliquity.
    if (jd != frames.eclipticFromJD) {
        PropagateAll(elements, jd);
        UpdateObliquity(frames, jd);
        frames.eclipticFromJD = jd;
    }
    SkyVector v{1.0f, dec_lat, ra_lon};
    SphericalToVector(v);
    RotateX(v, frames.sinEps, frames.cosEps);
    VectorToSpherical(v);
    dec_lat = v.y;
    ra_lon = NormalizeAngle(v.z);
}

void EclipticToEquatorial(float& lon_ra, float& lat_dec, FrameState& frames,
                          ElementTables& elements, double jd)
{
    if (jd != frames.eclipticToJD) {
        PropagateAll(elements, jd);
        UpdateObliquity(frames, jd);
        frames.eclipticToJD = jd;
    }
    SkyVector v{1.0f, lat_dec, lon_ra};
    SphericalToVector(v);
    RotateX(v, -frames.sinEps, frames.cosEps);
    VectorToSpherical(v);
    lat_dec = v.y;
    lon_ra = NormalizeAngle(v.z);
}

namespace {

// Sine and cosine of two fixed turns, about z and then y. GalacticToEquatorial repeats them as
// literals, so both must change together.
constexpr float kGalS1 = 0.2224f, kGalC1 = 0.974956f;
constexpr float kGalS2 = 0.889948f, kGalC2 = -0.456063f;

// Longitude of the galactic centre after the first two rotations.
float GalacticCentreLongitude()
{
    SkyVector g{1.0f, -0.506145f, 4.65f};
    SphericalToVector(g);
    RotateZ(g, kGalS1, kGalC1);
    RotateY(g, kGalS2, kGalC2);
    VectorToSpherical(g);
    return g.z;
}

} // namespace

void EquatorialToGalactic(float& ra_l, float& dec_b, FrameState& frames)
{
    if (!frames.galacticFromReady) {
        const float lg = GalacticCentreLongitude();
        frames.sinLg = std::sin(lg);
        frames.cosLg = std::cos(lg);
        frames.galacticFromReady = true;
    }
    SkyVector v{1.0f, dec_b, ra_l};
    SphericalToVector(v);
    RotateZ(v, kGalS1, kGalC1);
    RotateY(v, kGalS2, kGalC2);
    RotateZ(v, frames.sinLg, frames.cosLg);
    VectorToSpherical(v);
    // The rotations leave the north galactic pole on -z, so latitude and longitude both change
    // sign.
    dec_b = -v.y;
    ra_l = NormalizeAngle(-v.z);
}

void GalacticToEquatorial(float& l_ra, float& b_dec, FrameState& frames)
{
    if (!frames.galacticToReady) {
        // The half turn, with the positive cosine in RotateY below, stands in for the sign changes
        // of EquatorialToGalactic. For b = 90 degrees, z ends as 0.456063, a declination of about
        // 27.13 degrees.
        const float lc = GalacticCentreLongitude() + kPiF;
        frames.sinLc = std::sin(lc);
        frames.cosLc = std::cos(lc);
        frames.galacticToReady = true;
    }
    SkyVector v{1.0f, b_dec, l_ra};
    SphericalToVector(v);
    RotateZ(v, frames.sinLc, frames.cosLc);
    RotateY(v, 0.889948f, 0.456063f);
    RotateZ(v, -0.2224f, 0.974956f);
    VectorToSpherical(v);
    b_dec = v.y;
    l_ra = v.z;
}

void PrecessVector(SkyVector& v, double date, double epoch, PrecessionCache& cache)
{
    // A hit leaves cache.date alone, so small steps cannot drift: for dates 0, 0.4, 0.8 and 1.2
    // days on, the angles are evaluated at the first and the last.
    if (!(cache.valid && std::fabs(cache.date - date) <= 1.0 && cache.epoch == epoch)) {
        const double t = date - epoch;
        const double T = epoch - 2415020.0;
        const double zeta = t * (3.058605837e-7 + 5.073391594e-15 * T) + 1.097538869e-15 * t * t +
                            1.791036852e-21 * t * t * t;
        const double z = zeta + 2.874679621e-15 * t * t + 9.950204731e-23 * t * t * t;
        const double theta = t * (2.660966504e-7 - 3.10000217e-15 * T) -
                             1.548183968e-15 * t * t - 4.179085988e-21 * t * t * t;
        cache.sinZeta = static_cast<float>(std::sin(-zeta));
        cache.cosZeta = static_cast<float>(std::cos(-zeta));
        cache.sinTheta = static_cast<float>(std::sin(theta));
        cache.cosTheta = static_cast<float>(std::cos(theta));
        cache.sinZ = static_cast<float>(std::sin(-z));
        cache.cosZ = static_cast<float>(std::cos(-z));
        cache.date = date;
        cache.epoch = epoch;
        cache.valid = true;
        ++cache.computations;
    }
    RotateZ(v, cache.sinZeta, cache.cosZeta);
    RotateY(v, cache.sinTheta, cache.cosTheta);
    RotateZ(v, cache.sinZ, cache.cosZ);
}

void PrecessPosition(float& ra, float& dec, double date, double epoch, PrecessionCache& cache)
{
    SkyVector v{1.0f, dec, ra};
    SphericalToVector(v);
    PrecessVector(v, date, epoch, cache);
    VectorToSpherical(v);
    dec = v.y;
    ra = NormalizeAngle(v.z);
}

void PrecessArrays(float* ra, float* dec, std::size_t count, double date, double epoch,
                   PrecessionCache& cache, float* xyz)
{
    if (count == 0)
        return;
    // One matrix for the whole set: the first point settles the cache, the rest reuse it with
    // exactly the arithmetic of PrecessPosition.
    PrecessPosition(ra[0], dec[0], date, epoch, cache);
    if (xyz != nullptr) {
        // PrecessPosition gives back angles only, so the first vector is rebuilt from them; later
        // points store theirs before VectorToSpherical overwrites v.
        SkyVector v{1.0f, dec[0], ra[0]};
        SphericalToVector(v);
        xyz[0] = v.x;
        xyz[1] = v.y;
        xyz[2] = v.z;
    }
    const float sz = cache.sinZeta, cz = cache.cosZeta;
    const float st = cache.sinTheta, ct = cache.cosTheta;
    const float s2 = cache.sinZ, c2 = cache.cosZ;
    for (std::size_t k = 1; k < count; ++k) {
        SkyVector v{1.0f, dec[k], ra[k]};
        SphericalToVector(v);
        RotateZ(v, sz, cz);
        RotateY(v, st, ct);
        RotateZ(v, s2, c2);
        if (xyz != nullptr) {
            xyz[3 * k] = v.x;
            xyz[3 * k + 1] = v.y;
            xyz[3 * k + 2] = v.z;
        }
        VectorToSpherical(v);
        dec[k] = v.y;
        ra[k] = NormalizeAngle(v.z);
    }
}

void RecordPrecession(FrameState& frames, int dataSet, double date)
{
    frames.PrecessionTarget = date;
    // EpochOf adds 3, so -3..9 fill the 13 slots of CatalogueEpoch; another number still sets the
    // target but must not index the array.
    if (dataSet >= -3 && dataSet <= 9)
        frames.EpochOf(dataSet) = kJ2000Epoch;
}

} // namespace kestrune
