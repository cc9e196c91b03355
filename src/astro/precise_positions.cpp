#include "astro/precise_positions.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

#include <erfa.h>

#include "astro/vsop87.h"

namespace kestrune {

namespace {

constexpr double kJ2000 = 2451545.0;
constexpr double kLightSpeedAuPerDay = 173.1446326846693;  // c in AU per day
constexpr double kTwoPi = 6.283185307179586;

// eraPlan94's planet numbers, by our body index (3 is its Earth-Moon barycentre).
int Plan94Number(int body)
{
    static const int number[8] = {0, 1, 2, 4, 5, 6, 7, 8};
    return body >= 1 && body <= 7 ? number[body] : 0;
}

double Norm(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The direction as the observer moving with the Earth sees it (annual aberration).
void Aberrate(double p[3], const double earthBary[2][3], const double earthHelio[2][3])
{
    const double d = Norm(p);
    if (d <= 0.0)
        return;
    double u[3] = {p[0] / d, p[1] / d, p[2] / d};
    double v[3] = {earthBary[1][0] / kLightSpeedAuPerDay, earthBary[1][1] / kLightSpeedAuPerDay,
                   earthBary[1][2] / kLightSpeedAuPerDay};
    const double bm1 = std::sqrt(1.0 - (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
    double out[3];
    eraAb(u, v, Norm(earthHelio[0]), bm1, out);
    for (int i = 0; i < 3; ++i)
        p[i] = out[i] * d;
}

// The Earth and the precession-nutation matrix of one moment: every body of a redraw is asked at
// the same moment, and the nutation series are the costly part.
struct Moment {
    double tt = 0.0;
    double earthHelio[2][3] = {}, earthBary[2][3] = {};
    double npb[3][3] = {};
};

const Moment& MomentAt(double tt)
{
    thread_local Moment m;
    thread_local bool valid = false;
    if (!valid || m.tt != tt) {
        m.tt = tt;
        eraEpv00(tt, 0.0, m.earthHelio, m.earthBary);
        eraPnm06a(tt, 0.0, m.npb);
        valid = true;
    }
    return m;
}

// Espenak and Meeus's polynomials (NASA, 2006) for a decimal year.
double EspenakMeeus(double y)
{
    if (y >= 1800.0 && y < 1860.0) {
        const double t = y - 1800.0;
        return 13.72 + t * (-0.332447 + t * (0.0068612 + t * (0.0041116 + t * (-0.00037436 +
               t * (0.0000121272 + t * (-0.0000001699 + t * 0.000000000875))))));
    }
    if (y >= 1860.0 && y < 1900.0) {
        const double t = y - 1860.0;
        return 7.62 + t * (0.5737 + t * (-0.251754 + t * (0.01680668 + t * (-0.0004473624 + t / 233174.0))));
    }
    if (y >= 1900.0 && y < 1920.0) {
        const double t = y - 1900.0;
        return -2.79 + t * (1.494119 + t * (-0.0598939 + t * (0.0061966 - t * 0.000197)));
    }
    if (y >= 1920.0 && y < 1941.0) {
        const double t = y - 1920.0;
        return 21.20 + t * (0.84493 + t * (-0.076100 + t * 0.0020936));
    }
    if (y >= 1941.0 && y < 1961.0) {
        const double t = y - 1950.0;
        return 29.07 + t * (0.407 + t * (-1.0 / 233.0 + t / 2547.0));
    }
    if (y >= 1961.0 && y < 1986.0) {
        const double t = y - 1975.0;
        return 45.45 + t * (1.067 + t * (-1.0 / 260.0 - t / 718.0));
    }
    if (y >= 1986.0 && y < 2005.0) {
        const double t = y - 2000.0;
        return 63.86 + t * (0.3345 + t * (-0.060374 + t * (0.0017275 + t * (0.000651814 + t * 0.00002373599))));
    }
    if (y >= 2005.0 && y < 2050.0) {
        const double t = y - 2000.0;
        return 62.92 + t * (0.32217 + t * 0.005589);
    }
    const double u = (y - 1820.0) / 100.0;
    if (y >= 2050.0 && y < 2150.0)
        return -20.0 + 32.0 * u * u - 0.5628 * (2150.0 - y);
    return -20.0 + 32.0 * u * u;
}

#include "astro/delta_t_table.inc"

} // namespace

double DeltaTSeconds(double jdUT)
{
    const double y = 2000.0 + (jdUT - kJ2000) / 365.25;
    const std::size_t n = std::size(kDeltaTObserved);
    if (!(jdUT >= kDeltaTObserved[0][0]))
        return EspenakMeeus(y);
    const double lastJd = kDeltaTObserved[n - 1][0], last = kDeltaTObserved[n - 1][1];
    if (jdUT < lastJd) {
        const auto* row = std::upper_bound(std::begin(kDeltaTObserved), std::end(kDeltaTObserved), jdUT,
                                           [](double jd, const double (&r)[2]) { return jd < r[0]; });
        const double* a = *(row - 1);
        const double* b = *row;
        return a[1] + (b[1] - a[1]) * (jdUT - a[0]) / (b[0] - a[0]);
    }
    // Past the observations, the polynomials' long-term growth, with the step between them and the
    // last observed value eased out by 2150, where the polynomials join their parabola.
    const double lastYear = 2000.0 + (lastJd - kJ2000) / 365.25;
    if (y >= 2150.0)
        return EspenakMeeus(y);
    const double step = EspenakMeeus(lastYear) - last;
    return EspenakMeeus(y) - step * (2150.0 - y) / (2150.0 - lastYear);
}

bool HasPreciseTheory(int body) { return body == 0 || Plan94Number(body) != 0 || body == 100; }

bool PrecisePlace(int body, double jdUT, ApparentPlace& out)
{
    if (!HasPreciseTheory(body) || !std::isfinite(jdUT))
        return false;
    // Terrestrial Time, which the theories take as TDB (they differ by under 2 ms).
    const double tt = jdUT + DeltaTSeconds(jdUT) / 86400.0;
    const Moment& m = MomentAt(tt);
    const auto& earthHelio = m.earthHelio;
    const auto& earthBary = m.earthBary;

    double p[3];
    if (body == 100) {
        // Geocentric already: the light time is the only correction (the Earth's motion round the
        // Sun is shared with the Moon, so no annual aberration).
        double pv[2][3];
        eraMoon98(tt, 0.0, pv);
        const double tau = Norm(pv[0]) / kLightSpeedAuPerDay;
        eraMoon98(tt - tau, 0.0, pv);
        for (int i = 0; i < 3; ++i)
            p[i] = pv[0][i];
    } else if (body == 0) {
        for (int i = 0; i < 3; ++i)
            p[i] = -earthHelio[0][i];
        Aberrate(p, earthBary, earthHelio);
    } else {
        // Where the planet was when the light left it, seen from where the Earth is now. The light
        // time needs the distance only roughly: Simon et al.'s short series give it to under a
        // second (which moves no planet by 0.01"), two passes converge to a millisecond, and
        // VSOP87 is summed once, at that moment.
        double pv[2][3];
        double tau = 0.0;
        for (int k = 0; k < 2; ++k) {
            eraPlan94(tt - tau, 0.0, Plan94Number(body), pv);
            for (int i = 0; i < 3; ++i)
                p[i] = pv[0][i] - earthHelio[0][i];
            tau = Norm(p) / kLightSpeedAuPerDay;
        }
        double helio[3];
        Vsop87Heliocentric(body, tt - tau, helio);
        for (int i = 0; i < 3; ++i)
            p[i] = helio[i] - earthHelio[0][i];
        Aberrate(p, earthBary, earthHelio);
    }

    double npb[3][3], q[3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            npb[i][j] = m.npb[i][j];
    eraRxp(npb, p, q);
    out.distance = Norm(q);
    out.ra = std::atan2(q[1], q[0]);
    if (out.ra < 0.0)
        out.ra += kTwoPi;
    out.dec = std::atan2(q[2], std::hypot(q[0], q[1]));
    return out.distance > 0.0;
}

} // namespace kestrune
