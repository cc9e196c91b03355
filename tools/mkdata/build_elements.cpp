// OElem.dat: the Sun, the planets and the Moon with the classic mean elements of epoch
// JD 2451543.5 (2000 January 0.0), the IAU rotation elements of the planets, and the satellites of
// Mars, Saturn and Jupiter with the constants their theories take from the file.
//
// Sources: mean elements and daily rates as published for "2000 Jan 0.0" in P. Schlyter's
// tables (the method the perturbation terms belong to); Pluto's record, whose elements the
// position series does not read, holds E. M. Standish's J2000 Keplerian elements; poles and prime
// meridians from the IAU/IAG Working Group on Cartographic Coordinates and Rotational Elements
// (2009 report), moved to the record's epoch; radii are the IAU equatorial radii; satellite
// constants from J. Meeus, Astronomical Algorithms (chapters 44 and 46) and the Explanatory
// Supplement, as the satellite theories read them (degrees, degrees per day, Earth radii).

#include <cmath>
#include <sstream>

#include "astro/elements.h"
#include "builders.h"

namespace kestrune::mkdata {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAU = 149597870.7;         // km
constexpr double kEarthRadius = 6378.14;    // km
constexpr double kEpoch = 2451543.5;        // 2000 January 0.0
constexpr double kCentury = 36525.0;

// value and rate per day of the nine elements, degrees for angles; a and e as they are.
struct Row {
    double v[9];
    double r[9];
};

ElementRecord Make(const std::string& name, int symbol, double epoch, const Row& row, double radius)
{
    ElementRecord rec;
    rec.name = name;
    rec.symbol = symbol;
    rec.epoch = epoch;
    for (int k = 0; k < 9; ++k) {
        bool angle = k != 3 && k != 4;
        double f = angle ? kPi / 180.0 : 1.0;
        rec.elements[std::size_t(2 * k)] = float(row.v[k] * f);
        rec.elements[std::size_t(2 * k + 1)] = float(row.r[k] * f);
    }
    rec.radius = float(radius);
    return rec;
}

// IAU rotation elements given at J2000.0 (JD 2451545.0) moved to the record's epoch: alpha0 and
// delta0 with their rates per century, W0 and W1 per day.
void Pole(Row& row, double a0, double aT, double d0, double dT, double w0, double w1)
{
    const double back = 2451545.0 - kEpoch;
    row.v[6] = a0 - aT * back / kCentury;
    row.r[6] = aT / kCentury;
    row.v[7] = d0 - dT * back / kCentury;
    row.r[7] = dT / kCentury;
    row.v[8] = std::fmod(std::fmod(w0 - w1 * back, 360.0) + 360.0, 360.0);
    row.r[8] = w1;
}

} // namespace

void BuildElements(const std::string& root, Report& report)
{
    ElementTables t;
    auto& r = t.records;
    //                    N                 i                 w                   a          e                    M
    Row sun{{0, 0, 282.9404, 1.0, 0.016709, 356.0470, 0, 0, 0}, {0, 0, 4.70935e-5, 0, -1.151e-9, 0.9856002585, 0, 0, 0}};
    Pole(sun, 286.13, 0, 63.87, 0, 84.176, 14.1844000);
    Row mercury{{48.3313, 7.0047, 29.1241, 0.387098, 0.205635, 168.6562, 0, 0, 0},
                {3.24587e-5, 5.00e-8, 1.01444e-5, 0, 5.59e-10, 4.0923344368, 0, 0, 0}};
    Pole(mercury, 281.0097, -0.0328, 61.4143, -0.0049, 329.5469, 6.1385025);
    Row venus{{76.6799, 3.3946, 54.8910, 0.723330, 0.006773, 48.0052, 0, 0, 0},
              {2.46590e-5, 2.75e-8, 1.38374e-5, 0, -1.302e-9, 1.6021302244, 0, 0, 0}};
    Pole(venus, 272.76, 0, 67.16, 0, 160.20, -1.4813688);
    Row mars{{49.5574, 1.8497, 286.5016, 1.523688, 0.093405, 18.6021, 0, 0, 0},
             {2.11081e-5, -1.78e-8, 2.92961e-5, 0, 2.516e-9, 0.5240207766, 0, 0, 0}};
    Pole(mars, 317.68143, -0.1061, 52.88650, -0.0609, 176.630, 350.89198226);
    Row jupiter{{100.4542, 1.3030, 273.8777, 5.20256, 0.048498, 19.8950, 0, 0, 0},
                {2.76854e-5, -1.557e-7, 1.64505e-5, 0, 4.469e-9, 0.0830853001, 0, 0, 0}};
    Pole(jupiter, 268.056595, -0.006499, 64.495303, 0.002413, 284.95, 870.5360000);
    Row saturn{{113.6634, 2.4886, 339.3939, 9.55475, 0.055546, 316.9670, 0, 0, 0},
               {2.38980e-5, -1.081e-7, 2.97661e-5, 0, -9.499e-9, 0.0334442282, 0, 0, 0}};
    Pole(saturn, 40.589, -0.036, 83.537, -0.004, 38.90, 810.7939024);
    Row uranus{{74.0005, 0.7733, 96.6612, 19.18171, 0.047318, 142.5905, 0, 0, 0},
               {1.3978e-5, 1.9e-8, 3.0565e-5, -1.55e-8, 7.45e-9, 0.011725806, 0, 0, 0}};
    Pole(uranus, 257.311, 0, -15.175, 0, 203.81, -501.1600928);
    Row neptune{{131.7806, 1.7700, 272.8461, 30.05826, 0.008606, 260.2471, 0, 0, 0},
                {3.0173e-5, -2.55e-7, -6.027e-6, 3.313e-8, 2.15e-9, 0.005995147, 0, 0, 0}};
    Pole(neptune, 299.36, 0, 43.46, 0, 253.18, 536.3128492);
    // Standish: a 39.48211675, e 0.24882730, I 17.14001206, L 238.92903833, long. peri. 224.06891629,
    // node 110.30393684 at J2000.0, rates per century; moved back to the record's epoch.
    const double back = (2451545.0 - kEpoch) / kCentury;
    const double nodeP = 110.30393684, periP = 224.06891629, lP = 238.92903833;
    const double nodeR = -0.01183482, periR = -0.04062942, lR = 145.20780515;
    Row pluto{{nodeP - nodeR * back, 17.14001206 - 0.00004818 * back, (periP - nodeP) - (periR - nodeR) * back,
               39.48211675 + 0.00031596 * back, 0.24882730 - 0.00005170 * back, (lP - periP) - (lR - periR) * back, 0, 0, 0},
              {nodeR / kCentury, 0.00004818 / kCentury, (periR - nodeR) / kCentury, -0.00031596 / kCentury,
               0.00005170 / kCentury, (lR - periR) / kCentury, 0, 0, 0}};
    Pole(pluto, 132.993, 0, -6.163, 0, 302.695, 56.3625225);

    r[0] = Make("Sun", 2, kEpoch, sun, 695700.0 / kAU);
    r[1] = Make("Mercury", 0, kEpoch, mercury, 2439.7 / kAU);
    r[2] = Make("Venus", 1, kEpoch, venus, 6051.8 / kAU);
    r[3] = Make("Mars", 3, kEpoch, mars, 3396.19 / kAU);
    r[4] = Make("Jupiter", 4, kEpoch, jupiter, 71492.0 / kAU);
    r[5] = Make("Saturn", 5, kEpoch, saturn, 60268.0 / kAU);
    r[6] = Make("Uranus", 6, kEpoch, uranus, 25559.0 / kAU);
    r[7] = Make("Neptune", 7, kEpoch, neptune, 24764.0 / kAU);
    r[8] = Make("Pluto", 8, kEpoch, pluto, 1195.0 / kAU);

    // The Moon: distance and radius in Earth radii; IAU mean pole and prime meridian.
    Row moon{{125.1228, 5.1454, 318.0634, 60.2666, 0.054900, 115.3654, 0, 0, 0},
             {-0.0529538083, 0, 0.1643573223, 0, 0, 13.0649929509, 0, 0, 0}};
    Pole(moon, 269.9949, 0.0031, 66.5392, 0.0130, 38.3213, 13.17635815);
    r[100] = Make("Moon", 9, kEpoch, moon, 1737.4 / kEarthRadius);

    // Mars's satellites: mean elements in the Laplace plane (longitudes of pericentre and mean
    // longitudes counted from the plane's node), v6/v7 the plane's node and inclination on the
    // Earth's equator. Epoch J2000.0.
    Row phobos{{207.784, 1.075, 357.841, 1.470413, 0.0151, 88.900, 47.671, 37.107, 0},
               {-0.4361, 0, 0.4361, 0, 0, 1128.8444, 0, 0, 0}};
    Row deimos{{24.525, 1.788, 285.254, 3.678000, 0.0002, 250.583, 46.657, 36.471, 0},
               {-0.01809, 0, 0.01842, 0, 0, 285.1618, 0, 0, 0}};
    r[200] = Make("Phobos", 3, 2451545.0, phobos, 11.27 / kEarthRadius);
    r[201] = Make("Deimos", 3, 2451545.0, deimos, 6.2 / kEarthRadius);

    // Saturn's satellites at 1930 January 1.0 (JD 2425977.5), the epoch the theories' fixed terms
    // belong to. Mimas..Dione in Saturn's equatorial plane (longitudes from its node on the B1950
    // ecliptic, v6 = 168.8112 and v7 = 28.0817 the node and inclination of that plane); Rhea,
    // Titan and Iapetus on the B1950 ecliptic.
    const double sEpoch = 2425977.5;
    Row mimas{{128.4425741, 1.563, 73.97351047, 29.037825, 0.01905, 275.9193965, 168.8112, 28.0817, 0},
              {-0.9995126626, 0, 1.000818617, 0, 0, 381.994497, 0, 0, 0}};
    Row enceladus{{106.9922908, 0.0262, 130.715212, 37.279988, 0.00485, 344.4743269, 168.8112, 28.0817, 0},
                  {-0.4160164271, 0, 0.337963614, 0, 0, 262.7319002, 0, 0, 0}};
    Row tethys{{238.4604661, 1.0976, 0, 46.168728, 0, 319.569834, 168.8112, 28.0817, 0},
               {-0.1977935661, 0, 0, 0, 0, 190.69791226, 0, 0, 0}};
    Row dione{{269.639683, 0.0139, 181.9512641, 59.106013, 0.002157, 237.5951121, 168.8112, 28.0817, 0},
              {-0.08287474333, 0, 0.08438056126, 0, 0, 131.53493193, 0, 0, 0}};
    Row rhea{{295.1617618, 0.346898, 32.53823819, 82.537385, 0.000265, 305.7515484, 0, 0, 0},
             {0, 0, 0, 0, 0, 79.6900472, 0, 0, 0}};
    Row titan{{21.52870062, 0.295999, 297.0612994, 191.222351, 0.0292636, 339.5263262, 0, 0, 0},
              {0.001401232033, 0, 0.001401232033, 0, 0, 22.57697855, 0, 0, 0}};
    // The theory of this slot is Iapetus's (its mean motion and polynomials), so it holds Iapetus.
    Row iapetus{{141.4842033, 18.02458931, 358.1010326, 557.458795, 0.02881045, 112.6228644, 0, 0, 0},
                {-0.0001043514926, 0, 0.0003206023272, 0, 0, 4.53795125, 0, 0, 0}};
    r[202] = Make("Mimas", 5, sEpoch, mimas, 0.031075);
    r[203] = Make("Enceladus", 5, sEpoch, enceladus, 0.039526);
    r[204] = Make("Tethys", 5, sEpoch, tethys, 0.083269);
    r[205] = Make("Dione", 5, sEpoch, dione, 0.088019);
    r[206] = Make("Rhea", 5, sEpoch, rhea, 0.119753);
    r[207] = Make("Titan", 5, sEpoch, titan, 0.403676);
    r[208] = Make("Iapetus", 5, sEpoch, iapetus, 0.115159);

    // Jupiter's Galilean satellites: the series carries its constants; the record gives the mean
    // distance (Earth radii), the mean longitude at the series' epoch and the mean motion.
    const double jEpoch = 2443000.5;
    const struct { const char* name; double a, l, n, radius; } galilean[4] = {
        {"Io", 66.109313, 106.07719, 203.48895579, 0.285601},
        {"Europa", 105.186826, 175.73161, 101.374724735, 0.244711},
        {"Ganymede", 167.781841, 120.55883, 50.317609207, 0.412534},
        {"Callisto", 295.108950, 84.44459, 21.571071177, 0.377900}};
    for (int k = 0; k < 4; ++k) {
        Row g{{0, 0, 0, galilean[k].a, 0, galilean[k].l, 0, 0, 0}, {0, 0, 0, 0, 0, galilean[k].n, 0, 0, 0}};
        r[std::size_t(209 + k)] = Make(galilean[k].name, 4, jEpoch, g, galilean[k].radius);
    }

    t.counts = {9, 1, 2, 7, 4};
    const std::string path = root + "OElem.dat";
    if (!WriteOrbitalElements(t, path)) throw SourceError("Could not write file " + path);
    report.add("OElem.dat: 9 planets (Sun to Pluto), the Moon, 2 + 7 + 4 satellites");
}

} // namespace kestrune::mkdata
