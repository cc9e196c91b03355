#include "astro/satellites.h"

#include "astro/elements.h"

namespace kestrune {

// Placeholders until the satellite theories are in: the satellites sit on their planet.
void PropagateSaturnSatellite(ElementTables& tables, int index, double)
{
    tables.states[static_cast<std::size_t>(index)] = BodyState{};
}

void PropagateJupiterSatellite(ElementTables& tables, int index, double)
{
    tables.states[static_cast<std::size_t>(index)] = BodyState{};
}

} // namespace kestrune
