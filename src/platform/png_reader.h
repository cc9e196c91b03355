#pragma once
// PNG input for the data builder, which decodes a few hundred large pictures: the common kinds
// (8 bits a sample, not interlaced: grey, RGB, palette, RGBA) are inflated through libdeflate,
// several times quicker than the framework's reader, into the very image that reader gives
// (format, colour table, pixels and resolution). Anything else, or anything the fast path
// finds amiss (a bad checksum, a short stream, a palette index past the palette), is left to
// the framework's reader, so every file reads as it always has.

#include <QImage>
#include <optional>
#include <string>

namespace kestrune {

// The picture of a PNG file's bytes; a null image when they are not a readable PNG.
QImage DecodePng(const std::string& bytes);

// The same for a file; a null image when it cannot be read.
QImage ReadPngFile(const std::string& path);

// The libdeflate path alone: nothing for the files it leaves to the framework's reader.
std::optional<QImage> DecodeCommonPng(const std::string& bytes);

} // namespace kestrune
