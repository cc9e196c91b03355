// Kestrune.ini: read, save, read again; what was saved must read back without a refusal.
#include "fuzz_support.h"

#include <cstdlib>

#include "state/app_state.h"
#include "platform/convert.h"
#include "settings/settings_file.h"
#include "skyview/readouts.h"
#include "skyview/render.h"

using namespace kestrune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::QuietMessages();
    const std::string path = fuzz::WriteInput("Kestrune.ini", data, size);
    AppState s;
    s.Settings.ProgPath = fuzz::Scratch();
    try {
        ReadSettingsFile(s, path, SkyImageSize{320, 200});
    } catch (const ConversionError&) {
    }
    const std::string saved = SettingsFileText(s);
    const std::string again = fuzz::WriteInput("Again.ini", reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size());
    AppState t;
    t.Settings.ProgPath = fuzz::Scratch();
    try {
        ReadSettingsFile(t, again, SkyImageSize{320, 200});
    } catch (const ConversionError&) {
        std::abort();   // the writer wrote a value its reader refuses
    }
    SetSkyImageSize(s, 320, 200);
    UpdateViewTrig(s.View);
    RedrawSky(s, false);
    CursorReadoutText(s, 5, 5);
    return 0;
}
