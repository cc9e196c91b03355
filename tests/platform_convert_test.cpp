/*
 * Pins down how doubles and integers turn into text and back, by comparing exact strings and
 * values. One table drives the number formatter through picture patterns; the later tests feed its
 * output, along with handwritten text, to the parsers. The decimal separator is shared state that
 * both formatter and parser consult, so the test that changes it must put the point back before it
 * ends. Failed parses are expected as a ConversionError whose message quotes the input, and the
 * error test turns those exceptions into plain strings to compare.
 */
#include <gtest/gtest.h>

#include "platform/convert.h"

namespace kestrune {
namespace {

struct FormatCase {
    const char* pattern;
    double value;
    const char* expected;
};

TEST(FormatFloat, PatternTable)
{
    // In a pattern a 0 forces a digit and a # lets it vanish: 0.5 under "#######.##" gives ".5",
    // while 0.12 under "#0.0000##" keeps four decimals as "0.1200". Halves round away from zero,
    // so 2.25 under "0.0" gives "2.3". Rounding can carry into the exponent: 9.999999999 with
    // seven decimals becomes 10 and is written "1e+01". A negative value that rounds to zero loses
    // its sign.
    const FormatCase cases[] = {
        // Settings-file reals.
        {"0.########", 15.0, "15"},
        {"0.########", 7.5, "7.5"},
        {"0.########", 0.0, "0"},
        {"0.########", 0.123456789, "0.12345679"},
        {"0.########", -2.25, "-2.25"},
        {"0.########", 1e-9, "0"},
        {"0.########", -1e-9, "0"},
        {"0.#######e+00", 3.14, "3.14e+00"},
        {"0.#######e+00", 0.0125, "1.25e-02"},
        {"0.#######e+00", 0.0, "0e+00"},
        {"0.#######e+00", -1.5707963267948966, "-1.5707963e+00"},
        {"0.#######e+00", 9.999999999, "1e+01"},
        {"0.#######e+00", 1.2345e123, "1.2345e+123"},
        {"0.0000000000e+00", 2451545.0, "2.4515450000e+06"},
        {"0.0000000000e+00", 0.5, "5.0000000000e-01"},
        // Julian day and fixed decimals.
        {"###########0.00", 2454083.3395, "2454083.34"},
        {"###########0.00", 0.004, "0.00"},
        {"###########0.00", 2451545.0, "2451545.00"},
        {"#######0.0", 365.25, "365.3"},
        {"#######.##", 2454083.5, "2454083.5"},
        {"#######.##", 0.5, ".5"},
        {"#0.0000##", 0.00123456, "0.001235"},
        {"#0.0000##", 0.12, "0.1200"},
        {"#0.0000##", 0.12345, "0.12345"},
        {"#0.0000##", -0.5, "-0.5000"},
        {"#0.0000##", 12.12345678, "12.123457"},
        {"00.0", 7.24, "07.2"},
        {"00.0", 59.96, "60.0"},
        {"00.0000", 5.5, "05.5000"},
        {"0.0", 2.25, "2.3"},
        {"0.00", 2.675, "2.67"}, // the double lies just below 2.675
        {"0.00", 2.665, "2.67"},
        {"0.000", 0.0005, "0.001"},
        {"0.0000", -0.00001, "0.0000"},
        {"#0.0", -1.46, "-1.5"},
        {"#0.00", 0.0, "0.00"},
        {"###0.00", -26.75, "-26.75"},
        {"###0.0", 12.04, "12.0"},
        {"###0.000", 1.0006, "1.001"},
        {"##0.0", 100.0, "100.0"},
        {"##0", 45.5, "46"},
        {"##0", -12.4, "-12"},
        {"#0", 0.4, "0"},
        {"#0", 23.5, "24"},
        {"######0", 1234.49, "1234"},
        {"0", 9.5, "10"},
        {"00", 5.0, "05"},
        {"0000", 12.0, "0012"},
        {"#", 0.0, ""},
        {"#", 42.0, "42"},
        // Literal text around the number.
        {"0.0'%'", 12.34, "12.3%"},
        {"\"x=\"0", 3.0, "x=3"},
    };
    // The rows share a single assertion, so the pattern and value are printed to tell which row
    // failed. EXPECT lets the rest of the table run.
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.pattern, c.value), c.expected) << c.pattern << " " << c.value;
}

TEST(FormatFloat, UsesDecimalSeparatorSetting)
{
    // The setting outlives this test, and other tests here expect a point. The comparisons are
    // EXPECTs, so a mismatch still reaches the reset below.
    SetDecimalSeparator(',');
    EXPECT_EQ(FormatFloat("0.########", 7.5), "7,5");
    EXPECT_EQ(FormatFloat("0.#######e+00", 0.0125), "1,25e-02");
    EXPECT_DOUBLE_EQ(StrToFloat("7,5"), 7.5);
    // The separator replaces the point instead of joining it: with a comma set, "7.5" is an error.
    EXPECT_THROW(StrToFloat("7.5"), ConversionError);
    SetDecimalSeparator('.');
    EXPECT_EQ(FormatFloat("0.########", 7.5), "7.5");
}

TEST(StrToFloat, ParsesWhatFormatFloatWrites)
{
    EXPECT_DOUBLE_EQ(StrToFloat("  3.14e+00 "), 3.14);
    EXPECT_DOUBLE_EQ(StrToFloat("1.25e-02"), 0.0125);
    EXPECT_DOUBLE_EQ(StrToFloat("-7.5"), -7.5);
    EXPECT_DOUBLE_EQ(StrToFloat("+.5"), 0.5);
    EXPECT_DOUBLE_EQ(StrToFloat("5."), 5.0);
    EXPECT_DOUBLE_EQ(StrToFloat("1E3"), 1000.0);
    // Underflow is accepted and gives zero, whereas overflow such as "1e400" is rejected further
    // down.
    EXPECT_DOUBLE_EQ(StrToFloat("1e-400"), 0.0);
    for (double v : {0.1, 2451545.123456, -1.5707963267948966, 6.02e23}) {
        const std::string text = FormatFloat("0.0000000000e+00", v);
        // Ten decimals of a mantissa of at least 1 leave a relative rounding error of up to 5e-11,
        // which fits inside the 1e-10 tolerance.
        EXPECT_NEAR(StrToFloat(text), v, std::abs(v) * 1e-10) << text;
    }
}

TEST(Conversion, ErrorsCarryTheFrameworkText)
{
    // Returns the message, or "no error" when nothing is thrown, so success and failure can be
    // compared as strings. An exception of another type is not caught and fails the test.
    const auto intError = [](const std::string& text) {
        try {
            StrToInt(text);
        } catch (const ConversionError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    const auto floatError = [](const std::string& text) {
        try {
            StrToFloat(text);
        } catch (const ConversionError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(intError("abc"), "'abc' is not a valid integer value");
    EXPECT_EQ(floatError("abc"), "'abc' is not a valid floating point value");
    // 2147483648 and -2147483649 each lie one step outside the 32-bit range; the last entry is too
    // large even for 64 bits, so an intermediate wider type cannot hide the overflow.
    for (const char* bad : {"", "  ", "-", "12a", "1 2", "1.5", "2147483648", "-2147483649", "99999999999999999999"})
        EXPECT_NE(intError(bad), "no error") << bad;
    // Hexadecimal, "inf" and "nan" are forms the C library's strtod takes, yet they must fail
    // here. "1,5" fails because the separator is a point at this stage.
    for (const char* bad : {"", " ", ".", "-", "1e", "1e+", "1.2.3", "1,5", "0x10", "inf", "nan", "1e400", "12 3"})
        EXPECT_NE(floatError(bad), "no error") << bad;

    EXPECT_EQ(StrToInt(" 42 "), 42);
    // Leading zeros do not mean octal, which would give -15.
    EXPECT_EQ(StrToInt("-0017"), -17);
    EXPECT_EQ(StrToInt("+5"), 5);
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the plain negative
    // literal would have a wider type.
    EXPECT_EQ(StrToInt("-2147483648"), -2147483647 - 1);
    EXPECT_EQ(IntToStr(-305), "-305");
}

} // namespace
} // namespace kestrune
