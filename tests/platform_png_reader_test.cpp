/*
 * Compares the PNG decoder with Qt's own reader, which serves as the reference for pixels, format,
 * palette and resolution. The first half builds PNG files from raw samples, so that the row
 * filter, colour type and optional chunks can be chosen; others come from Qt's writer.
 * DecodeCommonPng must either give the same image as Qt or decline with an empty optional, and for
 * what it declines DecodePng must still match Qt. Images that Qt cannot read must come out null in
 * both.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <libdeflate.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/png_reader.h"

namespace kestrune {
namespace {

// ---- PNG files made byte by byte, each row with the filter asked for -----------------------

void PutBigEndian(std::string& out, std::uint32_t v)
{
    // Most significant byte first, the order PNG uses for its integers.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xFF));
}

// The length counts the body alone, while the checksum covers the type and the body; mixing these
// up makes a file that readers reject.
void Chunk(std::string& out, const char* type, const std::string& body)
{
    PutBigEndian(out, std::uint32_t(body.size()));
    const std::string typed = std::string(type, 4) + body;
    out += typed;
    PutBigEndian(out, libdeflate_crc32(0, typed.data(), typed.size()));
}

std::string Deflated(const std::string& raw)
{
    std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> c(libdeflate_alloc_compressor(6),
                                                                              libdeflate_free_compressor);
    // Compression needs room for the worst case up front; the string is then cut to the size
    // actually written.
    std::string out(libdeflate_zlib_compress_bound(c.get(), raw.size()), '\0');
    out.resize(libdeflate_zlib_compress(c.get(), raw.data(), raw.size(), out.data(), out.size()));
    return out;
}

// Picks whichever of left, above and upper left is nearest to a + b - c; the distances are
// simplified forms of that. With a=10, b=20, c=15 they are 5, 5 and 0, so the result is 15. Ties
// go to a, then b, and the format fixes this order, so encoder and decoder have to agree on it.
int Paeth(int a, int b, int c)
{
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// `pixels` holds the samples row by row; every row is written with `filter` (5: the filters in
// turn; above 5: that filter byte before the unfiltered row). The IDAT data is split in two
// chunks.
struct PngSpec {
    int width = 0, height = 0, colourType = 2, filter = 0;
    std::string pixels;
    // An empty string leaves the chunk out.
    std::string palette, alphas;   // PLTE and tRNS bodies
    bool pixelsPerMetre = true;
};

std::string MakePng(const PngSpec& p)
{
    // Samples are one byte each, so this is also the distance in bytes from a sample to its left
    // neighbour.
    const int channels = p.colourType == 2 ? 3 : p.colourType == 6 ? 4 : 1;
    const std::size_t rowBytes = std::size_t(p.width) * channels;
    std::string raw;
    for (int y = 0; y < p.height; ++y) {
        const int filter = p.filter == 5 ? y % 5 : p.filter;
        raw.push_back(char(filter));
        for (std::size_t i = 0; i < rowBytes; ++i) {
            // Reads the unfiltered samples, as the filters predict from original values and not
            // from filtered ones. Above the first row the format defines zeros. The cast keeps
            // samples over 127 from turning negative.
            auto at = [&](int row, std::size_t k) -> int {
                return row < 0 ? 0 : static_cast<unsigned char>(p.pixels[std::size_t(row) * rowBytes + k]);
            };
            // The neighbours are a to the left, b above and c above left, each of the same
            // channel; in the first pixel a and c are zero.
            const int x = at(y, i), a = i >= std::size_t(channels) ? at(y, i - channels) : 0, b = at(y - 1, i),
                      c = i >= std::size_t(channels) ? at(y - 1, i - channels) : 0;
            // Filter 0 and values above 4 predict zero, so with filter 7 the row holds plain
            // samples behind an invalid filter byte.
            const int predicted = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? Paeth(a, b, c) : 0;
            // Differences wrap modulo 256: sample 5 predicted as 250 is stored as 11, and 250 + 11
            // wraps back to 5.
            raw.push_back(char((x - predicted) & 0xFF));
        }
    }
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutBigEndian(header, std::uint32_t(p.width));
    PutBigEndian(header, std::uint32_t(p.height));
    // Eight bits a sample, then the colour type; the three zeros are the compression method, the
    // filter method and no interlacing.
    header += std::string{char(8), char(p.colourType), 0, 0, 0};
    Chunk(out, "IHDR", header);
    if (p.pixelsPerMetre) {
        std::string phys;
        // The two axes differ so that a reader that swaps them is caught. The final 1 gives the
        // unit as the metre.
        PutBigEndian(phys, 3780);
        PutBigEndian(phys, 2835);
        phys.push_back(1);
        Chunk(out, "pHYs", phys);
    }
    // The order matters: the format wants the palette before its alphas, and both before the pixel
    // data.
    if (!p.palette.empty()) Chunk(out, "PLTE", p.palette);
    if (!p.alphas.empty()) Chunk(out, "tRNS", p.alphas);
    const std::string data = Deflated(raw);
    // The two bodies form a single zlib stream, so a reader has to join them before or while
    // inflating.
    Chunk(out, "IDAT", data.substr(0, data.size() / 2));
    Chunk(out, "IDAT", data.substr(data.size() / 2));
    // The length 12 keeps the NUL between keyword and text: 7 + 1 + 4.
    Chunk(out, "tEXt", std::string("Comment\0test", 12));
    Chunk(out, "IEND", "");
    return out;
}

// Samples that make every filter predict differently: gradients, noise and edges.
std::string Samples(int width, int height, int channels, int modulus = 256)
{
    std::string s;
    unsigned seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < channels; ++k) {
                // Unsigned arithmetic wraps by definition, so the noise is repeatable and a
                // failure can be reproduced.
                seed = seed * 1103515245u + 12345u;
                // A gradient in each direction, an offset per channel, a little noise, and a jump
                // of 128 along diagonals as edges. The modulus keeps palette indices within the
                // palette.
                const int v = (x * 37 + y * 11 + k * 90) + int((seed >> 16) % 23) + ((x + y) % 7 == 0 ? 128 : 0);
                s.push_back(char(v % modulus));
            }
    return s;
}

// What the framework's own reader makes of the bytes.
QImage FrameworkRead(const std::string& bytes)
{
    // The byte array borrows the string's memory without copying; that is fine because decoding
    // finishes before this returns.
    return QImage::fromData(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())), "PNG");
}

void ExpectSameImage(const QImage& ours, const QImage& theirs, const std::string& what)
{
    SCOPED_TRACE(what);
    // An ASSERT leaves just this helper, so the calling test goes on to its next case. Two null
    // images count as equal.
    ASSERT_EQ(ours.isNull(), theirs.isNull());
    if (theirs.isNull()) return;
    EXPECT_EQ(ours.format(), theirs.format());
    ASSERT_EQ(ours.size(), theirs.size());
    EXPECT_EQ(ours.colorTable(), theirs.colorTable());
    EXPECT_EQ(ours.dotsPerMeterX(), theirs.dotsPerMeterX());
    EXPECT_EQ(ours.dotsPerMeterY(), theirs.dotsPerMeterY());
    // Compares the bytes that hold pixels and skips the padding that aligns scan lines to four
    // bytes, whose content is not defined. An 8-bit row 33 pixels wide uses 33 of its 36 bytes.
    const std::size_t used = (std::size_t(theirs.width()) * std::size_t(theirs.depth()) + 7) / 8;
    for (int y = 0; y < theirs.height(); ++y)
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(ours.constScanLine(y)), used),
                  std::string(reinterpret_cast<const char*>(theirs.constScanLine(y)), used))
            << "row " << y;
}

TEST(PngReader, EveryFilterOfEveryCommonKindReadsAsTheFrameworkReadsIt)
{
    struct Kind { const char* name; int colourType; int channels; };
    const Kind kinds[] = {{"grey", 0, 1}, {"RGB", 2, 3}, {"palette", 3, 1}, {"RGBA", 6, 4}};
    for (const Kind& kind : kinds)
        for (int filter = 0; filter <= 5; ++filter)
            for (int width : {1, 2, 33}) {
                // Width 1 has no left neighbour at all, width 2 has just one, and 33 gives long
                // rows that do not end on a round boundary.
                PngSpec p;
                p.width = width;
                p.height = 7;
                p.colourType = kind.colourType;
                p.filter = filter;
                // The palette below has 40 entries, so the indices must stay under 40.
                p.pixels = Samples(width, p.height, kind.channels, kind.colourType == 3 ? 40 : 256);
                if (kind.colourType == 3) {
                    for (int k = 0; k < 40; ++k) p.palette += std::string{char(k * 6), char(255 - k), char(k * k)};
                    // Palette entries beyond the listed alphas count as opaque, so the table mixes
                    // both cases.
                    p.alphas = std::string{char(0), char(128), char(255), char(7)};   // the first four entries
                }
                // Width 2 goes without the resolution chunk, which checks the default resolution
                // against Qt's.
                p.pixelsPerMetre = width != 2;
                const std::string png = MakePng(p);
                const std::optional<QImage> ours = DecodeCommonPng(png);
                ASSERT_TRUE(ours && !ours->isNull()) << kind.name << " filter " << filter << " width " << width;
                ExpectSameImage(*ours, FrameworkRead(png),
                                std::string(kind.name) + " filter " + std::to_string(filter) + " width " + std::to_string(width));
            }
}

TEST(PngReader, PicturesOfTheFrameworksWriterReadAsItReadsThem)
{
    // Its writer picks the filters itself, row by row.
    QImage rgb(61, 23, QImage::Format_RGB32), argb(61, 23, QImage::Format_ARGB32), grey(61, 23, QImage::Format_Grayscale8);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 61; ++x) {
            rgb.setPixel(x, y, qRgb((x * 5) & 0xFF, (y * 9 + x) & 0xFF, (x * y) & 0xFF));
            argb.setPixel(x, y, qRgba((x * 5) & 0xFF, (y * 9) & 0xFF, 200, (x * 4 + y) & 0xFF));
            grey.scanLine(y)[x] = uchar((x * x + y * 3) & 0xFF);
        }
    // The indexed copy makes Qt write a palette file, so the four images cover different colour
    // types.
    for (const QImage& image : {rgb, argb, grey, rgb.convertToFormat(QImage::Format_Indexed8)}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "PNG"));
        const std::string png(bytes.constData(), std::size_t(bytes.size()));
        const std::optional<QImage> ours = DecodeCommonPng(png);
        ASSERT_TRUE(ours) << "format " << int(image.format());
        ExpectSameImage(*ours, FrameworkRead(png), "format " + std::to_string(int(image.format())));
    }
}

TEST(PngReader, DamagedAndUncommonFilesReadAsTheFrameworkReadsThem)
{
    PngSpec p;
    p.width = 9;
    p.height = 5;
    // With five rows, taking the filters in turn uses each of 0 to 4 once.
    p.filter = 5;
    p.pixels = Samples(9, 5, 3);
    const std::string good = MakePng(p);
    const std::size_t idat = good.find("IDAT");
    ASSERT_NE(idat, std::string::npos);

    std::vector<std::pair<std::string, std::string>> cases;
    // The position is that of the chunk type, so this keeps its 4 bytes and the first 16 of the
    // body.
    cases.push_back({"truncated in the pixel data", good.substr(0, idat + 20)});
    // The closing chunk is 12 bytes: length, type and checksum with no body. The pixel data is
    // complete, yet the fast path must still decline.
    cases.push_back({"without its end", good.substr(0, good.size() - 12)});
    std::string flipped = good;
    flipped[idat + 10] = char(flipped[idat + 10] ^ 0x40);   // the checksum no longer fits
    cases.push_back({"a changed byte", flipped});
    cases.push_back({"not a PNG", std::string("GIF89a") + good.substr(6)});
    cases.push_back({"empty", ""});

    PngSpec badFilter = p;
    badFilter.filter = 7;   // no such filter
    cases.push_back({"an unknown row filter", MakePng(badFilter)});

    PngSpec outside;   // palette indices past the palette
    outside.width = 4;
    outside.height = 2;
    outside.colourType = 3;
    // The palette has nine bytes, hence three entries, so the indices 9 and 5 point past it.
    outside.pixels = std::string{0, 1, 2, 9, 1, 1, 0, 5};
    outside.palette = std::string{char(255), 0, 0, 0, char(255), 0, 0, 0, char(255)};
    cases.push_back({"palette index past the palette", MakePng(outside)});

    // Kinds the fast path leaves to the framework: 16 bits a sample, a transparent colour.
    QImage deep(5, 4, QImage::Format_RGBA64);
    deep.fill(QColor(10, 200, 30, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(deep.save(&buffer, "PNG"));
    cases.push_back({"16 bits a sample", std::string(bytes.constData(), std::size_t(bytes.size()))});
    PngSpec keyed = p;
    // For RGB this chunk holds one colour as three 16-bit values, not a list of alphas.
    keyed.alphas = std::string{0, 0, 0, 0, 0, 0};   // RGB with black transparent
    cases.push_back({"RGB with a transparent colour", MakePng(keyed)});

    // None is for the libdeflate path; each reads as the framework reads it.
    for (const auto& [what, bytes] : cases) {
        // Declining comes first, then the full decoder has to agree with Qt, whether Qt yields a
        // picture or a null image.
        EXPECT_FALSE(DecodeCommonPng(bytes)) << what;
        ExpectSameImage(DecodePng(bytes), FrameworkRead(bytes), what);
    }
    // The undamaged file is accepted, which shows that the refusals above come from the
    // alterations.
    EXPECT_TRUE(DecodeCommonPng(good));
    EXPECT_TRUE(DecodePng(good.substr(0, idat + 20)).isNull());
    EXPECT_TRUE(ReadPngFile("/nonexistent-folder/picture.png").isNull());
}

} // namespace
} // namespace kestrune
