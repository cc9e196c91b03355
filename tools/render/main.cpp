// kestrune-render: draws the sky view of a data folder without a screen and writes it as PNG.
// It runs the program's own start-up on the folder (with the given moment in place of the
// computer's clock) and one full RedrawSky, so the picture is the one the planetarium shows.

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app_state.h"
#include "app/startup.h"
#include "astro/frames.h"
#include "astro/projection.h"
#include "astro/sky_time.h"
#include "platform/files.h"
#include "settings/locations.h"
#include "skyview/render.h"

using namespace kestrune;

namespace {

const char* kUsage =
    "usage: kestrune-render --data DIR --date YYYY-MM-DD --time HH:MM[:SS] --out FILE.png\n"
    "                       [--settings FILE] [--location N] [--size WIDTHxHEIGHT]\n"
    "                       [--projection 0-3] [--r0 PIXELS] [--azimuth DEG] [--elevation DEG]\n"
    "\n"
    "Loads the data folder DIR as the planetarium does at start-up, reading the settings file\n"
    "FILE (default DIR/Kestrune.ini), shows the sky for the local date and time at location N of\n"
    "DIR/Cities.dat (default: the settings file's location), and writes one full redraw of the\n"
    "sky view, WIDTHxHEIGHT pixels (default 1280x800), to FILE.png. The view options override the\n"
    "settings file: projection 0 Stereographic, 1 Lambert, 2 Plane, 3 Mercator; azimuth from the\n"
    "south point through west; elevation of the view centre.\n";

struct Options {
    std::string data, settings, out;
    TIME when;
    bool haveDate = false, haveTime = false;
    int location = -1;
    int width = 1280, height = 800;
    int projection = -1;
    float r0 = -1.0f;
    bool haveAzimuth = false, haveElevation = false;
    float azimuth = 0.0f, elevation = 0.0f;
};

[[noreturn]] void Fail(const std::string& text)
{
    std::fprintf(stderr, "kestrune-render: %s\n\n%s", text.c_str(), kUsage);
    std::exit(2);
}

bool ToInt(const std::string& text, int& out)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < -1000000000L || v > 1000000000L)
        return false;
    out = int(v);
    return true;
}

// sscanf that must use the whole text: "21:00x" or "800x600px" is no time or size.
template <class... T>
int ScanAll(const std::string& text, const char* format, T*... fields)
{
    int used = -1;
    const std::string withEnd = std::string(format) + "%n";
    const int n = std::sscanf(text.c_str(), withEnd.c_str(), fields..., &used);
    return used == int(text.size()) ? n : 0;
}

bool ToFloat(const std::string& text, float& out)
{
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(v))
        return false;
    out = float(v);
    return true;
}

Options Parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        if (key == "--help" || key == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (i + 1 >= argc)
            Fail("missing value after " + key);
        const std::string val = argv[++i];
        if (key == "--data") {
            o.data = val;
        } else if (key == "--settings") {
            o.settings = val;
        } else if (key == "--out") {
            o.out = val;
        } else if (key == "--date") {
            if (ScanAll(val, "%d-%d-%d", &o.when.year, &o.when.month, &o.when.day) != 3 ||
                o.when.month < 1 || o.when.month > 12 || o.when.day < 1 ||
                o.when.day > MonthLength(o.when.month, IsLeapYear(o.when.year)))
                Fail("not a date: " + val);
            o.haveDate = true;
        } else if (key == "--time") {
            int h = 0, m = 0, sec = 0;
            const int n = std::max(ScanAll(val, "%d:%d", &h, &m), ScanAll(val, "%d:%d:%d", &h, &m, &sec));
            if (n < 2 || h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59)
                Fail("not a time: " + val);
            o.when.hour = h;
            o.when.minute = m;
            o.when.second = sec;
            o.when.hundredths = 0.0f;
            o.haveTime = true;
        } else if (key == "--location") {
            if (!ToInt(val, o.location) || o.location < 0)
                Fail("not a location index: " + val);
        } else if (key == "--size") {
            if (ScanAll(val, "%dx%d", &o.width, &o.height) != 2 || o.width < 16 ||
                o.height < 16 || o.width > 16384 || o.height > 16384)
                Fail("not a size: " + val);
        } else if (key == "--projection") {
            if (!ToInt(val, o.projection) || o.projection < 0 || o.projection > 3)
                Fail("not a projection: " + val);
        } else if (key == "--r0") {
            if (!ToFloat(val, o.r0) || o.r0 < 1.0f)
                Fail("not a scale: " + val);
        } else if (key == "--azimuth") {
            if (!ToFloat(val, o.azimuth))
                Fail("not an azimuth: " + val);
            o.haveAzimuth = true;
        } else if (key == "--elevation") {
            if (!ToFloat(val, o.elevation) || o.elevation < -90.0f || o.elevation > 90.0f)
                Fail("not an elevation: " + val);
            o.haveElevation = true;
        } else {
            Fail("unknown option " + key);
        }
    }
    if (o.data.empty() || o.out.empty() || !o.haveDate || !o.haveTime)
        Fail("--data, --date, --time and --out are required");
    if (o.data.back() != '/')
        o.data += '/';
    return o;
}

// The window's share of start-up, headless: the sky image gets the asked size, the clock reads
// the asked moment, the settings come from the asked file and the observer from the asked place.
class RenderWindow : public HeadlessSkyWindow {
public:
    explicit RenderWindow(const Options& o) : HeadlessSkyWindow(o.width, o.height), o_(o) {}
    TIME ReadClock(const AppState&) override { return o_.when; }
    std::string SettingsPath(const AppState& s) override
    {
        return o_.settings.empty() ? StartupWindow::SettingsPath(s) : o_.settings;
    }
    void SettingsRead(AppState& s) override
    {
        if (o_.location < 0)
            return;
        if (!ReadLocationRecord(s, o_.location))
            Fail("no location " + std::to_string(o_.location) + " in " + LocationFilePath(s));
        ApplyLocation(s, o_.location);
    }

private:
    const Options& o_;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const Options o = Parse(argc, argv);
    if (!o.settings.empty() && !FileExists(o.settings))
        Fail("no settings file " + o.settings);

    AppState& s = TheAppState();
    RenderWindow window(o);
    // Start-up takes the data root from the executable's folder: the tool stands in the data folder.
    if (!RunStartup(s, o.data + "kestrune", window))
        return 1;

    // View options override the settings file; then draw again.
    bool redraw = false;
    if (o.projection >= 0) {
        s.Settings.Projection = o.projection;
        redraw = true;
    }
    if (o.r0 > 0.0f) {
        s.Settings.R0 = o.r0;
        redraw = true;
    }
    if (o.haveAzimuth) {
        s.View.Azimuth = NormalizeAngle(o.azimuth * float(kPi / 180.0));
        redraw = true;
    }
    if (o.haveElevation) {
        s.View.Elevation = o.elevation * float(kPi / 180.0);
        redraw = true;
    }
    if (redraw) {
        UpdateViewTrig(s.View);
        GuardedRedrawSky(s, false);
    }

    if (!s.SkyBitmap.image().save(QString::fromStdString(o.out), "PNG")) {
        std::fprintf(stderr, "kestrune-render: Could not write file %s\n", o.out.c_str());
        return 1;
    }
    return 0;
}
