/*
 * Converts places between the program's radians and the hours and degrees a mount uses, puts a
 * mount's state into words, and vets a slew target before it is sent. Places inside the program
 * are of date; a mount in the J2000 frame needs an extra step through the caller's
 * PrecessionCache, in opposite directions for sending and reading. The functions keep no state of
 * their own: they work from their arguments and AppState.
 */
#include "telescope/mount_model.h"

#include <cmath>
#include <cstdio>

#include "astro/sky_time.h"
#include "state/sky_model.h"

namespace kestrune {

namespace {

constexpr double kRadToHours = 12.0 / kPi;
constexpr double kRadToDeg = 180.0 / kPi;
constexpr float kSunCaution = float(10.0 * kPi / 180.0);

// Angle between two places, radians.
double Separation(double ra1, double dec1, double ra2, double dec2)
{
    const double c = std::sin(dec1) * std::sin(dec2) + std::cos(dec1) * std::cos(dec2) * std::cos(ra1 - ra2);
    // Rounding can push the cosine of two nearly equal places just past 1, where acos gives NaN,
    // so it is clamped first.
    return std::acos(std::fmax(-1.0, std::fmin(1.0, c)));
}

std::string TimeText(const TIME& t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

} // namespace

MountCoords ToMountFrame(float ra, float dec, double jd, MountFrame frame, PrecessionCache& cache, bool apparent)
{
    if (frame == MountFrame::J2000)
        CataloguePlaceFromDate(ra, dec, jd, kJ2000Epoch, apparent, cache);
    MountCoords c;
    c.raHours = NormalizeAngle(double(ra)) * kRadToHours;
    // Rounding can lift an angle just short of a full turn to 24.0, so it wraps to 0 and the hours
    // stay below 24.
    if (c.raHours >= 24.0)
        c.raHours = 0.0;
    c.decDeg = double(dec) * kRadToDeg;
    return c;
}

bool FromMountFrame(const MountCoords& c, double jd, MountFrame frame, PrecessionCache& cache,
                    float& ra, float& dec, bool apparent)
{
    // Checked before ra and dec are written, so a refused reading leaves the caller's values as
    // they were. Exactly 24 hours is accepted and goes through NormalizeAngle below.
    if (!std::isfinite(c.raHours) || !std::isfinite(c.decDeg) || c.raHours < 0.0 || c.raHours > 24.0 ||
        c.decDeg < -90.0 || c.decDeg > 90.0)
        return false;
    ra = float(c.raHours / kRadToHours);
    dec = float(c.decDeg / kRadToDeg);
    if (frame == MountFrame::J2000)
        CataloguePlaceOfDate(ra, dec, jd, kJ2000Epoch, apparent, cache);
    ra = NormalizeAngle(ra);
    return true;
}

// The order of the tests sets the priority: an error hides everything else, and a park under way
// hides the slewing it causes.
std::string MountStateText(const MountStatus& m)
{
    if (m.coords == MountLight::Alert)
        return "error";
    // While the park property is busy its switch shows where the mount is going.
    if (m.hasPark && m.park == MountLight::Busy)
        return m.parked ? "parking" : "unparking";
    if (m.coords == MountLight::Busy)
        return "slewing";
    if (m.hasPark && m.parked)
        return "parked";
    // Without a track property, tracking is inferred: an Ok light reads as "tracking", but as
    // "idle" once aborted is set.
    if (m.hasTrack ? m.tracking : m.coords == MountLight::Ok && !m.aborted)
        return "tracking";
    return "idle";
}

bool CurrentObjectPlace(AppState& s, float& ra, float& dec)
{
    return PlaceOfDate(s, s.CurrentObject, s.Settings.CurrentTime.julianDay, ra, dec);
}

bool CurrentObjectIsSun(const AppState& s)
{
    return s.CurrentObject.category == PlanetCategory && s.CurrentObject.numberOf(PlanetCategory) == Sun;
}

// Takes radians of date. The Sun is refused outright, before other checks; the rest can only lead
// to a question, and with no reasons the verdict keeps its default.
SlewCheck CheckSlewTarget(AppState& s, float ra, float dec, bool isSun)
{
    SlewCheck out;
    if (isSun) {
        out.verdict = SlewCheck::Refuse;
        out.text = "The telescope is not pointed at the Sun: looking at the Sun through a telescope "
                   "blinds at once.";
        return out;
    }
    const double jd = s.Settings.CurrentTime.julianDay;
    std::string reasons;
    float az = 0.0f, alt = 0.0f;
    EquatorialToHorizon(ra, dec, s.LocalSiderealTime, s.Observer, az, alt);
    if (alt < 0.0f)
        reasons = "lies below the horizon (" + DeclinationText(alt, false) + ")";
    if (BodyPosition(s, Sun, jd)) {
        const BodyState& sun = s.Elements.states[Sun];
        const double d = Separation(ra, dec, sun.longitude, sun.latitude);
        // Both reasons may apply, so "and" joins them into one sentence.
        if (std::isfinite(d) && d < kSunCaution)
            reasons += (reasons.empty() ? "" : " and ") + std::string("is ") +
                       DeclinationText(float(d), false) + " from the Sun";
    }
    if (!reasons.empty()) {
        out.verdict = SlewCheck::Ask;
        out.text = "The object " + reasons + ". Slew the telescope there?";
    }
    return out;
}

std::string UtcText(const AppState& s)
{
    // Works on a copy, so the conversion leaves the program's own clock on local time.
    TIME t = s.Settings.CurrentTime;
    LocalToUniversal(t, s.Settings.TimeZone, s.Settings.DaylightSaving);
    return TimeText(t);
}

// Summer time adds one hour: a TimeZone of 1 gives 2.0.
double UtcOffsetHours(const AppState& s)
{
    return double(s.Settings.TimeZone) + (s.Settings.DaylightSaving ? 1.0 : 0.0);
}

} // namespace kestrune
