#pragma once
// Text is UTF-8 in memory; the text fields of the binary files and of Cities.dat are single-byte
// Windows-1252. Convert at the file boundary only.

#include <cstddef>
#include <string>

namespace kestrune {

// Every byte maps to a character; the five bytes that Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same number, as Windows
// does, so that any byte string survives a round trip.
std::string Cp1252ToUtf8(const std::string& bytes);

// Characters without a Windows-1252 byte, and malformed UTF-8, become `replacement`.
std::string Utf8ToCp1252(const std::string& text, char replacement = '?');

// Text from outside (a network peer) made safe to show: control characters dropped (line ends
// and tabs become one blank), invalid UTF-8 bytes replaced by '?', at most maxBytes bytes of
// whole characters.
std::string BoundedText(const std::string& text, std::size_t maxBytes = 200);

// A host name or address as typed: letters, digits, '.', '-', '_' and ':' (IPv6), 1..253 bytes.
bool ValidHostName(const std::string& host);

} // namespace kestrune
