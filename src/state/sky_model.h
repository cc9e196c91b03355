#pragma once
// The astronomy over AppState: the start-up steps of time and elements, the refresh after a
// time change, and the contexts that SkyToScreen and the positions read.

#include <string>

#include "state/app_state.h"
#include "astro/positions.h"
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
// current place (its zone, and daylight saving by its rule or its flag).
TIME ObserverNow(const AppState& s);
// The same for a given instant of Universal Time.
TIME ObserverTimeOf(const AppState& s, const TIME& universal);
// The daylight-saving rule in force: the place's, unless the date dialog overrode it.
const DaylightRule* ActiveDaylightRule(const AppState& s);
// After CurrentTime was set to a new moment: the daylight-saving flag the place's rule gives for it.
void SyncDaylightSaving(AppState& s);
// After the clock advanced CurrentTime: keeps the instant and lets the civil time follow the rule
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
void PrecessCatalogue(AppState& s, int dataSet, double date, double from);

// What SkyToScreen and ScreenToSky read from the state; build once per redraw or event.
ProjectionContext MakeSkyProjection(const AppState& s);

// What the solar-system positions read from the state (observer, sidereal time, the switches
// Topocentric and lighttime, the current Julian day).
PositionContext MakePositionContext(const AppState& s);

// BodyPosition and ComputeAllPositions over the state: the one calling order that the sky
// layer and the information window share.
bool BodyPosition(AppState& s, int index, double jd);
void ComputeAllPositions(AppState& s, double jd);

} // namespace kestrune
