#include "platform/png_writer.h"

#include <libdeflate.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kestrune {

namespace {

void PutBigEndian(unsigned char* p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

// One chunk: length, type, data, then the CRC of type and data.
void AppendChunk(std::string& out, const char type[4], const unsigned char* data, std::size_t length)
{
    unsigned char head[8];
    PutBigEndian(head, static_cast<std::uint32_t>(length));
    std::memcpy(head + 4, type, 4);
    out.append(reinterpret_cast<const char*>(head), 8);
    out.append(reinterpret_cast<const char*>(data), length);
    std::uint32_t crc = libdeflate_crc32(0, head + 4, 4);
    if (length > 0)  // a null buffer would start the checksum afresh
        crc = libdeflate_crc32(crc, data, length);
    unsigned char tail[4];
    PutBigEndian(tail, crc);
    out.append(reinterpret_cast<const char*>(tail), 4);
}

struct FreeCompressor {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// The rows as PNG holds them: a filter byte (none), then red, green and blue per pixel.
std::size_t PngRowBytes(std::size_t width) { return 1 + 3 * width; }

// Whether the image can be written, and its size then.
bool Encodable(const QImage& image, std::size_t& w, std::size_t& h)
{
    if (image.isNull() ||
        (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32))
        return false;
    w = std::size_t(image.width());
    h = std::size_t(image.height());
    return w <= 0x7FFFFFFFu && h <= 0x7FFFFFFFu && h <= (std::size_t(1) << 40) / PngRowBytes(w);
}

// One row of w pixels (QRgb, blue first in memory) as its PNG row. `to` may lie at or before
// `from` in the same buffer, as when the rows are packed where they lie: each pixel is read
// before bytes are written over it, and no write reaches a pixel not yet read (the row's bytes
// at `to` end 3 bytes per pixel apart, the pixels at `from` 4). The first pixel is packed apart:
// the filter byte may cover it.
template <class PackFour>
[[gnu::always_inline]] inline void PackRowWith(unsigned char* to, const unsigned char* from, std::size_t w, PackFour packFour)
{
    std::uint32_t c;
    std::memcpy(&c, from, 4);
    to[0] = 0;
    unsigned char* p = to + 1;
    auto put = [&p](std::uint32_t v) {
        p[0] = static_cast<unsigned char>(v >> 16);
        p[1] = static_cast<unsigned char>(v >> 8);
        p[2] = static_cast<unsigned char>(v);
        p += 3;
    };
    put(c);
    std::size_t x = 1;
    // Groups of four pixels, read whole before their bytes are written. A group may write 16
    // bytes, the last 4 to be covered by the next: kept to groups whose 16 bytes end in the row.
    for (; x + 6 <= w; x += 4, p += 12)
        packFour(p, from + 4 * x);
    for (; x < w; ++x) {
        std::memcpy(&c, from + 4 * x, 4);
        put(c);
    }
}

// Four pixels as twelve bytes in three words: each pixel's red, green and blue in its low three
// bytes (byte-swapped, shifted), stored little-endian.
void PackFourPortable(unsigned char* p, const unsigned char* from)
{
    std::uint32_t q[4];
    std::memcpy(q, from, 16);
    const std::uint32_t t0 = __builtin_bswap32(q[0]) >> 8, t1 = __builtin_bswap32(q[1]) >> 8;
    const std::uint32_t t2 = __builtin_bswap32(q[2]) >> 8, t3 = __builtin_bswap32(q[3]) >> 8;
    std::uint32_t words[3] = {t0 | t1 << 24, t1 >> 8 | t2 << 16, t2 >> 16 | t3 << 8};
    if constexpr (std::endian::native == std::endian::big)
        for (std::uint32_t& v : words)
            v = __builtin_bswap32(v);
    std::memcpy(p, words, 12);
}

void PackRowPortable(unsigned char* to, const unsigned char* from, std::size_t w)
{
    PackRowWith(to, from, w, PackFourPortable);
}

#if defined(__x86_64__)
// The same with one byte shuffle per four pixels, on processors that have it (SSSE3): a few
// times quicker, the difference between packing a full-screen picture in about 1 ms and 4.
struct PackFourShuffled {
    __attribute__((target("ssse3"))) void operator()(unsigned char* p, const unsigned char* from) const
    {
        const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_shuffle_epi8(pixels, order));
    }
};

__attribute__((target("ssse3"))) void PackRowShuffled(unsigned char* to, const unsigned char* from, std::size_t w)
{
    PackRowWith(to, from, w, PackFourShuffled());
}
#endif

bool& PortablePacking()
{
    static bool portable = false;
    return portable;
}

void PackRow(unsigned char* to, const unsigned char* from, std::size_t w)
{
#if defined(__x86_64__)
    static const bool shuffle = __builtin_cpu_supports("ssse3");
    if (shuffle && !PortablePacking())
        return PackRowShuffled(to, from, w);
#endif
    PackRowPortable(to, from, w);
}

// The file of the packed rows in three parts: everything before the compressed stream (the
// signature, the header chunk and the head of the data chunk), the stream, and everything after
// it (the data chunk's CRC and the end chunk). The stream stays in the compressor's buffer.
class PngParts {
public:
    bool Encode(const unsigned char* rows, std::size_t w, std::size_t h)
    {
        const std::size_t size = PngRowBytes(w) * h;
        const std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(libdeflate_alloc_compressor(1));
        if (!compressor)
            return false;
        // The bound is the size of the rows and more; the stream is a few per cent of it. Left
        // uninitialised, the pages the compressor never writes are never made resident.
        const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), size);
        stream_.reset(new (std::nothrow) unsigned char[bound]);
        if (!stream_)
            return false;
        length_ = libdeflate_zlib_compress(compressor.get(), rows, size, stream_.get(), bound);
        if (length_ == 0)
            return false;

        static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        head_.append(reinterpret_cast<const char*>(signature), 8);
        unsigned char header[13];
        PutBigEndian(header, static_cast<std::uint32_t>(w));
        PutBigEndian(header + 4, static_cast<std::uint32_t>(h));
        header[8] = 8;   // bits per sample
        header[9] = 2;   // truecolour
        header[10] = 0;  // deflate
        header[11] = 0;  // adaptive filtering, here always none
        header[12] = 0;  // not interlaced
        AppendChunk(head_, "IHDR", header, sizeof header);
        // The data chunk as AppendChunk writes it, its data left where it is.
        unsigned char chunk[8];
        PutBigEndian(chunk, static_cast<std::uint32_t>(length_));
        std::memcpy(chunk + 4, "IDAT", 4);
        head_.append(reinterpret_cast<const char*>(chunk), 8);
        unsigned char crc[4];
        PutBigEndian(crc, libdeflate_crc32(libdeflate_crc32(0, chunk + 4, 4), stream_.get(), length_));
        tail_.append(reinterpret_cast<const char*>(crc), 4);
        AppendChunk(tail_, "IEND", nullptr, 0);
        return true;
    }

    std::string Joined() const
    {
        std::string out;
        out.reserve(head_.size() + length_ + tail_.size());
        out.append(head_);
        out.append(reinterpret_cast<const char*>(stream_.get()), length_);
        out.append(tail_);
        return out;
    }

    bool Write(std::FILE* f) const
    {
        return std::fwrite(head_.data(), 1, head_.size(), f) == head_.size() &&
               std::fwrite(stream_.get(), 1, length_, f) == length_ &&
               std::fwrite(tail_.data(), 1, tail_.size(), f) == tail_.size();
    }

private:
    std::string head_, tail_;
    std::unique_ptr<unsigned char[]> stream_;
    std::size_t length_ = 0;
};

// The rows of an image, packed into a buffer of their own, or where the pixels lie when the
// image is given away and no other image shares them.
bool EncodeImage(const QImage& image, PngParts& parts)
{
    std::size_t w = 0, h = 0;
    if (!Encodable(image, w, h))
        return false;
    const std::size_t rowBytes = PngRowBytes(w);
    // Every byte is written below: no need to clear it first.
    const std::unique_ptr<unsigned char[]> rows(new (std::nothrow) unsigned char[rowBytes * h]);
    if (!rows)
        return false;
    for (std::size_t y = 0; y < h; ++y)
        PackRow(rows.get() + y * rowBytes, image.constScanLine(int(y)), w);
    return parts.Encode(rows.get(), w, h);
}

bool EncodeImage(QImage&& image, PngParts& parts)
{
    QImage taken = std::move(image);
    std::size_t w = 0, h = 0;
    if (!Encodable(taken, w, h))
        return false;
    // Pixels another image shares stay as they are.
    if (!taken.isDetached() || taken.bytesPerLine() != qsizetype(4 * w))
        return EncodeImage(std::as_const(taken), parts);
    unsigned char* bits = taken.bits();
    // Row y moves down to y * (1 + 3w) from y * 4w: never past a pixel still to be read.
    const std::size_t rowBytes = PngRowBytes(w);
    for (std::size_t y = 0; y < h; ++y)
        PackRow(bits + y * rowBytes, bits + y * 4 * w, w);
    // The last quarter of the pixels' memory now holds nothing: its whole pages are handed back
    // before the compressor takes its own memory.
    const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t unused = (reinterpret_cast<std::uintptr_t>(bits + rowBytes * h) + page - 1) / page * page;
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(bits + 4 * w * h) / page * page;
    if (end > unused)
        ::madvise(reinterpret_cast<void*>(unused), end - unused, MADV_DONTNEED);
    return parts.Encode(bits, w, h);
}

bool WriteParts(const PngParts& parts, const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool written = parts.Write(f);
    return std::fclose(f) == 0 && written;
}

} // namespace

std::string EncodePng(const QImage& image)
{
    PngParts parts;
    return EncodeImage(image, parts) ? parts.Joined() : std::string();
}

std::string EncodePng(QImage&& image)
{
    PngParts parts;
    return EncodeImage(std::move(image), parts) ? parts.Joined() : std::string();
}

void UsePortablePngPacking(bool on) { PortablePacking() = on; }

bool WritePngFile(const QImage& image, const std::string& path)
{
    PngParts parts;
    return EncodeImage(image, parts) && WriteParts(parts, path);
}

bool WritePngFile(QImage&& image, const std::string& path)
{
    PngParts parts;
    return EncodeImage(std::move(image), parts) && WriteParts(parts, path);
}

} // namespace kestrune
