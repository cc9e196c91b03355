#pragma once
// The deep-sky part of the data builder: the catalogue files (build_deepsky.cpp) and the
// pictures with their list (build_deepsky_pictures.cpp).

#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "builders.h"
#include "deepsky_sources.h"

namespace kestrune::mkdata {

// What the catalogue files were written with, for the pictures and the report.
struct DeepSkyBuild {
    std::map<std::string, int> counts;        // objects written per file group
    std::map<int, int> rngcType;              // NGC number -> object type 0..21
    std::map<int, int> icType;
    std::unordered_map<int, int> rc3OfPgc;    // PGC number -> RC3 number of the stand-in
    std::set<std::pair<int, int>> doubtfulIc; // (NGC, IC) given as one object that lie apart
};

// Writes every deep-sky file under `root`.
DeepSkyBuild BuildDeepSky(const SourcePaths& src, const std::string& root, Report& report);

// The stellarium record of an object by catalogue ("M", "NGC", "IC", "B", "LDN", "UGC", "PGC")
// and number; nullptr when there is none.
using DsoLookup = std::function<const StelDso*(const std::string& catalogue, int number)>;

// Converts stellarium's nebula pictures of objects in our catalogues into Images/ and writes
// Images/ImageFiles.dat and Images/Credits.txt.
void BuildDeepSkyPictures(const SourcePaths& src, const std::string& root, Report& report,
                          const DeepSkyBuild& built, const DsoLookup& lookup,
                          const std::map<std::string, std::vector<std::string>>& names);

} // namespace kestrune::mkdata
