// The PNG reader: any bytes read as a picture. What the libdeflate path reads must be the
// framework reader's picture of the same bytes, pixel for pixel; anything else is its to read.
#include "fuzz_support.h"

#include <QByteArray>
#include <QImage>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/png_reader.h"

using namespace kestrune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::QuietMessages();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<QImage> fast = DecodeCommonPng(bytes);
    DecodePng(bytes);
    if (!fast) return 0;
    const QImage theirs = QImage::fromData(QByteArray::fromRawData(bytes.data(), qsizetype(size)), "PNG");
    if (theirs.isNull() || fast->format() != theirs.format() || fast->size() != theirs.size() ||
        fast->colorTable() != theirs.colorTable())
        std::abort();
    const std::size_t used = (std::size_t(theirs.width()) * std::size_t(theirs.depth()) + 7) / 8;
    for (int y = 0; y < theirs.height(); ++y)
        if (std::memcmp(fast->constScanLine(y), theirs.constScanLine(y), used) != 0) std::abort();
    return 0;
}
