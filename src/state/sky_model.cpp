/*
 * Keeps the moment shown, the observer's clock offset and the catalogue positions of AppState in
 * step. The time functions settle the reading and its offset first, then the Julian day, then the
 * sidereal time. Catalogue coordinates are rewritten in place, so the date they are held at
 * matters: PrecessCatalogue moves one set and records its date in Frames, and SetShownTime and
 * FollowPlacesOfDate compare that date with the new one to decide whether to move the sets again.
 * The functions at the end pack the settings and the observer into contexts for the position and
 * projection code.
 */
#include "state/sky_model.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "astro/apparent_places.h"
#include "astro/elements.h"
#include "astro/sky_time.h"
#include "platform/messages.h"

namespace kestrune {

void ReadOrbitalElementsStep(AppState& s)
{
    const ElementReadResult r = ReadOrbitalElements(s.Elements, s.Settings.ProgPath + "/OElem.dat");
    // The counts are copied whether or not the read gave a message, so the settings match the
    // tables as they now stand.
    s.Settings.BodyCounts = s.Elements.counts;
    if (!r.message.empty())
        ShowMessage(r.message);
}

// Null when the place has no zone or the user has overridden it; callers then fall back on
// TimeZone and DaylightSaving. The pointer leads into s.PlaceZone, so it must not be kept once
// that is replaced.
const ZoneClock* ActiveZone(const AppState& s)
{
    return s.PlaceZone && !s.DaylightOverridden ? &*s.PlaceZone : nullptr;
}

// Splits a total offset into the two settings fields, with daylight saving counted as exactly one
// hour: 7200 seconds with the daylight flag gives TimeZone 1 and DaylightSaving true.
void SetZoneOffset(AppSettings& set, const ZoneOffset& offset)
{
    set.DaylightSaving = offset.daylight;
    set.TimeZone = static_cast<float>(offset.utc - (offset.daylight ? 3600 : 0)) / 3600.0f;
}

// The reverse of SetZoneOffset. Rounding to whole minutes removes float error, so the result can
// be compared exactly with a zone's offset: 5.5 hours gives 330 minutes, or 19800 seconds, and
// 23400 with daylight saving.
int ShownOffsetSeconds(const AppSettings& set)
{
    return static_cast<int>(std::lround(set.TimeZone * 60.0f)) * 60 + (set.DaylightSaving ? 3600 : 0);
}

ZoneFields ShownZoneFields(const AppState& s)
{
    ZoneFields f{s.Settings.TimeZone, s.Settings.DaylightSaving};
    if (const ZoneClock* zone = ActiveZone(s)) {
        // The reading less the offset in force gives the Universal Time instant, which the zone
        // needs to find its standard offset and flag.
        const std::int64_t instant = CalendarSeconds(s.Settings.CurrentTime) - ShownOffsetSeconds(s.Settings);
        const ZoneOffset o = zone->at(instant);
        f.zone = static_cast<float>(o.standard) / 3600.0f;
        f.daylight = o.daylight;
    }
    return f;
}

TIME ObserverTimeOf(const AppState& s, const TIME& universal)
{
    if (const ZoneClock* zone = ActiveZone(s)) {
        const std::int64_t instant = CalendarSeconds(universal);
        TIME local = CalendarOf(instant + zone->at(instant).utc);
        // The count is in whole seconds, so the hundredths are carried across by hand.
        local.hundredths = universal.hundredths;
        return local;
    }
    return UniversalToLocal(universal, s.Settings.TimeZone, s.Settings.DaylightSaving);
}

TIME ObserverNow(const AppState& s)
{
    return ObserverTimeOf(s, ReadUniversalClock());
}

void ShowUniversalMoment(AppState& s, const TIME& universal)
{
    AppSettings& set = s.Settings;
    TIME local = ObserverTimeOf(s, universal);
    // The offset must be stored before the Julian day is worked out, because JulianDayOf reads the
    // local time through these two fields. Without an active zone they stay as they are.
    if (const ZoneClock* zone = ActiveZone(s))
        SetZoneOffset(set, zone->at(CalendarSeconds(universal)));
    local.julianDay = JulianDayOf(local, set.TimeZone, set.DaylightSaving);
    set.CurrentTime = local;
}

// Treats CurrentTime as a reading of the place's clock and finds the offset that goes with it.
// With keepOffset, the offset in force wins if the zone allows it for that reading, so in an hour
// that occurs twice the time shown does not jump from one pass to the other. The Julian day is not
// recomputed here; SeedClock, SetShownTime and RefreshCurrentTime do that afterwards.
void ReadLocalTime(AppState& s, bool keepOffset)
{
    const ZoneClock* zone = ActiveZone(s);
    if (!zone)
        return;
    AppSettings& set = s.Settings;
    TIME& t = set.CurrentTime;
    const std::int64_t reading = CalendarSeconds(t);
    if (keepOffset) {
        const int current = ShownOffsetSeconds(set);
        for (const ZoneOffset& o : zone->offsetsOf(reading))
            if (o.utc == current) {
                // The total is the same, but its split into zone and daylight flag may differ, so
                // both fields are written again.
                SetZoneOffset(set, o);
                return;
            }
    }
    const std::int64_t instant = zone->instantOf(reading);
    const ZoneOffset o = zone->at(instant);
    // The reading is rebuilt from the instant, so one that falls in an hour the clocks skip
    // becomes a time that exists.
    TIME local = CalendarOf(instant + o.utc);
    local.hundredths = t.hundredths;
    local.julianDay = t.julianDay;
    t = local;
    SetZoneOffset(set, o);
}

void SyncDaylightSaving(AppState& s)
{
    ReadLocalTime(s, true);
}

// Holds the instant and moves the reading, where SyncDaylightSaving holds the reading. If 02:00 is
// shown at 3600 seconds and the zone has 7200 at that instant, 01:00 Universal Time, the reading
// becomes 03:00.
void FollowDaylightSaving(AppState& s)
{
    const ZoneClock* zone = ActiveZone(s);
    if (!zone)
        return;
    AppSettings& set = s.Settings;
    TIME& t = set.CurrentTime;
    const int current = ShownOffsetSeconds(set);
    const std::int64_t instant = CalendarSeconds(t) - current;
    const ZoneOffset o = zone->at(instant);
    if (o.utc != current) {
        TIME local = CalendarOf(instant + o.utc);
        local.hundredths = t.hundredths;
        // The instant has not changed, so the Julian day carries over with it.
        local.julianDay = t.julianDay;
        t = local;
    }
    SetZoneOffset(set, o);
}

namespace {

// Runs after the reading and its offset are settled, since both the Julian day and the Universal
// Time reading are derived from them.
std::string SeedClock(AppState& s)
{
    TIME& t = s.Settings.CurrentTime;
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

} // namespace

std::string SetTimeFromClockStep(AppState& s)
{
    // Through Universal Time, so that "now" in the hour that repeats is the right one of the two.
    ShowUniversalMoment(s, ReadUniversalClock());
    return SeedClock(s);
}

// Takes the clock value as a local reading and looks its offset up afresh, whatever offset was in
// force before. Without an active zone the offset in the settings is used unchanged.
std::string SetTimeFromClockStep(AppState& s, const TIME& clock)
{
    s.Settings.CurrentTime = clock;
    ReadLocalTime(s, false);
    return SeedClock(s);
}

// Uses the offset in the settings as well as the reading, so it has to run again after either
// changes. MakeSkyProjection and MakePositionContext read the stored result and do not recompute
// it.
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
    // Comes first because it may change both the reading and the offset that the Julian day is
    // computed from.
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
    // From here the old date survives only in previous, which is why that was read first.
    set.CurrentTime = local;
    // The typed time is read in the place's zone; a zone or daylight flag typed otherwise than
    // the zone has them at that moment overrides it, for this moment only.
    bool overridden = true;
    if (s.PlaceZone) {
        const ZoneClock& place = *s.PlaceZone;
        // The typed fields are checked against the zone at the typed moment, not at the one shown
        // before. For a place one hour east in summer, 1 with the daylight flag set agrees with
        // the zone, while 2 without it counts as an override although the total is the same.
        const ZoneOffset o = place.at(place.instantOf(CalendarSeconds(local)));
        // The tolerance of 0.0001 hour, about a third of a second, allows for float rounding in
        // the typed zone.
        overridden = std::fabs(zone - static_cast<float>(o.standard) / 3600.0f) > 1e-4f || daylight != o.daylight;
        // Must be stored before ReadLocalTime, which asks ActiveZone and would do nothing while an
        // earlier override still stood.
        s.DaylightOverridden = overridden;
        if (!overridden)
            ReadLocalTime(s, false);
    }
    if (overridden) {
        // Also reached when the place has no zone: overridden is then still true, and the typed
        // values are taken as they are.
        set.DaylightSaving = daylight;
        set.TimeZone = zone;
    }
    set.CurrentTime.julianDay = JulianDayOf(set.CurrentTime, set.TimeZone, set.DaylightSaving);
    const double now = set.CurrentTime.julianDay;
    SiderealTimeStep(s);
    if (set.PrecisePositions) {
        // Precise places have a much tighter limit than the 100 days below, and FollowPlacesOfDate
        // applies it. Precession runs at about 50 arc seconds a year, so 100 days is some 14 arc
        // seconds. Because previous is the date the catalogues are held at, many small steps add
        // up until they pass the limit.
        FollowPlacesOfDate(s);
    } else if (std::fabs(now - previous) > 100.0) {
        PrecessCatalogue(s, kStarSet, now, previous);
        // Only the catalogues switched on in the settings are moved.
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
    // Limited to the shorter array, so a count larger than the data cannot run past the end.
    count = std::min({count, ra.size(), dec.size()});
    PrecessArrays(ra.data(), dec.data(), count, date, epoch, cache);
}

} // namespace

namespace {

// With precise positions on: every point of a set placed at its apparent place of date from the
// file's places, so that no rounding builds up from one date to the next.
void PlaceApparent(AppState& s, int dataSet, double date)
{
    const ApparentFrame& f = ApparentFrameAt(date);
    if (dataSet == kStarSet) {
        StarRecord& st = s.Stars.Loaded;
        const std::size_t n = std::min({static_cast<std::size_t>(std::max(st.count, 0)), st.ra.size(),
                                        st.dec.size(), st.ra2000.size(), st.dec2000.size()});
        std::vector<float>& xyz = s.Stars.Directions.xyz;
        // Marks the unit vectors as not valid while they are rewritten; they stay so unless
        // FinishStarDirections is reached below.
        s.Stars.Directions.count = -1;
        xyz.resize(3 * n);
        ToApparentPlaces(f, st.ra2000.data(), st.dec2000.data(), st.ra.data(), st.dec.data(), n, xyz.data());
        // Finished only when every star counted was placed. If one of the arrays is shorter than
        // the count, the directions remain marked as not valid.
        if (n == static_cast<std::size_t>(std::max(st.count, 0)))
            FinishStarDirections(s.Stars, date);
    } else if (dataSet == kConstellationSet) {
        ConstellationData& cd = s.Constellations;
        const ConstellationData::FilePlaces& file = cd.file;
        auto place = [&](const std::vector<float>& ra0, const std::vector<float>& dec0, float* ra, float* dec,
                         std::size_t count) {
            count = std::min({count, ra0.size(), dec0.size()});
            ToApparentPlaces(f, ra0.data(), dec0.data(), ra, dec, count);
        };
        // The boundaries are drawn on the equator of 1875: to J2000 first, as the sky has them.
        std::vector<float> ra(file.boundaryRA), dec(file.boundaryDec);
        const std::size_t boundaries = std::min({cd.boundaryRA.size(), cd.boundaryDec.size(), ra.size(), dec.size()});
        // Works on the copies, so the file's places stay at their own epoch for the next date.
        PrecessArrays(ra.data(), dec.data(), boundaries, kJ2000Epoch, kBoundaryEpoch, s.Frames.precession);
        place(ra, dec, cd.boundaryRA.data(), cd.boundaryDec.data(), boundaries);
        place(file.figureRA, file.figureDec, cd.figureRA.data(), cd.figureDec.data(),
              std::min({static_cast<std::size_t>(std::max(cd.figurePointTotal, 0)), cd.figureRA.size(),
                        cd.figureDec.size()}));
        place(file.labelRA, file.labelDec, cd.labelRA.data(), cd.labelDec.data(),
              std::min<std::size_t>(static_cast<std::size_t>(std::max(cd.nameCount, 0)), cd.labelRA.size()));
    } else if (dataSet >= 0 && dataSet < kDeepSkyCatalogueCount) {
        DeepSkyTable& t = s.DeepSky.Cat[std::size_t(dataSet)];
        for (DeepSkyObject& o : t.objects) {
            // Starting again from the J2000 place makes the result independent of the date the
            // object was held at before.
            o.ra = o.ra2000;
            o.dec = o.dec2000;
            ToApparentPlace(f, o.ra, o.dec);
        }
        t.directions.from = nullptr;   // the sky layer's unit vectors are made again
    } else if (dataSet < 0 || dataSet > 9) {
        // A number outside 0 to 9 leaves without recording a date. One inside that range that
        // matches no branch above moves nothing, but its date is still recorded.
        return;
    }
    RecordPrecession(s.Frames, dataSet, date);
}

// Annual aberration moves a star by up to 0.35" a day (and nutation less): held within half a
// day of the date shown the catalogues stay within 0.2" of their places.
constexpr double kApparentPlaceDays = 0.5;

// Passes 0.0 as the start date, so without precise positions the star and constellation
// coordinates must already be back at the files' places. PlaceCataloguesAnew sees to that;
// FollowPlacesOfDate calls this directly only with precise positions on, where the files' places
// are read anyway.
void PlaceEveryCatalogue(AppState& s, double date)
{
    PrecessCatalogue(s, kStarSet, date, 0.0);
    for (int c = 0; c < kDeepSkyCatalogueCount; ++c)
        if (s.DeepSky.Cat[std::size_t(c)].loaded)
            PrecessCatalogue(s, c, date, 0.0);
    PrecessCatalogue(s, kConstellationSet, date, 0.0);
}

} // namespace

// Used when the kind of place changes, since apparent places cannot serve as the start of a plain
// precession. With precise positions on nothing needs restoring, because PlaceApparent starts from
// the files' places itself.
void PlaceCataloguesAnew(AppState& s)
{
    const double date = s.Settings.CurrentTime.julianDay;
    if (!s.Settings.PrecisePositions) {
        // Back to the files' places, then precessed as when they were loaded.
        StarRecord& st = s.Stars.Loaded;
        // Restored only when the sizes agree, here and for each constellation set below; a set
        // without a matching copy keeps the coordinates it has.
        if (st.ra2000.size() == st.ra.size() && st.dec2000.size() == st.dec.size()) {
            st.ra = st.ra2000;
            st.dec = st.dec2000;
        }
        ConstellationData& cd = s.Constellations;
        const ConstellationData::FilePlaces& file = cd.file;
        if (file.boundaryRA.size() == cd.boundaryRA.size() && file.boundaryDec.size() == cd.boundaryDec.size()) {
            cd.boundaryRA = file.boundaryRA;
            cd.boundaryDec = file.boundaryDec;
        }
        if (file.figureRA.size() == cd.figureRA.size() && file.figureDec.size() == cd.figureDec.size()) {
            cd.figureRA = file.figureRA;
            cd.figureDec = file.figureDec;
        }
        if (file.labelRA.size() == cd.labelRA.size() && file.labelDec.size() == cd.labelDec.size()) {
            std::copy(file.labelRA.begin(), file.labelRA.end(), cd.labelRA.begin());
            std::copy(file.labelDec.begin(), file.labelDec.end(), cd.labelDec.begin());
        }
    }
    PlaceEveryCatalogue(s, date);
}

bool FollowPlacesOfDate(AppState& s)
{
    if (s.PlacesApparent != s.Settings.PrecisePositions) {
        PlaceCataloguesAnew(s);
        return true;
    }
    const double now = s.Settings.CurrentTime.julianDay;
    if (!s.Settings.PrecisePositions || !std::isfinite(now) ||
        (s.Frames.PrecessionTarget != 0.0 && std::fabs(now - s.Frames.PrecessionTarget) <= kApparentPlaceDays))
        return false;
    PlaceEveryCatalogue(s, now);
    return true;
}

// Moves one set to the given date, overwriting its coordinates. A nonzero from must be the date
// they are held at now, or the precession between the two is applied wrongly; 0.0 means they are
// still at the catalogue's own epoch. With precise positions on, from is not used.
void PrecessCatalogue(AppState& s, int dataSet, double date, double from)
{
    // Recorded at each call, so that FollowPlacesOfDate can tell when the setting has changed
    // since the last placing.
    s.PlacesApparent = s.Settings.PrecisePositions;
    if (s.Settings.PrecisePositions) {
        PlaceApparent(s, dataSet, date);
        return;
    }
    PrecessionCache& cache = s.Frames.precession;
    if (dataSet == kStarSet) {
        // The star layer's unit vectors come out of the precession on the way.
        StarRecord& st = s.Stars.Loaded;
        const std::size_t n = std::min({static_cast<std::size_t>(std::max(st.count, 0)), st.ra.size(), st.dec.size()});
        std::vector<float>& xyz = s.Stars.Directions.xyz;
        s.Stars.Directions.count = -1;
        // Three floats, one unit vector, for each star.
        xyz.resize(3 * n);
        PrecessArrays(st.ra.data(), st.dec.data(), n, date,
                      from != 0.0 ? from : DefaultCatalogueEpoch(kStarSet), cache, xyz.data());
        if (n == static_cast<std::size_t>(std::max(st.count, 0)))
            FinishStarDirections(s.Stars, date);
    } else if (dataSet == kConstellationSet) {
        ConstellationData& cd = s.Constellations;
        // The boundaries have a default epoch of their own, so they are precessed apart from the
        // figures and labels. Once moved, all three are held at the same date and share the same
        // from.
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
        // The start date is not passed on: PrecessDeepSky gets only the table, the new date and
        // the cache.
        PrecessDeepSky(s.DeepSky.Cat[std::size_t(dataSet)], date, cache);
    } else if (dataSet < 0 || dataSet > 9) {
        return;
    }
    RecordPrecession(s.Frames, dataSet, date);
}

// Uses the stored sidereal time, so SiderealTimeStep must have run for the moment shown.
ProjectionContext MakeSkyProjection(const AppState& s)
{
    return MakeProjectionContext(s.View, s.Observer, s.Settings.Projection, s.LocalSiderealTime,
                                 s.Settings.HorizonMask);
}

// A copy of the settings as they are at the call; a later change needs a new context. The sidereal
// time and currentJD are those of the moment shown, whatever date the position is asked for.
PositionContext MakePositionContext(const AppState& s)
{
    PositionContext c;
    c.topocentric = s.Settings.Topocentric;
    c.latitude = s.Observer.latitude;
    c.elevation = s.Observer.elevation;
    c.lst = s.LocalSiderealTime;
    c.currentJD = s.Settings.CurrentTime.julianDay;
    c.lightTime = s.Settings.lighttime;
    c.precise = s.Settings.PrecisePositions;
    return c;
}

// The result is left in Elements.states at the body's index, where BodyRiseSetPlace and
// PlaceOfDate read it. Both check the index against kBodySlots first.
bool BodyPosition(AppState& s, int index, double jd)
{
    return BodyPosition(s.Elements, s.Frames, index, jd, MakePositionContext(s));
}

void ComputeAllPositions(AppState& s, double jd)
{
    ComputeAllPositions(s.Elements, s.Frames, jd, MakePositionContext(s));
}

// The returned function holds s by reference, so it must not outlive the state. Each call for a
// valid index computes the body anew for its own date, so states no longer holds the body at the
// moment shown.
RiseSetPlaceAt BodyRiseSetPlace(AppState& s, int b)
{
    return [&s, b](double when) {
        RiseSetPlace p;
        const bool topocentric = s.Settings.Topocentric;
        // The place is taken from the Earth's centre, and for the Moon the distance goes into the
        // rise and set altitude instead. The user's setting is put back before either return.
        s.Settings.Topocentric = false;
        p.valid = b >= 0 && b < kBodySlots && BodyPosition(s, b, when);
        s.Settings.Topocentric = topocentric;
        if (!p.valid)
            return p;
        const BodyState& st = s.Elements.states[std::size_t(b)];
        // The fields named longitude and latitude serve as right ascension and declination here,
        // as they do in PlaceOfDate.
        p.ra = st.longitude;
        p.dec = st.latitude;
        p.altitude = b == Moon ? MoonRiseSetAltitude(st.distance) : StandardRiseSetAltitude(b);
        return p;
    };
}

void StarPlaceOfDate(float& ra, float& dec, float pmRA, float pmDec, double jd, double epoch,
                     PrecessionCache& cache, bool apparent)
{
    // Arc seconds per year to radians per day.
    constexpr double kArcsecPerYearToRadPerDay = 1.327347e-8;
    // One arc second a year over 36525 days gives 36525 x 1.327347e-8, about 0.000485 radians or
    // 100 arc seconds. pmRA is added to the right ascension as it stands, with no factor for the
    // declination.
    if (apparent) {
        // Moved along its proper motion on the catalogue's equator, then seen from the Earth.
        ra = float(ra + pmRA * (jd - epoch) * kArcsecPerYearToRadPerDay);
        dec = float(dec + pmDec * (jd - epoch) * kArcsecPerYearToRadPerDay);
        CataloguePlaceOfDate(ra, dec, jd, epoch, true, cache);
        return;
    }
    // The order is the reverse of the apparent case: precessed first, then moved along the axes of
    // date.
    PrecessPosition(ra, dec, jd, epoch, cache);
    ra = float(ra + pmRA * (jd - epoch) * kArcsecPerYearToRadPerDay);
    dec = float(dec + pmDec * (jd - epoch) * kArcsecPerYearToRadPerDay);
}

// Starts from the position stored in the object and the date its catalogue is held at, so the two
// must belong together. Returns false for a category that is no real object, for a body that
// cannot be computed and for a result that is not finite; only in the last case have ra and dec
// been written.
bool PlaceOfDate(AppState& s, const CurrentObjectRecord& object, double jd, float& ra, float& dec)
{
    const int category = object.category;
    if (category == StarCategory) {
        // An epoch of 0.0 means no date is recorded for the set, and the stored position is then
        // taken as J2000.
        const double e = s.Frames.EpochOf(kStarSet);
        ra = object.ra;
        dec = object.dec;
        StarPlaceOfDate(ra, dec, object.pmRA, object.pmDec, jd, e != 0.0 ? e : kJ2000Epoch,
                        s.Frames.precession, s.Settings.PrecisePositions);
    } else if (category == PlanetCategory) {
        const int b = object.numberOf(PlanetCategory);
        if (b < 0 || b >= kBodySlots || !BodyPosition(s, b, jd))
            return false;
        const BodyState& st = s.Elements.states[std::size_t(b)];
        ra = float(st.longitude);
        dec = float(st.latitude);
    } else if (category >= RngcCategory && category <= Rc3Category) {
        // The deep-sky categories 0 to 6 serve directly as data set numbers. No proper motion is
        // applied.
        const double e = s.Frames.EpochOf(category);
        ra = object.ra;
        dec = object.dec;
        CataloguePlaceOfDate(ra, dec, jd, e != 0.0 ? e : kJ2000Epoch, s.Settings.PrecisePositions,
                             s.Frames.precession);
    } else {
        return false;
    }
    ra = NormalizeAngle(ra);
    return std::isfinite(ra) && std::isfinite(dec);
}

} // namespace kestrune
