// The daylight-saving rules file: two framed parts (a 4-byte little-endian length and that many
// bytes, then the rest): a place line "ZONE NAME" ("-8 Vancouver, Canada") and the whole
// CityDST.dat text. The place's rule is looked up and asked about every month of a year, and the
// local time of the clock is taken through it.
#include "fuzz_support.h"

#include <cmath>
#include <sstream>

#include "astro/sky_time.h"
#include "settings/locations.h"

using namespace kestrune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::QuietMessages();
    const std::string place = fuzz::TakePart(data, size);
    const std::string rules(reinterpret_cast<const char*>(data), size);
    std::istringstream in(place);
    float zone = 0.0f;
    in >> zone;
    std::string name;
    std::getline(in, name);
    if (!name.empty() && name[0] == ' ') name.erase(0, 1);
    const auto rule = FindDaylightRule(rules, name, zone);
    if (!rule) return 0;
    TIME t;
    t.year = 2026;
    for (int month = 1; month <= 12; ++month) {
        t.month = month;
        for (int day : {1, 10, 20, 28}) {
            t.day = day;
            DaylightInEffect(*rule, t);
        }
    }
    // The locations reader lets no zone beyond 14 hours reach the clock.
    if (std::fabs(zone) <= 14.0f) UniversalToLocal(t, zone, true, &*rule);
    return 0;
}
