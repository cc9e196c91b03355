#include "astro/apparent_places.h"

#include <algorithm>
#include <cmath>

#include <erfa.h>

#include "astro/precise_positions.h"

namespace kestrune {

namespace {

constexpr double kLightSpeedAuPerDay = 173.1446326846693;

void Normalize(double p[3])
{
    const double n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (n > 0.0)
        for (int i = 0; i < 3; ++i)
            p[i] /= n;
}

// Deflection by the Sun, then aberration: the direction as the moving Earth sees it, still on
// the axes of the catalogue.
void Aberrated(const ApparentFrame& f, const double p[3], double out[3])
{
    double bent[3];
    eraLdsun(const_cast<double*>(p), const_cast<double*>(f.sunToEarth), f.sunDistance, bent);
    eraAb(bent, const_cast<double*>(f.velocity), f.sunDistance, f.bm1, out);
}

void ToPlace(const double p[3], float& ra, float& dec)
{
    double a = 0.0, d = 0.0;
    eraC2s(const_cast<double*>(p), &a, &d);
    ra = static_cast<float>(eraAnp(a));
    // A place just short of 2pi can round up to it in float.
    if (ra >= kTwoPiF)
        ra = 0.0f;
    dec = static_cast<float>(d);
}

} // namespace

const ApparentFrame& ApparentFrameAt(double jdUT)
{
    thread_local ApparentFrame f;
    thread_local bool valid = false;
    if (valid && f.jdUT == jdUT)
        return f;
    f.jdUT = jdUT;
    // Terrestrial Time, taken as TDB (they differ by under 2 ms).
    const double tt = jdUT + DeltaTSeconds(jdUT) / 86400.0;
    double helio[2][3], bary[2][3];
    eraEpv00(tt, 0.0, helio, bary);
    eraPnm06a(tt, 0.0, f.npb);
    double v2 = 0.0;
    for (int i = 0; i < 3; ++i) {
        f.velocity[i] = bary[1][i] / kLightSpeedAuPerDay;
        v2 += f.velocity[i] * f.velocity[i];
    }
    f.bm1 = std::sqrt(1.0 - v2);
    f.sunDistance = std::sqrt(helio[0][0] * helio[0][0] + helio[0][1] * helio[0][1] + helio[0][2] * helio[0][2]);
    for (int i = 0; i < 3; ++i)
        f.sunToEarth[i] = helio[0][i] / f.sunDistance;
    valid = true;
    return f;
}

void CatalogueDirection(const ApparentFrame& f, double p[3])
{
    double q[3];
    eraTrxp(const_cast<double(*)[3]>(f.npb), p, q);
    // Aberration and deflection move a direction by 1e-4 at most: three steps of the fixed-point
    // iteration leave nothing a float can hold.
    double d[3] = {q[0], q[1], q[2]};
    for (int k = 0; k < 3; ++k) {
        double seen[3];
        Aberrated(f, d, seen);
        for (int i = 0; i < 3; ++i)
            d[i] += q[i] - seen[i];
        Normalize(d);
    }
    for (int i = 0; i < 3; ++i)
        p[i] = d[i];
}

void ToApparentPlace(const ApparentFrame& f, float& ra, float& dec)
{
    // The arithmetic of the sets, so that an object's page and the sky agree to the bit.
    ToApparentPlaces(f, &ra, &dec, &ra, &dec, 1);
}

void ToCataloguePlace(const ApparentFrame& f, float& ra, float& dec)
{
    double p[3];
    eraS2c(ra, dec, p);
    CatalogueDirection(f, p);
    ToPlace(p, ra, dec);
}

void ToApparentPlaces(const ApparentFrame& f, const float* ra2000, const float* dec2000, float* ra,
                      float* dec, std::size_t count, float* xyz)
{
    // eraLdsun and eraAb written out for the whole set (the same arithmetic, in double), with the
    // trigonometry of the float places in float where a float is all that is kept.
    constexpr double kSchwarzschildAu = 1.97412574336e-8;   // ERFA_SRS: 2GM/c^2 of the Sun
    const double* e = f.sunToEarth;
    const double* v = f.velocity;
    const double em = f.sunDistance;
    const double dlim = 1e-6 / std::max(em * em, 1.0);
    const double bendScale = kSchwarzschildAu / em;
    const double bm1 = f.bm1, w1Scale = 1.0 / (1.0 + bm1), w2 = kSchwarzschildAu / em;
    const double (*npb)[3] = f.npb;
    for (std::size_t k = 0; k < count; ++k) {
        float sa, ca, sd, cd;
        ::sincosf(ra2000[k], &sa, &ca);
        ::sincosf(dec2000[k], &sd, &cd);
        const double p[3] = {double(cd) * ca, double(cd) * sa, double(sd)};
        // Light deflection by the Sun.
        const double qdqpe = p[0] * (p[0] + e[0]) + p[1] * (p[1] + e[1]) + p[2] * (p[2] + e[2]);
        const double w = bendScale / std::max(qdqpe, dlim);
        const double eq[3] = {e[1] * p[2] - e[2] * p[1], e[2] * p[0] - e[0] * p[2], e[0] * p[1] - e[1] * p[0]};
        const double b[3] = {p[0] + w * (p[1] * eq[2] - p[2] * eq[1]), p[1] + w * (p[2] * eq[0] - p[0] * eq[2]),
                             p[2] + w * (p[0] * eq[1] - p[1] * eq[0])};
        // Annual aberration.
        const double pdv = b[0] * v[0] + b[1] * v[1] + b[2] * v[2];
        const double w1 = 1.0 + pdv * w1Scale;
        double a[3], r2 = 0.0;
        for (int i = 0; i < 3; ++i) {
            a[i] = b[i] * bm1 + w1 * v[i] + w2 * (v[i] - pdv * b[i]);
            r2 += a[i] * a[i];
        }
        const double inv = 1.0 / std::sqrt(r2);
        double q[3];
        for (int i = 0; i < 3; ++i)
            q[i] = (npb[i][0] * a[0] + npb[i][1] * a[1] + npb[i][2] * a[2]) * inv;
        if (xyz != nullptr) {
            xyz[3 * k] = static_cast<float>(q[0]);
            xyz[3 * k + 1] = static_cast<float>(q[1]);
            xyz[3 * k + 2] = static_cast<float>(q[2]);
        }
        // Right ascension in double, whose float keeps 0.1" near 2pi; the declination's float
        // keeps 0.02", which atan2f reaches.
        const double h = std::sqrt(q[0] * q[0] + q[1] * q[1]);
        double alpha = h != 0.0 ? std::atan2(q[1], q[0]) : 0.0;
        if (alpha < 0.0)
            alpha += 2.0 * kPi;
        ra[k] = static_cast<float>(alpha);
        if (ra[k] >= kTwoPiF)
            ra[k] = 0.0f;
        dec[k] = std::atan2(static_cast<float>(q[2]), static_cast<float>(h));
    }
}

void CataloguePlaceOfDate(float& ra, float& dec, double jd, double epoch, bool apparent,
                          PrecessionCache& cache)
{
    if (!apparent) {
        PrecessPosition(ra, dec, jd, epoch, cache);
        return;
    }
    if (epoch != kJ2000Epoch)
        PrecessPosition(ra, dec, kJ2000Epoch, epoch, cache);
    ToApparentPlace(ApparentFrameAt(jd), ra, dec);
}

void CataloguePlaceFromDate(float& ra, float& dec, double jd, double epoch, bool apparent,
                            PrecessionCache& cache)
{
    if (!apparent) {
        PrecessPosition(ra, dec, epoch, jd, cache);
        return;
    }
    ToCataloguePlace(ApparentFrameAt(jd), ra, dec);
    if (epoch != kJ2000Epoch)
        PrecessPosition(ra, dec, epoch, kJ2000Epoch, cache);
}

} // namespace kestrune
