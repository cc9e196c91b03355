#include "skyview/readouts.h"

#include "astro/frames.h"
#include "astro/projection.h"
#include "astro/sky_time.h"

namespace kestrune {

namespace {

std::string Angle(float a)
{
    return DeclinationText(a, false);
}

// An equatorial position of date in the chosen frame: right ascension first for the equator,
// altitude first for the horizon, longitude first for the galaxy and the ecliptic.
std::string FrameText(AppState& s, int frame, float ra, float dec)
{
    switch (frame) {
    case Horizon: {
        float az = 0.0f, alt = 0.0f;
        EquatorialToHorizon(ra, dec, s.LocalSiderealTime, s.Observer, az, alt);
        return Angle(alt) + ", " + Angle(az);
    }
    case Galactic:
        EquatorialToGalactic(ra, dec, s.Frames);
        return Angle(ra) + ", " + Angle(dec);
    case Ecliptic:
        EquatorialToEcliptic(ra, dec, s.Frames, s.Elements, s.Settings.CurrentTime.julianDay);
        return Angle(ra) + ", " + Angle(dec);
    default:
        return RightAscensionText(ra) + ", " + Angle(dec);
    }
}

} // namespace

std::string CursorReadoutText(AppState& s, int x, int y)
{
    const ProjectionContext ctx = MakeProjectionContext(s.View, s.Observer, s.Settings.Projection,
                                                        s.LocalSiderealTime, s.Settings.HorizonMask);
    float dec = 0.0f, ra = 0.0f;
    ScreenToSky(ctx, x, y, s.Settings.R0, s.View.cx, s.View.cy, dec, ra);
    return FrameText(s, s.Settings.MouseCoordType, ra, dec);
}

std::string CentreReadoutText(AppState& s)
{
    const ViewState& v = s.View;
    // The view is held in horizon coordinates: show them as they stand, not round-tripped.
    if (s.Settings.CenterCoordType == Horizon)
        return Angle(v.Elevation) + ", " + Angle(v.Azimuth);
    float dec = 0.0f, ra = 0.0f;
    HorizonToEquatorial(v.Elevation, v.Azimuth, s.LocalSiderealTime, s.Observer, dec, ra);
    return FrameText(s, s.Settings.CenterCoordType, ra, dec);
}

Readouts ShowReadouts(AppState& s, int x, int y, bool cursor, bool centre)
{
    Readouts r;
    if (cursor)
        r.cursor = CursorReadoutText(s, x, y);
    if (centre)
        r.centre = CentreReadoutText(s);
    return r;
}

void ShowReadouts(AppState& s, int x, int y, bool cursor, bool centre, const StatusWriter& out)
{
    const Readouts r = ShowReadouts(s, x, y, cursor, centre);
    if (!out)
        return;
    if (r.cursor)
        out(1, *r.cursor);
    if (r.centre)
        out(2, *r.centre);
}

} // namespace kestrune
