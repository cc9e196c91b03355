// The whole start-up on the real data folder with one file replaced by the input: the first byte
// chooses the file, the rest is its content. Then one full redraw and the read-outs.
#include "fuzz_support.h"

#include <filesystem>

#include "state/app_state.h"
#include "session/startup.h"
#include "platform/convert.h"
#include "skyview/readouts.h"
#include "skyview/render.h"

using namespace kestrune;

namespace {

const char* const kFiles[] = {
    "Kestrune.ini", "Cities.dat", "OElem.dat", "PPath.dat", "Catalogs/SAO/SAO_str.DAT",
    "Catalogs/SAO/SAO_SORTED.DAT", "Constellations/Boundaries.dat", "Constellations/Figures.dat",
    "Constellations/CNames.dat", "Symbols/Planets.bmp", "Symbols/NonStellar.bmp", "Symbols/Compas.bmp",
    "Symbols/Stars/0.bmp",
};
constexpr std::size_t kFileCount = sizeof kFiles / sizeof kFiles[0];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    fuzz::QuietMessages();
    const std::string name = kFiles[data[0] % kFileCount];
    fuzz::ReplaceDataFile(name, data + 1, size - 1);
    {
        AppState s;
        StartupWindow headless;
        try {
            if (RunStartup(s, fuzz::Scratch() + "kestrune", headless)) {
                RedrawSky(s, false);
                CursorReadoutText(s, 3, 3);
            }
        } catch (const ConversionError&) {
        }
    }
    // Put the real file back for the next input.
    fuzz::RestoreDataFile(name);
    return 0;
}
