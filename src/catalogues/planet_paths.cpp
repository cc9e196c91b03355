/*
 * Turns the per-body path settings into text and back. PlanetPathOrder decides which bodies take
 * part and in what sequence, and both directions walk that one list. The text carries no body
 * index, so a file reads back correctly only with the n1 and n2 it was written with, and the ten
 * fields must keep the same order in ReadPlanetPaths and PlanetPathsText.
 */
#include "catalogues/planet_paths.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/convert.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace kestrune {

namespace {

// Drops control characters as well as blanks, so the carriage return that getline leaves on a CR
// LF line does not reach the number and flag parsing.
std::string Trim(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

// The match is exact: "True" or "yes" reads as false.
bool ReadFlag(const std::string& line) { return line == "1" || line == "true"; }

} // namespace

std::vector<int> PlanetPathOrder(int n1, int n2)
{
    std::vector<int> order;
    // The cap of 100 keeps planets below index 100, where the Moon group starts. With n1 = 9 and
    // n2 = 1 the order is 0..8, 100, 200..210: 21 bodies, 210 lines.
    n1 = n1 < 0 ? 0 : (n1 > 100 ? 100 : n1);
    n2 = n2 < 0 ? 0 : (n2 > 100 ? 100 : n2);
    for (int i = 0; i < n1; ++i) order.push_back(i);
    for (int i = 0; i < n2 && 100 + i < 200; ++i) order.push_back(100 + i);
    for (int i = 200; i <= 210; ++i) order.push_back(i);
    return order;
}

bool ReadPlanetPaths(const std::string& path, PlanetPaths& paths, int n1, int n2)
{
    std::ifstream in(path, std::ios::binary);
    if (!FileExists(path) || !in) {
        ShowMessage("Could not open file " + path);
        return false;
    }
    std::string line;
    // At the end of the file `out` stays as it was and the caller returns true, so the remaining
    // fields and bodies keep the settings they had.
    auto next = [&](std::string& out) {
        if (!std::getline(in, line)) return false;
        out = Trim(line);
        return true;
    };
    std::string v;
    for (int body : PlanetPathOrder(n1, n2)) {
        PathSettings& p = paths.body[std::size_t(body)];
        // Each field is stored as soon as it is read: a bad number leaves the earlier ones set.
        if (!next(v)) return true;
        p.start = StrToFloat(v);
        if (!next(v)) return true;
        p.end = StrToFloat(v);
        if (!next(v)) return true;
        const float step = float(StrToFloat(v));
        // A float cannot hold every double: a step past it would be written as INF.
        if (!std::isfinite(step)) throw ConversionError("'" + v + "' is not a valid floating point value");
        p.step = step;
        if (!next(v)) return true;
        p.pathOn = ReadFlag(v);
        if (!next(v)) return true;
        p.dots = ReadFlag(v);
        if (!next(v)) return true;
        p.line = ReadFlag(v);
        if (!next(v)) return true;
        p.labels = ReadFlag(v);
        if (!next(v)) return true;
        p.dotColour = StrToInt(v);
        if (!next(v)) return true;
        p.lineColour = StrToInt(v);
        if (!next(v)) return true;
        p.labelColour = StrToInt(v);
    }
    return true;
}

std::string PlanetPathsText(const PlanetPaths& paths, int n1, int n2)
{
    std::ostringstream out;
    // Infinity and NaN are written as 0, so that the line stays a plain number.
    auto num = [](double v) { return FormatFloat("0.0000000000e+00", std::isfinite(v) ? v : 0.0); };
    auto flag = [](bool b) { return b ? "true" : "false"; };
    for (int body : PlanetPathOrder(n1, n2)) {
        const PathSettings& p = paths.body[std::size_t(body)];
        out << num(p.start) << '\n' << num(p.end) << '\n' << num(p.step) << '\n'
            << flag(p.pathOn) << '\n' << flag(p.dots) << '\n' << flag(p.line) << '\n'
            << flag(p.labels) << '\n' << p.dotColour << '\n' << p.lineColour << '\n'
            << p.labelColour << '\n';
    }
    return out.str();
}

bool WritePlanetPaths(const std::string& path, const PlanetPaths& paths, int n1, int n2)
{
    if (AtomicReplace(path, PlanetPathsText(paths, n1, n2))) return true;
    ShowMessage("Could not write file " + path);
    return false;
}

} // namespace kestrune
