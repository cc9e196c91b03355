#pragma once
// The astronomy over AppState: the start-up steps of time and elements, the refresh after a
// time change, and the contexts that SkyToScreen and the positions read.

#include <string>

#include "state/app_state.h"
#include "astro/apparent_places.h"
#include "astro/positions.h"
#include "astro/riseset.h"
#include "astro/projection.h"

namespace kestrune {

// Start-up step 11: reads ProgPath + "/OElem.dat"; a missing file or a bad number is shown as
// a message, the records read so far stay. The counts go to Settings.BodyCounts too.
void ReadOrbitalElementsStep(AppState& s);

// Start-up step 13: the current time from the computer's clock with its Julian day, copied into
// the reference clock. Returns the text for status panel 4 ("LT: ...  JD: ...").
std::string SetTimeFromClockStep(AppState& s);
// The same with the clock read elsewhere (the render tool's fixed moment).
std::string SetTimeFromClockStep(AppState& s, const TIME& clock);

// The observer's clock now: the computer's clock in Universal Time as local civil time at the
// current place (its IANA zone at that instant, else its fixed zone and daylight flag).
TIME ObserverNow(const AppState& s);
// The same for a given instant of Universal Time.
TIME ObserverTimeOf(const AppState& s, const TIME& universal);
// The zone the observer's clock follows: the place's IANA zone, unless the date dialog overrode it.
const ZoneClock* ActiveZone(const AppState& s);
// Settings.TimeZone and DaylightSaving for an offset of the zone.
void SetZoneOffset(AppSettings& set, const ZoneOffset& offset);
// The offset in force at CurrentTime, in seconds east (TimeZone, an hour more with daylight saving).
int ShownOffsetSeconds(const AppSettings& set);
// What the dialogs show as the zone ("Time zones east of Greenwich") and the daylight flag for
// the moment shown: the IANA zone's standard offset and daylight saving at that instant.
struct ZoneFields {
    float zone = 0.0f;
    bool daylight = false;
};
ZoneFields ShownZoneFields(const AppState& s);
// Shows an instant: CurrentTime becomes its local time at the place (hundredths kept), the zone
// fields the offset then, and julianDay the instant's.
void ShowUniversalMoment(AppState& s, const TIME& universal);
// After CurrentTime was set to a new local reading: the zone's offset for it. In the hour that
// repeats the earlier instant is taken, and a reading in the skipped hour is read with the offset
// before the change (02:30 shows as 03:30). With keepOffset, an offset in force that still fits
// the reading stays (the second pass through the repeated hour stays the second).
void ReadLocalTime(AppState& s, bool keepOffset);
// ReadLocalTime(s, true): the flag the zone gives for the moment shown.
void SyncDaylightSaving(AppState& s);
// After the clock advanced CurrentTime: keeps the instant and lets the civil time follow the zone
// across a change of the clocks (02:00 becomes 03:00 in spring).
void FollowDaylightSaving(AppState& s);

// Start-up step 14: the local sidereal time (which propagates every element set).
void SiderealTimeStep(AppState& s);

// Start-up step 18: the cosines and sines of the observer latitude, Elevation and Azimuth.
void ViewTrigonometryStep(AppState& s);

// After CurrentTime was set: its Julian day, then the local sidereal time with the elements
// propagated. Returns the status-bar text of the new time; the caller shows it and redraws.
std::string RefreshCurrentTime(AppState& s);

// The date dialog's Apply: the moment typed (local civil time in `zone` hours with `daylight`)
// becomes the time shown, the daylight flag overriding the place's rule where it disagrees.
// The sidereal time follows, and the catalogues are precessed anew when the date moved more than
// 100 days from the one they are held at. Returns the status-bar text of the new time.
std::string SetShownTime(AppState& s, const TIME& local, float zone, bool daylight);

// Moves one data set's positions, in place, from the from-epoch to the date: -2 the loaded
// stars, -3 the constellation boundaries, figures and labels, 0..6 a deep-sky catalogue (always
// from its J2000 places, whatever the from-epoch). A from-epoch of 0 starts each set from its
// catalogue epoch.
// Afterwards PrecessionTarget is the date and the set's CatalogueEpoch J2000.
// With precise positions on, every set is placed instead at its apparent place of date from the
// files' places (CataloguePlaceOfDate), whatever the from-epoch.
void PrecessCatalogue(AppState& s, int dataSet, double date, double from);

// After precise positions were switched on or off: every loaded set placed anew at the date shown
// from the files' places, as when it was loaded.
void PlaceCataloguesAnew(AppState& s);
// Called before each redraw: when the option was switched since the catalogues were placed (by
// the menu or "Load Settings..."), PlaceCataloguesAnew; with precise positions on, the catalogues
// also follow the date shown, placed anew when it has moved more than half a day from the date
// they are held at. True when they were placed anew. Nothing with the option off and unchanged,
// where only the date dialog's moves of more than 100 days precess them.
bool FollowPlacesOfDate(AppState& s);

// What SkyToScreen and ScreenToSky read from the state; build once per redraw or event.
ProjectionContext MakeSkyProjection(const AppState& s);

// What the solar-system positions read from the state (observer, sidereal time, the switches
// Topocentric and lighttime, the current Julian day).
PositionContext MakePositionContext(const AppState& s);

// BodyPosition and ComputeAllPositions over the state: the one calling order that the sky
// layer and the information window share.
bool BodyPosition(AppState& s, int index, double jd);
void ComputeAllPositions(AppState& s, double jd);

// Body b's place for its rise and set, followed as it moves (RiseTimeText asks it again at each
// time found): its geocentric place (the Moon's standard altitude holds its parallax, and a
// topocentric place would be for the sidereal time of now, not of the event) and its standard
// altitude then. The element states are left at the last time asked: the caller computes the
// moment it shows again.
RiseSetPlaceAt BodyRiseSetPlace(AppState& s, int b);

// A star's catalogue place (equinox `epoch`) carried to jd: precessed, then moved by its proper
// motion (arc seconds per year); `apparent` (precise positions): moved by its proper motion, then
// to its apparent place of date.
void StarPlaceOfDate(float& ra, float& dec, float pmRA, float pmDec, double jd, double epoch,
                     PrecessionCache& cache, bool apparent = false);

// Where the object truly stands at jd, in the equator and equinox of that date: a star as above,
// a body as its position computes, a deep-sky object precessed from its catalogue's equinox (with
// precise positions on, all three at their apparent places of date).
// False for an object with no place (a find request, a body without elements). Radians.
bool PlaceOfDate(AppState& s, const CurrentObjectRecord& object, double jd, float& ra, float& dec);

} // namespace kestrune
