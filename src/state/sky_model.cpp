#include "state/sky_model.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "astro/elements.h"
#include "astro/sky_time.h"
#include "platform/messages.h"

namespace kestrune {

void ReadOrbitalElementsStep(AppState& s)
{
    const ElementReadResult r = ReadOrbitalElements(s.Elements, s.Settings.ProgPath + "/OElem.dat");
    s.Settings.BodyCounts = s.Elements.counts;
    if (!r.message.empty())
        ShowMessage(r.message);
}

TIME ObserverTimeOf(const AppState& s, const TIME& universal)
{
    return UniversalToLocal(universal, s.Settings.TimeZone, s.Settings.DaylightSaving,
                            ActiveDaylightRule(s));
}

TIME ObserverNow(const AppState& s)
{
    return ObserverTimeOf(s, ReadUniversalClock());
}

const DaylightRule* ActiveDaylightRule(const AppState& s)
{
    return s.LocationDaylight && !s.DaylightOverridden ? &*s.LocationDaylight : nullptr;
}

void SyncDaylightSaving(AppState& s)
{
    if (const DaylightRule* rule = ActiveDaylightRule(s))
        s.Settings.DaylightSaving = DaylightInEffect(*rule, s.Settings.CurrentTime);
}

void FollowDaylightSaving(AppState& s)
{
    const DaylightRule* rule = ActiveDaylightRule(s);
    if (!rule)
        return;
    TIME& t = s.Settings.CurrentTime;
    TIME ut = t;
    LocalToUniversal(ut, s.Settings.TimeZone, s.Settings.DaylightSaving);
    bool on = false;
    TIME local = UniversalToLocal(ut, s.Settings.TimeZone, s.Settings.DaylightSaving, rule, &on);
    if (on == s.Settings.DaylightSaving)
        return;
    local.hundredths = t.hundredths;
    local.julianDay = t.julianDay;
    t = local;
    s.Settings.DaylightSaving = on;
}

std::string SetTimeFromClockStep(AppState& s)
{
    return SetTimeFromClockStep(s, ObserverNow(s));
}

std::string SetTimeFromClockStep(AppState& s, const TIME& clock)
{
    TIME& t = s.Settings.CurrentTime;
    t = clock;
    SyncDaylightSaving(s);
    t.julianDay = JulianDayOf(t, s.Settings.TimeZone, s.Settings.DaylightSaving);
    s.ReferenceClock = t;
    // The animation clock measures real time in Universal Time, so that a change of place or of
    // the clocks never counts as time gone by.
    TIME ut = t;
    LocalToUniversal(ut, s.Settings.TimeZone, s.Settings.DaylightSaving);
    s.Clock.previous = ut;
    s.Clock.seeded = true;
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
    SyncDaylightSaving(s);
    t.julianDay = JulianDayOf(t, s.Settings.TimeZone, s.Settings.DaylightSaving);
    SiderealTimeStep(s);
    return TimeReadoutText(t);
}

std::string SetShownTime(AppState& s, const TIME& local, float zone, bool daylight)
{
    // The date the catalogues are held at: what they were last precessed to, or the date shown.
    const double previous =
        s.Frames.PrecessionTarget != 0.0 ? s.Frames.PrecessionTarget : s.Settings.CurrentTime.julianDay;
    AppSettings& set = s.Settings;
    set.CurrentTime = local;
    set.DaylightSaving = daylight;
    set.TimeZone = zone;
    s.DaylightOverridden = s.LocationDaylight && DaylightInEffect(*s.LocationDaylight, local) != daylight;
    set.CurrentTime.julianDay = JulianDayOf(set.CurrentTime, set.TimeZone, set.DaylightSaving);
    const double now = set.CurrentTime.julianDay;
    SiderealTimeStep(s);
    if (std::fabs(now - previous) > 100.0) {
        PrecessCatalogue(s, kStarSet, now, previous);
        for (int c = 0; c < kDeepSkyCatalogues; ++c)
            if (set.UseCat[std::size_t(c)])
                PrecessCatalogue(s, c, now, previous);
        PrecessCatalogue(s, kConstellationSet, now, previous);
    }
    return TimeReadoutText(set.CurrentTime);
}

namespace {

void PrecessVectors(std::vector<float>& ra, std::vector<float>& dec, std::size_t count, double date,
                    double epoch, PrecessionCache& cache)
{
    count = std::min({count, ra.size(), dec.size()});
    PrecessArrays(ra.data(), dec.data(), count, date, epoch, cache);
}

} // namespace

void PrecessCatalogue(AppState& s, int dataSet, double date, double from)
{
    PrecessionCache& cache = s.Frames.precession;
    if (dataSet == kStarSet) {
        // The star layer's unit vectors come out of the precession on the way.
        StarRecord& st = s.Stars.Loaded;
        const std::size_t n = std::min({static_cast<std::size_t>(std::max(st.count, 0)), st.ra.size(), st.dec.size()});
        std::vector<float>& xyz = s.Stars.Directions.xyz;
        s.Stars.Directions.count = -1;
        xyz.resize(3 * n);
        PrecessArrays(st.ra.data(), st.dec.data(), n, date,
                      from != 0.0 ? from : DefaultCatalogueEpoch(kStarSet), cache, xyz.data());
        if (n == static_cast<std::size_t>(std::max(st.count, 0)))
            FinishStarDirections(s.Stars, date);
    } else if (dataSet == kConstellationSet) {
        ConstellationData& cd = s.Constellations;
        PrecessVectors(cd.boundaryRA, cd.boundaryDec, cd.boundaryRA.size(), date,
                       from != 0.0 ? from : DefaultCatalogueEpoch(kConstellationSet, true), cache);
        const double epoch = from != 0.0 ? from : DefaultCatalogueEpoch(kConstellationSet);
        PrecessVectors(cd.figureRA, cd.figureDec,
                       static_cast<std::size_t>(std::max(cd.figurePointTotal, 0)), date, epoch,
                       cache);
        const std::size_t names =
            std::min<std::size_t>(static_cast<std::size_t>(std::max(cd.nameCount, 0)),
                                  cd.labelRA.size());
        PrecessArrays(cd.labelRA.data(), cd.labelDec.data(), names, date, epoch, cache);
    } else if (dataSet >= 0 && dataSet < kDeepSkyCatalogueCount) {
        PrecessDeepSky(s.DeepSky.Cat[std::size_t(dataSet)], date, cache);
    } else if (dataSet < 0 || dataSet > 9) {
        return;
    }
    RecordPrecession(s.Frames, dataSet, date);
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
