// The map's own projection: centred in the equatorial frame with north up and east to the left,
// with no observer, sidereal time or horizon in the chain. The projection steps are the sky
// view's (ProjectToImagePlane and its undo).
#include <cmath>
#include <cstdio>

#include "astro/frames.h"
#include "astro/projection.h"
#include "platform/convert.h"
#include "starmap/star_map.h"

namespace kestrune {

void SetMapCentre(MapState& m, float ra, float dec)
{
    m.ra = ra;
    m.dec = dec;
    m.cosDec = std::sin(kHalfPiF - dec);
    m.sinDec = std::cos(kHalfPiF - dec);
}

void SetMapSize(MapState& m, int w, int h)
{
    m.W = w;
    m.H = h;
    m.cx = w / 2;
    m.cy = h / 2;
}

bool MapToPoint(const MapState& m, float ra, float dec, float& x, float& y)
{
    SkyVector v{1.0f, dec, ra - m.ra - kHalfPiF};
    SphericalToVector(v);
    // The centre turns to (0, 0, 1). Mercator wants it on its equator, at (0, 1, 0), as the sky
    // view's chain has it: a quarter turn more.
    if (m.projection == Mercator)
        RotateX(v, m.sinDec, -m.cosDec);
    else
        RotateX(v, m.cosDec, m.sinDec);
    float X = 0.0f, Y = 0.0f;
    ProjectToImagePlane(m.projection, v, X, Y);
    x = float(m.cx) + X * m.scale;
    y = float(m.cy) - Y * m.scale;
    return v.z > 0.0f || m.projection == Mercator;
}

bool MapToPixel(const MapState& m, float ra, float dec, int& x, int& y)
{
    float fx = 0.0f, fy = 0.0f;
    const bool front = MapToPoint(m, ra, dec, fx, fy);
    x = ToPixel(fx);
    y = ToPixel(fy);
    return front && x >= 0 && x <= 2 * m.cx && y >= 0 && y <= 2 * m.cy;
}

float MapRingRadius(const MapState& m, float degrees)
{
    // Half the width north of the centre, or south of it where north runs past the pole.
    const float half = degrees * kPiF / 360.0f;
    const float dec = m.dec + half <= kHalfPiF ? m.dec + half : m.dec - half;
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    MapToPoint(m, m.ra, m.dec, x0, y0);
    MapToPoint(m, m.ra, dec, x1, y1);
    return std::hypot(x1 - x0, y1 - y0);
}

void PixelToMap(const MapState& m, int x, int y, float& ra, float& dec)
{
    const float a = float(x - m.cx) / m.scale, b = float(m.cy - y) / m.scale;
    SkyVector v = ImagePlaneToVector(m.projection, a, b);
    if (m.projection == Stereographic && !(1.0f - 4.0f * a * a - 4.0f * b * b > 0.0f))
        v.z = 1.0f;
    if (m.projection == Mercator)
        RotateX(v, m.sinDec, m.cosDec);
    else
        RotateX(v, -m.cosDec, m.sinDec);
    VectorToSpherical(v);
    dec = v.y;
    ra = NormalizeAngle(v.z + m.ra + kHalfPiF);
}

int MapFieldOfView(const MapState& m)
{
    const float w = float(m.W) * 360.0f / (m.scale * 3.0f);
    return w < 2.0e9f ? int(w) : 2000000000;
}

float MapScaleForField(int w, int fieldOfView)
{
    return float((w * 360) / (fieldOfView * 3));
}

namespace {

// Whole units, their minutes and seconds of a non-negative value. The seconds are shown to a
// tenth: a value that would show as 60.0 is carried into the minutes, so the text always reads
// back as a valid angle.
void Sexagesimal(float t, int& units, int& minutes, float& seconds)
{
    units = int(std::floor(t));
    const float rest = (t - float(units)) * 60.0f;
    minutes = int(std::floor(rest));
    seconds = std::round((rest - float(minutes)) * 600.0f) / 10.0f;
    if (seconds >= 60.0f) {
        seconds = 0.0f;
        if (++minutes == 60) {
            minutes = 0;
            ++units;
        }
    }
}

std::string TwoDigits(int v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

std::string SecondsText(float s)
{
    return s >= 10.0f ? FormatFloat("00.0", s) : " " + FormatFloat("0.0", s);
}

// The fields are found by position, so only trailing blanks go: a digit the user cleared in
// the masked edit leaves a blank in its place.
std::string Trimmed(const std::string& t)
{
    const auto e = t.find_last_not_of(' ');
    return e == std::string::npos ? std::string() : t.substr(0, e + 1);
}

// Characters first..last (1-based) of a text, as far as it has them.
std::string Field(const std::string& t, std::size_t first, std::size_t last)
{
    if (t.size() < first)
        return {};
    return t.substr(first - 1, last - first + 1);
}

[[noreturn]] void OutOfRange(const std::string& text, const char* what)
{
    throw ConversionError("'" + text + "' is not a valid " + what);
}

} // namespace

std::string MapRightAscensionText(float ra)
{
    int h = 0, m = 0;
    float s = 0.0f;
    Sexagesimal(ra * 12.0f / kPiF, h, m, s);
    h %= 24;
    return TwoDigits(h) + "h " + TwoDigits(m) + "m " + SecondsText(s) + "s";
}

std::string MapDeclinationText(float dec)
{
    int d = 0, m = 0;
    float s = 0.0f;
    Sexagesimal(std::fabs(dec) * 180.0f / kPiF, d, m, s);
    return std::string(dec >= 0.0f ? "+" : "-") + TwoDigits(d) + "\u00b0 " + TwoDigits(m) + "m " +
           SecondsText(s) + "s";
}

float ParseMapRightAscension(const std::string& text)
{
    const std::string t = Trimmed(text);
    const int h = StrToInt(Field(t, 1, 2));
    const int m = StrToInt(Field(t, 5, 6));
    const double s = StrToFloat(Field(t, 9, 12));
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0.0 || s >= 60.0)
        OutOfRange(text, "right ascension (0h to 23h 59m 59.9s)");
    return float((h + m / 60.0 + s / 3600.0) * kPi / 12.0);
}

float ParseMapDeclination(const std::string& text)
{
    const std::string t = Trimmed(text);
    const double sign = !t.empty() && t[0] == '-' ? -1.0 : 1.0;
    // The degree sign is two bytes of UTF-8 where the form's text has one character.
    std::string u = t;
    if (const auto p = u.find("\u00b0"); p != std::string::npos)
        u.replace(p, 2, "*");
    const int d = StrToInt(Field(u, 2, 3));
    const int m = StrToInt(Field(u, 6, 7));
    const double s = StrToFloat(Field(u, 10, 13));
    const double deg = d + m / 60.0 + s / 3600.0;
    if (d < 0 || m < 0 || m > 59 || s < 0.0 || s >= 60.0 || deg > 90.0)
        OutOfRange(text, "declination (-90\u00b0 to +90\u00b0)");
    return float(sign * deg * kPi / 180.0);
}

} // namespace kestrune
