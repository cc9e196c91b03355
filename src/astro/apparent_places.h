#pragma once
// Apparent places of date of fixed directions (stars, deep-sky objects, the constellations'
// points) through ERFA, so that they stand in the frame of the precise Sun, Moon and planets: the
// catalogue direction (ICRS, taken as the J2000 of the files) bent by the Sun's gravity, moved by
// the annual aberration of the Earth's barycentric velocity, and turned by the IAU 2006/2000A
// bias-precession-nutation matrix to the true equator and equinox of date. The same chain as
// ERFA's eraAtci13 with the equation of the origins taken off. No Qt here.

#include <cstddef>

#include "astro/frames.h"

namespace kestrune {

// What one moment's places need: made once for a Julian day of Universal Time (through Delta T
// to Terrestrial Time), then applied to any number of directions.
struct ApparentFrame {
    double jdUT = 0.0;
    double npb[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // GCRS to true equator and equinox of date
    double velocity[3] = {};    // the Earth's barycentric velocity in units of c
    double bm1 = 1.0;           // sqrt(1 - |velocity|^2)
    double sunToEarth[3] = {1, 0, 0};  // unit vector, heliocentric
    double sunDistance = 1.0;   // AU
};

// The frame of a moment; the last one made is kept, so asking again for the same moment is free.
const ApparentFrame& ApparentFrameAt(double jdUT);

// An apparent direction of date (unit vector) back to the catalogue direction that shows there,
// in place.
void CatalogueDirection(const ApparentFrame& f, double p[3]);

// A catalogue place (right ascension and declination, radians) to its apparent place of date,
// and back; ra comes out in [0, 2pi).
void ToApparentPlace(const ApparentFrame& f, float& ra, float& dec);
void ToCataloguePlace(const ApparentFrame& f, float& ra, float& dec);

// A whole set: ra[k], dec[k] from ra2000[k], dec2000[k] for k < count (the two may be the same
// arrays). When xyz is given it receives each apparent direction, three floats a point.
void ToApparentPlaces(const ApparentFrame& f, const float* ra2000, const float* dec2000, float* ra,
                      float* dec, std::size_t count, float* xyz = nullptr);

// A catalogue place of equinox `epoch` carried to jd the way the sky holds the catalogues: with
// `apparent` off exactly PrecessPosition (mean equator and equinox of jd), with it on to the
// apparent place of date (a place of another equinox is precessed to J2000 first).
void CataloguePlaceOfDate(float& ra, float& dec, double jd, double epoch, bool apparent,
                          PrecessionCache& cache);
// The inverse: a place of date back to the catalogue's equinox `epoch`.
void CataloguePlaceFromDate(float& ra, float& dec, double jd, double epoch, bool apparent,
                            PrecessionCache& cache);

} // namespace kestrune
