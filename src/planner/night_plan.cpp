/*
 * Works out a night from one local noon to the next and what each listed object does in it.
 * ComputeNightSky must come first: it samples the Sun, the Moon and the sidereal time at even
 * steps and finds the twilights. AltitudeSamples and ComputeTonight then use that same grid, so
 * one index means the same moment in all the sample lists. Positions come from PlanPositions,
 * whose calls set the moment in its own context as they go. The remaining functions turn times and
 * rows into text, with "-" for a value that does not exist.
 */
#include "planner/night_plan.h"

#include <algorithm>

#include "state/app_state.h"
#include "state/current_object.h"
#include "state/sky_model.h"
#include "astro/riseset.h"
#include "astro/sky_time.h"
#include "platform/csv.h"

namespace kestrune {

namespace {

// Radians of hour angle per day of Universal Time.
constexpr double kSiderealRate = 2.0 * kPi * 1.00273790935;

// Brings an angle to the range from -pi to pi, so a difference of angles becomes the shorter way
// round: 350 degrees gives -10. After fmod the value is within one turn of zero, so a single
// correction is enough.
double WrapPi(double a)
{
    a = std::fmod(a, 2.0 * kPi);
    if (a > kPi)
        a -= 2.0 * kPi;
    if (a < -kPi)
        a += 2.0 * kPi;
    return a;
}

// Julian day of local noon near jd at s's place: the observer's clock read at jd and moved to
// 12:00, read again so that a change of the clocks in between is followed.
double LocalNoonNear(const AppState& s, double jd)
{
    // A clock reading 21:30 moves jd back 9.5 hours, one reading 03:00 moves it forward 9. If the
    // clocks changed in between, the first pass lands an hour off, say at 11:00, and the second
    // adds the hour.
    for (int pass = 0; pass < 2; ++pass) {
        const TIME t = ObserverTimeOf(s, UniversalTimeOf(jd));
        double off = t.hour + t.minute / 60.0 + t.second / 3600.0 - 12.0;
        if (off > 12.0)
            off -= 24.0;
        jd -= off / 24.0;
    }
    return jd;
}

float Altitude(float ra, float dec, float lst, const ObserverSite& site)
{
    // The conversion gives azimuth as well, which is dropped here.
    float az = 0.0f, alt = 0.0f;
    EquatorialToHorizon(ra, dec, lst, site, az, alt);
    return alt;
}

// The moment between samples k and k + 1 where the values cross `level`, refined by the secant
// method on the exact function.
template <class F>
double Crossing(const NightSky& n, const std::vector<float>& v, int k, double level, F exact)
{
    // The two samples give the first straight-line guess: values 0.02 above and 0.03 below the
    // level put the crossing 2/5 of the way through the step. Each round then replaces the older
    // point by one computed exactly. Equal values end the loop, as they would divide by zero, and
    // 1e-7 radians is about 0.02 seconds of arc.
    double t0 = n.timeOf(k), t1 = n.timeOf(k + 1);
    double f0 = v[std::size_t(k)] - level, f1 = v[std::size_t(k + 1)] - level;
    for (int i = 0; i < 3 && f1 != f0; ++i) {
        const double t = t1 - f1 * (t1 - t0) / (f1 - f0);
        t0 = t1;
        f0 = f1;
        t1 = t;
        f1 = exact(t) - level;
        if (std::fabs(f1) < 1e-7)
            break;
    }
    return t1;
}

} // namespace

PlanPositions::PlanPositions(const AppState& s)
    : elements_(s.Elements), frames_(s.Frames), context_(MakePositionContext(s)),
      longitude_(s.Observer.longitude)
{
}

float PlanPositions::siderealTime(double jd) { return SiderealTimeAt(elements_, jd, longitude_); }

// Gives the position and the altitude at which the object counts as risen or set. Bodies of the
// solar system are taken as seen from the Earth's centre, so the topocentric flag is turned off
// for the call and put back for later calls of at().
double PlanPositions::riseSetAt(const SelectionEntry& e, double jd, float& ra, float& dec)
{
    if (e.category != PlanetCategory) {
        at(e, jd, ra, dec);
        return kStarRiseSetAltitude;
    }
    const bool topocentric = context_.topocentric;
    context_.topocentric = false;
    at(e, jd, ra, dec);
    context_.topocentric = topocentric;
    // The Moon's altitude depends on its distance, which is read from the state that at() has just
    // worked out, so this has to follow that call.
    if (e.number == Moon)
        return MoonRiseSetAltitude(elements_.states[std::size_t(Moon)].distance);
    return StandardRiseSetAltitude(e.number);
}

void PlanPositions::at(const SelectionEntry& e, double jd, float& ra, float& dec)
{
    if (e.category == PlanetCategory) {
        // Sidereal time and date in the context must belong to jd before BodyPosition is called.
        // The result is read from the body's state, where longitude and latitude serve as right
        // ascension and declination.
        context_.lst = siderealTime(jd);
        context_.currentJD = jd;
        if (BodyPosition(elements_, frames_, e.number, jd, context_)) {
            const BodyState& b = elements_.states[std::size_t(e.number)];
            ra = float(b.longitude);
            dec = float(b.latitude);
            return;
        }
    }
    // Catalogue objects, and a body for which BodyPosition reports failure, start from the entry's
    // own coordinates, which are carried from J2000 to the date.
    ra = e.ra;
    dec = e.dec;
    CataloguePlaceOfDate(ra, dec, jd, kJ2000Epoch, context_.precise, frames_.precession);
}

NightSky ComputeNightSky(const AppState& s)
{
    NightSky n;
    NightEdges& E = n.edges;
    // Noon of the date shown, then of the next day.
    const TIME& shown = s.Settings.CurrentTime;
    // Steps from the time shown to noon of the same date. At 03:00 that noon is still 9 hours
    // ahead, so the night computed is the one that follows the date shown, not the one in
    // progress.
    const double clock = shown.hour + shown.minute / 60.0 + shown.second / 3600.0;
    E.noon = LocalNoonNear(s, shown.julianDay - (clock - 12.0) / 24.0);
    E.nextNoon = LocalNoonNear(s, E.noon + 1.0);
    n.first = E.noon;
    n.latitude = s.Observer.latitude;
    n.longitude = s.Observer.longitude;
    // Both noons are samples, hence the added one: five-minute steps give 289 in a plain day, and
    // 277 or 301 when the clocks change by an hour.
    const int count = int(std::lround((E.nextNoon - E.noon) / n.step)) + 1;
    PlanPositions pos(s);
    const SelectionEntry sun{0.0f, 0.0f, "", PlanetCategory, Sun, 0, false, ""};
    const SelectionEntry moon{0.0f, 0.0f, "", PlanetCategory, Moon, 0, false, ""};
    // The same sum as in the sampling loop below, for any moment; Crossing uses it to refine the
    // twilights.
    auto sunAltitude = [&](double jd) {
        float ra, dec;
        pos.at(sun, jd, ra, dec);
        return double(Altitude(ra, dec, pos.siderealTime(jd), s.Observer));
    };
    for (auto* v : {&n.lst, &n.sunAlt, &n.moonAlt, &n.moonRa, &n.moonDec})
        v->resize(std::size_t(count));
    for (int k = 0; k < count; ++k) {
        const double jd = n.timeOf(k);
        const float lst = pos.siderealTime(jd);
        float ra, dec;
        pos.at(sun, jd, ra, dec);
        n.lst[std::size_t(k)] = lst;
        n.sunAlt[std::size_t(k)] = Altitude(ra, dec, lst, s.Observer);
        pos.at(moon, jd, ra, dec);
        n.moonRa[std::size_t(k)] = ra;
        n.moonDec[std::size_t(k)] = dec;
        n.moonAlt[std::size_t(k)] = Altitude(ra, dec, lst, s.Observer);
    }
    // The first fall through each altitude after noon, and the first rise after it.
    auto edges = [&](double level, double& dusk, double& dawn) {
        // The search for dawn goes on from the step where dusk was found. When the Sun makes no
        // fall through the level, k ends at the last sample, the second loop does not run and both
        // times stay unset.
        int k = 0;
        for (; k + 1 < count; ++k)
            if (n.sunAlt[std::size_t(k)] >= level && n.sunAlt[std::size_t(k + 1)] < level) {
                dusk = Crossing(n, n.sunAlt, k, level, sunAltitude);
                break;
            }
        for (k = std::max(k, 0); k + 1 < count; ++k)
            if (n.sunAlt[std::size_t(k)] < level && n.sunAlt[std::size_t(k + 1)] >= level) {
                dawn = Crossing(n, n.sunAlt, k, level, sunAltitude);
                break;
            }
    };
    edges(kSunsetAltitude, E.sunset, E.sunrise);
    edges(kCivilTwilightAltitude, E.civilDusk, E.civilDawn);
    edges(kNauticalTwilightAltitude, E.nauticalDusk, E.nauticalDawn);
    edges(kAstronomicalTwilightAltitude, E.astroDusk, E.astroDawn);
    // Halfway between sunset and sunrise, so 18:00 and 07:00 give 00:30; without both, halfway
    // between the noons. It is a finite time in either case, and later code relies on that for its
    // starting point.
    E.midnight = (std::isfinite(E.sunset) && std::isfinite(E.sunrise)) ? (E.sunset + E.sunrise) / 2.0
                                                                       : (E.noon + E.nextNoon) / 2.0;
    // The Moon at midnight: lit fraction, and waxing while it stands east of the Sun.
    float sra, sdec, mra, mdec;
    pos.at(sun, E.midnight, sra, sdec);
    pos.at(moon, E.midnight, mra, mdec);
    // PhaseAndMagnitude works from the tables, so BodyPosition first has to bring these copies to
    // midnight; the state passed in stays untouched.
    ElementTables el = s.Elements;
    FrameState fr = s.Frames;
    PositionContext ctx = MakePositionContext(s);
    ctx.currentJD = E.midnight;
    ctx.lst = pos.siderealTime(E.midnight);
    BodyPosition(el, fr, Moon, E.midnight, ctx);
    n.moonFraction = PhaseAndMagnitude(el, Moon).fraction;
    // The wrap matters when the two lie on either side of 0 degrees: Sun at 350 and Moon at 20
    // differ by -330, which becomes +30, waxing.
    n.moonWaxing = WrapPi(double(mra) - double(sra)) > 0.0;
    const int lit = int(std::lround(n.moonFraction * 100.0));
    // The order of the tests matters: 0 to 2% is new, 98% and more full, 45 to 55% a quarter. What
    // is left is 3 to 44%, a crescent, or 56 to 97%, gibbous.
    const char* phase = lit <= 2    ? "New Moon"
                        : lit >= 98 ? "Full Moon"
                        : (lit >= 45 && lit <= 55) ? (n.moonWaxing ? "First quarter" : "Last quarter")
                        : lit < 50 ? (n.moonWaxing ? "Waxing crescent" : "Waning crescent")
                                   : (n.moonWaxing ? "Waxing gibbous" : "Waning gibbous");
    n.moonPhase = std::string(phase) + ", " + std::to_string(lit) + "% lit";
    return n;
}

std::vector<float> AltitudeSamples(const AppState& s, const NightSky& night, const SelectionEntry& e)
{
    std::vector<float> alt(std::size_t(night.count()));
    PlanPositions pos(s);
    float ra, dec;
    // A catalogue object moves too little in a night to recompute it.
    pos.at(e, night.edges.midnight, ra, dec);
    for (int k = 0; k < night.count(); ++k) {
        if (e.category == PlanetCategory)
            pos.at(e, night.timeOf(k), ra, dec);
        alt[std::size_t(k)] = Altitude(ra, dec, night.lst[std::size_t(k)], s.Observer);
    }
    return alt;
}

std::vector<TonightRow> ComputeTonight(const AppState& s, const NightSky& night,
                                       const std::vector<SelectionEntry>& entries)
{
    std::vector<TonightRow> rows;
    PlanPositions pos(s);
    const double lat = s.Observer.latitude;
    const int count = night.count();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SelectionEntry& e = entries[i];
        TonightRow r;
        r.entry = int(i);
        r.name = e.label;
        // Rise and set at the almanacs' altitudes, as the information window gives them.
        // The moment near t0 where the hour angle is `sign` times the semi-diurnal arc (-1 rise,
        // 0 transit, +1 set); a few steps follow a body's own motion.
        auto event = [&](double t0, int sign, bool& none) {
            double t = t0;
            none = false;
            for (int it = 0; it < 4; ++it) {
                float ra, dec;
                const double altitude = pos.riseSetAt(e, t, ra, dec);
                double target = 0.0;
                if (sign != 0) {
                    const double h0 = HourAngleAtAltitude(dec, lat, altitude);
                    // An arc below zero means the object stays under the altitude all day, one
                    // above pi that it stays over it. The flags go straight into the row, where
                    // RiseText looks at them before the time.
                    if (h0 < 0.0 || h0 > kPi) {
                        none = true;
                        r.neverRises = h0 < 0.0;
                        r.neverSets = h0 > kPi;
                        return kNoTime;
                    }
                    target = sign * h0;
                }
                const double H = WrapPi(double(pos.siderealTime(t)) - ra);
                const double dt = WrapPi(target - H) / kSiderealRate;
                t += dt;
                // A step of less than a tenth of a second ends the loop early.
                if (std::fabs(dt) < 1e-6)
                    break;
            }
            return t;
        };
        bool none = false;
        // With sign 0 the arc is not asked for, so a transit is found even for an object that does
        // not rise. It is the one nearest midnight, at most about half a day away.
        r.transit = event(night.edges.midnight, 0, none);
        float ra, dec;
        const double altitude = pos.riseSetAt(e, r.transit, ra, dec);
        const double h0 = HourAngleAtAltitude(dec, lat, altitude);
        if (h0 >= 0.0 && h0 <= kPi) {
            // The arc at transit gives the first guess for both events: with an arc of 90 degrees
            // the rise is sought about 5 h 59 min before transit. They therefore belong to the
            // same passage over the sky.
            r.rise = event(r.transit - h0 / kSiderealRate, -1, none);
            r.set = event(r.transit + h0 / kSiderealRate, +1, none);
        } else {
            r.neverRises = h0 < 0.0;
            r.neverSets = h0 > kPi;
        }
        const std::vector<float> alt = AltitudeSamples(s, night, e);
        auto exactAlt = [&](double t) {
            float a, d;
            pos.at(e, t, a, d);
            return double(Altitude(a, d, pos.siderealTime(t), s.Observer));
        };
        // Highest over the samples passing `mask`, the transit itself when it lies among them.
        auto peak = [&](float sunBelow, double& when) {
            // Lower than any altitude in radians, so the first sample that passes is taken. If
            // none passes, the time stays unset and the altitude is returned as missing too.
            double best = -10.0;
            when = kNoTime;
            for (int k = 0; k < count; ++k)
                if (night.sunAlt[std::size_t(k)] < sunBelow && alt[std::size_t(k)] > best) {
                    best = alt[std::size_t(k)];
                    when = night.timeOf(k);
                }
            if (!std::isfinite(when))
                return kNoTime;
            const double tk = (r.transit - night.first) / night.step;
            const int k = int(std::floor(tk));
            // The transit counts only when it lies inside the night and the Sun is low enough at
            // the samples on both sides; otherwise the best sample stands, as for an object that
            // culminates in daylight.
            if (k >= 0 && k + 1 < count && night.sunAlt[std::size_t(k)] < sunBelow &&
                night.sunAlt[std::size_t(k + 1)] < sunBelow) {
                when = r.transit;
                best = exactAlt(r.transit);
            }
            return best;
        };
        double at = kNoTime;
        r.highest = peak(float(kSunsetAltitude), at);
        r.highestAt = at;
        // The best time is sought in full darkness first. On nights that do not get so dark, the
        // highest point between sunset and sunrise takes its place.
        double bestAlt = peak(float(kAstronomicalTwilightAltitude), at);
        if (!std::isfinite(bestAlt)) {
            bestAlt = r.highest;
            at = r.highestAt;
        }
        // An object that does not get above the horizon in those hours has no best time and sorts
        // to the end.
        r.best = (std::isfinite(bestAlt) && bestAlt > 0.0) ? at : kNoTime;
        // Hours with both the Sun below -18 degrees and the object above 30, each condition taken
        // as linear within a five-minute step.
        auto part = [](double a, double b, double level, bool above, double& lo, double& hi) {
            const bool ina = above ? a > level : a < level, inb = above ? b > level : b < level;
            lo = 0.0;
            hi = 1.0;
            if (ina && inb)
                return true;
            if (!ina && !inb)
                return false;
            // The share of the step at which the level is crossed: from 28 to 33 degrees with the
            // level at 30 it is 0.4, so the object is high enough from 0.4 to 1. Only one end is
            // inside here, so a and b differ and the division is sound.
            const double x = (level - a) / (b - a);
            if (ina)
                hi = x;
            else
                lo = x;
            return true;
        };
        double dark = 0.0;
        for (int k = 0; k + 1 < count; ++k) {
            double l1, h1, l2, h2;
            if (!part(night.sunAlt[std::size_t(k)], night.sunAlt[std::size_t(k + 1)],
                      kAstronomicalTwilightAltitude, false, l1, h1) ||
                !part(alt[std::size_t(k)], alt[std::size_t(k + 1)], kDarkAltitude, true, l2, h2))
                continue;
            // Adds the overlap of the two spans. If the Sun passes its level at 0.5 and the object
            // at 0.4, half a step counts; spans that miss each other add nothing.
            dark += std::max(0.0, std::min(h1, h2) - std::max(l1, l2));
        }
        r.darkHours = dark * night.step * 24.0;
        const double when = std::isfinite(r.best) ? r.best : night.edges.midnight;
        // The object is placed at the exact moment but the Moon at the nearest sample, at most
        // half a step away.
        const int k = std::clamp(int(std::lround((when - night.first) / night.step)), 0, count - 1);
        pos.at(e, when, ra, dec);
        r.moonSeparation = AngularSeparation(ra, dec, night.moonRa[std::size_t(k)],
                                             night.moonDec[std::size_t(k)]) * 180.0 / kPi;
        rows.push_back(std::move(r));
    }
    // Rows with a best time come first, earliest at the top, then those without one; names settle
    // the rest, and full ties keep the order of the list. Finiteness is compared first so that a
    // missing time does not enter the comparison of times. After this a row's position no longer
    // equals its entry.
    std::stable_sort(rows.begin(), rows.end(), [](const TonightRow& a, const TonightRow& b) {
        const bool ua = std::isfinite(a.best), ub = std::isfinite(b.best);
        if (ua != ub)
            return ua;
        if (ua && a.best != b.best)
            return a.best < b.best;
        return a.name < b.name;
    });
    return rows;
}

std::string LocalClockText(const AppState& s, double jd)
{
    if (!std::isfinite(jd))
        return "-";
    // Half a minute is added because the seconds are cut off below: 21:59:40 becomes "22:00" and
    // 21:59:20 stays "21:59". BuildNightChart depends on this and on the two-digit form to find
    // its whole hours.
    const TIME local = ObserverTimeOf(s, UniversalTimeOf(jd + 30.0 / 86400.0));
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d:%02d", local.hour, local.minute);
    return buf;
}

namespace {

// Takes radians and gives whole degrees without a sign, so that callers add one only where there
// is a number.
std::string Degrees(double radians)
{
    if (!std::isfinite(radians))
        return "-";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.0f", radians * 180.0 / kPi);
    return buf;
}

std::string Fixed1(double v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// Serves both the rise and the set column; the flags go before the time, which is not set for such
// an object.
std::string RiseText(const AppState& s, const TonightRow& r, double t)
{
    if (r.neverRises)
        return "never rises";
    if (r.neverSets)
        return "never sets";
    return LocalClockText(s, t);
}

} // namespace

std::string TonightCsv(const AppState& s, const std::vector<TonightRow>& rows)
{
    // Altitudes are written as bare numbers here, unlike in TonightCells, so that other programs
    // can read them.
    std::string out = CsvLine({"name", "rise", "transit", "set", "highest altitude", "best time",
                               "hours dark and above 30"}) + "\n";
    for (const TonightRow& r : rows)
        out += CsvLine({r.name, RiseText(s, r, r.rise), LocalClockText(s, r.transit),
                        RiseText(s, r, r.set), Degrees(r.highest), LocalClockText(s, r.best),
                        Fixed1(r.darkHours)}) + "\n";
    return out;
}

std::vector<std::vector<std::string>> TonightCells(const AppState& s, const std::vector<TonightRow>& rows)
{
    std::vector<std::vector<std::string>> cells;
    // The headings come first and the cells of a row must follow their order and number, as the
    // window and the printed page take the column count from this line.
    cells.push_back({"Object", "Rise", "Transit", "Set", "Highest", "At", "Best time", "Dark > 30\u00b0 (h)",
                     "Moon (\u00b0)"});
    for (const TonightRow& r : rows)
        cells.push_back({r.name, RiseText(s, r, r.rise), LocalClockText(s, r.transit), RiseText(s, r, r.set),
                         std::isfinite(r.highest) ? Degrees(r.highest) + "\u00b0" : "-",
                         LocalClockText(s, r.highestAt), LocalClockText(s, r.best), Fixed1(r.darkHours),
                         std::isfinite(r.moonSeparation) ? Degrees(r.moonSeparation * kPi / 180.0) : "-"});
    return cells;
}

std::string TonightHeading(const AppState& s)
{
    const TIME& t = s.Settings.CurrentTime;
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", t.year, t.month, t.day);
    const auto& names = s.Locations.MasterNames;
    const int at = s.Settings.location;
    // A location outside the list of names leaves the place empty, and the heading then goes
    // straight from "Tonight" to the date. Trailing spaces are cut so that none stands before the
    // comma.
    std::string place = at >= 0 && at < int(names.size()) ? names[std::size_t(at)] : std::string();
    while (!place.empty() && place.back() == ' ')
        place.pop_back();
    return "Tonight" + (place.empty() ? std::string() : " at " + place) + ", " + date;
}

std::string NightSummary(const AppState& s, const NightSky& n)
{
    const NightEdges& E = n.edges;
    auto t = [&](double jd) { return LocalClockText(s, jd); };
    // Times follow the course of the night from sunset to sunrise. A twilight that is not reached
    // shows as "-", so the sentence keeps its form in summer and near the poles.
    std::string text = "Sunset " + t(E.sunset) + ", dusk: civil " + t(E.civilDusk) + ", nautical " +
                       t(E.nauticalDusk) + ", astronomical " + t(E.astroDusk) + "; dawn: astronomical " +
                       t(E.astroDawn) + ", nautical " + t(E.nauticalDawn) + ", civil " + t(E.civilDawn) +
                       "; sunrise " + t(E.sunrise) + ". Moon: " + n.moonPhase + ".";
    return text;
}

} // namespace kestrune
