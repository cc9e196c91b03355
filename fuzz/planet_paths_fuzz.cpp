// PPath.dat: read; what is written reads back.
#include "fuzz_support.h"

#include <cstdlib>

#include "catalogues/planet_paths.h"
#include "platform/convert.h"

using namespace kestrune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::QuietMessages();
    const std::string path = fuzz::WriteInput("PPath.dat", data, size);
    PlanetPaths paths;
    try {
        ReadPlanetPaths(path, paths, 9, 1);
    } catch (const ConversionError&) {
    }
    if (!WritePlanetPaths(path, paths, 9, 1)) return 0;
    PlanetPaths back;
    try {
        ReadPlanetPaths(path, back, 9, 1);
    } catch (const ConversionError&) {
        std::abort();   // the writer wrote a value its reader refuses
    }
    return 0;
}
