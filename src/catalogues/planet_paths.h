#pragma once

namespace kestrune {

struct PlanetPaths {
};

} // namespace kestrune
