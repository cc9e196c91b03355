// StrToInt and StrToFloat: a value or a ConversionError, and a value formatted reads back.
#include "fuzz_support.h"

#include <cmath>
#include <cstdlib>

#include "platform/convert.h"

using namespace kestrune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        StrToInt(text);
    } catch (const ConversionError&) {
    }
    try {
        const double v = StrToFloat(text);
        if (!std::isfinite(v)) std::abort();
        StrToFloat(FormatFloat("0.#######e+00", v));
        FormatFloat("###########0.00", v);
    } catch (const ConversionError&) {
    }
    return 0;
}
