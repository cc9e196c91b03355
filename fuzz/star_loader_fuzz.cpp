// The star loader on a folder whose two star files come from the input: the zone counts are its
// first bytes, the zone-sorted stars the rest. Then the stars are drawn.
#include "fuzz_support.h"

#include <algorithm>

#include "state/app_state.h"
#include "state/sky_model.h"
#include "catalogues/star_file.h"
#include "catalogues/stars.h"
#include "skyview/render.h"

using namespace kestrune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::QuietMessages();
    const std::size_t split = std::min<std::size_t>(size, kZoneCountFileSize);
    fuzz::WriteInput("Catalogs/SAO/SAO_str.DAT", data, split);
    fuzz::WriteInput("Catalogs/SAO/SAO_SORTED.DAT", data + split, size - split);
    AppState s;
    s.Settings.ProgPath = fuzz::Scratch();
    if (!ReadStarZoneCounts(s.Stars.Zones, s.Settings.ProgPath)) return 0;
    s.Settings.MaxStarMag = 1100;
    s.Settings.ShowStars = true;
    if (!LoadStars(s.Stars, s.Settings.ProgPath, s.Settings.MaxStarMag)) return 0;
    PrecessCatalogue(s, kStarSet, 2460000.5, 0.0);
    SetSkyImageSize(s, 320, 200);
    UpdateViewTrig(s.View);
    RedrawSky(s, false);
    return 0;
}
