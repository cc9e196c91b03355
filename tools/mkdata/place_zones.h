#pragma once
// The IANA time zone of each city of kstars's database, and the positions that two sources and the
// zone show to be wrong.
//
// Sources: stellarium-data's data/base_locations.bin.gz (a gzip'd QDataStream of some 26,000
// places, each with its IANA zone) and Debian's tzdata (zone1970.tab, zone.tab, iso3166.tab and
// the links of tzdata.zi). A city takes, in this order:
//   1. the zone of the stellarium place of the same name in the same country (and the same state
//      or province where both sources name one of the same kind), the nearest when several;
//   2. else the zone of the nearest stellarium place: of the same country within 1 degree; of
//      any country within 10 km, or half a degree with the city's own standard offset (a
//      city filed under a neighbour: Gibraltar, Bahrain);
//      of the same state or province within 5 degrees, one of the city's own standard offset
//      first, unless a zone's principal location of the city's offset is nearer (Goose Bay):
//      the stellarium places stand in for a zone-boundary map;
//   3. else the nearest zone of the same country in zone1970.tab (by principal location; zone.tab's
//      where less than half as far), one of the city's own standard offset when at most twice
//      as far.
// Where a matched pair lies more than 0.5 degree apart, the stellarium position is taken when
// the city's own is the stellarium one with a sign slipped or latitude and longitude exchanged,
// or when the city's own position disagrees with the zone and the stellarium one agrees. A
// position agrees with a zone when its longitude is within 3 hours of the zone's standard
// offset and the nearest stellarium place to it lies in the zone's country.

#include <string>
#include <vector>

#include "sources.h"

namespace kestrune::mkdata {

enum class ZoneSource { Name, Neighbour, Country, None };

struct PlaceZone {
    std::string zone;                     // IANA name; empty when no source gives one
    ZoneSource source = ZoneSource::None;
    double latitude = 0.0, longitude = 0.0;   // the position to ship (degrees)
    bool moved = false;                   // differs from the database's position
    double standardHours = 0.0;           // the zone's standard offset now
    bool daylightSaving = false;          // the zone changes its clocks within the coming year
};

struct PlaceZoneReport {
    int byName = 0, byNeighbour = 0, byCountry = 0, none = 0;
    std::vector<std::string> moved;      // "name: from -> to (why)"
    std::vector<std::string> doubtful;   // positions that disagree but that no source corrects
    std::vector<std::string> unmatched;  // cities that took the nearest zone of their country, or none
    std::vector<std::string> neighbourOffsets;   // zones by a neighbour whose offset is not the database's
};

// One result per city, in the order given.
std::vector<PlaceZone> FindPlaceZones(const SourcePaths& src, const std::vector<City>& cities,
                                      PlaceZoneReport& report);

} // namespace kestrune::mkdata
