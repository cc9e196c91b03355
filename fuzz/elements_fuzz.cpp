// OElem.dat: read, every body placed, its rise and set; what is written reads back complete.
#include "fuzz_support.h"

#include <cstdlib>

#include "astro/elements.h"
#include "astro/positions.h"
#include "astro/riseset.h"

using namespace kestrune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::WriteInput("OElem.dat", data, size);
    ElementTables t;
    // The result is not looked at: whatever a damaged file leaves in the tables goes on to the
    // position code.
    ReadOrbitalElements(t, path);
    FrameState f;
    PositionContext ctx;
    // A fixed date, the same one passed to ComputeAllPositions, so that an input gives the same
    // run each time.
    ctx.currentJD = 2451545.0;
    ctx.lightTime = true;
    ComputeAllPositions(t, f, 2451545.0, ctx);
    ObserverSite site;
    TIME now;
    for (int b = 0; b < kBodySlots; ++b) {
        if (!t.HasBody(b)) continue;
        const BodyState& s = t.states[std::size_t(b)];
        RiseTimeText(float(s.longitude), float(s.latitude), 1.0f, now, site, kStarRiseSetAltitude);
        SetTimeText(float(s.longitude), float(s.latitude), 1.0f, now, site, kStarRiseSetAltitude);
    }
    const std::string again = fuzz::Scratch() + "Again.dat";
    // A failed write ends the check quietly; once written, the file must read back as complete, or
    // the target aborts.
    if (WriteOrbitalElements(t, again)) {
        ElementTables back;
        if (!ReadOrbitalElements(back, again).complete) std::abort();
    }
    return 0;
}
