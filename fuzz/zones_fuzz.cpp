// CityZones.dat: the zones file read on its own and as the observer's places take their zones,
// beside a small locations file of its own.
#include "fuzz_support.h"

#include "state/app_state.h"
#include "state/sky_model.h"
#include "platform/files.h"
#include "settings/locations.h"
#include "state/time_zones.h"

using namespace kestrune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::QuietMessages();
    static const bool cities = [] {
        LocationFile file;
        file.records = {{"London", 51.5f, -0.13f, 10, 0, true}, {"Sydney", -33.87f, 151.21f, 58, 10, true}};
        file.favourites = {0, 1};
        return WriteLocationFile(fuzz::Scratch() + "Cities.dat", file);
    }();
    (void)cities;
    const std::string path = fuzz::WriteInput("CityZones.dat", data, size);
    std::string problem;
    ParseZoneFile(std::string(reinterpret_cast<const char*>(data), size), problem);
    AppState s;
    s.Settings.ProgPath = fuzz::Scratch();
    for (int i = 0; i < 2; ++i) {
        ApplyLocation(s, i);
        TIME ut;
        ut.year = 2026;
        ut.month = 3;
        ut.day = 29;
        ut.hour = 1;
        ShowUniversalMoment(s, ut);
        ReadLocalTime(s, false);
    }
    return 0;
}
