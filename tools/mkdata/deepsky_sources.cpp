/*
 * Loads the deep-sky source catalogues into plain records, one reader for each source.
 * ReadMaybeGzip brings in a whole file, compressed or not, and ReadTextLines cuts it into lines;
 * the fixed-format readers then pick columns with Col and turn them into numbers with Num. The
 * binary catalogue goes through StreamReader, OpenNGC through an SQLite connection, and the
 * picture list through regular expressions. Input that cannot be read, or a catalogue that fails
 * its reader's check on the number of records, raises SourceError, so a damaged source stops the
 * build instead of thinning the result. No reader depends on another having run first.
 */
#include "deepsky_sources.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

namespace kestrune::mkdata {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

// A path set in src.project wins; otherwise the source tree fixed at build time is used, or,
// without that macro, a path relative to the working directory.
std::string ProjectDir(const SourcePaths& src)
{
#ifdef KESTRUNE_SOURCE_DIR
    return src.project.empty() ? std::string(KESTRUNE_SOURCE_DIR) + "/data/sources" : src.project;
#else
    return src.project.empty() ? std::string("data/sources") : src.project;
#endif
}

std::string Trim(const std::string& s)
{
    std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    std::size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Columns first..last (1-based, inclusive) of a fixed-format line, trimmed.
std::string Col(const std::string& line, std::size_t first, std::size_t last)
{
    // substr throws when its start lies past the end, hence the test. A line that ends inside the
    // field gives the part it has: Col(line, 7, 9) takes up to three characters from index 6.
    if (line.size() < first) return "";
    return Trim(line.substr(first - 1, last - first + 1));
}

double Num(const std::string& s, double none)
{
    // A blank field and one that does not begin with a number both give `none`, so each caller
    // chooses its own mark for a missing value. Text after a leading number is ignored.
    if (s.empty()) return none;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    return end == s.c_str() ? none : v;
}

} // namespace

namespace {

// The members of a gzip file inflated through libdeflate, each sized by its trailer; nothing when
// a member does not inflate to that size (the stream reader then decides).
std::optional<std::string> InflateGzip(const std::string& packed)
{
    struct Free {
        void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
    };
    const std::unique_ptr<libdeflate_decompressor, Free> inflater(libdeflate_alloc_decompressor());
    // A gzip member has at least a 10-byte header and an 8-byte trailer. The test also keeps the
    // four reads before `end` inside the buffer.
    if (!inflater || packed.size() < 18) return std::nullopt;
    // Most files are one member, whose size the last four bytes give.
    const auto* end = reinterpret_cast<const unsigned char*>(packed.data() + packed.size());
    // Little-endian, and only the size modulo 2^32. With several members it is the size of the
    // last one, so it serves as a first guess for the room and not as a limit.
    std::size_t guess = std::size_t(end[-4]) | std::size_t(end[-3]) << 8 | std::size_t(end[-2]) << 16 |
                        std::size_t(end[-1]) << 24;
    std::string out;
    for (std::size_t at = 0; at < packed.size();) {
        const std::size_t have = out.size();
        // The room is at least 64 KiB and doubles while the member does not fit: a guess of 0
        // tries 65536, then 131072 bytes. Past 4 GiB the function gives up, which hands the file
        // to zlib in ReadMaybeGzip.
        for (std::size_t room = std::max<std::size_t>(guess, 1 << 16);; room *= 2) {
            if (room > (std::size_t(1) << 32)) return std::nullopt;
            // Growing the string may move it, so out.data() has to be taken again after each
            // resize.
            out.resize(have + room);
            std::size_t used = 0, produced = 0;
            const libdeflate_result r = libdeflate_gzip_decompress_ex(
                inflater.get(), packed.data() + at, packed.size() - at, out.data() + have, room, &used, &produced);
            if (r == LIBDEFLATE_SUCCESS) {
                out.resize(have + produced);
                at += used;
                break;
            }
            if (r != LIBDEFLATE_INSUFFICIENT_SPACE) return std::nullopt;
        }
        // The next member starts with as much room as everything inflated so far, which keeps the
        // number of retries low when the members are of like size.
        guess = out.size();
    }
    return out;
}

} // namespace

// The whole of a file, gunzipped when it is a gzip file.
std::string ReadMaybeGzip(const std::string& path)
{
    {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        // A file that cannot be opened or fully read gives an empty string, the same as an empty
        // file. Callers that must tell these apart test the path themselves first.
        if (!in) return {};
        std::string packed(std::size_t(std::max<std::streamoff>(0, in.tellg())), '\0');
        in.seekg(0);
        if (!in.read(packed.data(), std::streamsize(packed.size()))) return {};
        if (packed.size() < 2 || static_cast<unsigned char>(packed[0]) != 0x1f ||
            static_cast<unsigned char>(packed[1]) != 0x8b)
            return packed;
        if (std::optional<std::string> out = InflateGzip(packed)) return std::move(*out);
    }
    // Reached only when InflateGzip gave nothing. The file is read again from disk, and the block
    // above has already freed the packed copy by then.
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return {};
    gzbuffer(f, 1 << 17);
    std::string out;
    char buf[1 << 16];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) out.append(buf, std::size_t(n));
    // A negative count means broken data. The part unpacked so far is thrown away, since half a
    // catalogue could pass for a whole one.
    const bool failed = n < 0;
    gzclose(f);
    if (failed) throw SourceError("cannot unpack " + path);
    return out;
}

namespace {

// Big-endian QDataStream fields.
struct StreamReader {
    const unsigned char* p;
    const unsigned char* end;
    // Stays false after the first short read. As `p` then stands at the end, later numbers read as
    // 0 and strings as empty, so a caller can read a whole record and test this once.
    bool ok = true;
    bool need(std::size_t n)
    {
        // Compares with the bytes left rather than forming p + n, which could run past the buffer
        // for a large length taken from the file.
        if (std::size_t(end - p) < n) { ok = false; p = end; return false; }
        return true;
    }
    uint32_t u32()
    {
        if (!need(4)) return 0;
        uint32_t v = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        p += 4;
        return v;
    }
    double f64()
    {
        if (!need(8)) return 0.0;
        uint64_t v = 0;
        for (int k = 0; k < 8; ++k) v = (v << 8) | p[k];
        p += 8;
        double d;
        std::memcpy(&d, &v, 8);
        return d;
    }
    // UTF-16BE to UTF-8; 0xFFFFFFFF is the null string.
    std::string str()
    {
        // The length counts bytes, not characters: a three-letter string has length 6.
        uint32_t len = u32();
        if (len == 0xFFFFFFFFu || !ok) return {};
        if (!need(len)) return {};
        QString s;
        s.reserve(int(len / 2));
        // The units go in unchanged, so both halves of a surrogate pair reach toStdString
        // together. An odd last byte is left out of the text but still stepped over below.
        for (uint32_t k = 0; k + 1 < len; k += 2) s.append(QChar(char16_t((p[k] << 8) | p[k + 1])));
        p += len;
        return s.toStdString();
    }
    void skipStr()
    {
        uint32_t len = u32();
        if (len != 0xFFFFFFFFu && ok && need(len)) p += len;
    }
};

} // namespace

std::vector<std::string> ReadTextLines(const std::string& path)
{
    std::string text;
    // The plain name is tried first, and its content, not its name, decides whether it is
    // unpacked. The ".gz" name is tried only when the plain one does not open.
    if (std::ifstream(path)) text = ReadMaybeGzip(path);
    else if (std::ifstream(path + ".gz")) text = ReadMaybeGzip(path + ".gz");
    else throw SourceError("cannot read " + path);
    std::vector<std::string> lines;
    std::istringstream is(text);
    std::string line;
    while (std::getline(is, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<StelDso> ReadStellariumDso(const SourcePaths& src)
{
    const std::string path = src.stellarium + "/nebulae/default/catalog.dat";
    if (!std::ifstream(path)) throw SourceError("cannot read " + path);
    const std::string bytes = ReadMaybeGzip(path);
    // The reader only points into `bytes`, which has to outlive it unchanged.
    StreamReader in{reinterpret_cast<const unsigned char*>(bytes.data()),
                    reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size()};
    const std::string version = in.str();
    in.skipStr();   // edition
    // Only the first character of the version is compared. The check comes before any record is
    // read because the records carry no marks by which another layout would be noticed.
    if (!in.ok || version.empty() || version[0] != '3')
        throw SourceError(path + ": not a deep-sky catalogue of the known version");
    std::vector<StelDso> out;
    out.reserve(100000);
    while (in.ok && in.p < in.end) {
        // The fields have neither tags nor lengths, so the order of these reads is the format.
        // Fields that are not kept must still be read, or every later one shifts.
        StelDso d;
        d.id = int(in.u32());
        // Stored as read, without the kDeg factor that the other catalogues' readers apply.
        d.ra = in.f64();
        d.dec = in.f64();
        d.bMag = in.f64();
        d.vMag = in.f64();
        d.type = int(in.u32());
        d.morph = in.str();
        d.major = in.f64();
        d.minor = in.f64();
        d.posAngle = int(in.u32());
        for (int k = 0; k < 6; ++k) in.f64();   // redshift, parallax, distance and their errors
        d.ngc = int(in.u32());
        d.ic = int(in.u32());
        d.m = int(in.u32());
        in.u32();                               // Caldwell
        d.b = int(in.u32());
        for (int k = 0; k < 3; ++k) in.u32();   // Sh2, vdB, RCW
        d.ldn = int(in.u32());
        for (int k = 0; k < 3; ++k) in.u32();   // LBN, Cr, Mel
        d.pgc = int(in.u32());
        d.ugc = int(in.u32());
        in.skipStr();                           // Ced
        d.arp = int(in.u32());
        in.u32();                               // VV
        for (int k = 0; k < 7; ++k) in.skipStr();   // PK, PN G, SNR G, ACO, HCG, ESO, vdBH
        for (int k = 0; k < 5; ++k) in.u32();   // DWB, Tr, St, Ru, vdB-Ha
        if (!in.ok) break;
        out.push_back(std::move(d));
    }
    // A record cut short leaves in.ok false and fails the whole file, however many records came
    // before it.
    if (!in.ok || out.size() < 1000) throw SourceError(path + ": damaged after " + std::to_string(out.size()) + " records");
    return out;
}

std::map<std::string, std::vector<std::string>> ReadStellariumDsoNames(const SourcePaths& src,
                                                                      std::map<std::string, std::vector<int>>* citations)
{
    std::map<std::string, std::vector<std::string>> out;
    for (const auto& line : ReadTextLines(src.stellarium + "/nebulae/default/names.dat")) {
        // The search for the name starts at index 20, just after the identifier's columns, so a
        // shorter line holds no name.
        if (line.size() < 21 || line[0] == '#') continue;
        const std::string prefix = Col(line, 1, 5), id = Col(line, 6, 20);
        // The name stands between _(" and "), three and two characters long. A line without both
        // marks is passed over.
        std::size_t a = line.find("_(\"", 20);
        if (a == std::string::npos) continue;
        std::size_t b = line.find("\")", a + 3);
        if (b == std::string::npos) continue;
        std::string name = line.substr(a + 3, b - a - 3);
        if (prefix.empty() || id.empty() || name.empty()) continue;
        // The key is the trimmed prefix and number with one space, "M 31" for example. Every test
        // that skips a line comes before this, which keeps the names and the citation counts the
        // same length.
        out[prefix + " " + id].push_back(name);
        if (citations) {
            int cited = 0;
            // Searched from the end of the name, so a # inside the name does not start the
            // references. Without a comment the count is 0.
            const std::size_t hash = line.find('#', b);
            if (hash != std::string::npos) {
                std::istringstream refs(line.substr(hash + 1));
                std::string ref;
                while (std::getline(refs, ref, ','))
                    if (!Trim(ref).empty()) ++cited;
            }
            (*citations)[prefix + " " + id].push_back(cited);
        }
    }
    return out;
}

std::vector<OpenNgcRow> ReadOpenNgc(const SourcePaths& src)
{
    const std::string path = src.kstars + "/OpenNGC.kscat";
    std::vector<OpenNgcRow> out;
    {
        // The connection and the query live in this block because both must be gone before
        // removeDatabase below may drop the connection of the same name.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "kestrune-mkdata-openngc");
        db.setDatabaseName(QString::fromStdString(path));
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (!std::ifstream(path) || !db.open()) throw SourceError("cannot read " + path);
        QSqlQuery q(db);
        // Has to be set before exec. The rows are read once in order, so the query need not keep
        // those already passed.
        q.setForwardOnly(true);
        if (!q.exec("SELECT catalog_identifier, type, ra, dec, magnitude, long_name, major_axis, "
                    "minor_axis, position_angle FROM cat"))
            throw SourceError(path + ": no cat table");
        // "NGC5194A" gives number 5194 and suffix 1. The anchors refuse an identifier with
        // anything more behind it.
        static const QRegularExpression id(QStringLiteral("^(NGC|IC)(\\d{1,4})([A-Z]?)$"));
        static const QRegularExpression messier(QStringLiteral("^M (\\d{1,3})$"));
        while (q.next()) {
            const QString ident = q.value(0).toString().trimmed();
            auto m = id.match(ident);
            auto mm = messier.match(ident);
            if (!m.hasMatch() && !mm.hasMatch()) continue;   // NED components
            OpenNgcRow r;
            if (m.hasMatch()) {
                r.ic = m.captured(1) == QLatin1String("IC");
                r.number = m.captured(2).toInt();
                r.suffix = m.captured(3).isEmpty() ? 0 : m.captured(3).at(0).unicode() - 'A' + 1;
            } else {
                r.messier = mm.captured(1).toInt();
            }
            r.type = q.value(1).toInt();
            r.ra = q.value(2).toDouble() * kDeg;
            r.dec = q.value(3).toDouble() * kDeg;
            // A null would convert to 0, which is a real magnitude; the same holds for the
            // position angle, whose mark is -1.
            r.magnitude = q.value(4).isNull() ? 99.0 : q.value(4).toDouble();
            r.longName = q.value(5).toString().toStdString();
            r.major = q.value(6).isNull() ? 0.0 : q.value(6).toDouble();
            r.minor = q.value(7).isNull() ? 0.0 : q.value(7).toDouble();
            r.posAngle = q.value(8).isNull() ? -1.0 : q.value(8).toDouble();
            out.push_back(std::move(r));
        }
    }
    QSqlDatabase::removeDatabase("kestrune-mkdata-openngc");
    if (out.size() < 10000) throw SourceError(path + ": too few NGC and IC rows");
    return out;
}

std::vector<Ngc2000Entry> ReadNgc2000(const SourcePaths& src)
{
    std::vector<Ngc2000Entry> out;
    for (const auto& line : ReadTextLines(ProjectDir(src) + "/ngc2000/ngc2000.dat")) {
        if (line.size() < 45) continue;
        Ngc2000Entry e;
        std::string name = line.substr(0, 5);
        e.ic = name[0] == 'I';
        // The first character only tells IC from NGC. atoi skips blanks, so "I 434" gives 434, and
        // a field without a number gives 0 and is skipped.
        e.number = std::atoi(name.substr(1).c_str());
        if (e.number <= 0) continue;
        e.type = Col(line, 7, 9);
        // Hours and minutes to degrees at 15 an hour: 0 h 42.7 m is 0.7117 h, or 10.675 degrees,
        // then radians.
        e.ra = (Num(Col(line, 11, 12), 0) + Num(Col(line, 14, 17), 0) / 60.0) * 15.0 * kDeg;
        e.dec = (Num(Col(line, 21, 22), 0) + Num(Col(line, 24, 25), 0) / 60.0) * kDeg;
        // The sign is read from its own column after degrees and minutes are joined. Taken with
        // the degrees it would be lost for -00 30', which has to become -0.5 degrees.
        if (line[19] == '-') e.dec = -e.dec;
        e.constellation = Col(line, 30, 32);
        e.size = Num(Col(line, 34, 38), 0.0);
        e.magnitude = Num(Col(line, 41, 44), 99.0);
        e.photographic = line.size() >= 45 && line[44] == 'p';
        e.description = Col(line, 47, 99);
        out.push_back(std::move(e));
    }
    if (out.size() < 13000) throw SourceError("NGC 2000.0: too few entries");
    return out;
}

std::vector<Ngc2000Name> ReadNgc2000Names(const SourcePaths& src)
{
    std::vector<Ngc2000Name> out;
    for (const auto& line : ReadTextLines(ProjectDir(src) + "/ngc2000/names.dat")) {
        Ngc2000Name n;
        n.object = Col(line, 1, 35);
        std::string id = Col(line, 37, 41);
        if (n.object.empty()) continue;
        if (!id.empty() && id[0] == 'I') {
            n.ic = true;
            id = Trim(id.substr(1));
        }
        // A blank identifier gives 0, the mark for an object without an NGC or IC number; such
        // rows are kept.
        n.number = std::atoi(id.c_str());
        n.note = Col(line, 42, 70);
        out.push_back(std::move(n));
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> ReadDreyerKey(const SourcePaths& src)
{
    // Note (3) of the ReadMe: lines "     abbreviation  = meaning" after "Note (3)".
    std::vector<std::pair<std::string, std::string>> out;
    bool inNote = false;
    for (const auto& line : ReadTextLines(ProjectDir(src) + "/ngc2000/ReadMe")) {
        if (line.rfind("Note (3)", 0) == 0) { inNote = true; continue; }
        if (!inNote) continue;
        if (line.rfind("----", 0) == 0) break;
        if (line.size() < 16 || line.substr(0, 5) != "     ") continue;
        std::size_t eq = line.find(" = ", 5);
        // The equals sign must follow within the narrow abbreviation column; one further right
        // belongs to running text. In "     vB  = very bright" it is found at 8, giving "vB" and
        // "very bright".
        if (eq == std::string::npos || eq > 16) continue;
        std::string code = Trim(line.substr(5, eq - 5));
        std::string meaning = Trim(line.substr(eq + 3));
        if (!code.empty() && !meaning.empty()) out.emplace_back(code, meaning);
    }
    if (out.size() < 80) throw SourceError("NGC 2000.0 ReadMe: the key to the descriptions is missing");
    return out;
}

std::vector<BarnardEntry> ReadBarnard(const SourcePaths& src)
{
    std::vector<BarnardEntry> out;
    for (const auto& line : ReadTextLines(ProjectDir(src) + "/barnard/barnard.dat")) {
        if (line.size() < 38) continue;
        BarnardEntry b;
        std::string id = Col(line, 2, 5);
        b.suffixA = !id.empty() && id.back() == 'a';
        // atoi stops at the letter, so "67a" gives number 67 with suffixA set.
        b.number = std::atoi(id.c_str());
        if (b.number <= 0) continue;
        b.ra = (Num(Col(line, 23, 24), 0) + Num(Col(line, 26, 27), 0) / 60.0 + Num(Col(line, 29, 30), 0) / 3600.0) * 15.0 * kDeg;
        b.dec = (Num(Col(line, 34, 35), 0) + Num(Col(line, 37, 38), 0) / 60.0) * kDeg;
        if (line[32] == '-') b.dec = -b.dec;
        b.diameter = Num(Col(line, 40, 44), 0.0);
        out.push_back(b);
    }
    // An exact count, unlike the lower bounds elsewhere: one line lost or added in the file is an
    // error.
    if (out.size() != 349) throw SourceError("Barnard's catalogue: expected 349 objects, found " + std::to_string(out.size()));
    return out;
}

std::vector<NebulaPicture> ReadNebulaPictures(const SourcePaths& src)
{
    // textures.json is not strict JSON (numbers such as -.97), so only the two fields needed
    // are picked out of each tile, in order.
    const std::string path = src.stellarium + "/nebulae/default/textures.json";
    std::ifstream f(path);
    if (!f) throw SourceError("cannot read " + path);
    std::stringstream ss;
    ss << f.rdbuf();
    const QString text = QString::fromStdString(ss.str());
    // The credits and the file name must stand next to each other in this order for a tile to
    // match. [^}]* also runs across line breaks, so the credits block may span several lines.
    static const QRegularExpression tile(QStringLiteral(
        "\"imageCredits\"\\s*:\\s*\\{([^}]*)\\}\\s*,\\s*\"imageUrl\"\\s*:\\s*\"([^\"]+)\""));
    static const QRegularExpression shortCredit(QStringLiteral("\"short\"\\s*:\\s*\"([^\"]*)\""),
                                                QRegularExpression::CaseInsensitiveOption);
    std::vector<NebulaPicture> out;
    for (auto it = tile.globalMatch(text); it.hasNext();) {
        auto m = it.next();
        NebulaPicture p;
        p.file = m.captured(2).toStdString();
        // Searched only within this tile's credits, so a tile without a short credit keeps an
        // empty one and does not borrow its neighbour's.
        auto c = shortCredit.match(m.captured(1));
        if (c.hasMatch()) p.credit = c.captured(1).toStdString();
        out.push_back(std::move(p));
    }
    if (out.size() < 100) throw SourceError(path + ": too few pictures");
    return out;
}

} // namespace kestrune::mkdata
