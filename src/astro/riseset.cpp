#include "astro/riseset.h"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

std::string TwoDigits(int v)
{
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

std::string ClockText(double t)
{
    if (t < 0.0)
        t += 24.0;
    if (t > 24.0)
        t -= 24.0;
    const int H = static_cast<int>(std::floor(t));
    const double f = 60.0 * (t - H);
    const int Mi = static_cast<int>(std::floor(f));
    const int S = static_cast<int>(std::floor(60.0 * (f - Mi)));
    return TwoDigits(H) + ":" + TwoDigits(Mi) + ":" + TwoDigits(S);
}

// Solar hours per sidereal hour of hour angle.
constexpr double kSiderealRate = 1.00273790935;

// The semi-diurnal arc at `altitude`, or the circumpolar text (empty when the object crosses
// that altitude).
std::string SemiDiurnalArc(double dec, double phi, double altitude, double& H0)
{
    H0 = HourAngleAtAltitude(dec, phi, altitude);
    if (H0 < 0.0)
        return "Never rises.";
    if (H0 > kPi)
        return "Never sets.";
    return {};
}

// Hours from the moment of theta until the hour angle of ra reaches the rise (-H0) or the set
// (+H0), taking the hour angle now in (-pi, pi]: the events around the nearest transit.
double HoursToEvent(bool rise, double ra, double theta, double H0)
{
    const double H = std::remainder(theta - ra, 2.0 * kPi);
    return ((rise ? -H0 : H0) - H) * 12.0 / kPi / kSiderealRate;
}

double ClockHours(const TIME& local) { return local.hour + local.minute / 60.0 + local.second / 3600.0; }

std::string RiseOrSet(bool rise, const RiseSetPlaceAt& place, float theta, const TIME& local,
                      const ObserverSite& site)
{
    // Elements that give no place (an eccentricity past 1, ...) give no time either.
    if (!std::isfinite(theta))
        return "n.a.";
    double hours = 0.0;
    for (int k = 0; k < 8; ++k) {
        const RiseSetPlace p = place(local.julianDay + hours / 24.0);
        if (!p.valid || !std::isfinite(p.ra) || !std::isfinite(p.dec) || !std::isfinite(p.altitude))
            return "n.a.";
        double H0 = 0.0;
        const std::string polar = SemiDiurnalArc(p.dec, site.latitude, p.altitude, H0);
        if (!polar.empty())
            return polar;
        // The sidereal time at the guessed moment; after the first guess the hour angle's step
        // is the small one.
        const double thetaThen = theta + hours * kPi / 12.0 * kSiderealRate;
        double step = HoursToEvent(rise, p.ra, thetaThen, H0);
        if (k > 0)
            step = std::remainder(step * kSiderealRate, 24.0) / kSiderealRate;
        hours += step;
        if (std::fabs(step) < 1.0 / 3600.0)
            break;
    }
    return ClockText(ClockHours(local) + hours);
}

} // namespace

double MoonRiseSetAltitude(double distanceEarthRadii)
{
    const double parallax = std::asin(1.0 / std::max(distanceEarthRadii, 1.0));
    return 0.7275 * parallax + kStarRiseSetAltitude;
}

std::string RiseTimeText(float ra, float dec, float theta, const TIME& local,
                         const ObserverSite& site, double altitude)
{
    const RiseSetPlace p{ra, dec, altitude, true};
    return RiseOrSet(true, [&](double) { return p; }, theta, local, site);
}

std::string SetTimeText(float ra, float dec, float theta, const TIME& local,
                        const ObserverSite& site, double altitude)
{
    const RiseSetPlace p{ra, dec, altitude, true};
    return RiseOrSet(false, [&](double) { return p; }, theta, local, site);
}

std::string RiseTimeText(const RiseSetPlaceAt& place, float theta, const TIME& local, const ObserverSite& site)
{
    return RiseOrSet(true, place, theta, local, site);
}

std::string SetTimeText(const RiseSetPlaceAt& place, float theta, const TIME& local, const ObserverSite& site)
{
    return RiseOrSet(false, place, theta, local, site);
}

double HourAngleAtAltitude(double dec, double latitude, double altitude)
{
    const double c = (std::sin(altitude) - std::sin(latitude) * std::sin(dec)) /
                     (std::cos(latitude) * std::cos(dec));
    // At a pole (or for a pole star) the quotient runs to an infinity of the altitude's side.
    if (std::isnan(c) || c > 1.0)
        return -1.0;
    if (c < -1.0)
        return 2.0 * kPi;
    return std::acos(c);
}

double StandardRiseSetAltitude(int bodyIndex)
{
    if (bodyIndex == Sun)
        return kSunsetAltitude;
    if (bodyIndex == Moon)
        return MoonRiseSetAltitude(385000.6 / 6378.14);
    return kStarRiseSetAltitude;
}

std::string TransitTimeText(float ra, float theta, const TIME& local)
{
    if (!std::isfinite(ra) || !std::isfinite(theta))
        return "n.a.";
    // The hour angle still to go until the meridian, in (-pi, pi]; hours as the rise and set
    // times count them.
    double h = static_cast<double>(ra) - static_cast<double>(theta);
    h -= 2.0 * kPi * std::floor(h / (2.0 * kPi));
    if (h > kPi)
        h -= 2.0 * kPi;
    return ClockText(ClockHours(local) + h * 12.0 / kPi / kSiderealRate);
}

double TransitAltitude(float dec, const ObserverSite& site)
{
    return kPi / 2.0 - std::fabs(static_cast<double>(site.latitude) - static_cast<double>(dec));
}

PhaseMagnitude PhaseAndMagnitude(const ElementTables& tables, int index)
{
    PhaseMagnitude out;
    if (index <= 0 || index >= kBodySlots)
        return out;
    const BodyState& sun = tables.states[Sun];
    const BodyState& b = tables.states[static_cast<std::size_t>(index)];
    const double R = sun.distance;
    const double as = sun.longitude, ds = sun.latitude;
    if (index == Moon) {
        const double psi = std::acos(std::clamp(
            std::sin(ds) * std::sin(b.latitude) +
                std::cos(ds) * std::cos(b.latitude) * std::cos(as - b.longitude),
            -1.0, 1.0));
        const double delta = b.distance * 4.263429e-05;
        // atan of the quotient, moved into [0, pi]; atan2 keeps the exact new Moon (psi = 0)
        // at i = pi instead of a fully lit -0.
        const double i = std::atan2(R * std::sin(psi), delta - R * std::cos(psi));
        out.fraction = (1.0 + std::cos(i)) / 2.0;
        out.phaseAngle = i * 180.0 / kPi;
        // The lunar phase curve of Allen's Astrophysical Quantities as fitted by astronomy-engine
        // (phase angle in radians), scaled by the Sun's distance and the Moon's against its mean
        // distance of 385000.6 km (-12.7 at full Moon).
        const double i4 = i * i * i * i;
        const double meanDistance = 385000.6 / 6378.14;   // Earth radii
        out.magnitude = -12.717 + 1.49 * std::fabs(i) + 0.0431 * i4 + 5.0 * std::log10(R * b.distance / meanDistance);
        out.hasMagnitude = true;
        return out;
    }
    // Heliocentric distance from the body's and the Sun's geocentric equatorial positions.
    double sx = R, sy = ds, sz = as;
    SphericalToRectangular(sx, sy, sz);
    const double dx = b.x - sx, dy = b.y - sy, dz = b.z - sz;
    const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double D = b.distance;
    const double k = ((r + D) * (r + D) - R * R) / (4.0 * r * D);
    const double i = std::acos(std::clamp(2.0 * k - 1.0, -1.0, 1.0)) * 180.0 / kPi;
    out.fraction = k;
    out.phaseAngle = i;
    out.hasMagnitude = true;
    const double base = 5.0 * std::log10(r * D);
    switch (index) {
    case Mercury:
        out.magnitude = base + 1.16 + 0.02838 * (i - 50.0) + 0.0001023 * (i - 50.0) * (i - 50.0);
        break;
    case Venus:
        out.magnitude = base - 4.0 + 0.01322 * i + 4.247e-07 * i * i * i;
        break;
    case Mars:
        out.magnitude = base - 1.3 + 0.01486 * i;
        break;
    case Jupiter:
        out.magnitude = base - 8.93;
        break;
    case Saturn:
        out.magnitude = base - 8.68;
        break;
    case Uranus:
        out.magnitude = base - 6.85;
        break;
    case Neptune:
        out.magnitude = base - 7.05;
        break;
    default:
        out.magnitude = 13.8;
        break;
    }
    return out;
}

void PoleOfDate(const ElementRecord& rec, double jd, double& ra, double& dec)
{
    const double days = jd - rec.epoch;
    SkyVector pole{1.0f, static_cast<float>(rec.value(7) + rec.rate(7) * days),
                   static_cast<float>(rec.value(6) + rec.rate(6) * days)};
    SphericalToVector(pole);
    PrecessionCache cache;
    PrecessVector(pole, jd, kJ2000Epoch, cache);
    VectorToSpherical(pole);
    dec = pole.y;
    ra = NormalizeAngle(static_cast<double>(pole.z));
}

bool SetupPlanetDisk(const ElementTables& tables, int index, double jd, DiskOrientation& disk)
{
    if (index < 0 || index >= kBodySlots)
        return true;
    const ElementRecord& rec = tables.records[static_cast<std::size_t>(index)];
    const BodyState& b = tables.states[static_cast<std::size_t>(index)];
    const double W0 = rec.value(8), W1 = rec.rate(8);
    double a0, d0;
    PoleOfDate(rec, jd, a0, d0);
    const double a = b.longitude, d = b.latitude;
    const double sinD = -std::sin(d0) * std::sin(d) - std::cos(d0) * std::cos(d) * std::cos(a0 - a);
    const double cosD = std::sqrt(std::max(0.0, 1.0 - sinD * sinD));
    disk.sinD = sinD;
    disk.cosD = cosD;
    disk.sinP = std::cos(d0) * std::sin(a0 - a) / cosD;
    disk.cosP = (std::sin(d0) * std::cos(d) - std::cos(d0) * std::sin(d) * std::cos(a0 - a)) / cosD;
    const double a1 = std::acos(std::clamp(std::sin(a0 - a) * std::cos(d) / cosD, -1.0, 1.0));
    const double a2 = std::asin(std::clamp(
        (-std::cos(d0) * std::sin(d) + std::sin(d0) * std::cos(d) * std::cos(a0 - a)) / cosD,
        -1.0, 1.0));
    const double A = a2 >= 0.0 ? a1 : 2.0 * kPi - a1;
    const double W = (jd - rec.epoch - b.distance * 0.0057755) * W1 + W0;
    disk.prograde = W1 > 0.0;
    disk.CM = disk.prograde ? W - A : A - W;
    disk.cosCMcosD = std::cos(disk.CM) * cosD;
    disk.sinCMcosD = std::sin(disk.CM) * cosD;
    return true;
}

bool ProjectSurfacePoint(const DiskOrientation& disk, double lambda, double beta, double s,
                         double& u, double& v)
{
    const double g = lambda - disk.CM;
    const double m = std::sin(g) * (disk.prograde ? std::cos(beta) : -std::cos(beta)) * s;
    const double t = (std::sin(beta) * disk.cosD - std::cos(g) * std::cos(beta) * disk.sinD) * s;
    u = -(disk.cosP * m + t * disk.sinP);
    v = -m * disk.sinP + t * disk.cosP;
    return std::cos(beta) * std::cos(lambda) * disk.cosCMcosD +
               std::cos(beta) * std::sin(lambda) * disk.sinCMcosD + std::sin(beta) * disk.sinD >
           0.0;
}

} // namespace kestrune
