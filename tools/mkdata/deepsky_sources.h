#pragma once
// Readers of the deep-sky source catalogues: stellarium's deep-sky catalogue, its names and its
// nebula pictures, kstars's OpenNGC, and the project's own copies of NGC 2000.0 and Barnard's
// catalogue (data/sources). Positions are J2000, radians.

#include <map>
#include <string>
#include <vector>

#include "sources.h"

namespace kestrune::mkdata {

// One record of stellarium's nebulae/default/catalog.dat. Catalogue numbers are 0 for none;
// magnitudes are 99 where the source has none.
struct StelDso {
    int id = 0;
    double ra = 0.0, dec = 0.0;
    double bMag = 99.0, vMag = 99.0;
    int type = 0;               // stellarium's type code
    std::string morph;          // morphological type
    double major = 0.0, minor = 0.0;   // degrees
    int posAngle = 0;           // degrees
    int ngc = 0, ic = 0, m = 0, b = 0, ldn = 0, pgc = 0, ugc = 0, arp = 0;
    bool isGalaxy() const { return type == 0 || type == 1 || type == 2 || type == 3; }
    bool hasB() const { return bMag < 98.0; }
    bool hasV() const { return vMag < 98.0; }
};
std::vector<StelDso> ReadStellariumDso(const SourcePaths& src);

// stellarium's nebulae/default/names.dat: "M 31" -> names in file order. `citations`, when
// given, receives for each name the number of references its line's comment cites ("# WK,
// SIMBAD, DSW": 3), in the same order.
std::map<std::string, std::vector<std::string>> ReadStellariumDsoNames(
    const SourcePaths& src, std::map<std::string, std::vector<int>>* citations = nullptr);

// One row of kstars's OpenNGC.kscat: NGC and IC objects (NED components left out) and the
// Messier objects that are neither.
struct OpenNgcRow {
    bool ic = false;
    int number = 0;             // NGC or IC number; 0 for the rows of Messier objects without one
    int messier = 0;            // set on those rows only
    int suffix = 0;             // 0 none, 1 "A", 2 "B", ...
    int type = 0;               // kstars's type code
    double ra = 0.0, dec = 0.0;
    double magnitude = 99.0;    // 99 none
    double major = 0.0, minor = 0.0;   // arc minutes, 0 none
    double posAngle = -1.0;     // degrees, -1 none
    std::string longName;
};
std::vector<OpenNgcRow> ReadOpenNgc(const SourcePaths& src);

// One entry of NGC 2000.0.
struct Ngc2000Entry {
    bool ic = false;
    int number = 0;
    std::string type;           // "Gx", "OC", "C+N", "", ...
    double ra = 0.0, dec = 0.0;
    std::string constellation;  // "And"
    double size = 0.0;          // arc minutes, 0 none
    double magnitude = 99.0;    // 99 none
    bool photographic = false;
    std::string description;    // Dreyer's, as NGC 2000.0 writes it
};
std::vector<Ngc2000Entry> ReadNgc2000(const SourcePaths& src);
// names.dat of NGC 2000.0: common name (or "M 31") and the NGC/IC name ("224", "I 434", "").
struct Ngc2000Name {
    std::string object;
    bool ic = false;
    int number = 0;             // 0 when the object has no NGC or IC counterpart
    std::string note;           // "(Brightest part of NGC 6523)", "NGC 5194-5", ...
};
std::vector<Ngc2000Name> ReadNgc2000Names(const SourcePaths& src);
// The key to Dreyer's abbreviations in NGC 2000.0's ReadMe: abbreviation, meaning, in order.
std::vector<std::pair<std::string, std::string>> ReadDreyerKey(const SourcePaths& src);

// Barnard's catalogue.
struct BarnardEntry {
    int number = 0;
    bool suffixA = false;
    double ra = 0.0, dec = 0.0;   // J2000
    double diameter = 0.0;        // arc minutes, 0 none
};
std::vector<BarnardEntry> ReadBarnard(const SourcePaths& src);

// stellarium's nebula pictures: file name (in nebulae/default), credit, sky corners (degrees).
struct NebulaPicture {
    std::string file;
    std::string credit;
};
std::vector<NebulaPicture> ReadNebulaPictures(const SourcePaths& src);

// Reads a text file that may be stored gzip-compressed (path + ".gz" is tried as well).
std::vector<std::string> ReadTextLines(const std::string& path);

} // namespace kestrune::mkdata
