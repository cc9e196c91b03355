// kestrune-mkdata DIR: writes the whole data folder into DIR from the source catalogues of
// Debian's stellarium-data and kstars-data packages.

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QIODevice>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <future>
#include <string>

#include "builders.h"
#include "deepsky_build.h"
#include "platform/files.h"

using namespace kestrune::mkdata;

namespace kestrune::mkdata {

void WriteDataFile(const std::string& root, const std::string& name, const std::string& bytes)
{
    const std::string path = root + name;
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    // Hundreds of files: each is whole when it appears, and the folder is synced once at the end.
    if (!kestrune::AtomicReplaceUnsynced(path, bytes)) throw SourceError("Could not write file " + path);
}

namespace {

// A write-only device appending to a string: the encoded picture goes to the file without a
// copy through a QByteArray.
class StringDevice : public QIODevice {
public:
    explicit StringDevice(std::string& out) : out_(out) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        out_.append(data, std::size_t(size));
        return size;
    }

private:
    std::string& out_;
};

} // namespace

bool EncodeBmp(const QImage& image, std::string& out, std::size_t sizeHint)
{
    out.clear();
    out.reserve(sizeHint);
    StringDevice device(out);
    return image.save(&device, "BMP");
}

} // namespace kestrune::mkdata

namespace {

const char* kUsage =
    "usage: kestrune-mkdata DIR\n"
    "\n"
    "Writes the planetarium's whole data folder into DIR, creating it when missing, from the\n"
    "catalogues of Debian's stellarium-data and kstars-data packages and of data/sources/.\n"
    "Kestrune.ini, Cities.dat, CityZones.dat and PPath.dat are kept when DIR has them already.\n"
    "A folder whose name begins with \"-\" is given as ./-NAME.\n";

} // namespace

int main(int argc, char** argv)
{
    // Checked before anything is written: an option taken for a folder name would get a
    // data folder of its own.
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2 || first.empty() || first[0] == '-') {
        if (argc > 1 && !first.empty() && first[0] == '-')
            std::fprintf(stderr, "kestrune-mkdata: unknown option %s\n\n", first.c_str());
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Pictures of a few MiB come and go by the hundred: kept in the heap rather than mapped
    // and unmapped each time, their pages are not faulted in afresh for every picture.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
    // Drawing text into the symbol pictures needs fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::string root = QDir(QString::fromLocal8Bit(argv[1])).absolutePath().toStdString();
    if (root.empty() || root.back() != '/') root += '/';
    if (!QDir().mkpath(QString::fromStdString(root))) {
        std::fprintf(stderr, "kestrune-mkdata: cannot create %s\n", root.c_str());
        return 1;
    }
    SourcePaths src;
    Report report;
    auto start = std::chrono::steady_clock::now();
    try {
        // The program rewrites these four files with the user's choices: a rebuilt data folder
        // keeps them when they are there already.
        auto keep = [&](const char* name) {
            bool present = kestrune::FileExists(root + name);
            if (present) report.add(std::string(name) + ": kept (the user's own)");
            return present;
        };
        // The zones file goes with the locations file: a kept Cities.dat keeps its zones, and one
        // from before the zones were written gets the shipped places' zones. Matching the places
        // to their zones reads sources of its own: it runs beside the star files.
        const bool cities = !keep("Cities.dat");
        const bool zones = !keep("CityZones.dat");
        Report locationReport;
        auto locations = std::async(std::launch::async, [&] {
            int location = 0;
            if (cities || zones) BuildLocations(src, root, locationReport, location, cities, zones);
            return location;
        });
        try {
            StarPositions stars = BuildStars(src, root, report);
            // Read once for the constellations and the deep-sky objects.
            const std::vector<Outline> outlines = ReadBoundaryOutlines(src);
            BuildConstellations(src, stars, outlines, root, report);
            BuildPictures(src, root, report);
            BuildDeepSky(src, outlines, root, report);
            BuildElements(root, report);
        } catch (...) {
            locations.wait();
            throw;
        }
        if (!keep("PPath.dat")) BuildPlanetPaths(root, report);
        int location = locations.get();
        report.lines.insert(report.lines.end(), locationReport.lines.begin(), locationReport.lines.end());
        // The daylight-saving rules of earlier builds: the zones replace them.
        std::remove((root + "CityDST.dat").c_str());
        if (!keep("Kestrune.ini")) {
            if (location == 0) location = DefaultLocation(root);
            BuildSettings(root, location, report);
        }
    } catch (const std::exception& e) {
        for (const auto& l : report.lines) std::printf("%s\n", l.c_str());
        std::fprintf(stderr, "kestrune-mkdata: %s\n", e.what());
        return 1;
    }
    if (!kestrune::SyncFileSystem(root)) {
        for (const auto& l : report.lines) std::printf("%s\n", l.c_str());
        std::fprintf(stderr, "kestrune-mkdata: could not flush %s to disk\n", root.c_str());
        return 1;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const auto& l : report.lines) std::printf("%s\n", l.c_str());
    std::printf("data folder %s written in %.1f s\n", root.c_str(), secs);
    return 0;
}
