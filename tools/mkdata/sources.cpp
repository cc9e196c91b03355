#include "sources.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "catalogues/star_file.h"
#include "platform/binary_io.h"

namespace kestrune::mkdata {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SourceError("cannot read " + path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Calls `f` with each line of a file as ReadLines gives them, without a string for each.
template <typename F>
void ForEachLine(const std::string& path, F f);

std::vector<std::string> Split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) { out.push_back(cur); cur.clear(); }
        else cur.push_back(c);
    }
    out.push_back(cur);
    return out;
}

std::string Trim(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

int ToInt(const std::string& s)
{
    std::string t = Trim(s);
    if (t.empty()) return 0;
    return std::atoi(t.c_str());
}

std::string_view Trim(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

int ToInt(std::string_view s)
{
    const std::string_view t = Trim(s);
    char number[32] = {};
    if (t.size() >= sizeof number) return ToInt(std::string(t));
    t.copy(number, t.size());
    return std::atoi(number);
}

// The fields of `s` between the separators, as Split gives them, into `out`.
void SplitFields(std::string_view s, char sep, std::vector<std::string_view>& out)
{
    out.clear();
    for (std::size_t at = 0;;) {
        const std::size_t next = s.find(sep, at);
        if (next == std::string_view::npos) {
            out.push_back(s.substr(at));
            return;
        }
        out.push_back(s.substr(at, next - at));
        at = next + 1;
    }
}

// The number strtod reads at `p` (`end` is the string's terminating zero); false when there is
// none. Plain decimals, most of what the sources hold, go through from_chars, several times
// quicker and as exact; anything else (blanks first, a plus sign, hexadecimal) through strtod.
bool StrtodNumber(const char* p, const char* end, double& v)
{
    const char* digit = p < end && *p == '-' ? p + 1 : p;
    if (digit < end && std::isdigit(static_cast<unsigned char>(*digit))) {
        const auto r = std::from_chars(p, end, v);
        if (r.ec == std::errc() && (r.ptr == end || (*r.ptr != 'x' && *r.ptr != 'X'))) return true;
    }
    char* stop = nullptr;
    v = std::strtod(p, &stop);
    return stop != p;
}

// `line >> int >> double >> double` as a stream reads it. Plain numbers each followed by a blank
// (the last by anything) are read in place: a string stream for each of a hundred thousand
// lines costs more than the rest of the reading.
bool ParseIntAndTwoNumbers(std::string_view line, int& i, double& a, double& b)
{
    const char* p = line.data();
    const char* const end = p + line.size();
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    auto skip = [&] { while (p < end && blank(*p)) ++p; };
    // A number as digits and a point ("inf" and "nan" are not numbers to a stream).
    auto numeric = [&] {
        const char* q = p < end && *p == '-' ? p + 1 : p;
        return q < end && (std::isdigit(static_cast<unsigned char>(*q)) || *q == '.');
    };
    skip();
    const auto ri = std::from_chars(p, end, i);
    bool plain = ri.ec == std::errc() && ri.ptr < end && blank(*ri.ptr);
    if (plain) {
        p = ri.ptr;
        skip();
        const auto ra = numeric() ? std::from_chars(p, end, a) : std::from_chars_result{p, std::errc::invalid_argument};
        plain = ra.ec == std::errc() && ra.ptr < end && blank(*ra.ptr);
        if (plain) {
            p = ra.ptr;
            skip();
            const auto rb = numeric() ? std::from_chars(p, end, b) : std::from_chars_result{p, std::errc::invalid_argument};
            plain = rb.ec == std::errc() && (rb.ptr == end || blank(*rb.ptr));
        }
    }
    if (plain) return true;
    std::istringstream is{std::string(line)};
    return bool(is >> i >> a >> b);
}

BinaryReader OpenBinary(const std::string& path)
{
    BinaryReader r = BinaryReader::FromFile(path);
    if (!r.ok() || r.size() == 0) throw SourceError("cannot read " + path);
    return r;
}

// The whole of a file.
std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw SourceError("cannot read " + path);
    std::string bytes(std::size_t(std::max<std::streamoff>(0, in.tellg())), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), std::streamsize(bytes.size()))) throw SourceError("cannot read " + path);
    return bytes;
}

template <typename F>
void ForEachLine(const std::string& path, F f)
{
    const std::string text = ReadWholeFile(path);
    const std::string_view all(text);
    for (std::size_t at = 0; at < all.size();) {
        std::size_t end = all.find('\n', at);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        f(line);
        at = end + 1;
    }
}

// ---- vectors ---------------------------------------------------------------------------------

using Vec = std::array<double, 3>;

Vec Normalised(const Vec& v)
{
    double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / n, v[1] / n, v[2] / n};
}
Vec Add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec Cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dist2(const Vec& a, const Vec& b)
{
    double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}
Vec FromRaDec(double ra, double dec)
{
    return {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
}
void ToRaDec(const Vec& v, double& ra, double& dec)
{
    ra = std::atan2(v[1], v[0]);
    if (ra < 0) ra += 2.0 * kPi;
    dec = std::asin(std::max(-1.0, std::min(1.0, v[2])));
}

// ---- the zone grid of stellarium's star catalogues -------------------------------------------
//
// The zone files cut the sky into the triangles of an icosahedron (level 0, 20 zones), each
// split into four at every further level, corners pushed out to the sphere. A star is stored as
// two 32-bit offsets along the axes of its zone's frame: centre c (the normalised centroid of the
// triangle), axis 0 along north x c, axis 1 = c x axis 0, both of length (3 - sqrt 5) / 2^level.
// Which triangle a zone number stands for is found from stars of known position (kstars's
// catalogue through the HD numbers): every zone is matched to the triangle whose frame puts its
// reference stars where they belong.

std::vector<Vec> TriangleCentres(int level)
{
    const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
    std::vector<Vec> v;
    for (double a : {-1.0, 1.0})
        for (double b : {-phi, phi}) {
            v.push_back(Normalised({0, b, a}));
            v.push_back(Normalised({b, a, 0}));
            v.push_back(Normalised({a, 0, b}));
        }
    double edge = 1e9;
    for (std::size_t j = 1; j < v.size(); ++j) edge = std::min(edge, Dist2(v[0], v[j]));
    auto adjacent = [&](int i, int j) { return std::fabs(Dist2(v[i], v[j]) - edge) < 1e-9; };
    using Tri = std::array<Vec, 3>;
    std::vector<Tri> tris;
    for (int i = 0; i < 12; ++i)
        for (int j = i + 1; j < 12; ++j)
            for (int k = j + 1; k < 12; ++k)
                if (adjacent(i, j) && adjacent(j, k) && adjacent(i, k)) tris.push_back({v[i], v[j], v[k]});
    for (int l = 0; l < level; ++l) {
        std::vector<Tri> next;
        for (const Tri& t : tris) {
            Vec ab = Normalised(Add(t[0], t[1])), bc = Normalised(Add(t[1], t[2])), ca = Normalised(Add(t[2], t[0]));
            next.push_back({t[0], ab, ca});
            next.push_back({ab, t[1], bc});
            next.push_back({ca, bc, t[2]});
            next.push_back({ab, bc, ca});
        }
        tris.swap(next);
    }
    std::vector<Vec> centres;
    for (const Tri& t : tris) centres.push_back(Normalised(Add(Add(t[0], t[1]), t[2])));
    return centres;
}

// A zone's centre and the axes of its frame.
struct ZoneFrame {
    Vec c, a0, a1;
    explicit ZoneFrame(const Vec& centre) : c(centre), a0(Normalised(Cross({0, 0, 1}, centre))), a1(Cross(centre, a0)) {}
};

Vec ZonePosition(const ZoneFrame& f, double axisLength, int32_t x0, int32_t x1)
{
    const Vec &c = f.c, &a0 = f.a0, &a1 = f.a1;
    double u = axisLength * (double(x0) / 2147483648.0);
    double w = axisLength * (double(x1) / 2147483648.0);
    return Normalised({c[0] + u * a0[0] + w * a1[0], c[1] + u * a0[1] + w * a1[1], c[2] + u * a0[2] + w * a1[2]});
}

struct ZoneStar {
    int hip = 0;
    int component = 0;
    int32_t x0 = 0, x1 = 0;
    int bv = 0, mag = 0, sp = 0;
};

struct ZoneFile {
    int level = 0;
    double magMin = 0, magRange = 0, magSteps = 1;
    std::vector<std::vector<ZoneStar>> zones;
};

ZoneFile ReadZoneFile(const std::string& path)
{
    BinaryReader in = OpenBinary(path);
    ZoneFile f;
    uint32_t magic = in.readUInt32();
    uint32_t type = in.readUInt32();
    in.readUInt32();   // major version
    in.readUInt32();   // minor version
    f.level = int(in.readUInt32());
    f.magMin = in.readInt32();
    f.magRange = in.readUInt32();
    f.magSteps = in.readUInt32();
    if (magic != 0x835f040a || type != 0 || f.level < 0 || f.level > 4 || f.magSteps == 0)
        throw SourceError(path + ": not a zone file of Hipparcos stars");
    int nz = 20 << (2 * f.level);
    std::vector<uint32_t> counts(static_cast<std::size_t>(nz));
    for (auto& c : counts) c = in.readUInt32();
    f.zones.resize(std::size_t(nz));
    for (int z = 0; z < nz; ++z) {
        auto& zone = f.zones[std::size_t(z)];
        if (counts[std::size_t(z)] > in.remaining() / 28) throw SourceError(path + ": truncated");
        zone.resize(counts[std::size_t(z)]);
        for (auto& s : zone) {
            uint32_t w = in.readUInt32();
            s.hip = int(w & 0xffffff);
            s.component = int(w >> 24);
            s.x0 = in.readInt32();
            s.x1 = in.readInt32();
            s.bv = in.readUInt8();
            s.mag = in.readUInt8();
            s.sp = in.readUInt16();
            in.skip(12);   // velocity along the axes and parallax: proper motions come from hip_pm
        }
    }
    if (!in.ok()) throw SourceError(path + ": truncated");
    return f;
}

// kstars's binary star file: a text preamble of 124 bytes, "SK", a version byte, a field count
// and 16-byte field descriptors (name, size, type, scale), then a table of (id, offset, count)
// per sky region and the records. We take HD number and position of every star.
std::unordered_map<int, Vec> ReadKstarsPositionsByHD(const std::string& path)
{
    BinaryReader in = OpenBinary(path);
    in.seek(124);
    std::string mark = in.readText(2);
    in.readUInt8();
    int nf = in.readUInt16();
    if (mark != "SK" || nf <= 0 || nf > 64) throw SourceError(path + ": not a kstars star file");
    struct Field { std::string name; int size, type, scale, offset; };
    std::vector<Field> fields;
    int recSize = 0;
    for (int i = 0; i < nf; ++i) {
        Field fd;
        fd.name = in.readText(10);
        fd.size = in.readUInt8();
        fd.type = in.readUInt8();
        fd.scale = in.readInt32();
        fd.offset = recSize;
        recSize += fd.size;
        fields.push_back(fd);
    }
    auto find = [&](const char* n) -> const Field& {
        for (const auto& fd : fields)
            if (fd.name == n) return fd;
        throw SourceError(path + ": no field " + n);
    };
    const Field& ra = find("RA");
    const Field& de = find("Dec");
    const Field& hd = find("HD");
    uint32_t nidx = in.readUInt32();
    std::vector<std::pair<uint32_t, uint32_t>> regions;
    for (uint32_t i = 0; i < nidx && in.ok(); ++i) {
        in.readUInt32();
        uint32_t off = in.readUInt32();
        uint32_t cnt = in.readUInt32();
        regions.emplace_back(off, cnt);
    }
    std::unordered_map<int, Vec> out;
    for (auto [off, cnt] : regions)
        for (uint32_t k = 0; k < cnt; ++k) {
            std::size_t base = std::size_t(off) + std::size_t(k) * std::size_t(recSize);
            if (!in.seek(base + std::size_t(ra.offset))) return out;
            double r = double(in.readInt32()) / ra.scale;       // hours
            in.seek(base + std::size_t(de.offset));
            double d = double(in.readInt32()) / de.scale;       // degrees
            in.seek(base + std::size_t(hd.offset));
            int h = in.readInt32();
            if (!in.ok()) return out;
            if (h > 0) out[h] = FromRaDec(r * 15.0 * kDeg, d * kDeg);
        }
    return out;
}

// kstars's text catalogue of the bright stars (to magnitude 9) gives magnitudes to 0.01 where
// stellarium's zone files step by 0.05. It has no catalogue numbers: a star takes the kstars
// magnitude when one kstars star lies within 3" of it and agrees within the 0.05 step.
struct KstarsMag {
    Vec v;
    double mag;
};

std::vector<KstarsMag> ReadKstarsMagnitudes(const std::string& path)
{
    std::vector<KstarsMag> out;
    ForEachLine(path, [&](std::string_view line) {
        if (line.size() < 51 || line[0] == '#') return;
        auto num = [&](std::size_t pos, std::size_t len) {
            char field[8] = {};
            const std::size_t n = line.copy(field, len, pos);
            double v = 0.0;
            return StrtodNumber(field, field + n, v) ? v : 0.0;   // atof's zero when there is none
        };
        // HHMMSS.SS sDDMMSS.S ... magnitude in columns 46-51.
        double ra = (num(0, 2) + num(2, 2) / 60.0 + num(4, 5) / 3600.0) * 15.0 * kDeg;
        double dec = (num(11, 2) + num(13, 2) / 60.0 + num(15, 4) / 3600.0) * kDeg;
        if (line[10] == '-') dec = -dec;
        out.push_back({FromRaDec(ra, dec), num(45, 6)});
    });
    return out;
}

// Cells of 0.1 degree of declination and of right ascension scaled by the declination's cosine.
long long Cell(int band, int col) { return (long long)band * 100000 + col; }
int BandOf(double dec) { return int(std::floor((dec / kDeg + 90.0) * 10.0)); }
int ColOf(double ra, int band)
{
    double decMid = ((band + 0.5) / 10.0 - 90.0) * kDeg;
    int cols = std::max(1, int(3600.0 * std::cos(decMid)));
    return int(std::floor(ra / (2 * kPi) * cols)) % cols;
}
int ColsOf(int band)
{
    double decMid = ((band + 0.5) / 10.0 - 90.0) * kDeg;
    return std::max(1, int(3600.0 * std::cos(decMid)));
}

void RefineMagnitudes(std::unordered_map<long long, HipStar>& stars, const std::vector<KstarsMag>& ks,
                      std::vector<std::string>& diagnostics)
{
    // The kstars stars by cell, in their order within a cell, with where each band begins.
    std::vector<std::pair<long long, std::size_t>> byCell(ks.size());
    for (std::size_t k = 0; k < ks.size(); ++k) {
        double ra, dec;
        ToRaDec(ks[k].v, ra, dec);
        int b = BandOf(dec);
        byCell[k] = {Cell(b, ColOf(ra, b)), k};
    }
    std::sort(byCell.begin(), byCell.end());
    using Entry = std::pair<long long, std::size_t>;
    using Range = std::pair<std::vector<Entry>::const_iterator, std::vector<Entry>::const_iterator>;
    // Bands run from 0 (the south pole) to 1800 (the north pole).
    constexpr int kBands = 1801;
    std::vector<std::size_t> bandStart(kBands + 1);
    for (int b = 0; b <= kBands; ++b)
        bandStart[std::size_t(b)] = std::size_t(std::lower_bound(byCell.cbegin(), byCell.cend(), Entry(Cell(b, 0), 0)) - byCell.cbegin());
    auto bandRange = [&](int b) -> Range {
        if (b < 0 || b >= kBands) return {byCell.cend(), byCell.cend()};
        return {byCell.cbegin() + std::ptrdiff_t(bandStart[std::size_t(b)]), byCell.cbegin() + std::ptrdiff_t(bandStart[std::size_t(b) + 1])};
    };
    auto cellRange = [&](int b, int c) -> Range {
        const Range band = bandRange(b);
        return std::equal_range(band.first, band.second, Entry(Cell(b, c), 0),
                                [](const Entry& x, const Entry& y) { return x.first < y.first; });
    };
    // Columns of the bands a star's neighbourhood may reach, -1 to 1801.
    std::vector<int> colsOfBand(kBands + 2);
    for (int b = -1; b <= kBands; ++b) colsOfBand[std::size_t(b + 1)] = ColsOf(b);
    const double tol = std::pow(3.0 / 206264.806, 2);
    std::size_t refined = 0;
    for (auto& [hip, s] : stars) {
        Vec v = FromRaDec(s.ra, s.dec);
        int b0 = BandOf(s.dec);
        const KstarsMag* best = nullptr;
        double bestD = tol;
        auto look = [&](std::vector<Entry>::const_iterator from, std::vector<Entry>::const_iterator to) {
            for (; from != to; ++from) {
                double d = Dist2(v, ks[from->second].v);
                if (d < bestD) { bestD = d; best = &ks[from->second]; }
            }
        };
        for (int b = b0 - 1; b <= b0 + 1; ++b) {
            const int cols = b >= -1 && b <= kBands ? colsOfBand[std::size_t(b + 1)] : ColsOf(b);
            const int c0 = int(std::floor(s.ra / (2 * kPi) * cols)) % cols;   // ColOf(s.ra, b)
            // Near the poles a few arc seconds span many columns: look at the whole band there.
            if (cols < 400) {
                const auto [from, to] = bandRange(b);
                look(from, to);
            } else {
                for (int c : {(c0 + cols - 1) % cols, c0, (c0 + 1) % cols}) {
                    const auto [from, to] = cellRange(b, c);
                    look(from, to);
                }
            }
        }
        if (best && std::fabs(best->mag - s.mag) <= 0.051) {
            s.mag = best->mag;
            ++refined;
        }
    }
    diagnostics.push_back("magnitudes to 0.01 from kstars's catalogue for " + std::to_string(refined) + " stars");
}

} // namespace

std::vector<BrightStar> ReadBrightStars(const SourcePaths& src)
{
    // Lines: declination, right ascension, magnitude, "designation" (10 characters), HR, HD, SAO.
    std::vector<BrightStar> out;
    for (const auto& line : ReadLines(src.xplanet + "/stars/BSC")) {
        const auto q1 = line.find('"');
        const auto q2 = q1 == std::string::npos ? q1 : line.find('"', q1 + 1);
        if (line.empty() || line[0] == '#' || q2 == std::string::npos) continue;
        BrightStar b;
        b.designation = line.substr(q1 + 1, q2 - q1 - 1);
        std::istringstream is(line.substr(q2 + 1));
        if (is >> b.hr) {
            is >> b.hd >> b.sao;
            out.push_back(b);
        }
    }
    return out;
}

namespace {

// d3-celestial's Hipparcos stars: places for equinox and epoch 2000.0 to 0.0001 degree and the
// catalogue's V magnitude of the whole entry (all its components), by HIP.
struct J2000Place {
    Vec v;
    double mag = 99.0;
};
std::unordered_map<int, J2000Place> ReadJ2000Places(const std::string& path)
{
    // The file is one GeoJSON collection of 15 MB: its features are scanned in place, in order
    // ("id", then "mag" and "coordinates"), rather than parsed into a document many times its
    // size.
    const std::string text = ReadWholeFile(path);
    std::unordered_map<int, J2000Place> out;
    out.reserve(text.size() / 120);
    auto number = [&](std::size_t at, double& v) {
        if (at < text.size() && text[at] == '"') ++at;
        return StrtodNumber(text.c_str() + at, text.c_str() + text.size(), v);
    };
    const std::string_view all(text);
    for (std::size_t at = all.find("\"id\":"), next; at != std::string::npos; at = next) {
        at += 5;
        next = all.find("\"id\":", at);
        // This feature's fields: none is looked for past it.
        const std::string_view feature = all.substr(0, next);
        const std::size_t mag = feature.find("\"mag\":", at);
        const std::size_t coords = feature.find("\"coordinates\":[", at);
        double id = 0, m = 99, ra = 0, dec = 0;
        if (!number(at, id) || coords == std::string::npos || coords > next) continue;
        std::size_t c = coords + 15;
        if (!number(c, ra)) continue;
        c = text.find(',', c);
        if (c == std::string::npos || !number(c + 1, dec)) continue;
        const int hip = int(id);
        if (hip <= 0) continue;
        J2000Place p{FromRaDec(ra * kDeg, dec * kDeg)};
        if (mag != std::string::npos && mag < coords && number(mag + 6, m) && m < 30.0) p.mag = m;
        out.emplace(hip, p);
    }
    if (out.empty()) throw SourceError(path + ": no stars");
    return out;
}

} // namespace

char ComponentLetter(int component)
{
    // The order of stellarium's component list (stars_hip_cids_0v0_0.cat).
    static const char kLetters[] = " ABCDEFGHKNPRS";
    return component >= 0 && component < int(sizeof kLetters) - 1 ? kLetters[component] : '?';
}

std::vector<HipStar> ReadHipparcosStars(const SourcePaths& src, const std::vector<BrightStar>& brightStars,
                                        std::vector<std::string>& diagnostics)
{
    const std::string dir = src.stellarium + "/stars/default/";

    // Places and magnitudes of the whole entries by HIP number (d3-celestial).
    const std::unordered_map<int, J2000Place> j2000 = ReadJ2000Places(src.d3celestial + "/data/stars.14.json");

    // Cross identifications: HIP, (component), SAO, HD, HR; keyed by HIP and component letter.
    // SAO numbers from the Yale Bright Star Catalogue for the bright stars that the Hipparcos
    // cross identification gives none, through the HD number, or the HR number where the line
    // has no HD (HIP 108917, xi Cep: HR 8417).
    std::unordered_map<int, int> bscSaoOfHd, bscSaoOfHr;
    for (const BrightStar& b : brightStars) {
        if (b.sao <= 0) continue;
        if (b.hd > 0) bscSaoOfHd.emplace(b.hd, b.sao);
        bscSaoOfHr.emplace(b.hr, b.sao);
    }
    auto key = [](int hip, char letter) { return (long long)hip * 256 + (unsigned char)letter; };
    struct Ids { int sao = 0, hd = 0, hr = 0; };
    std::unordered_map<long long, Ids> ids;
    std::size_t fromBsc = 0;
    std::vector<std::string_view> f;
    ForEachLine(dir + "cross-id.dat", [&](std::string_view line) {
        if (line.empty() || line[0] == '#') return;
        SplitFields(line, '\t', f);
        if (f.size() < 4) return;
        int hip = ToInt(f[0]);
        if (hip <= 0) return;
        const std::string_view comp = Trim(f[1]);
        int sao = ToInt(f[2]);
        const int hd = ToInt(f[3]);
        // The file lists 17 Crateris (HD 100286/100287) under HIP 56820, a misprint of 56280:
        // HIP 56820 is a tenth-magnitude star in Ursa Major.
        if (hip == 56820 && (hd == 100286 || hd == 100287)) hip = 56280;
        const int hr = f.size() > 4 ? ToInt(f[4]) : 0;
        if (sao == 0 && hd > 0) {
            auto b = bscSaoOfHd.find(hd);
            if (b != bscSaoOfHd.end()) { sao = b->second; ++fromBsc; }
        } else if (sao == 0 && hr > 0) {
            auto b = bscSaoOfHr.find(hr);
            if (b != bscSaoOfHr.end()) { sao = b->second; ++fromBsc; }
        }
        auto& e = ids[key(hip, comp.empty() ? ' ' : comp[0])];
        if (e.sao == 0) e.sao = sao;
        if (e.hd == 0) e.hd = hd;
        if (e.hr == 0) e.hr = hr;
    });
    // A component takes its own line, else the line of its whole star.
    auto idOf = [&](int hip, int component) -> const Ids* {
        auto it = ids.find(key(hip, ComponentLetter(component)));
        if (it == ids.end() || it->second.sao == 0) {
            auto whole = ids.find(key(hip, ' '));
            if (whole != ids.end()) return &whole->second;
        }
        return it == ids.end() ? nullptr : &it->second;
    };
    diagnostics.push_back("SAO numbers from the Bright Star Catalogue for " + std::to_string(fromBsc) +
                          " cross identifications that had none");

    std::unordered_map<int, std::pair<double, double>> pm;
    ForEachLine(dir + "hip_pm.dat", [&](std::string_view line) {
        if (line.empty() || line[0] == '#') return;
        int hip; double a, b;
        if (ParseIntAndTwoNumbers(line, hip, a, b)) pm[hip] = {a, b};
    });

    std::vector<std::string> spectra = ReadLines(dir + "stars_hip_sp_0v0_4.cat");
    for (auto& sp : spectra) sp = Trim(sp);
    // The list begins with an empty line: index 0 is "no type".
    auto hdPos = ReadKstarsPositionsByHD(src.kstars + "/unnamedstars.dat");

    // Most places of the zone files are for epoch 2000.0, but some (61 Cyg, Hamal, Caph, ...) are
    // Hipparcos places of about epoch 1991.25. A star is of that epoch when one of its entries
    // stands farther from its J2000 place than the reference's own 0.0001 degree and its proper
    // motion over the 8.75 years carries it there; then every entry of the star, the fainter
    // components too (θ of HIP 114962's brighter B, HIP 91772 with only its B in the zones), moves
    // on by its proper motion.
    constexpr double kYears = 2000.0 - 1991.25;
    auto carried = [&](const HipStar& h) {
        const double dec = h.dec + h.pmDec / 1000.0 * kYears / 206264.806;
        const double ra = h.ra + h.pmRA / 1000.0 * kYears / 206264.806 / std::max(1e-9, std::cos(h.dec));
        return FromRaDec(ra, dec);
    };
    std::unordered_map<long long, HipStar> byHip;   // by HIP and component
    byHip.reserve(std::size_t(1) << 17);
    for (const char* name : {"stars_0_0v0_8.cat", "stars_1_0v0_8.cat", "stars_2_0v0_8.cat"}) {
        ZoneFile zf = ReadZoneFile(dir + name);
        std::vector<Vec> centres = TriangleCentres(zf.level);
        std::vector<ZoneFrame> frames(centres.begin(), centres.end());
        const double axis = (3.0 - std::sqrt(5.0)) / double(1 << zf.level);
        std::vector<int> taken(centres.size(), -1);
        std::vector<double> residuals;
        for (std::size_t z = 0; z < zf.zones.size(); ++z) {
            const auto& zone = zf.zones[z];
            std::vector<std::pair<const ZoneStar*, Vec>> refs;
            for (const auto& s : zone) {
                const auto* id = idOf(s.hip, s.component);
                if (!id) continue;
                auto p = hdPos.find(id->hd);
                if (p != hdPos.end()) refs.emplace_back(&s, p->second);
                if (refs.size() >= 12) break;
            }
            if (refs.empty()) {
                diagnostics.push_back(std::string(name) + ": zone " + std::to_string(z) + " has no reference star, skipped");
                continue;
            }
            // The triangle whose frame fits the reference stars best; a capped error keeps one
            // misidentified reference from deciding.
            int best = -1;
            double bestErr = 1e300;
            for (std::size_t c = 0; c < centres.size(); ++c) {
                if (Dist2(centres[c], refs[0].second) > 1.0) continue;
                double err = 0;
                for (const auto& [s, v] : refs)
                    err += std::min(Dist2(ZonePosition(frames[c], axis, s->x0, s->x1), v), 1e-4);
                if (err < bestErr) { bestErr = err; best = int(c); }
            }
            if (best < 0) continue;
            if (taken[std::size_t(best)] >= 0)
                diagnostics.push_back(std::string(name) + ": zones " + std::to_string(taken[std::size_t(best)]) + " and " + std::to_string(z) + " fit one triangle");
            taken[std::size_t(best)] = int(z);
            const ZoneFrame& c = frames[std::size_t(best)];
            for (const auto& [s, v] : refs)
                residuals.push_back(std::sqrt(Dist2(ZonePosition(c, axis, s->x0, s->x1), v)) * 206264.806);
            for (const auto& s : zone) {
                if (s.hip <= 0) continue;
                double mag = (zf.magMin + s.mag * zf.magRange / zf.magSteps) / 1000.0;
                auto it = byHip.find(key(s.hip, char(s.component)));
                if (it != byHip.end() && it->second.mag <= mag) continue;   // one entry per component
                if (it == byHip.end()) it = byHip.emplace(key(s.hip, char(s.component)), HipStar()).first;
                HipStar& h = it->second;
                h = HipStar();
                h.hip = s.hip;
                h.component = s.component;
                ToRaDec(ZonePosition(c, axis, s.x0, s.x1), h.ra, h.dec);
                h.mag = mag;
                h.bv = s.bv * 0.035614 - 0.5132;   // the byte's scale, fitted against kstars's B-V
                h.hasBV = true;
                if (s.sp > 0 && std::size_t(s.sp) < spectra.size()) h.spectral = spectra[std::size_t(s.sp)];
                if (const auto* id = idOf(s.hip, s.component)) { h.sao = id->sao; h.hd = id->hd; h.hr = id->hr; }
                auto m = pm.find(s.hip);
                if (m != pm.end()) {
                    h.pmRA = m->second.first;
                    h.pmDec = m->second.second;
                    h.hasPM = true;
                }
            }
        }
        std::sort(residuals.begin(), residuals.end());
        if (!residuals.empty()) {
            std::ostringstream os;
            os << name << ": level " << zf.level << ", " << zf.zones.size() << " zones, median offset from kstars "
               << residuals[residuals.size() / 2] << "\"";
            diagnostics.push_back(os.str());
            if (residuals[residuals.size() / 2] > 1.0) throw SourceError(std::string(name) + ": zone geometry does not fit");
        }
    }
    hdPos = {};   // the zone fit is done
    for (auto& [k, h] : byHip)
        if (auto ref = j2000.find(h.hip); ref != j2000.end()) h.systemMag = ref->second.mag;
    std::size_t moved = 0;
    {
        // The entries with proper motions, grouped by HIP number.
        std::vector<HipStar*> all;
        all.reserve(byHip.size());
        for (auto& [k, h] : byHip)
            if (h.hasPM) all.push_back(&h);
        std::sort(all.begin(), all.end(), [](const HipStar* a, const HipStar* b) { return a->hip < b->hip; });
        std::vector<HipStar*> list, matched;
        for (std::size_t first = 0, next = 0; first < all.size(); first = next) {
            const int hip = all[first]->hip;
            for (next = first; next < all.size() && all[next]->hip == hip; ++next) {}
            auto ref = j2000.find(hip);
            if (ref == j2000.end()) continue;
            list.assign(all.begin() + std::ptrdiff_t(first), all.begin() + std::ptrdiff_t(next));
            // The entries whose motion carries them to the reference take its place; the others
            // move on by their own motion.
            matched.clear();
            bool carriedThere = false;   // some entry's motion shows the places are of 1991.25
            for (HipStar* h : list) {
                const double shift = std::hypot(h->pmRA, h->pmDec) * kYears / 1000.0;   // arc seconds
                if (shift < 0.7) continue;
                const double off = std::sqrt(Dist2(FromRaDec(h->ra, h->dec), ref->second.v)) * 206264.806;
                if (off <= 1.0) continue;
                const double after = std::sqrt(Dist2(carried(*h), ref->second.v)) * 206264.806;
                // The first component by its distance from the reference (as far as it moved since
                // 1991.25, whichever way), any entry by where its motion carries it.
                const bool primary = h->component <= 1 && off < shift + 2.0;
                if (after < off / 3.0) carriedThere = true;
                if (primary || after < off / 3.0) matched.push_back(h);
            }
            if (matched.empty()) continue;
            for (HipStar* h : list) {
                if (std::find(matched.begin(), matched.end(), h) != matched.end()) ToRaDec(ref->second.v, h->ra, h->dec);
                else if (carriedThere) ToRaDec(carried(*h), h->ra, h->dec);
            }
            ++moved;
        }
    }
    diagnostics.push_back("places of epoch 1991.25 moved to their J2000 places for " + std::to_string(moved) + " stars");
    RefineMagnitudes(byHip, ReadKstarsMagnitudes(src.kstars + "/stars.dat"), diagnostics);
    // Sorted as pointers, then moved out once: no two entries share a number and component, so
    // the order is the same whichever way it is sorted.
    std::vector<HipStar*> order;
    order.reserve(byHip.size());
    for (auto& entry : byHip) order.push_back(&entry.second);
    std::sort(order.begin(), order.end(), [](const HipStar* a, const HipStar* b) {
        return a->hip < b->hip || (a->hip == b->hip && (a->mag < b->mag || (a->mag == b->mag && a->component < b->component)));
    });
    std::vector<HipStar> out;
    out.reserve(order.size());
    for (HipStar* h : order) out.push_back(std::move(*h));
    order = {};
    byHip = {};
    return out;
}

StarNames ReadStarNames(const SourcePaths& src)
{
    static const std::map<std::string, std::string> kGreek = {
        {"α", "Alp"}, {"β", "Bet"}, {"γ", "Gam"}, {"δ", "Del"}, {"ε", "Eps"}, {"ζ", "Zet"},
        {"η", "Eta"}, {"θ", "The"}, {"ι", "Iot"}, {"κ", "Kap"}, {"λ", "Lam"}, {"μ", "Mu "},
        {"ν", "Nu "}, {"ξ", "Xi "}, {"ο", "Omi"}, {"π", "Pi "}, {"ρ", "Rho"}, {"σ", "Sig"},
        {"τ", "Tau"}, {"υ", "Ups"}, {"φ", "Phi"}, {"χ", "Chi"}, {"ψ", "Psi"}, {"ω", "Ome"}};
    StarNames names;
    for (const auto& line : ReadLines(src.stellarium + "/stars/default/name.fab")) {
        auto bar = line.find('|');
        if (bar == std::string::npos) continue;
        int hip = ToInt(line.substr(0, bar));
        auto parts = Split(Trim(line.substr(bar + 1)), '_');
        // "α_And", "γ1_And", "21_And", "ψ1_Psc_A"; anything else is not a Bayer or Flamsteed name.
        if (hip <= 0 || parts.size() < 2 || parts[1].size() != 3) continue;
        StarDesignation d;
        d.constellation = parts[1];
        if (parts.size() >= 3 && parts[2].size() == 1) d.hipComponent = parts[2][0];
        const std::string& lead = parts[0];
        if (!lead.empty() && std::isdigit(static_cast<unsigned char>(lead[0]))) {
            bool digits = std::all_of(lead.begin(), lead.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
            if (!digits) continue;
            d.flamsteed = std::atoi(lead.c_str());
        } else {
            std::string letter = lead, comp;
            while (!letter.empty() && std::isdigit(static_cast<unsigned char>(letter.back()))) {
                comp.insert(comp.begin(), letter.back());
                letter.pop_back();
            }
            auto g = kGreek.find(letter);
            if (g == kGreek.end() || comp.size() > 1) continue;
            d.greek = g->second;
            d.component = comp.empty() ? ' ' : comp[0];
        }
        names.designations[hip].push_back(d);
    }
    for (const auto& line : ReadLines(src.stellarium + "/skycultures/western/star_names.fab")) {
        if (line.empty() || line[0] == '#') continue;
        auto bar = line.find('|');
        if (bar == std::string::npos) continue;
        int hip = ToInt(line.substr(0, bar));
        auto q1 = line.find('"', bar);
        auto q2 = q1 == std::string::npos ? q1 : line.find('"', q1 + 1);
        if (hip <= 0 || q2 == std::string::npos) continue;
        names.proper.emplace(hip, line.substr(q1 + 1, q2 - q1 - 1));   // the first name stays
    }
    return names;
}

std::vector<std::pair<std::string, std::vector<std::pair<int, int>>>> ReadFigureLines(const SourcePaths& src)
{
    std::vector<std::pair<std::string, std::vector<std::pair<int, int>>>> out;
    for (const auto& line : ReadLines(src.stellarium + "/skycultures/western/constellationship.fab")) {
        std::istringstream is(line);
        std::string abbr;
        int n;
        if (!(is >> abbr >> n) || n <= 0) continue;
        std::vector<std::pair<int, int>> pairs;
        for (int k = 0; k < n; ++k) {
            int a, b;
            if (!(is >> a >> b)) break;
            pairs.emplace_back(a, b);
        }
        out.emplace_back(abbr, pairs);
    }
    return out;
}

std::vector<ConstellationLabel> ReadConstellationLabels(const SourcePaths& src)
{
    // English names from stellarium, keyed by abbreviation.
    std::map<std::string, std::string> english;
    for (const auto& line : ReadLines(src.stellarium + "/skycultures/western/constellation_names.eng.fab")) {
        auto f = Split(line, '\t');
        if (f.size() < 2) continue;
        std::string n = f[1];
        if (n.size() >= 2 && n.front() == '"' && n.back() == '"') n = n.substr(1, n.size() - 2);
        english[Trim(f[0])] = n;
    }
    // kstars's cnames.dat: "C <culture>" starts a culture; western lines are
    // HHMMSS+DDMMSS, the abbreviation and the name in capitals.
    std::vector<ConstellationLabel> out;
    bool western = false;
    for (const auto& line : ReadLines(src.kstars + "/cnames.dat")) {
        if (line.rfind("C ", 0) == 0) { western = Trim(line.substr(2)) == "Western"; continue; }
        if (!western || line.size() < 16 || line[0] == '#') continue;
        int h = ToInt(line.substr(0, 2)), m = ToInt(line.substr(2, 2)), s = ToInt(line.substr(4, 2));
        char sign = line[6];
        int dd = ToInt(line.substr(7, 2)), dm = ToInt(line.substr(9, 2)), ds = ToInt(line.substr(11, 2));
        std::string abbr = Trim(line.substr(13, 3));
        // Serpens is one constellation in two parts: its label stands in the Head, and the
        // Tail's label would take the place of the last constellation.
        if (abbr == "SCd") continue;
        if (abbr == "SCp") abbr = "Ser";
        ConstellationLabel l;
        l.abbreviation = abbr;
        l.ra = (h + m / 60.0 + s / 3600.0) * 15.0 * kDeg;
        l.dec = (sign == '-' ? -1.0 : 1.0) * (dd + dm / 60.0 + ds / 3600.0) * kDeg;
        auto e = english.find(abbr);
        l.name = e != english.end() ? e->second : Trim(line.substr(16));
        out.push_back(l);
    }
    return out;
}

std::vector<Outline> ReadBoundaryOutlines(const SourcePaths& src)
{
    std::vector<Outline> out;
    for (const auto& line : ReadLines(src.kstars + "/cbounds.dat")) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == ':') {
            out.push_back({Trim(line.substr(1)), {}});
            continue;
        }
        if (out.empty()) continue;
        std::istringstream is(line);
        double ra, dec;
        if (is >> ra >> dec) out.back().vertices.emplace_back(ra * 15.0 * kDeg, dec * kDeg);
    }
    return out;
}

std::vector<City> ReadCities(const SourcePaths& src)
{
    const std::string path = src.kstars + "/citydb.sqlite";
    std::vector<City> out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "kestrune-mkdata-cities");
        db.setDatabaseName(QString::fromStdString(path));
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (!std::ifstream(path) || !db.open()) throw SourceError("cannot read " + path);
        QSqlQuery q(db);
        if (!q.exec("SELECT Name, Province, Country, Latitude, Longitude, TZ, TZRule, Elevation FROM city"))
            throw SourceError(path + ": no city table");
        // Angles are written as  51° 39' 00" with a sign in front.
        // The runs of digits and points are degrees, minutes and seconds.
        auto angle = [](const QString& text) {
            const QString t = text.trimmed();
            const bool neg = t.startsWith('-');
            double v = 0, scale = 1;
            QString part;
            auto take = [&] {
                if (part.isEmpty()) return;
                v += part.toDouble() * scale;
                scale /= 60.0;
                part.clear();
            };
            for (QChar ch : t) {
                if (ch == '-') continue;
                if ((ch >= '0' && ch <= '9') || ch == '.') part += ch;
                else take();
            }
            take();
            return neg ? -v : v;
        };
        while (q.next()) {
            City c;
            c.name = q.value(0).toString().trimmed().toStdString();
            c.province = q.value(1).toString().trimmed().toStdString();
            c.country = q.value(2).toString().trimmed().toStdString();
            c.latitude = angle(q.value(3).toString());
            c.longitude = angle(q.value(4).toString());
            c.timeZone = q.value(5).toDouble();
            c.dstRule = q.value(6).toString().trimmed().toStdString();
            c.elevation = q.value(7).toDouble();
            if (c.elevation == -10.0) c.elevation = 0;   // the table's default: not known
            if (!c.name.empty()) out.push_back(c);
        }
    }
    QSqlDatabase::removeDatabase("kestrune-mkdata-cities");
    return out;
}

} // namespace kestrune::mkdata
