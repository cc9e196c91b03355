#include "platform/png_reader.h"

#include <QByteArray>
#include <QImageReader>
#include <QString>

#include <libdeflate.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

namespace kestrune {

namespace {

std::uint32_t BigEndian(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

struct FreeDecompressor {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// One row's filter undone in place, `bpp` bytes a pixel; `prev` is the row above (zeros above
// the first).
void UnfilterRowBytes(int filter, unsigned char* cur, const unsigned char* prev, std::size_t rowBytes, std::size_t bpp)
{
    switch (filter) {
    case 1:
        for (std::size_t i = bpp; i < rowBytes; ++i) cur[i] = static_cast<unsigned char>(cur[i] + cur[i - bpp]);
        break;
    case 2:
        for (std::size_t i = 0; i < rowBytes; ++i) cur[i] = static_cast<unsigned char>(cur[i] + prev[i]);
        break;
    case 3:
        for (std::size_t i = 0; i < rowBytes; ++i)
            cur[i] = static_cast<unsigned char>(cur[i] + ((unsigned(i >= bpp ? cur[i - bpp] : 0) + prev[i]) >> 1));
        break;
    case 4:
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const int a = i >= bpp ? cur[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            cur[i] = static_cast<unsigned char>(cur[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
        }
        break;
    default:
        break;
    }
}

// The pixels of a row of RGB (3 bytes a pixel) or RGBA (4) as the framework's 32-bit formats
// hold them.
template <std::size_t Bpp>
void ToArgb(const unsigned char* src, QRgb* out, std::size_t width)
{
    for (std::size_t x = 0; x < width; ++x, src += Bpp)
        out[x] = qRgba(src[0], src[1], src[2], Bpp == 4 ? src[3] : 0xff);
}

#if defined(__SSE2__)
// Rows of RGB or RGBA, a pixel a step in 16-bit lanes: byte by byte each byte would wait for the
// one a pixel before it to be stored and read back. Two rows go side by side, the lower taking
// the upper's pixels as they come: each row's pixels wait for the one before them, and the two
// chains of waiting overlap. A pixel of 3 bytes is read with the byte after it, which the
// buffers hold.
template <std::size_t Bpp>
class PixelRows {
public:
    PixelRows() : zero_(_mm_setzero_si128()), low_(_mm_set1_epi16(0xff)),
                  opaque_(Bpp == 4 ? _mm_setzero_si128() : _mm_set_epi16(0, 0, 0, 0, 0xff, 0, 0, 0)) {}

    __m128i load(const unsigned char* p) const
    {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(v)), zero_);
    }
    void store(unsigned char* p, __m128i px) const
    {
        const auto v = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(px, px)));
        std::memcpy(p, &v, Bpp);
    }
    // RGB(A) in lanes 0..3 to the bytes B, G, R, A of a QRgb; opaque for RGB.
    QRgb argb(__m128i px) const
    {
        const __m128i bgra = _mm_or_si128(_mm_shufflelo_epi16(px, _MM_SHUFFLE(3, 0, 1, 2)), opaque_);
        return static_cast<QRgb>(_mm_cvtsi128_si32(_mm_packus_epi16(bgra, bgra)));
    }
    // The pixel from its filtered bytes and its left (a), upper (b) and upper-left (c) pixels.
    __m128i pixel(int filter, __m128i raw, __m128i a, __m128i b, __m128i c) const
    {
        switch (filter) {
        case 0: return raw;
        case 1: return _mm_and_si128(_mm_add_epi16(raw, a), low_);
        case 2: return _mm_and_si128(_mm_add_epi16(raw, b), low_);
        case 3: return _mm_and_si128(_mm_add_epi16(raw, _mm_srli_epi16(_mm_add_epi16(a, b), 1)), low_);
        default: {
            const __m128i bc = _mm_sub_epi16(b, c), ac = _mm_sub_epi16(a, c);
            const __m128i pa = abs16(bc), pb = abs16(ac), pc = abs16(_mm_add_epi16(bc, ac));
            const __m128i least = _mm_min_epi16(_mm_min_epi16(pa, pb), pc);
            // a where pa is least, else b where pb is, else c.
            const __m128i isB = _mm_cmpeq_epi16(pb, least), isA = _mm_cmpeq_epi16(pa, least);
            const __m128i bOrC = _mm_or_si128(_mm_and_si128(isB, b), _mm_andnot_si128(isB, c));
            return _mm_and_si128(_mm_add_epi16(raw, _mm_or_si128(_mm_and_si128(isA, a), _mm_andnot_si128(isA, bOrC))), low_);
        }
        }
    }

    // One row under `prev`, unfiltered in place and written to `out`.
    void one(int filter, unsigned char* cur, const unsigned char* prev, std::size_t width, QRgb* out) const
    {
        __m128i a = zero_, c = zero_;
        for (std::size_t x = 0; x < width; ++x) {
            const __m128i b = load(prev + x * Bpp);
            a = pixel(filter, load(cur + x * Bpp), a, b, c);
            c = b;
            if (filter != 0) store(cur + x * Bpp, a);
            out[x] = argb(a);
        }
    }

    // Two rows under `prev`: the upper is not written back (the lower is the next rows' `prev`).
    void two(int upperFilter, int lowerFilter, unsigned char* upper, unsigned char* lower, const unsigned char* prev,
             std::size_t width, QRgb* upperOut, QRgb* lowerOut) const
    {
        __m128i a0 = zero_, c0 = zero_, a1 = zero_;
        for (std::size_t x = 0; x < width; ++x) {
            const __m128i b0 = load(prev + x * Bpp);
            const __m128i left0 = a0;   // the upper row's pixel before this one: the lower's c
            a0 = pixel(upperFilter, load(upper + x * Bpp), a0, b0, c0);
            c0 = b0;
            upperOut[x] = argb(a0);
            a1 = pixel(lowerFilter, load(lower + x * Bpp), a1, a0, left0);
            if (lowerFilter != 0) store(lower + x * Bpp, a1);
            lowerOut[x] = argb(a1);
        }
    }

private:
    __m128i abs16(__m128i x) const { return _mm_max_epi16(x, _mm_sub_epi16(zero_, x)); }
    __m128i zero_, low_, opaque_;
};
#endif

// One row of `channels` bytes a pixel (1, 3 or 4) unfiltered in place and written to `line`.
void DecodeRow(int filter, unsigned char* cur, const unsigned char* prev, std::size_t width, std::size_t channels,
               uchar* line)
{
    const std::size_t rowBytes = width * channels;
    UnfilterRowBytes(filter, cur, prev, rowBytes, channels);
    if (channels == 3) ToArgb<3>(cur, reinterpret_cast<QRgb*>(line), width);
    else if (channels == 4) ToArgb<4>(cur, reinterpret_cast<QRgb*>(line), width);
    else std::memcpy(line, cur, rowBytes);
}

// Buffers a thread keeps for its next picture, up to 4 MiB each: fresh pages for every picture
// cost the kernel more time than the filters take.
struct KeptBuffer {
    std::vector<unsigned char> kept, once;
    unsigned char* get(std::size_t size)
    {
        constexpr std::size_t kKept = std::size_t(4) << 20;
        std::vector<unsigned char>& buffer = size <= kKept ? kept : once;
        if (buffer.size() < size) {
            std::vector<unsigned char>().swap(buffer);
            buffer.resize(size);
        }
        return buffer.data();
    }
    void release() { std::vector<unsigned char>().swap(once); }
};
thread_local KeptBuffer fileBuffer, streamBuffer, rowBuffer;

void ReleaseOversized()
{
    fileBuffer.release();
    streamBuffer.release();
    rowBuffer.release();
}

// The fast path; nothing when the file is not one it takes or not sound.
std::optional<QImage> DecodeCommon(const unsigned char* data, std::size_t size)
{
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 + 25 || std::memcmp(data, kSignature, 8) != 0) return std::nullopt;

    std::uint32_t width = 0, height = 0;
    int colourType = -1;
    std::vector<unsigned char> palette;   // r, g, b per entry
    std::vector<unsigned char> alphas;    // tRNS of a palette
    bool metres = false;
    std::uint32_t dpmX = 0, dpmY = 0;
    std::vector<std::pair<const unsigned char*, std::size_t>> idat;
    bool idatDone = false, ended = false;
    for (std::size_t at = 8; at < size && !ended;) {
        if (size - at < 12) return std::nullopt;
        const std::uint32_t length = BigEndian(data + at);
        if (length > 0x7FFFFFFFu || length > size - at - 12) return std::nullopt;
        const unsigned char* type = data + at + 4;
        const unsigned char* body = data + at + 8;
        if (libdeflate_crc32(0, type, 4 + length) != BigEndian(body + length)) return std::nullopt;
        at += 12 + std::size_t(length);
        const bool first = colourType < 0;
        auto is = [&](const char* name) { return std::memcmp(type, name, 4) == 0; };
        if (first != is("IHDR")) return std::nullopt;
        if (!idat.empty() && !is("IDAT")) idatDone = true;
        if (is("IHDR")) {
            if (length != 13) return std::nullopt;
            width = BigEndian(body);
            height = BigEndian(body + 4);
            const int depth = body[8];
            colourType = body[9];
            // 8 bits a sample, deflate, the one filter method, not interlaced.
            if (depth != 8 || body[10] != 0 || body[11] != 0 || body[12] != 0) return std::nullopt;
            if (colourType != 0 && colourType != 2 && colourType != 3 && colourType != 6) return std::nullopt;
            // Larger pictures go to the framework's reader, which applies its own allocation limit.
            if (width == 0 || height == 0 || std::uint64_t(width) * height > (std::uint64_t(1) << 25)) return std::nullopt;
        } else if (is("PLTE")) {
            if (!palette.empty() || !idat.empty() || length % 3 != 0 || length == 0 || length > 768)
                return std::nullopt;
            palette.assign(body, body + length);
        } else if (is("tRNS")) {
            // Only a palette's: grey or RGB with a transparent colour read as other formats.
            if (colourType != 3 || palette.empty() || !alphas.empty() || !idat.empty() ||
                length == 0 || length > palette.size() / 3)
                return std::nullopt;
            alphas.assign(body, body + length);
        } else if (is("pHYs")) {
            if (length != 9 || metres || !idat.empty()) return std::nullopt;
            dpmX = BigEndian(body);
            dpmY = BigEndian(body + 4);
            // Only a resolution in pixels a metre is the picture's.
            if (body[8] != 1) continue;
            metres = true;
            if (dpmX > 0x7FFFFFFFu || dpmY > 0x7FFFFFFFu) return std::nullopt;
        } else if (is("IDAT")) {
            if (idatDone) return std::nullopt;
            if (length > 0) idat.emplace_back(body, length);
        } else if (is("IEND")) {
            ended = true;
        } else if (!(type[0] & 0x20)) {
            return std::nullopt;   // a critical chunk of another kind
        }
    }
    if (!ended || idat.empty() || (colourType == 3) != !palette.empty()) return std::nullopt;

    const QImage::Format format = colourType == 0 ? QImage::Format_Grayscale8 :
                                  colourType == 2 ? QImage::Format_RGB32 :
                                  colourType == 6 ? QImage::Format_ARGB32 : QImage::Format_Indexed8;
    QImage image(int(width), int(height), format);
    if (image.isNull()) return std::nullopt;
    const std::size_t channels = colourType == 2 ? 3 : colourType == 6 ? 4 : 1;
    const std::size_t rowBytes = std::size_t(width) * channels;
    // Each row's filter byte and bytes, and one byte more for the pixel reads.
    const std::size_t rawSize = (rowBytes + 1) * height;
    unsigned char* const rows = rowBuffer.get(rawSize + 1);
    rows[rawSize] = 0;
    {
        const std::unique_ptr<libdeflate_decompressor, FreeDecompressor> inflater(libdeflate_alloc_decompressor());
        if (!inflater) return std::nullopt;
        // The IDAT chunks' data as one stream.
        const unsigned char* stream = idat.front().first;
        std::size_t streamSize = idat.front().second;
        if (idat.size() > 1) {
            streamSize = 0;
            for (const auto& chunk : idat) streamSize += chunk.second;
            unsigned char* joined = streamBuffer.get(streamSize);
            for (std::size_t k = 0, at = 0; k < idat.size(); at += idat[k].second, ++k)
                std::memcpy(joined + at, idat[k].first, idat[k].second);
            stream = joined;
        }
        std::size_t used = 0, produced = 0;
        if (libdeflate_zlib_decompress_ex(inflater.get(), stream, streamSize, rows, rawSize, &used,
                                          &produced) != LIBDEFLATE_SUCCESS ||
            used != streamSize || produced != rawSize)
            return std::nullopt;
    }
    const std::vector<unsigned char> zeros(rowBytes + 1);   // the row above the first
    const std::size_t entries = palette.size() / 3;
    for (std::uint32_t y = 0; y < height; ++y) {
        unsigned char* const row = rows + std::size_t(y) * (rowBytes + 1);
        if (row[0] > 4) return std::nullopt;
        const unsigned char* const prev = y == 0 ? zeros.data() : row - rowBytes;
#if defined(__SSE2__)
        if (channels == 3 || channels == 4) {
            auto* const out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
            unsigned char* const next = row + rowBytes + 1;
            if (y + 1 < height && next[0] > 4) return std::nullopt;
            if (y + 1 < height) {
                auto* const nextOut = reinterpret_cast<QRgb*>(image.scanLine(int(y + 1)));
                if (channels == 3) PixelRows<3>().two(row[0], next[0], row + 1, next + 1, prev, width, out, nextOut);
                else PixelRows<4>().two(row[0], next[0], row + 1, next + 1, prev, width, out, nextOut);
                ++y;
            } else if (channels == 3) {
                PixelRows<3>().one(row[0], row + 1, prev, width, out);
            } else {
                PixelRows<4>().one(row[0], row + 1, prev, width, out);
            }
            continue;
        }
#endif
        DecodeRow(row[0], row + 1, prev, width, channels, image.scanLine(int(y)));
        if (colourType == 3 && entries < 256) {
            unsigned char highest = 0;
            for (std::size_t x = 0; x < rowBytes; ++x) highest = std::max(highest, row[1 + x]);
            if (highest >= entries) return std::nullopt;   // the framework's reader decides these
        }
    }
    if (colourType == 3) {
        QVector<QRgb> colours(static_cast<qsizetype>(entries));
        for (std::size_t k = 0; k < entries; ++k)
            colours[qsizetype(k)] = qRgba(palette[3 * k], palette[3 * k + 1], palette[3 * k + 2],
                                          k < alphas.size() ? alphas[k] : 0xff);
        image.setColorTable(colours);
    }
    if (metres) {
        image.setDotsPerMeterX(int(dpmX));
        image.setDotsPerMeterY(int(dpmY));
    }
    return image;
}

} // namespace

std::optional<QImage> DecodeCommonPng(const std::string& bytes)
{
    std::optional<QImage> fast = DecodeCommon(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    ReleaseOversized();
    return fast;
}

QImage DecodePng(const std::string& bytes)
{
    if (std::optional<QImage> fast = DecodeCommonPng(bytes)) return *fast;
    return QImage::fromData(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
}

QImage ReadPngFile(const std::string& path)
{
    std::optional<QImage> fast;
    {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (!in) return QImage();
        const std::streamoff size = in.tellg();
        in.seekg(0);
        if (size > 0 && size < (std::streamoff(1) << 31)) {
            unsigned char* bytes = fileBuffer.get(std::size_t(size));
            if (in.read(reinterpret_cast<char*>(bytes), size)) fast = DecodeCommon(bytes, std::size_t(size));
        }
    }
    ReleaseOversized();
    if (fast) return *fast;
    return QImageReader(QString::fromStdString(path)).read();
}

} // namespace kestrune
