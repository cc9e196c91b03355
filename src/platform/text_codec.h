#pragma once
// Text is UTF-8 in memory; the text fields of the binary files and of Cities.dat are single-byte
// Windows-1252. Convert at the file boundary only.

#include <string>

namespace kestrune {

// Every byte maps to a character; the five bytes that Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same number, as Windows
// does, so that any byte string survives a round trip.
std::string Cp1252ToUtf8(const std::string& bytes);

// Characters without a Windows-1252 byte, and malformed UTF-8, become `replacement`.
std::string Utf8ToCp1252(const std::string& text, char replacement = '?');

} // namespace kestrune
