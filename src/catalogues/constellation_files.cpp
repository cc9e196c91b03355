/*
 * Reads and writes the binary records for constellation outlines, figures and names, one record
 * per call. Point lists are a 32-bit count followed by two floats per point, right ascension
 * first; nothing in the bytes marks a field, so reader and writer must agree on the order. The
 * readers size their vectors only from clamped counts, so a cut file yields the points it holds
 * and a false result.
 */
#include "catalogues/constellation_files.h"

#include "platform/binary_io.h"
#include "platform/text_codec.h"

namespace kestrune {

namespace {

// A count field, clamped to the number of items of `itemSize` bytes the file still holds.
// `whole` is cleared when the count had to be cut.
int ReadCount(BinaryReader& in, std::size_t itemSize, bool& whole)
{
    int n = in.readInt32();
    if (!in.ok()) { whole = false; return 0; }
    // Tested before the cast to size_t, which would turn a negative count into a huge one.
    if (n < 0) return 0;
    std::size_t fit = in.remaining() / itemSize;
    // With 80 bytes left and 8-byte items, a count of 1000 becomes 10.
    if (std::size_t(n) > fit) { whole = false; return int(fit); }
    return n;
}

void ReadPoints(BinaryReader& in, int n, std::vector<SkyPoint>& pts)
{
    pts.resize(std::size_t(n));
    for (auto& p : pts) {
        p.ra = in.readFloat();
        p.dec = in.readFloat();
    }
}

void WritePoints(BinaryWriter& out, const std::vector<SkyPoint>& pts)
{
    out.writeInt32(int(pts.size()));
    for (const auto& p : pts) {
        out.writeFloat(p.ra);
        out.writeFloat(p.dec);
    }
}

std::string TrimBlanks(const std::string& s)
{
    // The casts keep accented letters: where char is signed, bytes from 0x80 up are negative and
    // would pass as blanks.
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

} // namespace

bool ReadBoundaryGroup(BinaryReader& in, BoundaryGroup& group)
{
    group.vertices.clear();
    if (in.remaining() < 4) {
        in.skip(in.remaining() + 1);
        return false;
    }
    bool whole = true;
    int n = ReadCount(in, 8, whole);
    ReadPoints(in, n, group.vertices);
    return whole;
}

void WriteBoundaryGroup(BinaryWriter& out, const BoundaryGroup& group)
{
    WritePoints(out, group.vertices);
}

bool ReadFigureRecord(BinaryReader& in, FigureRecord& figure)
{
    figure.polylines.clear();
    if (in.remaining() < 4) {
        in.skip(in.remaining() + 1);
        return false;
    }
    // Each polyline takes at least its 4-byte count.
    bool whole = true;
    int lines = ReadCount(in, 4, whole);
    for (int k = 0; k < lines; ++k) {
        // ReadCount only ever clears whole, so one cut polyline marks the entire figure. The loop
        // still runs on, and the polylines after the cut come out empty.
        int n = ReadCount(in, 8, whole);
        figure.polylines.emplace_back();
        ReadPoints(in, n, figure.polylines.back());
    }
    return whole && in.ok();
}

void WriteFigureRecord(BinaryWriter& out, const FigureRecord& figure)
{
    out.writeInt32(int(figure.polylines.size()));
    for (const auto& line : figure.polylines) WritePoints(out, line);
}

bool ReadConstellationName(BinaryReader& in, ConstellationName& rec)
{
    // Up to 24 bytes, ending after a line feed.
    std::string raw;
    while (raw.size() < std::size_t(kConstellationNameField) && !in.atEnd()) {
        char c = char(in.readUInt8());
        raw.push_back(c);
        if (c == '\n') break;
    }
    rec.name = TrimBlanks(Cp1252ToUtf8(raw));
    if (in.remaining() < 8) {
        in.skip(in.remaining() + 1);
        return false;
    }
    rec.label.ra = in.readFloat();
    rec.label.dec = in.readFloat();
    return true;
}

void WriteConstellationName(BinaryWriter& out, const ConstellationName& rec)
{
    std::string name = Utf8ToCp1252(rec.name);
    // The length counts Windows-1252 bytes, not UTF-8. A 23-byte name gets a line feed and fills
    // 24; a 30-byte name loses its last 6 and has no line feed, and the reader then stops by size.
    if (name.size() >= std::size_t(kConstellationNameField)) {
        out.writeBytes(name.data(), kConstellationNameField);
    } else {
        name.push_back('\n');
        out.writeBytes(name.data(), name.size());
    }
    out.writeFloat(rec.label.ra);
    out.writeFloat(rec.label.dec);
}

} // namespace kestrune
