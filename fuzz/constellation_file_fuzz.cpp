// The constellation files' layouts, each read over the bytes until the reader stops.
#include "fuzz_support.h"

#include <vector>

#include "catalogues/constellation_files.h"
#include "platform/binary_io.h"

using namespace kestrune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Each block below builds its own reader on these bytes, so every layout is tried from the
    // start, whatever position the layout before it reached.
    const std::vector<std::uint8_t> bytes(data, data + size);
    {
        BinaryReader in(bytes);
        BoundaryGroup g;
        // Termination rests on the reader returning false once the bytes run out.
        while (ReadBoundaryGroup(in, g)) {}
    }
    {
        BinaryReader in(bytes);
        FigureRecord f;
        while (ReadFigureRecord(in, f)) {}
    }
    {
        BinaryReader in(bytes);
        ConstellationName n;
        while (ReadConstellationName(in, n)) {}
    }
    return 0;
}
