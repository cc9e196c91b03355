#pragma once
// Orbital elements of the Sun, Moon, planets and satellites, and their propagation. No Qt here.

namespace kestrune {

struct ElementTables {
};

} // namespace kestrune
