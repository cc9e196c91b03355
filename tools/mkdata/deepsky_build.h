#pragma once
// The deep-sky part of the data builder: the catalogue files (build_deepsky.cpp) and the
// pictures with their list (build_deepsky_pictures.cpp).

#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "builders.h"
#include "deepsky_sources.h"

namespace kestrune::mkdata {

// What the catalogue files were written with, for the pictures and the report.
struct DeepSkyBuild {
    std::map<std::string, int> counts;        // objects written per file group
    std::map<std::pair<int, int>, int> rngcType;   // (NGC number, letter) -> object type 0..21
    std::map<int, int> icType;
    std::unordered_map<int, int> rc3OfPgc;    // PGC number -> RC3 number of the stand-in
    std::set<std::pair<int, int>> doubtfulIc; // (NGC, IC) given as one object that lie apart
    std::map<int, std::pair<bool, int>> messierOf;   // M -> (is IC, number) as Messier.DAT has it
};

// Writes every deep-sky file under `root`.
// `outlines`: the constellation boundaries, for the constellation of each Messier object.
DeepSkyBuild BuildDeepSky(const SourcePaths& src, const std::vector<Outline>& outlines, const std::string& root,
                          Report& report);

// The stellarium record of an object by catalogue ("M", "NGC", "IC", "B", "LDN", "UGC", "PGC")
// and number; nullptr when there is none.
using DsoLookup = std::function<const StelDso*(const std::string& catalogue, int number)>;

// Converts stellarium's nebula pictures of objects in our catalogues into Images/ and writes
// Images/ImageFiles.dat and Images/Credits.txt. The constructor chooses the pictures (it needs
// `built.rc3OfPgc`) and starts converting them on worker threads; Finish waits for them and
// writes the list (reading `built.doubtfulIc`, so `built` must outlive it). A failed conversion
// throws from Finish.
class DeepSkyPictures {
public:
    DeepSkyPictures(const SourcePaths& src, const std::string& root, const DeepSkyBuild& built,
                    const DsoLookup& lookup, const std::map<std::string, std::vector<std::string>>& names);
    ~DeepSkyPictures();
    DeepSkyPictures(const DeepSkyPictures&) = delete;
    DeepSkyPictures& operator=(const DeepSkyPictures&) = delete;

    void Finish(Report& report);

private:
    struct Picture;
    void Join();

    std::string root_;
    const DeepSkyBuild& built_;
    std::vector<Picture> chosen_;
    int unmatched_ = 0;
    std::vector<std::thread> pool_;
};

} // namespace kestrune::mkdata
