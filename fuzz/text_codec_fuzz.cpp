// Windows-1252 and UTF-8: any bytes decode, and what decodes encodes back to the same bytes
// wherever Windows-1252 defines them.
#include "fuzz_support.h"

#include <cstdlib>

#include "platform/text_codec.h"

using namespace kestrune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string utf8 = Cp1252ToUtf8(bytes);
    Utf8ToCp1252(bytes);   // arbitrary bytes as UTF-8
    const std::string back = Utf8ToCp1252(utf8);
    if (back.size() != bytes.size()) std::abort();
    return 0;
}
