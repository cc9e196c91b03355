#pragma once
// Time zones of the observer's places: IANA zones through QTimeZone (the system's tz database,
// Debian's tzdata), and the file "CityZones.dat" beside "Cities.dat" that names each place's zone.
//
// CityZones.dat is UTF-8 text, one place a line: the zone's IANA name, a tab, and the place's name
// as Cities.dat stores it. "#" starts a comment line. A place without a line keeps the fixed zone
// and daylight flag of its Cities.dat record. The data builder writes the file for the shipped
// places; the location dialog rewrites it (atomically, through "CityZones.tmp") when the user
// gives a place a zone, renames or deletes it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "astro/sky_time.h"

namespace kestrune {

// The offset from Universal Time in force at one instant.
struct ZoneOffset {
    int utc = 0;            // seconds east of Greenwich, daylight saving included
    int standard = 0;       // the zone's standard offset at that instant, seconds east
    bool daylight = false;  // daylight saving in effect

    bool operator==(const ZoneOffset&) const = default;
};

// Seconds since 1970-01-01 00:00 of a calendar reading (its hundredths left out), and back
// (hundredths 0, julianDay 0). Proleptic Gregorian, exact for any year a TIME holds.
std::int64_t CalendarSeconds(const TIME& t);
TIME CalendarOf(std::int64_t seconds);

// One IANA zone. Copies share one cache of the zone's offsets over a few years around the last
// instant asked for, so that after the first call a conversion is a search of a short table. Not
// for use from two threads at once.
class ZoneClock {
public:
    // nullopt for a name that the tz database does not hold.
    static std::optional<ZoneClock> Find(const std::string& ianaId);

    const std::string& id() const;
    // The offset in force at an instant (seconds since 1970, Universal Time).
    ZoneOffset at(std::int64_t utcSeconds) const;
    // The offsets under which a local clock reading (seconds since 1970 as CalendarSeconds gives
    // them) names an instant: one; two in the hour that repeats when the clocks go back (the
    // earlier instant first); none in the hour that is skipped when they go forward.
    std::vector<ZoneOffset> offsetsOf(std::int64_t localSeconds) const;
    // The instant a local clock reading names. In the repeated hour it is the earlier instant (the
    // first time the clocks show it); a reading in the skipped hour is read with the offset in
    // force before the change, so 02:30 on a spring morning whose clocks jump from 02:00 to 03:00
    // is the instant shown as 03:30. Python's zoneinfo (fold=0) reads both the same way.
    std::int64_t instantOf(std::int64_t localSeconds) const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

// The file's lines as (place name, zone name) pairs, in the order given.
std::string FormatZoneFile(const std::vector<std::pair<std::string, std::string>>& placesAndZones);

// The zones of a file's text by place name. Lines that are not "zone<TAB>name", and zones that the
// tz database does not hold, are left out and described in `problem` (empty when none).
std::map<std::string, std::string> ParseZoneFile(const std::string& text, std::string& problem);

// Every IANA name the tz database offers, sorted.
std::vector<std::string> AvailableZoneIds();

} // namespace kestrune
