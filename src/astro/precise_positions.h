#pragma once
// Apparent places of date of the Sun, the Moon and the planets Mercury to Neptune from published
// theories: the Earth from VSOP2000 (ERFA's eraEpv00), the planets from VSOP87 (astro/vsop87.h),
// the Moon from Meeus's ELP2000-82 series (eraMoon98); light time, annual aberration, and IAU
// 2006/2000A precession-nutation to the true equator and equinox of date, through ERFA (the
// IAU's SOFA routines). The theories run on Terrestrial Time, from Universal Time through Delta T.
// No Qt here.

namespace kestrune {

// Delta T = TT - UT in seconds for a Julian day of Universal Time: from 1955 the values the USNO
// and the IERS observed (to 2023 May), before 1955 the polynomials of Espenak and Meeus (NASA,
// 2006) from 1800, their parabola outside; after the observations the polynomials' growth from
// the last observed value, joining them in 2150.
double DeltaTSeconds(double jdUT);

struct ApparentPlace {
    double ra = 0.0;        // radians, true equator and equinox of date
    double dec = 0.0;
    double distance = 0.0;  // geocentric, AU
};

// Whether the theories cover a body index: the Sun (0), Mercury to Neptune (1..7), the Moon (100).
bool HasPreciseTheory(int body);

// The geocentric apparent place of a body at a Julian day of Universal Time; false for a body no
// theory covers (Pluto and the satellites keep their elements).
bool PrecisePlace(int body, double jdUT, ApparentPlace& out);

} // namespace kestrune
