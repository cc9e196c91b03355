/*
 * Maps star directions, magnitudes and spectral types to the small integers the star files are
 * organised by, and reads and writes their fixed-size records. StarZonesWithin builds on
 * StarZoneOf and must use the same zone formula. Each record reader checks that a whole record
 * remains before it touches a field, and each writer puts out the fields in its reader's order, so
 * a layout change has to be made in both and in the size constant.
 */
#include "catalogues/star_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/binary_io.h"
#include "platform/text_codec.h"

namespace kestrune {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string TrimBlanks(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\0')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\0')) --e;
    return s.substr(b, e - b);
}

} // namespace

// For ra = 1.6 and dec = 0.1, the hour is floor(6.11) = 6 and the band, counted from the north
// pole, is floor(8.43) = 8, which gives zone 18 * 6 + 8 = 116.
int StarZoneOf(double ra, double dec)
{
    double r = std::fmod(ra, 2.0 * kPi);
    if (r < 0) r += 2.0 * kPi;
    // Clamped before the conversion: a direction far past a pole (or none at all) is still a zone.
    const double h = std::floor(r * 24.0 / (2.0 * kPi));
    const double b = std::floor((kPi / 2.0 - dec) * 18.0 / kPi);
    // A tiny negative ra can round to exactly 2 pi after the wrap and give hour 24, which is taken
    // back to 23. NaN fails the first comparison and gives 0.
    const int hour = h >= 0.0 ? (h <= 23.0 ? int(h) : 23) : 0;
    const int band = b >= 0.0 ? (b <= 17.0 ? int(b) : 17) : 0;
    return 18 * hour + band;
}

std::vector<int> StarZonesWithin(double ra, double dec, double radius)
{
    const int own = StarZoneOf(ra, dec);
    std::vector<int> zones{own};
    // Written as a negation so that a NaN radius also returns just the direction's own zone.
    if (!(radius > 0.0))
        return zones;
    auto band = [](double d) { return std::clamp(int(std::floor((kPi / 2.0 - d) * 18.0 / kPi)), 0, 17); };
    // Bands count southwards, so the northern edge dec + radius gives the smaller number.
    const int top = band(dec + radius), bottom = band(dec - radius);
    // Hours: all of them round a pole, else those of the circle's widest reach in right
    // ascension, asin(sin r / cos dec).
    int first = 0, last = 23;
    const double cosDec = std::cos(dec), sinR = std::sin(std::min(radius, kPi / 2.0));
    // The first two tests fail when the circle touches or contains a pole, which leaves all 24
    // hours selected. The third keeps the argument of asin below 1.
    if (dec + radius < kPi / 2.0 && dec - radius > -kPi / 2.0 && sinR < cosDec) {
        const double reach = std::asin(sinR / cosDec);
        // Hours are left unwrapped here so that first <= last holds across ra = 0. With ra = 0.1
        // and reach = 0.2 they run from -1 to 1, and the loop below folds them into 23, 0 and 1.
        first = int(std::floor((ra - reach) * 24.0 / (2.0 * kPi)));
        last = int(std::floor((ra + reach) * 24.0 / (2.0 * kPi)));
        // A difference of 23 already covers 24 hours; a larger one would visit an hour twice.
        if (last - first >= 23) {
            first = 0;
            last = 23;
        }
    }
    for (int h = first; h <= last; ++h)
        for (int b = top; b <= bottom; ++b) {
            const int z = 18 * (((h % 24) + 24) % 24) + b;
            if (z != own)
                zones.push_back(z);
        }
    // Sorting starts at the second element to keep the direction's own zone in front.
    std::sort(zones.begin() + 1, zones.end());
    zones.erase(std::unique(zones.begin() + 1, zones.end()), zones.end());
    return zones;
}

int StarMagnitudeClass(double magnitude)
{
    // Upper bounds of the legend's classes 0..10; class 11 is everything fainter than 9.5.
    static const double bounds[11] = {1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 5.0, 6.0, 7.0, 8.0, 9.5};
    // Bounds are exclusive: 1.5 is class 1, 4.5 is class 6 and 9.5 is class 11. NaN fails each
    // test and ends in 11.
    for (int k = 0; k < 11; ++k)
        if (magnitude < bounds[k]) return k;
    return 11;
}

// Characters without a case are passed over, so "sdB2" skips 's' and 'd' and returns 1. An empty
// string returns -1.
int StarSpectralClass(const std::string& spectralType)
{
    // The class is the first capital letter; lower-case prefixes ("sd", "g", "k" of the Am
    // notation), brackets and digits before it say nothing about the colour.
    for (char c : spectralType) {
        switch (c) {
        case 'O': case 'W': return 0;           // Wolf-Rayet stars are hot like O
        case 'B': return 1;
        case 'A': return 2;
        case 'D': return 2;                     // white dwarfs are drawn white
        case 'F': return 3;
        case 'G': return 4;
        case 'K': case 'R': return 5;           // R carbon stars sit beside K
        case 'M': case 'N': case 'C': case 'S': case 'L': case 'T': case 'Y': return 6;
        default: break;
        }
    }
    return -1;
}

// Testing the remaining bytes before each value keeps a short file from running the reader past
// its end. The whole table is overwritten either way, and a single odd byte at the end is ignored.
bool ReadZoneCounts(BinaryReader& in, StarZoneCounts& counts)
{
    bool any = false;
    for (int m = 0; m < kStarMagSteps; ++m)
        for (int z = 0; z < kStarZones; ++z) {
            if (in.remaining() >= 2) {
                counts.count[m][z] = in.readInt16();
                any = true;
            } else {
                counts.count[m][z] = 0;
            }
        }
    return any;
}

void WriteZoneCounts(BinaryWriter& out, const StarZoneCounts& counts)
{
    for (int m = 0; m < kStarMagSteps; ++m)
        for (int z = 0; z < kStarZones; ++z) out.writeInt16(counts.count[m][z]);
}

bool ReadSortedStarRecord(BinaryReader& in, SortedStarRecord& rec)
{
    // Also true at a clean end of file, where skipping one byte past it marks the reader failed
    // too.
    if (in.remaining() < std::size_t(kSortedStarRecordSize)) {
        in.skip(in.remaining() + 1);   // consumes the tail and marks the reader failed
        return false;
    }
    rec.number = in.readInt32();
    rec.ra = in.readFloat();
    rec.dec = in.readFloat();
    rec.symbol = in.readInt16();
    return true;
}

void WriteSortedStarRecord(BinaryWriter& out, const SortedStarRecord& rec)
{
    out.writeInt32(rec.number);
    out.writeFloat(rec.ra);
    out.writeFloat(rec.dec);
    out.writeInt16(rec.symbol);
}

bool ReadFullStarRecord(BinaryReader& in, FullStarRecord& rec)
{
    if (in.remaining() < std::size_t(kFullStarRecordSize)) {
        in.skip(in.remaining() + 1);
        return false;
    }
    rec.number = in.readInt32();
    rec.ra = in.readFloat();
    rec.pmRA = in.readFloat();
    rec.dec = in.readFloat();
    rec.pmDec = in.readFloat();
    rec.magnitude = in.readInt32();
    rec.spare = in.readInt32();
    rec.spectral = TrimBlanks(Cp1252ToUtf8(in.readText(3)));
    return true;
}

void WriteFullStarRecord(BinaryWriter& out, const FullStarRecord& rec)
{
    out.writeInt32(rec.number);
    out.writeFloat(rec.ra);
    out.writeFloat(rec.pmRA);
    out.writeFloat(rec.dec);
    out.writeFloat(rec.pmDec);
    out.writeInt32(rec.magnitude);
    out.writeInt32(rec.spare);
    out.writeText(Utf8ToCp1252(rec.spectral), 3);
}

bool ReadNameRecord(BinaryReader& in, NameRecord& rec)
{
    if (in.remaining() < std::size_t(kNameRecordSize)) {
        in.skip(in.remaining() + 1);
        return false;
    }
    rec.number = in.readInt32();
    // The designation keeps its blanks: its fields are found by position.
    std::string d = in.readText(10);
    // Pads a short text back to full width before the conversion, while one byte is still one
    // character; in UTF-8 the string may be longer than 10 bytes.
    d.resize(10, ' ');
    rec.designation = Cp1252ToUtf8(d);
    rec.name = TrimBlanks(Cp1252ToUtf8(in.readText(24)));
    return true;
}

void WriteNameRecord(BinaryWriter& out, const NameRecord& rec)
{
    out.writeInt32(rec.number);
    // Converted first, because the field width counts single-byte characters.
    out.writeText(Utf8ToCp1252(rec.designation), 10);
    out.writeText(Utf8ToCp1252(rec.name), 24);
}

std::string MakeStarDesignation(int flamsteed, const std::string& greek, char component,
                                const std::string& constellation)
{
    char flam[4] = "   ";
    // Numbers outside 1..999 leave the three blanks, which also keeps the text within the buffer.
    if (flamsteed > 0 && flamsteed < 1000) std::snprintf(flam, sizeof flam, "%3d", flamsteed);
    std::string g = greek.substr(0, 3);
    g.resize(3, ' ');
    std::string c = constellation.substr(0, 3);
    c.resize(3, ' ');
    // The widths 3 + 3 + 1 + 3 make the 10 characters: 58, "Alp", no component and "Ori" give "
    // 58Alp Ori".
    return std::string(flam) + g + std::string(1, component == '\0' ? ' ' : component) + c;
}

} // namespace kestrune
