#pragma once
// The planets' heliocentric places from the VSOP87 theory (Bretagnon and Francou 1988, series B),
// cut to the terms that move a planet seen from the Earth by 0.02" or more over 1500-2500. No Qt
// here.

namespace kestrune {

// The heliocentric position in AU of a planet by body index (1 Mercury, 2 Venus, 3 Mars to
// 7 Neptune) at a Julian day of Terrestrial Time, on the mean equator and equinox of J2000 (FK5);
// false for another index.
bool Vsop87Heliocentric(int planet, double jdTT, double position[3]);

} // namespace kestrune
