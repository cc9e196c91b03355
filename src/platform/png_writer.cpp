#include "platform/png_writer.h"

#include <libdeflate.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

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

} // namespace

std::string EncodePng(const QImage& image)
{
    std::string out;
    if (image.isNull() ||
        (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32))
        return out;
    const std::size_t w = std::size_t(image.width()), h = std::size_t(image.height());
    // The rows as PNG holds them: a filter byte (none), then red, green and blue per pixel.
    const std::size_t rowBytes = 1 + 3 * w;
    if (w > 0x7FFFFFFFu || h > 0x7FFFFFFFu || h > (std::size_t(1) << 40) / rowBytes)
        return out;
    std::vector<unsigned char> raw(rowBytes * h);
    for (std::size_t y = 0; y < h; ++y) {
        unsigned char* p = raw.data() + y * rowBytes;
        *p++ = 0;
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(int(y)));
        for (std::size_t x = 0; x < w; ++x, p += 3) {
            const QRgb c = row[x];
            p[0] = static_cast<unsigned char>(c >> 16);
            p[1] = static_cast<unsigned char>(c >> 8);
            p[2] = static_cast<unsigned char>(c);
        }
    }
    const std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(libdeflate_alloc_compressor(1));
    if (!compressor)
        return out;
    std::vector<unsigned char> idat(libdeflate_zlib_compress_bound(compressor.get(), raw.size()));
    const std::size_t packed = libdeflate_zlib_compress(compressor.get(), raw.data(), raw.size(), idat.data(), idat.size());
    if (packed == 0)
        return out;

    out.reserve(8 + 25 + 12 + packed + 12);
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.append(reinterpret_cast<const char*>(signature), 8);
    unsigned char header[13];
    PutBigEndian(header, static_cast<std::uint32_t>(w));
    PutBigEndian(header + 4, static_cast<std::uint32_t>(h));
    header[8] = 8;   // bits per sample
    header[9] = 2;   // truecolour
    header[10] = 0;  // deflate
    header[11] = 0;  // adaptive filtering, here always none
    header[12] = 0;  // not interlaced
    AppendChunk(out, "IHDR", header, sizeof header);
    AppendChunk(out, "IDAT", idat.data(), packed);
    AppendChunk(out, "IEND", nullptr, 0);
    return out;
}

bool WritePngFile(const QImage& image, const std::string& path)
{
    const std::string bytes = EncodePng(image);
    if (bytes.empty())
        return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

} // namespace kestrune
