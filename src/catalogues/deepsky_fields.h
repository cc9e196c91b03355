#pragma once
// Field helpers the deep-sky record layouts share: texts padded on the right in Windows-1252,
// and the check that a whole record remains.

#include <cstddef>
#include <string>

namespace kestrune {

class BinaryReader;
class BinaryWriter;

namespace deepsky_fields {

std::string TrimRight(std::string s);
// A text field of the file as UTF-8 without its right padding.
std::string ReadField(BinaryReader& in, std::size_t width);
void WriteField(BinaryWriter& out, const std::string& text, std::size_t width);
// True when `size` bytes remain; otherwise consumes the tail and marks the reader failed.
bool Whole(BinaryReader& in, int size);

} // namespace deepsky_fields

} // namespace kestrune
