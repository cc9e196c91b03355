#pragma once
// What every fuzz target shares: a scratch folder of its own, a file written from the input,
// and messages kept off the screen.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrune::fuzz {

// A folder for this process, made on first use, ending in "/".
const std::string& Scratch();

// Writes the input as Scratch() + name (folders made as needed) and returns the path.
std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size);

// Records messages instead of showing them, and starts the offscreen GUI that text drawing needs,
// for the life of the process.
void QuietMessages();

// The built data folder the start-up target runs on: $KESTRUNE_FUZZ_DATA, else the build folder.
std::string DataFolder();

// Makes Scratch() a mirror of the data folder, one link per data file, once per process.
void MirrorDataFolder();
// Replaces one mirrored file (relative to the data root) with the input, and puts the real one
// back.
std::string ReplaceDataFile(const std::string& name, const std::uint8_t* data, std::size_t size);
void RestoreDataFile(const std::string& name);

// Splits a framed input: a 4-byte little-endian length and that many bytes (clamped to what is
// left), taken from the front of `data`; the last part is simply the rest.
std::string TakePart(const std::uint8_t*& data, std::size_t& size);

} // namespace kestrune::fuzz
