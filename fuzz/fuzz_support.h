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

} // namespace kestrune::fuzz
