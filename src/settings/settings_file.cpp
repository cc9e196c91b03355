#include "settings/settings_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "state/app_state.h"
#include "platform/binary_io.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "settings/locations.h"

namespace kestrune {

namespace {

constexpr std::size_t kMaxLineLength = 1023;
// The largest scale the file may give: far past the deepest zoom of any screen, far from where
// pixel coordinates overflow.
constexpr int kMaxR0 = 1000000;
// A host name of DNS's length; INDI device names are at most 64 bytes.
constexpr std::size_t kMaxHostLength = 253;
constexpr std::size_t kMaxDeviceLength = 64;
// The star limits the catalogue has steps for, in hundredths of a magnitude.
constexpr int kMinStarMag = 150;
constexpr int kMaxStarMag = 1100;
// Timer steps up to a day, in milliseconds: far past the longest of the menu.
constexpr int kMaxRedrawInterval = 86400000;

// The 52 lines in file order, then the keys added since. The writer and the reader are two visitors of this one sequence,
// so they cannot disagree about the order. `S` is AppState or const AppState.
template <class S, class V>
void VisitSettingsLines(S& state, V& v)
{
    auto& s = state.Settings;
    auto& c = state.Colours;
    v.text("ProgPath", s.ProgPath);
    v.integer("MaxStarMag", s.MaxStarMag);
    v.integer("Projection", s.Projection);
    v.truncated("R0", s.R0);
    v.integer("location", s.location);
    v.boolean("lighttime", s.lighttime);
    v.boolean("refract", s.refract);
    v.boolean("ShowPlanetPaths", s.ShowPlanetPaths);
    v.flags("ShowObjects", s.ShowObjects);
    v.digits("Symbol", s.Symbol);
    v.padded("PlanetSymbol", s.PlanetSymbol, 2, "}");
    v.truncated("PlanetResolution", s.PlanetResolution);
    v.padded("MaxMag", s.MaxMag, 4, "}}");
    v.flags("UseCat", s.UseCat);
    v.flags("DrawObjLab", s.DrawObjLab);
    v.boolean("HorizonMask", s.HorizonMask);
    v.fixed("MajLngInc", s.MajLngInc);
    v.fixed("MinLngInc", s.MinLngInc);
    v.fixed("MajLatInc", s.MajLatInc);
    v.fixed("MinLatInc", s.MinLatInc);
    v.frame("MouseCoordType", s.MouseCoordType);
    v.frame("CenterCoordType", s.CenterCoordType);
    v.imageGeometry();
    v.boolean("ShowStars", s.ShowStars);
    v.boolean("ShowDeepSky", s.ShowDeepSky);
    v.boolean("ShowPlanets", s.ShowPlanets);
    v.boolean("ShowGrid", s.ShowGrid);
    v.boolean("ShowTools", s.ShowTools);
    v.boolean("ShowLegend", s.ShowLegend);
    v.starSizes("StarSizes", s.StarSizes);
    v.scientific("Azimuth", state.View.Azimuth);
    v.scientific("Elevation", state.View.Elevation);
    v.integer("RedrawInterval", s.RedrawInterval);
    v.scientific("ClockRate", s.ClockRate);
    v.boolean("DrawConstBound", s.DrawConstBound);
    v.boolean("DrawConstFig", s.DrawConstFig);
    v.boolean("DrawConstLab", s.DrawConstLab);
    v.boolean("Topocentric", s.Topocentric);
    v.flags("DrawPPath", s.DrawPPath);
    v.integer("Hor", c.Hor);
    v.integer("Ecl", c.Ecl);
    v.integer("Gal", c.Gal);
    v.integer("Sky", c.Sky);
    v.integer("NightSky", c.NightSky);
    v.integer("BackGnd", c.BackGnd);
    v.integer("HighLight", c.HighLight);
    v.integer("MainGrid", c.MainGrid);
    v.integer("SubGrid", c.SubGrid);
    v.integer("GridLab", c.GridLab);
    v.integer("ConstFig", c.ConstFig);
    v.integer("ConstLab", c.ConstLab);
    v.integer("ConstBnd", c.ConstBnd);
    v.integer("GalOutln", c.GalOutln);
    // Keys added since: found by name among the lines after these, so an older file that lacks
    // them keeps the defaults.
    v.keyedBoolean("NightVision", s.NightVision);
    v.keyedBoolean("PrecisePositions", s.PrecisePositions);
    // The printable map's choices.
    auto& m = s.Map;
    v.keyedBoolean("MapShowStars", m.ShowStars);
    v.keyedBoolean("MapShowStarLabels", m.ShowStarLabels);
    v.keyedBoolean("MapLabelAllStars", m.LabelAllStars);
    v.keyedBounded("MapStarLabelMag", m.StarLabelMag, -2.0f, 20.0f);
    v.keyedBoolean("MapShowDeepSky", m.ShowDeepSky);
    v.keyedBoolean("MapShowDeepSkyLabels", m.ShowDeepSkyLabels);
    v.keyedBoolean("MapShowPlanets", m.ShowPlanets);
    v.keyedBoolean("MapShowPlanetLabels", m.ShowPlanetLabels);
    v.keyedBoolean("MapTitleBlock", m.TitleBlock);
    v.keyedBoolean("MapTargetCross", m.TargetCross);
    v.keyedBoolean("MapTelradRings", m.TelradRings);
    v.keyedBoolean("MapEyepieceRing", m.EyepieceRing);
    v.keyedBounded("MapEyepieceField", m.EyepieceField, 0.01f, 30.0f);
    v.keyedWhole("MapFieldOfView", m.FieldOfView, 1, 180);
    // The telescope of the Telescope menu, and its reticle's colour.
    v.keyedText("TelescopeHost", s.TelescopeHost, kMaxHostLength);
    v.keyedWhole("TelescopePort", s.TelescopePort, 1, 65535);
    v.keyedText("TelescopeDevice", s.TelescopeDevice, kMaxDeviceLength);
    v.keyedWhole("TelescopeTimeout", s.TelescopeTimeout, 1, 60);
    v.keyedWhole("Telescope", c.Telescope, 0, 0xFFFFFF);
    // Names on the sky view.
    v.keyedBoolean("LabelPlanets", s.LabelPlanets);
    v.keyedBoolean("LabelStars", s.LabelStars);
    v.keyedWhole("StarLabelMag", s.StarLabelMag, -150, 1100);
    v.keyedBoolean("LabelMessier", s.LabelMessier);
}

// The float as the short decimal it stands for (3.14f as 3.14, not 3.1400001), so the file says
// what the user set; reading it back gives the same float.
double ShortDecimal(float value)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    double d = value;
    std::from_chars(buf, r.ptr, d);
    return d;
}

std::string PadTo(std::string text, std::size_t width)
{
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// A value the reader would refuse is never written.
float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

class LineWriter {
public:
    std::string out;

    void text(const char* key, const std::string& value) { line(key, value); }
    void integer(const char* key, int value) { line(key, IntToStr(value)); }
    void truncated(const char* key, float value)
    {
        // Only what the reader takes back: a whole number within int.
        const float v = std::isfinite(value) ? std::clamp(value, -2147483520.0f, 2147483520.0f) : 0.0f;
        line(key, IntToStr(static_cast<int>(v)));
    }
    void frame(const char* key, int value) { line(key, IntToStr(value)); }
    void boolean(const char* key, bool value) { line(key, value ? "true" : "false"); }
    void keyedBoolean(const char* key, bool value) { boolean(key, value); }
    void keyedBounded(const char* key, float value, float, float) { fixed(key, value); }
    void keyedWhole(const char* key, int value, int, int) { integer(key, value); }
    void keyedText(const char* key, const std::string& value, std::size_t) { line(key, value); }
    void fixed(const char* key, float value) { line(key, FormatFloat("0.########", ShortDecimal(Finite(value)))); }
    void scientific(const char* key, float value) { line(key, FormatFloat("0.#######e+00", ShortDecimal(Finite(value)))); }
    void imageGeometry() {}

    template <std::size_t N>
    void flags(const char* key, const std::array<bool, N>& values)
    {
        list(key, values, [](bool b) { return std::string(b ? "1" : "0"); }, "}");
    }
    template <std::size_t N>
    void digits(const char* key, const std::array<int, N>& values)
    {
        list(key, values, [](int i) { return IntToStr(i); }, "}");
    }
    // Each element blank-padded to and cut at `width` characters.
    template <std::size_t N>
    void padded(const char* key, const std::array<int, N>& values, std::size_t width, const char* close)
    {
        list(key, values, [width](int i) { return PadTo(IntToStr(i), width).substr(0, width); }, close);
    }
    // One-digit values get one blank after them.
    template <std::size_t N>
    void starSizes(const char* key, const std::array<int, N>& values)
    {
        list(key, values, [](int i) { return PadTo(IntToStr(i), 2); }, "}");
    }

private:
    void line(const char* key, const std::string& value)
    {
        out += key;
        out += '=';
        out += value;
        out += '\n';
    }
    template <class A, class F>
    void list(const char* key, const A& values, F element, const char* close)
    {
        std::string v = "{";
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) v += ',';
            v += element(values[i]);
        }
        v += close;
        line(key, v);
    }
};

bool IsBlankOrControl(char ch)
{
    const unsigned char u = static_cast<unsigned char>(ch);
    return u <= 0x20 || u == 0x7f;
}

std::string TrimLine(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlankOrControl(s[b])) ++b;
    while (e > b && IsBlankOrControl(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string TrimBlanks(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

std::vector<std::string> SplitLines(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::string> lines;
    std::string current;
    for (std::uint8_t b : bytes) {
        if (b == '\n') {
            lines.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(b);
        }
    }
    if (!current.empty()) lines.push_back(current);
    return lines;
}

// Takes each value from its line's column (key length + 1) and stores it at once, so a value
// that does not convert leaves the fields before it changed.
class LineReader {
public:
    LineReader(AppState& state, std::vector<std::string> lines, std::optional<SkyImageSize> image)
        : state_(state), lines_(std::move(lines)), image_(image) {}

    // Values that convert but that the program cannot use, each as "key=value".
    const std::vector<std::string>& refused() const { return refused_; }

    void text(const char*, std::string&) { next(); }  // ProgPath is never read back
    void integer(const char* key, int& field)
    {
        const std::string v = value(key);
        const int n = StrToInt(v);
        if (InRange(key, n))
            field = n;
        else
            refuse(key, v);
    }
    void truncated(const char* key, float& field)
    {
        const std::string v = value(key);
        const int n = StrToInt(v);
        // The scale: a zero or negative one has no sky, a vast one overflows the pixels.
        if (std::string_view(key) == "R0" && (n < 1 || n > kMaxR0))
            refuse(key, v);
        else
            field = static_cast<float>(n);
    }
    void frame(const char* key, int& field)
    {
        const std::string v = value(key);
        const double f = StrToFloat(v);
        if (f >= 0.0 && f < 4.0)
            field = static_cast<int>(f);
        else
            refuse(key, v);   // not one of the four frames
    }
    void boolean(const char* key, bool& field) { field = value(key) == "true"; }
    void keyedBoolean(const char* key, bool& field)
    {
        if (const std::optional<std::string> v = keyed(key))
            field = *v == "true";
    }
    // A number within its range; a value that does not convert or lies outside is refused.
    void keyedBounded(const char* key, float& field, float lo, float hi)
    {
        const std::optional<std::string> v = keyed(key);
        if (!v)
            return;
        double d = std::nan("");
        try {
            d = StrToFloat(*v);
        } catch (const ConversionError&) {
        }
        if (d >= lo && d <= hi)
            field = static_cast<float>(d);
        else
            refuse(key, *v);
    }
    // A text of at most maxLength bytes; a longer one is refused.
    void keyedText(const char* key, std::string& field, std::size_t maxLength)
    {
        const std::optional<std::string> v = keyed(key);
        if (!v)
            return;
        if (v->size() > maxLength)
            refuse(key, v->substr(0, 32) + "...");
        else
            field = *v;
    }
    void keyedWhole(const char* key, int& field, int lo, int hi)
    {
        const std::optional<std::string> v = keyed(key);
        if (!v)
            return;
        int n = lo - 1;
        try {
            n = StrToInt(*v);
        } catch (const ConversionError&) {
        }
        if (n >= lo && n <= hi)
            field = n;
        else
            refuse(key, *v);
    }
    void fixed(const char* key, float& field) { real(key, field); }
    void scientific(const char* key, float& field) { real(key, field); }
    void imageGeometry()
    {
        if (!image_) return;
        ViewState& v = state_.View;
        v.W = image_->width;
        v.cx = image_->width / 2;
        v.H = image_->height;
        v.cy = image_->height / 2;
    }

    template <std::size_t N>
    void flags(const char* key, std::array<bool, N>& field)
    {
        const std::string l = list(key);
        for (std::size_t i = 0; i < N; ++i) field[i] = element(l, key, i, 2, 1) == "1";
    }
    template <std::size_t N>
    void digits(const char* key, std::array<int, N>& field)
    {
        const std::string l = list(key);
        for (std::size_t i = 0; i < N; ++i) field[i] = StrToInt(element(l, key, i, 2, 1));
    }
    template <std::size_t N>
    void padded(const char* key, std::array<int, N>& field, std::size_t width, const char*)
    {
        const std::string l = list(key);
        for (std::size_t i = 0; i < N; ++i)
            field[i] = StrToInt(TrimBlanks(element(l, key, i, width + 1, width)));
    }
    template <std::size_t N>
    void starSizes(const char* key, std::array<int, N>& field)
    {
        const std::string l = list(key);
        for (std::size_t i = 0; i < N; ++i) {
            const std::string v = TrimBlanks(element(l, key, i, 3, 2));
            const int n = StrToInt(v);
            // An offset into the 84 symbols, whose last row starts at 77.
            if (n >= 0 && n <= 77)
                field[i] = n;
            else
                refuse(key, v);
        }
    }

private:
    // Integers the program cannot use however they are written; the location's upper bound is
    // the locations file's, checked once the lines are read.
    static bool InRange(std::string_view key, int n)
    {
        if (key == "MaxStarMag") return n >= kMinStarMag && n <= kMaxStarMag;
        if (key == "RedrawInterval") return n >= 0 && n <= kMaxRedrawInterval;
        if (key == "location") return n >= 0;
        return true;
    }
    void real(const char* key, float& field)
    {
        const std::string v = value(key);
        const float f = static_cast<float>(StrToFloat(v));
        if (std::isfinite(f))
            field = f;
        else
            refuse(key, v);   // beyond a float
    }
    void refuse(const char* key, const std::string& v) { refused_.push_back(std::string(key) + "=" + v); }

    std::string next()
    {
        std::string line = index_ < lines_.size() ? lines_[index_] : std::string();
        ++index_;
        if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
        return TrimLine(line);
    }
    // The value starts at the 1-based column key length + 1: after "key=" on a well-formed line.
    std::string value(const char* key)
    {
        const std::string l = next();
        const std::size_t column = std::char_traits<char>::length(key) + 1;
        return column < l.size() ? l.substr(column) : std::string();
    }
    std::string list(const char*) { return next(); }
    // The value of "key=..." among the lines not read in order yet; none when no line has it.
    std::optional<std::string> keyed(const char* key) const
    {
        const std::string head = std::string(key) + "=";
        for (std::size_t i = index_; i < lines_.size(); ++i) {
            std::string l = lines_[i];
            if (l.size() > kMaxLineLength) l.resize(kMaxLineLength);
            l = TrimLine(l);
            if (l.compare(0, head.size(), head) == 0)
                return l.substr(head.size());
        }
        return std::nullopt;
    }
    // Element i of a list line starts at the 1-based position key length + 2 + step * i, just
    // after "key={".
    static std::string element(const std::string& line, const char* key, std::size_t i, std::size_t step,
                               std::size_t width)
    {
        const std::size_t start = std::char_traits<char>::length(key) + 2 + step * i;
        return start < line.size() ? line.substr(start, width) : std::string();
    }

    AppState& state_;
    std::vector<std::string> lines_;
    std::size_t index_ = 0;
    std::optional<SkyImageSize> image_;
    std::vector<std::string> refused_;
};

void ReportRefused(const std::string& path, const std::vector<std::string>& refused)
{
    if (refused.empty()) return;
    std::string what;
    for (const auto& r : refused) what += (what.empty() ? "" : ", ") + r;
    ReportDamagedFile(path, what + (refused.size() == 1 ? " is" : " are") + " out of range; the earlier value is kept");
}

// The favourites head of the locations file, read on the first settings read of the run.
void ReadLocationsHead(AppState& state, const LocationFileHead& file)
{
    state.Locations.FavouriteList = file.favourites;
    state.Locations.HeadRead = true;
}

} // namespace

std::string DefaultSettingsPath(const AppState& state)
{
    return state.Settings.ProgPath + "Kestrune.ini";
}

std::string SettingsFileText(const AppState& state)
{
    LineWriter w;
    VisitSettingsLines(state, w);
    return w.out;
}

bool WriteSettingsFile(const AppState& state, const std::string& path)
{
    if (!AtomicReplace(path, SettingsFileText(state))) {
        ShowMessage("Could not write file " + path);
        return false;
    }
    return true;
}

void ReadSettingsFile(AppState& state, const std::string& path, std::optional<SkyImageSize> image)
{
    std::vector<std::uint8_t> bytes;
    if (!FileExists(path) || !ReadWholeFile(path, bytes)) {
        ShowMessage("Could not open file " + path);
        return;
    }
    const int location = state.Settings.location;
    LineReader reader(state, SplitLines(bytes), image);
    try {
        VisitSettingsLines(state, reader);
    } catch (const ConversionError&) {
        ReportRefused(path, reader.refused());
        throw;
    }

    // The locations file is checked (and named if damaged) on every read, as the location must
    // be one of its records.
    const std::string cities = LocationFilePath(state);
    const auto file = FileExists(cities) ? ReadLocationFileHead(cities) : std::nullopt;
    std::vector<std::string> refused = reader.refused();
    if (file && state.Settings.location >= file->records) {
        refused.push_back("location=" + std::to_string(state.Settings.location));
        state.Settings.location = location;
    }
    ReportRefused(path, refused);

    if (!state.Locations.HeadRead) {
        if (!file) {
            ShowMessage("Could not open file " + cities);
            return;
        }
        ReadLocationsHead(state, *file);
    }
    ApplyLocation(state, state.Settings.location);
}

} // namespace kestrune
