#pragma once
// The mount as the program models it, apart from the protocol: the frames its coordinates come
// in, the state it reports in words, what a slew is allowed to do, and the bounds put on every
// text and number a server sends. No threads and no network here.

#include <string>

#include "platform/text_codec.h"
#include "state/app_state.h"

namespace kestrune {

// The frame of the coordinates a mount takes and reports: EQUATORIAL_EOD_COORD (place of date,
// the sky view's own) or, for a device that only has EQUATORIAL_COORD, J2000.
enum class MountFrame { OfDate, J2000 };

// The protocol's units: right ascension in hours [0, 24), declination in degrees.
struct MountCoords {
    double raHours = 0.0;
    double decDeg = 0.0;
};

// A place of date (radians) in the mount's frame at jd; `apparent`: the place is an apparent one
// (precise positions), which a J2000 mount gets as its catalogue place.
MountCoords ToMountFrame(float ra, float dec, double jd, MountFrame frame, PrecessionCache& cache,
                         bool apparent = false);
// What the mount reports, back to a place of date (radians); false for numbers no mount can
// mean (not finite, right ascension outside [0, 24], declination outside [-90, 90]).
bool FromMountFrame(const MountCoords& c, double jd, MountFrame frame, PrecessionCache& cache,
                    float& ra, float& dec, bool apparent = false);

// The property states of the protocol, as libindi numbers them.
enum class MountLight { Idle = 0, Ok = 1, Busy = 2, Alert = 3 };

// What the device's properties say about it.
struct MountStatus {
    MountLight coords = MountLight::Idle;   // state of the coordinate property
    bool hasPark = false;                   // TELESCOPE_PARK exists
    bool parked = false;                    // the PARK switch is on (while busy: parking)
    MountLight park = MountLight::Idle;
    bool hasTrack = false;                  // TELESCOPE_TRACK_STATE exists
    bool tracking = false;
    bool aborted = false;                   // the last abort was taken
    bool operator==(const MountStatus&) const = default;
};

// "slewing", "parking", "parked", "tracking", "idle", or "error" when the device's coordinate
// property is in alert (its message says why).
std::string MountStateText(const MountStatus& status);

// What the program does with a slew to a place: go, ask the user first, or refuse.
struct SlewCheck {
    enum Verdict { Go, Ask, Refuse } verdict = Go;
    std::string text;   // the question or the refusal
};

// The Sun itself is refused; a place below the horizon or within 10 degrees of the Sun is asked
// about. ra, dec: place of date (radians) at the current time of `s`; isSun: the object is the Sun.
SlewCheck CheckSlewTarget(AppState& s, float ra, float dec, bool isSun);

// The place of date of the current object at the current time; false when there is no object.
bool CurrentObjectPlace(AppState& s, float& ra, float& dec);
// Whether the current object is the Sun.
bool CurrentObjectIsSun(const AppState& s);

// The observer's moment in Universal Time as the protocol writes it ("2026-01-15T21:00:00"),
// and the observer's offset from UTC in hours (zone and daylight saving).
std::string UtcText(const AppState& s);
double UtcOffsetHours(const AppState& s);

} // namespace kestrune
