#pragma once
// The periodic terms of the Galilean satellites (Meeus, Astronomical Algorithms, 2nd ed., ch. 44),
// one row per term, each written as its coefficient and its argument in the book's symbols.
// The argument text is parsed at compile time, so a mistyped row does not build.
//
// Symbols: l1..l4 mean longitudes, pi1..pi4 perijoves, w1..w4 nodes, Phi (the free libration
// Phi_lambda), psi, G, G' (written Gp), Pi, and for the latitude series L (the satellite's true
// longitude l + Sigma) and S (its Sigma, the sum of its longitude terms). A number followed by
// "deg" is a constant phase in degrees. Multipliers may be decimal ("1.9927S").

#include <array>
#include <cstddef>
#include <string_view>

namespace kestrune::galilean {

enum Arg : int {
    l1, l2, l3, l4, pi1, pi2, pi3, pi4, w1, w2, w3, w4, Phi, psi, G, Gp, Pi, Lsat, Ssat, kArgCount
};

// Not constexpr: reaching it while a table is built at compile time stops the build.
void BadTermExpression();

struct Term {
    static constexpr int kMaxFactors = 6;

    double coefficient = 0.0;
    double phaseDeg = 0.0;
    int count = 0;
    std::array<int, kMaxFactors> arg{};
    std::array<double, kMaxFactors> mult{};

    constexpr Term(double c, std::string_view expr) : coefficient(c) { Parse(expr); }

private:
    static constexpr bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

    constexpr void Add(int a, double m)
    {
        for (int k = 0; k < count; ++k) {
            if (arg[static_cast<std::size_t>(k)] == a) {
                mult[static_cast<std::size_t>(k)] += m;
                return;
            }
        }
        if (count == kMaxFactors)
            BadTermExpression();
        arg[static_cast<std::size_t>(count)] = a;
        mult[static_cast<std::size_t>(count)] = m;
        ++count;
    }

    constexpr void Parse(std::string_view s)
    {
        std::size_t p = 0;
        auto skip = [&] {
            while (p < s.size() && s[p] == ' ')
                ++p;
        };
        auto starts = [&](std::string_view w) { return s.substr(p, w.size()) == w; };
        bool first = true;
        skip();
        if (p == s.size())
            BadTermExpression();
        while (p < s.size()) {
            double sign = 1.0;
            if (s[p] == '+' || s[p] == '-') {
                sign = s[p] == '-' ? -1.0 : 1.0;
                ++p;
                skip();
            } else if (!first) {
                BadTermExpression();
            }
            first = false;
            // Optional multiplier.
            // Digits and decimals as one integer over a power of ten: the quotient of two
            // exact doubles is the nearest double, the same value the literal would give.
            double m = 1.0;
            if (p < s.size() && IsDigit(s[p])) {
                long long digits = 0;
                double scale = 1.0;
                while (p < s.size() && IsDigit(s[p]))
                    digits = digits * 10 + (s[p++] - '0');
                if (p < s.size() && s[p] == '.') {
                    ++p;
                    while (p < s.size() && IsDigit(s[p])) {
                        digits = digits * 10 + (s[p++] - '0');
                        scale *= 10.0;
                    }
                }
                m = static_cast<double>(digits) / scale;
            }
            if (starts("deg")) {
                phaseDeg += sign * m;
                p += 3;
            } else {
                // Longest names first: "pi1" before "Pi", "Phi" and "psi" before "P".
                struct Name {
                    std::string_view text;
                    int id;
                };
                constexpr std::array<Name, 19> names{{
                    {"pi1", pi1}, {"pi2", pi2}, {"pi3", pi3}, {"pi4", pi4},
                    {"l1", l1}, {"l2", l2}, {"l3", l3}, {"l4", l4},
                    {"w1", w1}, {"w2", w2}, {"w3", w3}, {"w4", w4},
                    {"Phi", Phi}, {"psi", psi}, {"Gp", Gp}, {"G", G}, {"Pi", Pi},
                    {"L", Lsat}, {"S", Ssat},
                }};
                int id = -1;
                for (const Name& n : names) {
                    if (starts(n.text)) {
                        id = n.id;
                        p += n.text.size();
                        break;
                    }
                }
                if (id < 0)
                    BadTermExpression();
                Add(id, sign * m);
            }
            skip();
        }
    }
};

struct Series {
    const Term* terms = nullptr;
    int count = 0;
};

// Indexed by satellite, 0 Io .. 3 Callisto. Longitude coefficients in degrees; latitude and
// radius coefficients plain.
extern const std::array<Series, 4> kLongitude;
extern const std::array<Series, 4> kLatitude;
extern const std::array<Series, 4> kRadius;

// Mean distances of the radius series, in Jupiter's equatorial radii.
inline constexpr std::array<double, 4> kMeanDistance{5.90569, 9.39657, 14.98832, 26.36273};

} // namespace kestrune::galilean
