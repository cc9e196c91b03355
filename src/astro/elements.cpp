/*
 * Reads, writes and propagates the orbital elements held in ElementTables. Reading goes by line
 * order and column: five groups, each a count line, a heading line and its records; a
 * ConversionError thrown by the number helpers becomes the result's message. Writing lays out the
 * same lines, so labels and reading columns must change together. Propagation evaluates a stored
 * record for a Julian day into the state slot of the same index, so the records must be filled
 * first.
 */
#include "astro/elements.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "astro/frames.h"
#include "astro/satellites.h"
#include "platform/convert.h"
#include "platform/files.h"

namespace kestrune {

namespace {

constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

// Positions 6..9 of the value/rate list are a and e, and 18 is the radius: held as read.
bool IsAngle(int k)
{
    // Even positions are values and odd ones rates: 0..5 hold N, i and w, 10..17 hold M and the
    // three elements after it.
    return k < 6 || (k > 9 && k < 18);
}

std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// The rest of the line from a 1-based character position, without surrounding blanks.
std::string Field(const std::string& line, std::size_t position)
{
    // A line too short to reach the position gives an empty field, which the number converters
    // reject, so a shortened line ends the read instead of counting as 0.
    if (line.size() < position)
        return {};
    return Trim(line.substr(position - 1));
}

// Takes the whole text or throws. from_chars refuses a leading '+', hence the skip; the r.ptr test
// turns away leftovers as in "12 3", and a value beyond int comes back as an error code.
int ToInt(const std::string& text)
{
    const char* b = text.data();
    const char* e = b + text.size();
    if (b != e && *b == '+')
        ++b;
    int v = 0;
    const auto r = std::from_chars(b, e, v);
    if (text.empty() || r.ec != std::errc() || r.ptr != e)
        throw ConversionError("'" + text + "' is not a valid integer value");
    return v;
}

// The file always uses a decimal point, whatever the locale.
double ToDouble(const std::string& text)
{
    const char* b = text.data();
    const char* e = b + text.size();
    if (b != e && *b == '+')
        ++b;
    double v = 0.0;
    const auto r = std::from_chars(b, e, v);
    // "nan" and "inf" convert, but no element can be either.
    if (text.empty() || r.ec != std::errc() || r.ptr != e || !std::isfinite(v))
        throw ConversionError("'" + text + "' is not a valid floating point value");
    return v;
}

// The stream is opened in binary, so the '\r' of a CRLF end arrives with the line and is dropped
// here. The stream must outlive the reader.
class LineReader {
public:
    explicit LineReader(std::ifstream& in) : in_(in) {}
    // A whole line without its line end; false at the end of the file.
    bool Next(std::string& line)
    {
        if (!std::getline(in_, line))
            return false;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    }

private:
    std::ifstream& in_;
};

// One 24-line record; false when the file ends before its last number.
bool ReadRecord(LineReader& lines, ElementRecord& r)
{
    std::string line;
    if (!lines.Next(line))
        return false;
    r.name = Field(line, 6);
    if (!lines.Next(line))
        return false;
    r.symbol = ToInt(Field(line, 11));
    if (!lines.Next(line))
        return false;
    r.epoch = ToDouble(Field(line, 7));
    // Labels are not compared: the numbers are told apart by their order alone, eighteen elements
    // and then the radius.
    for (int k = 0; k < 19; ++k) {
        if (!lines.Next(line))
            return false;
        const std::string text = Field(line, 4);
        const double v = ToDouble(text);
        // Held as a float, so what is stored must fit one.
        const float held = static_cast<float>(IsAngle(k) ? v * kDegToRad : v);
        if (!std::isfinite(held))
            throw ConversionError("'" + text + "' is not a valid floating point value");
        if (k == 18)
            r.radius = held;
        else
            r.elements[static_cast<std::size_t>(k)] = held;
    }
    // The result is not tested, so a file that ends right after the last radius still yields a
    // full record.
    lines.Next(line); // separator
    return true;
}

// Each is the 1-based column just past its label below: "Number of planets" has 17 characters, so
// its count is sought from 18. The order matches kGroupFirst.
constexpr std::array<std::size_t, 5> kCountPosition{18, 20, 19, 21, 22};
constexpr std::array<const char*, 5> kCountLabel{
    "Number of planets", "Satellites of Earth", "Satellites of Mars", "Satellites of Saturn",
    "Satellites of Jupiter"};
constexpr std::array<const char*, 19> kNumberLabel{"N =", "N'=", "i =", "i'=", "w =", "w'=", "a =",
                                                   "a'=", "e =", "e'=", "M =", "M'=", "A0=", "A'=",
                                                   "D0=", "D'=", "W0=", "W'=", "R ="};

std::string Number(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The shortest degree text that reads back as the same float in radians.
std::string Degrees(float radians)
{
    const double deg = static_cast<double>(radians) * kRadToDeg;
    char buf[64];
    // Digits are added until the text survives the reader's own conversion. 1.5707964f is about
    // 90.0000025 degrees; six digits give "90", which converts back to the same float, so "90" is
    // written.
    for (int precision = 6; precision < 17; ++precision) {
        const auto r = std::to_chars(buf, buf + sizeof buf, deg, std::chars_format::general,
                                     precision);
        double back = 0.0;
        std::from_chars(buf, r.ptr, back);
        if (static_cast<float>(back * kDegToRad) == radians)
            return std::string(buf, r.ptr);
    }
    return Number(deg);
}

// Kept apart from the double overload because widening adds digits: 0.1f gives "0.1" here, but
// 0.10000000149011612 as a double.
std::string Number(float v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

} // namespace

bool ElementTables::HasBody(int index) const
{
    for (std::size_t g = 0; g < 5; ++g)
        if (index >= kGroupFirst[g] && index < kGroupFirst[g] + counts[g])
            return true;
    return false;
}

ElementReadResult ReadOrbitalElements(ElementTables& tables, const std::string& path)
{
    ElementReadResult result;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.message = "Could not open file " + path;
        return result;
    }
    result.opened = true;
    LineReader lines(in);
    std::string line;
    std::string unplaced;
    // A file that ends before its five groups are complete has lost its end.
    auto cut = [&](std::size_t g, int k) {
        // g and k count from 0 and the message from 1; k = -1 means that the group's count line
        // was missing.
        result.message = "File " + path + " is damaged: it ends inside " +
                         (k < 0 ? std::string("the heading of group ") + std::to_string(g + 1)
                                : "record " + std::to_string(k + 1) + " of group " + std::to_string(g + 1));
        return result;
    };
    try {
        for (std::size_t g = 0; g < 5; ++g) {
            if (!lines.Next(line))
                return cut(g, -1);
            int count = ToInt(Field(line, kCountPosition[g]));
            if (count < 0)
                count = 0;
            lines.Next(line); // heading
            // Zeroed first and raised with each stored record, so after a cut or a conversion
            // error the count covers just what was stored. Groups after the failing one keep the
            // counts they had before the call.
            tables.counts[g] = 0;
            // Runs over the file's count, not the slots, so that surplus records are consumed and
            // the next count line is found: of 3 Mars satellites the third is read but not stored.
            for (int k = 0; k < count; ++k) {
                ElementRecord r;
                if (!ReadRecord(lines, r))
                    return cut(g, k);
                // Bodies beyond the slots of their group are read past, never stored.
                if (k < kGroupSlots[g]) {
                    tables.records[static_cast<std::size_t>(kGroupFirst[g] + k)] = r;
                    tables.counts[g] = k + 1;
                }
                // Kept (its rise and set say "n.a."), but an ellipse has an eccentricity below 1.
                const float e = r.value(4);
                if (!(e >= 0.0f && e < 1.0f) && unplaced.empty())
                    unplaced = "the eccentricity of " + (Trim(r.name).empty() ? "record " + std::to_string(k + 1)
                                                                               : Trim(r.name)) +
                               " is " + Number(e) + ", outside 0 to 1";
            }
        }
    } catch (const ConversionError& e) {
        result.message = e.what();
        return result;
    }
    // Set even when an eccentricity was out of range, so a message together with complete means
    // that the file was read to its end.
    result.complete = true;
    if (!unplaced.empty())
        result.message = "File " + path + " is damaged: " + unplaced;
    return result;
}

bool WriteOrbitalElements(const ElementTables& tables, const std::string& path)
{
    std::ostringstream out;
    for (std::size_t g = 0; g < 5; ++g) {
        // Clamped so that a count beyond the slots cannot run into the records of the next group.
        const int count = std::min(std::max(tables.counts[g], 0), kGroupSlots[g]);
        out << kCountLabel[g] << ' ' << count << "\r\n";
        out << "------------------------------\r\n";
        for (int k = 0; k < count; ++k) {
            const ElementRecord& r = tables.records[static_cast<std::size_t>(kGroupFirst[g] + k)];
            // A line break inside a name would shift every later field of the file.
            std::string name = r.name;
            std::replace(name.begin(), name.end(), '\r', ' ');
            std::replace(name.begin(), name.end(), '\n', ' ');
            out << "Name: " << name << "\r\n";
            out << "Symbol no. " << r.symbol << "\r\n";
            out << "Epoch: " << Number(r.epoch) << "\r\n";
            for (int n = 0; n < 18; ++n) {
                const float v = r.elements[static_cast<std::size_t>(n)];
                out << kNumberLabel[static_cast<std::size_t>(n)] << ' '
                    << (IsAngle(n) ? Degrees(v) : Number(v))
                    << "\r\n";
            }
            out << kNumberLabel[18] << ' ' << Number(r.radius) << "\r\n";
            out << "\r\n";
        }
    }
    return AtomicReplace(path, out.str());
}

// Each element is its value plus its rate times the days since the record's epoch. An index
// outside 0..212 does nothing, and the elements computed here leave x, y, z, longitude, latitude
// and distance as they were.
void PropagateBody(ElementTables& tables, int index, double jd)
{
    if (index < 0 || index >= kBodySlots)
        return;
    if (index >= 202 && index <= 208) {
        PropagateSaturnSatellite(tables, index, jd);
        return;
    }
    if (index >= 209) {
        PropagateJupiterSatellite(tables, index, jd);
        return;
    }
    const ElementRecord& r = tables.records[static_cast<std::size_t>(index)];
    BodyState& s = tables.states[static_cast<std::size_t>(index)];
    const double d = jd - r.epoch;
    auto p = [&](int k) {
        return static_cast<double>(r.value(k)) + static_cast<double>(r.rate(k)) * d;
    };
    s.N = NormalizeAngle(p(0));
    s.i = NormalizeAngle(p(1));
    s.w = NormalizeAngle(p(2));
    s.a = p(3);
    s.e = p(4);
    s.M = NormalizeAngle(p(5));
    s.p7 = NormalizeAngle(p(7));
    s.p8 = NormalizeAngle(p(8));
    if (index >= 200) {
        // Mars's satellites: element 8's value is the quadratic term of element 6, and the
        // file's longitudes become anomaly and argument of pericentre.
        s.p6 = NormalizeAngle(p(6) + static_cast<double>(r.value(8)) * d * d);
        constexpr double X = 0.0;
        // M must be taken before w changes, since it needs w still as a longitude. With M at 100,
        // w at 70 and N at 50 degrees, the anomaly is 30 and the argument 20.
        s.M = NormalizeAngle(s.M - s.w + X);
        s.w = NormalizeAngle(s.w - s.N);
    } else {
        s.p6 = NormalizeAngle(p(6));
    }
}

void PropagateAll(ElementTables& tables, double jd)
{
    for (std::size_t g = 0; g < 5; ++g) {
        const int count = std::min(std::max(tables.counts[g], 0), kGroupSlots[g]);
        for (int k = 0; k < count; ++k)
            PropagateBody(tables, kGroupFirst[g] + k, jd);
    }
}

} // namespace kestrune
