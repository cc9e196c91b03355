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

// The scratch folder mirrors the data folder with links, made once.
void MirrorData()
{
    static bool done = false;
    if (done) return;
    done = true;
    namespace fs = std::filesystem;
    const fs::path from = fuzz::DataFolder();
    for (const auto& e : fs::recursive_directory_iterator(from)) {
        const fs::path rel = fs::relative(e.path(), from);
        const std::string top = rel.begin()->string();
        // Only the data folder's own files, not the build's.
        if (!(top == "Catalogs" || top == "Constellations" || top == "Symbols" || top == "Planets" ||
              top == "Images" || rel.extension() == ".dat" || rel.extension() == ".DAT" ||
              rel.extension() == ".ini" || rel.extension() == ".bmp"))
            continue;
        const fs::path to = fs::path(fuzz::Scratch()) / rel;
        if (e.is_directory()) fs::create_directories(to);
        else if (e.is_regular_file()) { fs::create_directories(to.parent_path()); fs::create_symlink(e.path(), to); }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    fuzz::QuietMessages();
    MirrorData();
    const std::string name = kFiles[data[0] % kFileCount];
    fuzz::WriteInput(name, data + 1, size - 1);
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
    namespace fs = std::filesystem;
    fs::remove(fuzz::Scratch() + name);
    fs::create_symlink(fs::path(fuzz::DataFolder()) / name, fuzz::Scratch() + name);
    return 0;
}
