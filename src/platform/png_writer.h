#pragma once
// PNG output of 32-bit RGB bitmaps for the render tool: 8-bit RGB, no row filter and libdeflate's
// fastest level, which on sky pictures (large even areas) is more than ten times quicker to write
// than the framework's writer trying every filter on every row, for files a little larger.

#include <QImage>
#include <string>

namespace kestrune {

// The PNG file of an RGB32 (or ARGB32, alpha dropped) image; empty when the image is null, of
// another format, or too large to compress in memory.
std::string EncodePng(const QImage& image);
// The same bytes from an image given away: when no other QImage shares its pixels they are turned
// into the PNG rows where they lie, so no second picture's worth of memory is taken (an image
// over a buffer of the caller's has that buffer overwritten). The image is left null.
std::string EncodePng(QImage&& image);

// Encodes and writes the file; false when encoding or writing fails.
bool WritePngFile(const QImage& image, const std::string& path);
bool WritePngFile(QImage&& image, const std::string& path);

// For tests: rows packed without the processor's byte shuffle, as where it has none.
void UsePortablePngPacking(bool on);

} // namespace kestrune
