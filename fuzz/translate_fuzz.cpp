// The description translator over damaged dictionaries: three framed parts (a 4-byte
// little-endian length and that many bytes; the last part is the rest): the Dreyer dictionary
// file, the Palomar dictionary file, and the code translated with both and as cross references.
// The dictionaries are also read from files, as the pages read them.
#include "fuzz_support.h"

#include "catalogues/deepsky_files.h"
#include "catalogues/deepsky_records.h"
#include "objectinfo/translate.h"
#include "platform/binary_io.h"
#include "platform/convert.h"

using namespace kestrune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::QuietMessages();
    const std::string dreyerBytes = fuzz::TakePart(data, size);
    const std::string palomarBytes = fuzz::TakePart(data, size);
    const std::string code(reinterpret_cast<const char*>(data), size);

    BinaryReader dreyerIn(std::vector<std::uint8_t>(dreyerBytes.begin(), dreyerBytes.end()));
    BinaryReader palomarIn(std::vector<std::uint8_t>(palomarBytes.begin(), palomarBytes.end()));
    const Dictionary dreyer = ReadDreyerDictionary(dreyerIn);
    const Dictionary palomar = ReadPalomarDictionary(palomarIn);
    TranslateDreyerCode(code, dreyer);
    TranslatePalomarCode(code, palomar);
    try {
        TranslateCrossReferences(code);
    } catch (const ConversionError&) {
    }

    const auto* d = reinterpret_cast<const std::uint8_t*>(dreyerBytes.data());
    const auto* p = reinterpret_cast<const std::uint8_t*>(palomarBytes.data());
    fuzz::WriteInput(kDreyerDictionaryFile, d, dreyerBytes.size());
    fuzz::WriteInput(kPalomarDictionaryFile, p, palomarBytes.size());
    TranslateDreyerCode(code, fuzz::Scratch());
    TranslatePalomarCode(code, fuzz::Scratch());
    return 0;
}
