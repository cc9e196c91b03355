#pragma once
// The object shown in the object information window, shared by picking, search, the lists and
// every page of the window.

#include <array>
#include <string>

namespace kestrune {

// The kind of the current object; 0..6 are the deep-sky catalogues in DeepSkyCatalogue order.
enum ObjectCategory {
    FindRequest = -4,
    StarCategory = -2,
    PlanetCategory = -1,
    RngcCategory = 0,
    IcCategory = 1,
    MessierCategory = 2,
    LyndCategory = 3,
    BarnardCategory = 4,
    ArpCategory = 5,
    Rc3Category = 6,
};

// Index into CurrentObjectRecord::number for a real category (Star 0, Planet 1, RNGC 2 ... RC3 8).
constexpr int NumberSlot(int category) { return category + 2; }

struct CurrentObjectRecord {
    int category = FindRequest;
    // The nearest candidate of every category searched by the last pick, by NumberSlot.
    std::array<int, 9> number{};
    int extension = 0;       // 0 none, 1 "A", ...: belongs to the RNGC or Barnard number held
    float ra = 0.0f;         // stored position, radians
    float dec = 0.0f;
    float pmRA = 0.0f;       // proper motion, arc seconds per year (0 for deep-sky objects)
    float pmDec = 0.0f;
    float magnitude = -100.0f;  // -100: not known
    std::string name;        // common names, one string

    int& numberOf(int cat) { return number[NumberSlot(cat)]; }
    int numberOf(int cat) const { return number[NumberSlot(cat)]; }
};

} // namespace kestrune
