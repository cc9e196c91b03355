/*
 * Computes where the satellites of Saturn and Jupiter are on a Julian day and writes the result
 * into the shared element tables. The two families take different paths. A Saturn satellite gets
 * orbital elements, built from the constants of its group, and its place is left to a later step.
 * A Jupiter satellite gets its place directly: the time gives the fundamental arguments, these
 * feed the longitude series, and the corrected longitude must be known before the latitude series
 * is summed.
 */
#include "astro/satellites.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "astro/elements.h"
#include "astro/galilean_terms.h"

namespace kestrune {

namespace {

constexpr double kPiD = 3.14159265358979323846;
constexpr double kTwoPiD = 2.0 * kPiD;
constexpr double kRad = kPiD / 180.0;

// Brings an angle into one turn from 0. Floor, unlike truncation, also lifts negative angles: -1
// gives floor(-0.159) = -1, so a full turn is added and the result is about 5.283.
double Wrap(double x)
{
    return x - kTwoPiD * std::floor(x / kTwoPiD);
}

// Degrees reduced into [0, 360) before the conversion, so that the long linear terms of the
// Galilean arguments keep their precision.
double DegToRadReduced(double deg)
{
    return std::fmod(deg, 360.0) * kRad;
}

const SatelliteConstants& Rec(const SaturnGroup& g, int index)
{
    // No range check here: the index must already lie in 202..208, which SaturnSatelliteOrbit
    // ensures before its first call.
    return g[static_cast<std::size_t>(index - kFirstSaturnSatellite)];
}

// Elements 6..8 of a Saturn satellite: linear from its own epoch, reduced.
void LinearTail(SatelliteOrbit& o, const SatelliteConstants& c, double jd)
{
    const double d = jd - c.epoch;
    o.p6 = Wrap(c.v[6] + c.r[6] * d);
    o.p7 = Wrap(c.v[7] + c.r[7] * d);
    o.p8 = Wrap(c.v[8] + c.r[8] * d);
}

// Stores a theory's mean longitude, pericentre longitude and node as argument of pericentre and
// mean anomaly.
void Store(SatelliteOrbit& o, double lambda, double varpi, double node)
{
    // The three stored angles add up to lambda again, apart from full turns. With lambda 1, varpi
    // 2 and node 0.5, w is 1.5 and M is -1, wrapped to about 5.283.
    o.N = Wrap(node);
    o.w = Wrap(varpi - node);
    o.M = Wrap(lambda - varpi);
}

} // namespace

double MimasTethysLibration(double jd)
{
    // The day count becomes a year number, 1950.0 at JD 2433282.423, and the angle grows from zero
    // at 1866.261. At that Julian day it is 0.08877791773 * 83.739, about 7.434. It is not reduced
    // to one turn, since the callers here only take sines of it.
    return 0.08877791773 * ((jd - 2433282.423) * 0.002737909255830788 + 1950.0 - 1866.261);
}

SatelliteOrbit SaturnSatelliteOrbit(const SaturnGroup& group, int index, double jd)
{
    SatelliteOrbit o;
    if (index < kFirstSaturnSatellite || index > kLastSaturnSatellite)
        return o;
    const SatelliteConstants& own = Rec(group, index);
    // All the longitude rates below multiply this one D, so the record of 202 must be present
    // whichever satellite is asked for.
    const double D = jd - Rec(group, 202).epoch;

    // Enceladus-Dione resonance.
    auto LE = [&] { return 4.585536714 * D + Rec(group, 203).v[5]; };
    // These two longitudes leave out the periodic terms. Enceladus and Dione both build on the
    // same raw values, so neither needs the other's finished orbit.
    auto LD = [&] { return 2.295717641 * D + Rec(group, 205).v[5]; };
    auto varpiD = [&] { return Rec(group, 205).v[2] + Rec(group, 205).r[2] * D; };
    // Titan's apse and node, shared by Rhea and Titan.
    auto varpiT = [&] { return Rec(group, 207).v[2] + Rec(group, 207).r[2] * D; };
    auto NT = [&] { return Rec(group, 207).v[0] - Rec(group, 207).r[0] * D; };

    double lambda = 0.0, varpi = 0.0, node = 0.0;
    // Defaults from the record. Titan and 208 replace the eccentricity below; the semi-major axis
    // stays as read for every satellite.
    o.a = own.v[3];
    o.e = own.v[4];
    switch (index) {
    case 202: { // Mimas
        // The same angle W drives Mimas and Tethys, so their longitude swings stay in step.
        const double W = MimasTethysLibration(jd);
        varpi = own.v[2] + own.r[2] * D;
        node = own.v[0] + own.r[0] * D;
        o.i = own.v[1];
        lambda = 6.667061901 * D + own.v[5] - 0.761574 * std::sin(W) - 0.012566 * std::sin(3.0 * W) -
                 0.000374198 * std::sin(5.0 * W);
        break;
    }
    case 203: { // Enceladus
        const double le = LE(), ld = LD(), pd = varpiD();
        lambda = le + 0.0051836 * std::sin(0.0015562 * D + 5.48557) +
                 0.00364483 * std::sin(2.0 * ld - le - pd);
        // The pericentre is tied to the two mean longitudes and not to Enceladus's own record. The
        // uncorrected le is used, so the periodic terms in lambda pass fully into the mean
        // anomaly.
        varpi = 2.0 * ld - le;
        node = own.v[0] + own.r[0] * D;
        o.i = own.v[1];
        break;
    }
    case 204: { // Tethys
        const double W = MimasTethysLibration(jd);
        varpi = own.v[2] + own.r[2] * D;
        node = own.v[0] + own.r[0] * D;
        o.i = own.v[1];
        // The bracket is the libration series of Mimas scaled by -0.09539: Tethys swings the
        // opposite way by roughly a tenth as much.
        lambda = 3.328306439 * D + own.v[5] -
                 0.09539 * (-0.761574 * std::sin(W) - 0.012566 * std::sin(3.0 * W) -
                            0.0003741986 * std::sin(5.0 * W));
        break;
    }
    case 205: { // Dione
        const double le = LE(), ld = LD(), pd = varpiD();
        // The second sine has the same angle as the one for Enceladus but the opposite sign, so
        // the pull of the resonance moves the two satellites in opposite senses.
        lambda = ld - 0.0004573 * std::sin(0.001556198 * D + 5.4856) -
                 0.00030252 * std::sin(2.0 * ld - le - pd);
        varpi = pd;
        node = own.v[0] + own.r[0] * D;
        o.i = own.v[1];
        break;
    }
    case 206: { // Rhea
        const double pT = varpiT(), nT = NT();
        const double u = own.v[0] - 0.000480569 * D;
        const double varpi0 = 0.000480569 * D + own.v[2];
        const double e = own.v[4];
        // Adds two vectors and takes the direction of the sum: one of length e along Rhea's own
        // apse, one of length 0.001 along Titan's. The smaller e is, the closer the result lies to
        // Titan's apse. Only the direction is used; o.e keeps the record's value.
        varpi = std::atan2(e * std::sin(varpi0) + 0.001 * std::sin(pT),
                           e * std::cos(varpi0) + 0.001 * std::cos(pT));
        lambda = 1.390853699 * D + own.v[5] + 0.2499333633 * std::sin(own.v[1]) * std::sin(u);
        node = 2.125499917314865 * (std::sin(own.v[4]) * std::sin(u) + 0.0003502876 * std::sin(nT)) +
               2.946655224;
        o.i = 0.4898318906 - 0.000794125 * std::sin(own.v[1]) * std::cos(u) + 0.000350287 * std::cos(nT);
        break;
    }
    case 207: { // Titan
        const double pT = varpiT(), nT = NT();
        const double s = own.v[1];
        // The tilt and node of Titan's orbit before the periodic terms. They feed the triangle
        // below and are corrected only at the end, in node and o.i.
        const double iT = std::sin(s) * std::cos(nT) + 0.479003868;
        const double OT = 2.125499917 * std::sin(s) * std::sin(nT) + 2.944316343;
        // Centuries of 36525 days from JD 2415020.0, a different origin and unit from D. The
        // coefficients of ell, Ls, is and Os belong to this T and must not be combined with D.
        const double T = (jd - 2415020.0) / 36525.0;
        const double ell = 21.32009566 * T + 3.062637449 - 8.727e-06 * T * T;
        const double Ls = 21.32990615 * T + 4.664628045;
        const double is = 0.04344367109 + 4.249877e-05 * T - 5.934e-07 * T * T;
        const double Os = 1.978329869 - 0.004532253548 * T - 6.632251158e-07 * T * T;
        // Psi and Theta are angles of the spherical triangle made by two planes, one with tilt iT
        // and node OT, the other with tilt is and node Os. Using atan2 with both sine and cosine
        // parts keeps the right quadrant, which a plain arctangent would lose.
        const double psi = std::atan2(std::sin(is) * std::sin(OT - Os),
                                      std::cos(is) * std::sin(iT) - std::sin(is) * std::cos(iT) * std::cos(OT - Os));
        const double Theta = std::atan2(std::sin(iT) * std::sin(OT - Os),
                                        std::cos(is) * std::sin(iT) * std::cos(OT - Os) - std::sin(is) * std::cos(iT)) +
                             Os;
        const double q = Ls - Theta;
        // Taken from the uncorrected pT and OT. The corrections to e, varpi and node below all use
        // this g, so it must not be recomputed from the corrected values.
        const double g = pT - OT - psi;
        lambda = 0.3940425807 * D + own.v[5] + 0.2499333622 * std::sin(s) * std::sin(nT) -
                 0.0001757 * std::sin(ell) - 0.0002151 * std::sin(2.0 * q) + 5.67e-05 * std::sin(2.0 * q + psi);
        o.e = own.v[4] - 0.0001841 * std::cos(2.0 * g) + 7.31e-05 * std::cos(2.0 * (q - g));
        varpi = pT + 0.0063044 * std::sin(2.0 * g) + 0.0025027 * std::sin(2.0 * (q - g));
        node = OT + 0.0005034 * std::sin(2.0 * q + psi);
        o.i = iT + 0.000232 * std::cos(2.0 * q + psi);
        break;
    }
    case 208: { // called Hyperion; the motion and polynomials are those of Iapetus
        lambda = 0.07920219759 * D + own.v[5];
        o.e = 5.523889e-10 * D + own.v[4];
        varpi = own.r[2] * D + own.v[2];
        // The coefficients are per day, which is why they are so small. At D = 10000 the three
        // terms are about -0.0048, -0.000085 and +0.0000019 radians.
        o.i = own.v[1] - 4.8381817e-07 * D - 8.47758e-13 * D * D + 1.934196e-18 * D * D * D;
        node = own.v[0] + own.r[0] * D + 1.6615e-12 * D * D + 2.865e-18 * D * D * D;
        break;
    }
    // Not reached, since the index was checked on entry.
    default:
        break;
    }
    Store(o, lambda, varpi, node);
    LinearTail(o, own, jd);
    return o;
}

GalileanArguments EvaluateGalileanArguments(double jd)
{
    GalileanArguments g;
    const double t = jd - 2443000.5;
    g.t = t;
    g.l[0] = DegToRadReduced(106.07719 + 203.48895579 * t);
    g.l[1] = DegToRadReduced(175.73161 + 101.374724735 * t);
    g.l[2] = DegToRadReduced(120.55883 + 50.317609207 * t);
    g.l[3] = DegToRadReduced(84.44459 + 21.571071177 * t);
    g.pi[0] = DegToRadReduced(97.0881 + 0.16138586 * t);
    g.pi[1] = DegToRadReduced(154.8663 + 0.04726307 * t);
    g.pi[2] = DegToRadReduced(188.1840 + 0.00712734 * t);
    g.pi[3] = DegToRadReduced(335.2868 + 0.00184000 * t);
    g.omega[0] = DegToRadReduced(312.3346 - 0.13279386 * t);
    g.omega[1] = DegToRadReduced(100.4411 - 0.03263064 * t);
    g.omega[2] = DegToRadReduced(119.1942 - 0.00717703 * t);
    g.omega[3] = DegToRadReduced(322.6186 - 0.00175934 * t);
    g.Gamma = 0.33033 * kRad * std::sin(DegToRadReduced(163.679 + 0.0010512 * t)) +
              0.03439 * kRad * std::sin(DegToRadReduced(34.486 - 0.0161731 * t));
    g.PhiLambda = DegToRadReduced(199.6766 + 0.17379190 * t);
    g.psi = DegToRadReduced(316.5182 - 0.00000208 * t);
    // Needs Gamma, so it must follow the line that sets it.
    g.G = DegToRadReduced(30.23756 + 0.0830925701 * t) + g.Gamma;
    g.Gp = DegToRadReduced(31.97853 + 0.0334597339 * t);
    g.Pi = 13.469942 * kRad;
    return g;
}

namespace {

// Adds up one periodic series. The angle of a term is its phase, in degrees, plus multiples of the
// arguments, which are already in radians; each term names its arguments by their slot in a. The
// sum comes out in the unit of the coefficients, and a series without terms gives 0.
double SumSeries(const galilean::Series& series, const std::array<double, galilean::kArgCount>& a,
                 bool cosine)
{
    double sum = 0.0;
    for (int n = 0; n < series.count; ++n) {
        const galilean::Term& term = series.terms[n];
        double x = term.phaseDeg * kRad;
        for (int k = 0; k < term.count; ++k)
            x += term.mult[static_cast<std::size_t>(k)] * a[static_cast<std::size_t>(term.arg[static_cast<std::size_t>(k)])];
        sum += term.coefficient * (cosine ? std::cos(x) : std::sin(x));
    }
    return sum;
}

} // namespace

GalileanSums EvaluateGalileanSums(const GalileanArguments& g, int satellite)
{
    GalileanSums s;
    if (satellite < 0 || satellite > 3)
        return s;
    const auto k = static_cast<std::size_t>(satellite);
    std::array<double, galilean::kArgCount> a{};
    // Filling by offset relies on the four slots of each kind following one another in the order
    // of the satellites.
    for (std::size_t j = 0; j < 4; ++j) {
        a[galilean::l1 + j] = g.l[j];
        a[galilean::pi1 + j] = g.pi[j];
        a[galilean::w1 + j] = g.omega[j];
    }
    a[galilean::Phi] = g.PhiLambda;
    a[galilean::psi] = g.psi;
    a[galilean::G] = g.G;
    a[galilean::Gp] = g.Gp;
    a[galilean::Pi] = g.Pi;
    // The coefficients of this series are in degrees, hence the conversion; the latitude and
    // radius sums are used as they come. Ssat and Lsat are still zero at this point, as they
    // depend on this result.
    s.longitude = SumSeries(galilean::kLongitude[k], a, false) * kRad;
    // The latitude terms are taken at the true longitude L = l + Sigma.
    a[galilean::Ssat] = s.longitude;
    a[galilean::Lsat] = g.l[k] + s.longitude;
    s.latitude = SumSeries(galilean::kLatitude[k], a, false);
    // The radius series is the one summed with cosines.
    s.radius = SumSeries(galilean::kRadius[k], a, true);
    return s;
}

GalileanTermCounts GalileanSeriesSize(int satellite)
{
    if (satellite < 0 || satellite > 3)
        return {};
    const auto k = static_cast<std::size_t>(satellite);
    return {galilean::kLongitude[k].count, galilean::kLatitude[k].count, galilean::kRadius[k].count};
}

GalileanPlace GalileanSatellitePlace(int satellite, double jd, double meanDistance)
{
    GalileanPlace p;
    if (satellite < 0 || satellite > 3)
        return p;
    const GalileanArguments g = EvaluateGalileanArguments(jd);
    const GalileanSums s = EvaluateGalileanSums(g, satellite);
    const double L = g.l[static_cast<std::size_t>(satellite)] + s.longitude;
    // Precession from B1950 to the date.
    const double T0 = (jd - 2433282.423) / 36525.0;
    // Degrees turned into radians: one century after B1950 gives 1.3966626 + 0.0003088 = 1.3969714
    // degrees. The same P is added to the longitude and to the node p6, so the satellite's angle
    // from that node does not change.
    const double P = (1.3966626 * T0 + 0.0003088 * T0 * T0) * kRad;
    p.longitude = Wrap(L + P);
    p.latitude = std::atan(s.latitude);
    // A radius sum of 0.004 puts the satellite 0.4 percent beyond its mean distance.
    p.distance = (1.0 + s.radius) * meanDistance;
    p.p6 = Wrap(g.psi + P);
    p.p7 = (3.120262 + 0.0006 * (jd - 2415019.5) / 36525.0) * kRad;
    const double cb = std::cos(p.latitude);
    p.x = p.distance * std::cos(p.longitude) * cb;
    p.y = p.distance * std::sin(p.longitude) * cb;
    p.z = p.distance * std::sin(p.latitude);
    return p;
}

namespace {

SatelliteConstants ConstantsOf(const ElementRecord& r)
{
    SatelliteConstants c;
    c.epoch = r.epoch;
    for (int k = 0; k < 9; ++k) {
        c.v[static_cast<std::size_t>(k)] = static_cast<double>(r.value(k));
        c.r[static_cast<std::size_t>(k)] = static_cast<double>(r.rate(k));
    }
    return c;
}

} // namespace

void PropagateSaturnSatellite(ElementTables& tables, int index, double jd)
{
    if (index < kFirstSaturnSatellite || index > kLastSaturnSatellite)
        return;
    // Records the file did not describe are read as empty, whatever the slots hold.
    const int described = std::clamp(tables.counts[3], 0, 7);
    // The group is read, not just one record: Enceladus and Dione use each other's constants, Rhea
    // uses Titan's, and all need the epoch of 202. Slots past the described count stay zero, and
    // the clamp keeps a count of, say, 9 from running past the seven slots.
    SaturnGroup group;
    for (int k = 0; k < described; ++k)
        group[static_cast<std::size_t>(k)] =
            ConstantsOf(tables.records[static_cast<std::size_t>(kFirstSaturnSatellite + k)]);
    const SatelliteOrbit o = SaturnSatelliteOrbit(group, index, jd);
    // Only the elements are written. The longitude, distance and x, y, z of this state keep their
    // former values until the position step has run.
    BodyState& s = tables.states[static_cast<std::size_t>(index)];
    s.N = o.N;
    s.i = o.i;
    s.w = o.w;
    s.a = o.a;
    s.e = o.e;
    s.M = o.M;
    s.p6 = o.p6;
    s.p7 = o.p7;
    s.p8 = o.p8;
}

void PropagateJupiterSatellite(ElementTables& tables, int index, double jd)
{
    if (index < kFirstGalilean || index > kLastGalilean)
        return;
    const ElementRecord& r = tables.records[static_cast<std::size_t>(index)];
    // Turns table index 209..212 into satellite 0..3. The record's element 3 is the mean distance
    // and so sets the unit of the resulting place.
    const GalileanPlace p = GalileanSatellitePlace(index - kFirstGalilean, jd, static_cast<double>(r.value(3)));
    BodyState& s = tables.states[static_cast<std::size_t>(index)];
    // The series give the place itself; of the elements only the mean distance is kept.
    s.N = s.i = s.w = s.e = s.M = 0.0;
    s.a = static_cast<double>(r.value(3));
    s.longitude = p.longitude;
    s.latitude = p.latitude;
    s.distance = p.distance;
    s.x = p.x;
    s.y = p.y;
    s.z = p.z;
    s.p6 = p.p6;
    s.p7 = p.p7;
    s.p8 = 0.0;
}

} // namespace kestrune
