#pragma once
// The deep-sky catalogues as held in memory for drawing and picking. The loaders fill these from
// the compact position files; full records are read from their files on demand elsewhere.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "astro/frames.h"

namespace kestrune {

// Catalogue index: the order of UseCat, of the loader's argument and of the deep-sky dialog.
enum DeepSkyCatalogue { RngcCat = 0, IcCat = 1, MessierCat = 2, LyndCat = 3, BarnardCat = 4,
                        ArpCat = 5, Rc3Cat = 6 };

constexpr int kDeepSkyZones = 432;
constexpr int kDarkNebulaType = 18;
constexpr int kGalaxyType = 5;
constexpr int kDeepSkyTypes = 22;
constexpr int kDeepSkyCatalogueCount = 7;

// One object as the position file gives it. Fields a catalogue does not have stay 0.
struct DeepSkyObject {
    int number = 0;      // catalogue number (Messier and Arp: index + 1)
    int extension = 0;   // letter suffix code, 0 none, 1 "A", ... (RNGC, Barnard)
    int type = 0;        // object type 0..21
    float ra = 0.0f;     // radians: the place the table is held at (PrecessDeepSky), at first J2000
    float dec = 0.0f;
    float ra2000 = 0.0f, dec2000 = 0.0f;   // the file's place, J2000
    float magnitude = 0.0f;  // as in the file (Lynd and Barnard have none)
    int mag100 = 0;      // hundredths, truncated; RNGC and IC capped at 2000
    float major = 0.0f, minor = 0.0f, posAngle = 0.0f;  // RC3: axes and position angle, radians
    bool draw = true;    // draw flag (RNGC, IC, Messier, RC3); the others are always true
};

// One catalogue's objects. Zone-organised catalogues (RNGC, IC, Lynd, RC3) keep their objects in
// zone order with zoneStart[z] .. zoneStart[z + 1] - 1 the objects of zone z (433 entries); the
// others leave zoneStart empty. Sized from the file, so no per-zone maximum can overflow.
struct DeepSkyTable {
    bool loaded = false;
    // What the reader found wrong with the file (empty when nothing): the loader names it once.
    std::string damage;
    std::vector<DeepSkyObject> objects;
    std::vector<int> zoneStart;
    // Unit vectors of the positions, kept by the sky layer for its quick visibility test and
    // rebuilt whenever the objects they were made from change.
    struct Directions {
        std::vector<float> xyz;
        const DeepSkyObject* from = nullptr;
        std::size_t count = 0;
        float first = 0.0f, last = 0.0f;
    } directions;

    int zoneBegin(int z) const { return zoneStart.empty() ? 0 : zoneStart[z]; }
    int zoneEnd(int z) const { return zoneStart.empty() ? 0 : zoneStart[z + 1]; }
};

struct DeepSkyCatalogues {
    std::array<DeepSkyTable, 7> Cat;
};

// Whether a catalogue carries draw flags (RNGC, IC, Messier, RC3); the others are tested
// against ShowObjects when drawn.
bool HasDrawFlags(int catalogue);

// Draw flag = (magnitude in hundredths <= maxMag[type]) and show[type], for the catalogues that
// carry flags (RC3 as type 5); every object of the others is flagged.
void ComputeDrawFlags(DeepSkyTable& table, int catalogue, const std::array<bool, kDeepSkyTypes>& show,
                      const std::array<int, kDeepSkyTypes>& maxMag);

// Loads one catalogue's position file (DeepSkyPositionFile under the root), replacing the table,
// and computes its draw flags. A missing file gives "Could not open file " + path and leaves the
// table empty (false); a damaged one is named once ("File " + path + " is damaged: ...") and what
// it holds of use is kept. The table is sized from the file: a short file ends the read where its
// data ends, and a zone with more objects than the layouts were made for keeps them all.
bool LoadDeepSky(DeepSkyTable& table, int catalogue, const std::string& root,
                 const std::array<bool, kDeepSkyTypes>& show, const std::array<int, kDeepSkyTypes>& maxMag);
void ReleaseDeepSky(DeepSkyTable& table);

// Carries every object from its J2000 place to the mean equinox of `date` (as the stars are
// held), each time from the file's place, so repeated moves add no error.
void PrecessDeepSky(DeepSkyTable& table, double date, PrecessionCache& cache);

// The label of an object on the sky: "NGC 1976", "IC 434", "M 42", "Lynd 1630", "Barnard 33",
// "Arp 85", "RC3 4136".
std::string DeepSkyLabel(int catalogue, const DeepSkyObject& object);

} // namespace kestrune
