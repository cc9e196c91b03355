// Cities.dat: the whole file, the favourites head and each record as the observer.
#include "fuzz_support.h"

#include "state/app_state.h"
#include "astro/sky_time.h"
#include "settings/locations.h"

using namespace kestrune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::QuietMessages();
    const std::string path = fuzz::WriteInput("Cities.dat", data, size);
    ReadLocationFile(path);
    AppState s;
    s.Settings.ProgPath = fuzz::Scratch();
    BuildLocationLists(s);
    for (int i = 0; i < 4; ++i) {
        ApplyLocation(s, i);
        JulianDayOf(s.Settings.CurrentTime, s.Settings.TimeZone, s.Settings.DaylightSaving);
    }
    return 0;
}
