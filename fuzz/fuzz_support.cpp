#include "fuzz_support.h"

#include <QGuiApplication>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/messages.h"

namespace kestrune::fuzz {

const std::string& Scratch()
{
    static const std::string dir = [] {
        const auto d = std::filesystem::temp_directory_path() / ("kestrune-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d.string() + "/";
    }();
    return dir;
}

std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    const std::string path = Scratch() + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::remove(path);   // a link to the data folder is replaced, never written through
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return path;
}

void QuietMessages()
{
    static MessageRecorder* recorder = new MessageRecorder(true);
    static QGuiApplication* gui = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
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

} // namespace kestrune::fuzz
