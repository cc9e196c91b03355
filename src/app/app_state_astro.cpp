/*
 * Joins the shared AppState to the astronomy functions: the steps pass its fields to them, then
 * store or return the results. RefreshCurrentTime renews the Julian day and then the local
 * sidereal time. MakeSkyProjection and MakePositionContext only copy those stored values, so after
 * a change of time, zone or longitude it must run before them.
 */
#include "app/app_state_astro.h"

#include "astro/elements.h"
#include "astro/sky_time.h"
#include "platform/messages.h"

namespace kestrune {

void ReadOrbitalElementsStep(AppState& s)
{
    const ElementReadResult r = ReadOrbitalElements(s.Elements, s.Settings.ProgPath + "/OElem.dat");
    // Taken over before any message is shown, so the settings agree with the elements whatever the
    // read reports.
    s.Settings.BodyCounts = s.Elements.counts;
    if (!r.message.empty())
        ShowMessage(r.message);
}

std::string SetTimeFromClockStep(AppState& s)
{
    TIME& t = s.Settings.CurrentTime;
    t = ReadSystemClock();
    t.julianDay = JulianDayOf(t, s.Settings.TimeZone, s.Settings.DaylightSaving);
    // Copied once the Julian day is set, so the reference carries it too. The sidereal time is
    // still the old one until SiderealTimeStep runs.
    s.ReferenceClock = t;
    return TimeReadoutText(t);
}

void SiderealTimeStep(AppState& s)
{
    s.LocalSiderealTime = NormalizeAngle(UpdateSiderealTime(
        s.Elements, s.Settings.CurrentTime, s.Settings.TimeZone, s.Settings.DaylightSaving,
        s.Observer.longitude));
}

void ViewTrigonometryStep(AppState& s)
{
    UpdateObserverTrig(s.Observer);
    UpdateViewTrig(s.View);
}

std::string RefreshCurrentTime(AppState& s)
{
    TIME& t = s.Settings.CurrentTime;
    t.julianDay = JulianDayOf(t, s.Settings.TimeZone, s.Settings.DaylightSaving);
    SiderealTimeStep(s);
    return TimeReadoutText(t);
}

ProjectionContext MakeSkyProjection(const AppState& s)
{
    return MakeProjectionContext(s.View, s.Observer, s.Settings.Projection, s.LocalSiderealTime,
                                 s.Settings.HorizonMask);
}

PositionContext MakePositionContext(const AppState& s)
{
    PositionContext c;
    c.topocentric = s.Settings.Topocentric;
    c.latitude = s.Observer.latitude;
    c.elevation = s.Observer.elevation;
    c.lst = s.LocalSiderealTime;
    // The moment on display, which can differ from the jd that BodyPosition is asked for.
    c.currentJD = s.Settings.CurrentTime.julianDay;
    c.lightTime = s.Settings.lighttime;
    return c;
}

bool BodyPosition(AppState& s, int index, double jd)
{
    return BodyPosition(s.Elements, s.Frames, index, jd, MakePositionContext(s));
}

void ComputeAllPositions(AppState& s, double jd)
{
    ComputeAllPositions(s.Elements, s.Frames, jd, MakePositionContext(s));
}

} // namespace kestrune
