// BinaryReader: every read, seek and skip over the bytes, driven by the bytes themselves.
#include "fuzz_support.h"

#include <vector>

#include "platform/binary_io.h"

using namespace kestrune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Two readers hold the same bytes: `ops` supplies the operation codes and their arguments,
    // `in` is the one put through them, so a seek or skip in `in` never disturbs the script being
    // followed.
    BinaryReader in(std::vector<std::uint8_t>(data, data + size));
    BinaryReader ops(std::vector<std::uint8_t>(data, data + size));
    for (int k = 0; k < 64 && ops.remaining() > 0; ++k) {
        // Byte 14 gives 14 % 10 = 4, a text read whose length is the next byte of `ops`.
        switch (ops.readUInt8() % 10) {
        case 0: in.readInt16(); break;
        case 1: in.readInt32(); break;
        case 2: in.readUInt32(); break;
        case 3: in.readFloat(); break;
        case 4: in.readText(ops.readUInt8()); break;
        case 5: in.readBytes(ops.readUInt8()); break;
        case 6: in.seek(ops.readUInt16()); break;
        case 7: in.skip(ops.readUInt8()); break;
        case 8: in.readUInt8(); break;
        default: in.readUInt16(); break;
        }
    }
    return 0;
}
