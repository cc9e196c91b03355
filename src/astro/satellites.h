#pragma once
// Theories of the satellites of Saturn (202..208) and Jupiter (209..212). No Qt here.

namespace kestrune {

struct ElementTables;

// Fills BodyState[index] (202 <= index <= 208) with the satellite's elements for a Julian day.
void PropagateSaturnSatellite(ElementTables& tables, int index, double jd);

// Fills BodyState[index] (209 <= index <= 212) with the satellite's jovicentric position
// (longitude, latitude, distance, x, y, z) and p6, p7 for a Julian day.
void PropagateJupiterSatellite(ElementTables& tables, int index, double jd);

} // namespace kestrune
