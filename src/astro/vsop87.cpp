#include "astro/vsop87.h"

#include <cmath>

namespace kestrune {

namespace {

#include "astro/vsop87_series.inc"

// cos x to 2e-11 for |x| up to 2e5 (the arguments of 1500-2500 reach 1.3e5): thousands of terms
// are summed for each place, and the library's cos, with its exact reduction of any argument, was
// most of the time. x is taken to [-pi, pi] by the nearest multiple of 2 pi (adding 2^52 + 2^51
// rounds to an integer), and cos summed as its series to the 22nd power. Written for a scalar or
// a vector of doubles alike, so the terms are summed two at a time.
template <typename V>
inline V Cos(V x)
{
    constexpr double kInvTwoPi = 0.15915494309189535;
    constexpr double kTwoPiHigh = 6.28318530717958623, kTwoPiLow = 2.4492935982947064e-16;
    constexpr double kRound = 6755399441055744.0;
    const V k = (x * kInvTwoPi + kRound) - kRound;
    const V r = (x - k * kTwoPiHigh) - k * kTwoPiLow;
    const V z = r * r;
    V c = z * (-1.0 / 1124000727777607680000.0) + 1.0 / 2432902008176640000.0;
    c = c * z - 1.0 / 6402373705728000.0;
    c = c * z + 1.0 / 20922789888000.0;
    c = c * z - 1.0 / 87178291200.0;
    c = c * z + 1.0 / 479001600.0;
    c = c * z - 1.0 / 3628800.0;
    c = c * z + 1.0 / 40320.0;
    c = c * z - 1.0 / 720.0;
    c = c * z + 1.0 / 24.0;
    c = c * z - 0.5;
    return c * z + 1.0;
}

// Two doubles, as every x86-64 and ARM64 processor adds and multiplies them in one instruction.
typedef double Double2 __attribute__((vector_size(16)));

// The terms from..to: their sum of A cos(B + C t), two pairs at a time.
double Terms(int from, int to, double t)
{
    Double2 sum1 = {0.0, 0.0}, sum2 = {0.0, 0.0};
    int k = from;
    for (; k + 4 <= to; k += 4) {
        const double(*q)[3] = kVsop87Terms + k;
        const Double2 a1 = {q[0][0], q[1][0]}, b1 = {q[0][1], q[1][1]}, c1 = {q[0][2], q[1][2]};
        const Double2 a2 = {q[2][0], q[3][0]}, b2 = {q[2][1], q[3][1]}, c2 = {q[2][2], q[3][2]};
        sum1 += a1 * Cos(b1 + c1 * t);
        sum2 += a2 * Cos(b2 + c2 * t);
    }
    const Double2 sum2x = sum1 + sum2;
    double sum = sum2x[0] + sum2x[1];
    for (; k < to; ++k)
        sum += kVsop87Terms[k][0] * Cos(kVsop87Terms[k][1] + kVsop87Terms[k][2] * t);
    return sum;
}

// One coordinate: the sum over the powers of time of t^n times its terms.
double Series(const int (&index)[7], double t)
{
    double sum = 0.0, power = 1.0;
    for (int n = 0; n < 6 && index[n] < index[6]; ++n) {
        sum += Terms(index[n], index[n + 1], t) * power;
        power *= t;
    }
    return sum;
}

} // namespace

bool Vsop87Heliocentric(int planet, double jdTT, double position[3])
{
    if (planet < 1 || planet > 7)
        return false;
    const auto& index = kVsop87Index[planet - 1];
    const double t = (jdTT - 2451545.0) / 365250.0;
    const double l = Series(index[0], t), b = Series(index[1], t), r = Series(index[2], t);
    const double x = r * std::cos(b) * std::cos(l), y = r * std::cos(b) * std::sin(l), z = r * std::sin(b);
    // The dynamical ecliptic and equinox J2000 of VSOP87 to the FK5 equator (Bretagnon and Francou).
    position[0] = x + 0.000000440360 * y - 0.000000190919 * z;
    position[1] = -0.000000479966 * x + 0.917482137087 * y - 0.397776982902 * z;
    position[2] = 0.397776982902 * y + 0.917482137087 * z;
    return true;
}

} // namespace kestrune
