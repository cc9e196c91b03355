/*
 * Gives the targets a scratch folder per process and builds in it the files that the code under
 * test opens by path. A real data folder can be mirrored there as symbolic links, one of which is
 * swapped for the input and put back afterwards. The folder, the mirror and the GUI application
 * are set up once and kept from input to input, so a target that replaces a file has to restore it
 * before the next input.
 */
#include "fuzz_support.h"

#include <QGuiApplication>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/messages.h"

namespace kestrune::fuzz {

const std::string& Scratch()
{
    static const std::string dir = [] {
        // The process id keeps fuzzing processes that run side by side out of each other's files.
        const auto d = std::filesystem::temp_directory_path() / ("kestrune-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d.string() + "/";
    }();
    return dir;
}

std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    const std::string path = Scratch() + name;
    // The name may carry folders, as "Constellations/Figures.dat" does.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::remove(path);   // a link to the data folder is replaced, never written through
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return path;
}

void QuietMessages()
{
    // Neither object is ever deleted, so both outlast every input and no destructor runs at exit.
    static MessageRecorder* recorder = new MessageRecorder(true);
    static QGuiApplication* gui = [] {
        // Qt reads the platform when the application is constructed, so this has to come first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QGuiApplication keeps referring to argc and argv, so they must outlive this lambda.
        static int argc = 1;
        static char name[] = "kestrune-fuzz";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    (void)recorder;
    (void)gui;
}

std::string DataFolder()
{
    if (const char* d = std::getenv("KESTRUNE_FUZZ_DATA"))
        return std::string(d) + "/";
    return std::string(KESTRUNE_BUILD_DIR) + "/";
}

void MirrorDataFolder()
{
    static bool done = false;
    if (done) return;
    done = true;
    namespace fs = std::filesystem;
    const fs::path from = DataFolder();
    // Only the data folder's own files, not the build's (whose files come and go while CTest runs).
    auto link = [&](const fs::path& file) {
        // The path below the data folder is kept, so a file in Catalogs/SAO lands in Catalogs/SAO
        // of the scratch folder.
        const fs::path to = fs::path(Scratch()) / fs::relative(file, from);
        // Errors are dropped: a link that cannot be made is passed over and the rest still follow.
        std::error_code error;
        fs::create_directories(to.parent_path(), error);
        fs::create_symlink(file, to, error);
    };
    std::error_code error;
    for (const auto& e : fs::directory_iterator(from, error)) {
        const fs::path name = e.path().filename();
        const std::string top = name.string();
        if (e.is_directory() && (top == "Catalogs" || top == "Constellations" || top == "Symbols" ||
                                 top == "Planets" || top == "Images")) {
            for (const auto& f : fs::recursive_directory_iterator(e.path(), error))
                if (f.is_regular_file()) link(f.path());
        } else if (e.is_regular_file() && (name.extension() == ".dat" || name.extension() == ".DAT" ||
                                           name.extension() == ".ini" || name.extension() == ".bmp")) {
            link(e.path());
        }
    }
}

std::string ReplaceDataFile(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    MirrorDataFolder();
    return WriteInput(name, data, size);
}

void RestoreDataFile(const std::string& name)
{
    namespace fs = std::filesystem;
    // The removal comes first because create_symlink throws if the path exists. A name the data
    // folder lacks is just removed.
    fs::remove(Scratch() + name);
    if (fs::exists(fs::path(DataFolder()) / name))
        fs::create_symlink(fs::path(DataFolder()) / name, Scratch() + name);
}

std::string TakePart(const std::uint8_t*& data, std::size_t& size)
{
    // Too short for a length: all that is left becomes the part, and a further call returns an
    // empty one.
    if (size < 4) {
        std::string rest(reinterpret_cast<const char*>(data), size);
        data += size;
        size = 0;
        return rest;
    }
    std::uint32_t n = std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 | std::uint32_t(data[2]) << 16 |
                      std::uint32_t(data[3]) << 24;
    data += 4;
    size -= 4;
    // Length bytes 5, 1, 0, 0 ask for 5 + 256 = 261 bytes; with 10 left, the part gets those 10.
    n = std::min<std::uint32_t>(n, std::uint32_t(size));
    std::string part(reinterpret_cast<const char*>(data), n);
    data += n;
    size -= n;
    return part;
}

} // namespace kestrune::fuzz
