#pragma once
// Orbital elements of the Sun, Moon, planets and satellites, and their propagation. No Qt here.
//
// Body indices: 0..N1-1 planets (0 Sun ... 8 Pluto), 100.. the Moon group, 200..201 Mars's,
// 202..208 Saturn's and 209..212 Jupiter's satellites. The planet-path options of a body are
// kept by the planet-path tables of the catalogues, not here.

#include <array>
#include <string>

namespace kestrune {

enum BodyIndex : int {
    Sun = 0, Mercury = 1, Venus = 2, Mars = 3, Jupiter = 4, Saturn = 5, Uranus = 6, Neptune = 7,
    Pluto = 8,
    Moon = 100,
    MarsSatellites = 200,
    SaturnSatellites = 202,
    JupiterSatellites = 209,
};

constexpr int kBodySlots = 213;
// Slots per group, in the order planets, Moon group, 200, 202, 209.
constexpr std::array<int, 5> kGroupFirst{0, 100, 200, 202, 209};
constexpr std::array<int, 5> kGroupSlots{100, 100, 2, 7, 4};

// One body as the element file gives it. Angles in radians (rates per day); a, e and the
// radius as read.
struct ElementRecord {
    std::string name;
    double epoch = 0.0;
    std::array<float, 18> elements{};   // value0, rate0, value1, rate1, ... value8, rate8
    float radius = 0.0f;                // AU
    int symbol = 0;                     // row in the planet symbol sheet

    float value(int k) const { return elements[static_cast<std::size_t>(2 * k)]; }
    float rate(int k) const { return elements[static_cast<std::size_t>(2 * k + 1)]; }
};

// Propagated elements and the position computed from them.
struct BodyState {
    double N = 0.0, i = 0.0, w = 0.0, a = 0.0, e = 0.0, M = 0.0;
    double x = 0.0, y = 0.0, z = 0.0;
    double longitude = 0.0, latitude = 0.0, distance = 0.0;
    double p6 = 0.0, p7 = 0.0, p8 = 0.0;
};

struct ElementTables {
    std::array<ElementRecord, kBodySlots> records{};
    std::array<BodyState, kBodySlots> states{};
    // N1 planets, N2 Moon group, N3 group 200, N4 group 202, N5 group 209.
    std::array<int, 5> counts{9, 1, 0, 0, 0};

    // Whether a body index belongs to one of the groups the file described.
    bool HasBody(int index) const;
};

// Result of reading the element file. `message` is empty on success; otherwise it is the text
// to show: "Could not open file " + path, or the conversion error of the line that ended the
// read (the records read before it are kept).
struct ElementReadResult {
    bool opened = false;
    bool complete = false;
    std::string message;
};

ElementReadResult ReadOrbitalElements(ElementTables& tables, const std::string& path);

// Writes the tables in the layout ReadOrbitalElements reads (degrees in the file), replacing
// the file atomically. Returns false when the file could not be written.
bool WriteOrbitalElements(const ElementTables& tables, const std::string& path);

// Elements of BodyState[index] for a Julian day (Universal Time).
void PropagateBody(ElementTables& tables, int index, double jd);
// Every body of every group, in the order planets, Moon group, 200, 202, 209.
void PropagateAll(ElementTables& tables, double jd);

} // namespace kestrune
