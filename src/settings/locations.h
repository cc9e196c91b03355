#pragma once
// Observer locations: the locations file "Cities.dat", its records, and the master and favourites
// lists the location dialog edits and the tool bar's location box shows.
//
// File layout, little-endian, packed: F (int32), F ascending master indices (int32), N (int32),
// then N records of 49 bytes in case-insensitive alphabetical order of their names. Readers are
// bounds-checked and never trust a count beyond what the file holds. Every rewrite writes
// "Cities.tmp" and renames it over "Cities.dat", so there is never a moment without a complete file.

#include <array>
#include <map>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "astro/sky_time.h"

namespace kestrune {

struct AppState;

constexpr int kLocationNameSize = 32;
constexpr int kLocationRecordSize = 49;

// One record as stored: degrees, north and east positive.
struct LocationRecord {
    std::string name;         // UTF-8 here; 32 Windows-1252 bytes, blank-padded, in the file
    float latitude = 0.0f;
    float longitude = 0.0f;
    float elevation = 0.0f;   // metres above sea level
    float timeZone = 0.0f;    // hours east of Greenwich
    bool daylightSaving = false;

    bool operator==(const LocationRecord&) const = default;
};

using LocationBytes = std::array<std::uint8_t, kLocationRecordSize>;

// The 49 bytes of a record: the name cut to 32 bytes and padded with blanks, the four singles,
// and the flag character "1" or "0" (the zone name is not among them).
LocationBytes EncodeLocationRecord(const LocationRecord& record);
// The reverse; the name is trimmed of blanks, and any flag character but "0" means true.
LocationRecord DecodeLocationRecord(const std::uint8_t* bytes);

// A whole locations file in memory.
struct LocationFile {
    std::vector<int> favourites;          // ascending master indices
    std::vector<LocationRecord> records;  // master order
};

// Writes a complete locations file (atomically). Records are written in the order given; sort them
// with CompareLocationNames first. Returns false when the file could not be written.
bool WriteLocationFile(const std::string& path, const LocationFile& file);
// Reads a whole locations file; nullopt when it cannot be opened. A short or damaged file gives
// what it holds.
std::optional<LocationFile> ReadLocationFile(const std::string& path);
// Its favourites and how many records it holds, read and checked as above (the same message for
// a damaged file) without decoding the records: what each settings read needs.
struct LocationFileHead {
    std::vector<int> favourites;
    int records = 0;
};
std::optional<LocationFileHead> ReadLocationFileHead(const std::string& path);

// The order of the master list: case-insensitive, by the user's locale. <0, 0 or >0.
int CompareLocationNames(const std::string& a, const std::string& b);

// ProgPath + "Cities.dat".
std::string LocationFilePath(const AppState& state);

// A record as the program uses it: angles in radians, longitude in [0, 2pi).
struct LocationReading {
    std::string name;
    double latitude = 0.0;
    double longitude = 0.0;
    float elevation = 0.0f;
    float timeZone = 0.0f;
    bool daylightSaving = false;
};

// Reads record `index` of the locations file, finding it through the favourites count held in
// memory. A missing file shows "Could not open file " + path; then, and for a record beyond the
// end of the file, nothing is returned and the caller changes nothing.
std::optional<LocationReading> ReadLocationRecord(const AppState& state, int index);

// ProgPath + "CityZones.dat" (see state/time_zones.h).
std::string ZoneFilePath(const AppState& state);
// The zones of the places by name, as the zones file holds them. A missing file shows "Could not
// open file " + path, a damaged one is named with what is wrong; each once in a run (then the
// places keep the fixed zones of their records). Valid lines of a damaged file are kept.
std::map<std::string, std::string> ReadPlaceZones(AppState& state);
// Writes the zones file with `name` given `zone` (none when empty) and `oldName`'s line gone.
// False (after "Could not write file ...") when it could not be written.
bool RewritePlaceZone(AppState& state, const std::string& oldName, const std::string& name,
                      const std::string& zone);

// Makes master entry `index` the observer: `location`, latitude with its cosine and sine,
// longitude, elevation, and its clock: the IANA zone the zones file gives the place, else the
// record's fixed zone and daylight flag as typed. The moment shown stays (the same Universal
// Time) and shows in the new place's local time. Does not redraw.
void ApplyLocation(AppState& state, int index);

// Rewrites the locations file with `favourites` as its head. With touchRecords set, record `index`
// is inserted before old record `index` (insert), skipped (remove) or replaced (neither), taking
// `record` for the new contents; otherwise the records are copied unchanged. Returns false when
// nothing was written (file missing, index out of range, write failure); the old file then stands.
bool RewriteLocationFile(const AppState& state, const std::vector<int>& favourites, bool insert,
                         bool touchRecords, bool remove, int index,
                         const LocationRecord& record = {});

// Reads the favourites and every name into the in-memory lists, as the dialog does when it is
// created. A missing file shows its message and leaves the lists as they were.
bool BuildLocationLists(AppState& state);

// Position of master entry `master` in the favourites list, or -1.
int FavouritePosition(const AppState& state, int master);
// Name of favourite `position` (empty when out of range).
std::string FavouriteName(const AppState& state, int position);
// Name of master entry `master` (empty when out of range).
std::string MasterName(const AppState& state, int master);

// The list commands of the location dialog. Each rewrites the file and changes the lists only
// when the rewrite succeeded, so lists and file always agree.

// "Add To Favorites": returns the favourite position of `master` (also when it already was one),
// or -1 when nothing could be done.
int AddToFavorites(AppState& state, int master);
// "Use as Current": adds `master` to the favourites, makes it `location` and the observer.
// Returns its favourite position, or -1.
int UseAsCurrent(AppState& state, int master);
// "Remove From Favorites" of favourite `position`: only while more than one favourite remains.
// The current location and the observer stay, and the selection goes back to the current
// location. Returns true when the list changed.
bool RemoveFromFavorites(AppState& state, int position);
// "Delete Location" of master entry `master`, after the user confirmed it. When it was the
// current location the entry that takes its place (the new last one when it was last) becomes
// current.
bool DeleteLocation(AppState& state, int master);
// "Save Changes" with a record already built from the dialog's fields: replaces the entry whose
// name compares equal (a case-only difference renames it) or inserts a new one in alphabetical
// order, shifting `location` and the favourites behind it. The IANA zone `zoneId` goes into the
// zones file (an empty one removes the place's line). Returns the master index saved, or -1.
// When the current location was changed, it is applied again.
int SaveLocation(AppState& state, const LocationRecord& record, const std::string& zoneId = {});

// Degrees, minutes and seconds of an angle in degrees, as the dialog shows them.
struct DmsText {
    bool negative = false;
    std::string degrees;
    std::string minutes;
    std::string seconds;   // "#0.00"
};
DmsText SplitDegrees(double degrees);
// A longitude as east or west of Greenwich: reduced to (-180, 180] and split, negative for
// west (236.93 shows as 123 degrees 4 minutes 12 seconds west).
DmsText SplitLongitude(double degrees);

} // namespace kestrune
