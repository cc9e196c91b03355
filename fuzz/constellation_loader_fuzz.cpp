// The constellation loader on a folder whose three files are the input cut in three (the first
// two bytes say where), then the layer drawn.
#include "fuzz_support.h"

#include <algorithm>

#include "state/app_state.h"
#include "state/sky_model.h"
#include "catalogues/constellations.h"
#include "skyview/render.h"

using namespace kestrune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::QuietMessages();
    if (size < 2) return 0;
    const std::size_t rest = size - 2;
    const std::size_t a = std::min<std::size_t>(rest, std::size_t(data[0]) * rest / 255);
    const std::size_t b = std::min<std::size_t>(rest - a, std::size_t(data[1]) * (rest - a) / 255);
    const std::uint8_t* p = data + 2;
    fuzz::WriteInput("Constellations/Boundaries.dat", p, a);
    fuzz::WriteInput("Constellations/Figures.dat", p + a, b);
    fuzz::WriteInput("Constellations/CNames.dat", p + a + b, rest - a - b);
    AppState s;
    s.Settings.ProgPath = fuzz::Scratch();
    LoadConstellations(s.Constellations, s.Settings.ProgPath);
    PrecessCatalogue(s, kConstellationSet, 2460000.5, 0.0);
    s.Settings.DrawConstBound = s.Settings.DrawConstFig = s.Settings.DrawConstLab = true;
    SetSkyImageSize(s, 320, 200);
    UpdateViewTrig(s.View);
    RedrawSky(s, false);
    return 0;
}
