/*
 * Converts text to numbers and numbers to text without depending on the C library's locale. The
 * parsers trim blanks, check the syntax character by character and throw when something does not
 * fit, so a caller gets either a value or an exception. Formatting runs in stages: the pattern
 * becomes counts and literals, the magnitude becomes a digit string with a point position, that
 * string is rounded, and only then are sign, digits and separator joined. Real numbers use one
 * process-wide separator in both directions, so text has to be read under the separator it was
 * written with.
 */
#include "platform/convert.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <QLocale>

namespace kestrune {

namespace {

// Relaxed order is enough because this character stands alone: no other data is published through
// it.
std::atomic<char> gDecimalSeparator{'.'};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Cuts leading and trailing blanks; returns false when nothing is left.
bool TrimBlanks(const std::string& text, size_t& begin, size_t& end)
{
    begin = 0;
    end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return begin < end;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

char DecimalSeparator() { return gDecimalSeparator.load(std::memory_order_relaxed); }

void SetDecimalSeparator(char separator) { gDecimalSeparator.store(separator, std::memory_order_relaxed); }

// The separator is stored as one char, so a locale whose separator is longer than one UTF-16 unit
// or lies outside ASCII gets '.' instead.
void UseLocaleDecimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    if (point.size() == 1 && point[0].unicode() < 0x80)
        SetDecimalSeparator(static_cast<char>(point[0].unicode()));
    else
        SetDecimalSeparator('.');
}

int StrToInt(const std::string& text)
{
    const auto fail = [&text]() { return ConversionError("'" + text + "' is not a valid integer value"); };
    size_t begin, end;
    if (!TrimBlanks(text, begin, end))
        throw fail();
    size_t i = begin;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-')
        negative = text[i++] == '-';
    // A lone sign has no digits; without this check the loop would not run and the result would be
    // 0.
    if (i == end)
        throw fail();
    long long value = 0;
    for (; i < end; ++i) {
        if (!IsDigit(text[i]))
            throw fail();
        value = value * 10 + (text[i] - '0');
        // The bound is one past the int maximum so that the digits of -2147483648 get through
        // before the sign is applied. Stopping here also keeps the long long from overflowing,
        // however many digits follow.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            throw fail();
    }
    if (negative)
        value = -value;
    // This settles the one value the loop cannot judge: "-2147483648" passes, "2147483648" fails.
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        throw fail();
    return static_cast<int>(value);
}

double StrToFloat(const std::string& text)
{
    const auto fail = [&text]() { return ConversionError("'" + text + "' is not a valid floating point value"); };
    size_t begin, end;
    if (!TrimBlanks(text, begin, end))
        throw fail();
    // No other separator is accepted: while it is ',', "1.5" stops at the '.' and fails as
    // leftover text.
    const char separator = DecimalSeparator();
    // Check the syntax and build the same number with '.' for a locale-independent parse.
    std::string plain;
    size_t i = begin;
    // A '+' is skipped but not copied, because std::from_chars takes no leading plus sign.
    if (text[i] == '+' || text[i] == '-') {
        if (text[i] == '-')
            plain += '-';
        ++i;
    }
    int mantissaDigits = 0;
    while (i < end && IsDigit(text[i])) {
        plain += text[i++];
        ++mantissaDigits;
    }
    if (i < end && text[i] == separator) {
        plain += '.';
        ++i;
        while (i < end && IsDigit(text[i])) {
            plain += text[i++];
            ++mantissaDigits;
        }
    }
    // Digits on both sides of the separator count together, so "5." and ".5" pass but a lone
    // separator does not.
    if (mantissaDigits == 0)
        throw fail();
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-'))
            plain += text[i++];
        int exponentDigits = 0;
        while (i < end && IsDigit(text[i])) {
            plain += text[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            throw fail();
    }
    if (i != end)
        throw fail();

    double value = 0.0;
    const char* first = plain.data();
    const char* last = plain.data() + plain.size();
    // On a range error from_chars leaves value untouched and does not tell overflow from
    // underflow, so the branch below works that out from the text.
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range) {
        // Too small to hold is zero; too large is not a value we can hold. Which it is, the
        // mantissa's leading digit and the exponent say together.
        const char* e = first;
        while (e != last && *e != 'e')
            ++e;
        long long exponent = 0;
        if (e != last) {
            // The integer from_chars refuses a '+' too, so x steps over it; a '-' stays and is
            // parsed.
            const char* x = e + 1 + (e[1] == '+');
            // An exponent past any long long is as good as its sign.
            if (std::from_chars(x, last, exponent).ec == std::errc::result_out_of_range)
                exponent = *x == '-' ? -1000000000LL : 1000000000LL;
            // Clamping keeps the later sum with lead well inside a long long.
            exponent = std::clamp(exponent, -1000000000LL, 1000000000LL);
        }
        // The power of ten of the mantissa's first significant digit.
        const std::string mantissa(first, e);
        const std::size_t dot = std::min(mantissa.find('.'), mantissa.size());
        const std::size_t firstInt = mantissa.find_first_of("123456789");
        // For "123.4" lead is 3 - 0 - 1 = 2; for "0.001" it is -(4 - 1) = -3.
        long long lead = 0;
        if (firstInt != std::string::npos && firstInt < dot) {
            lead = static_cast<long long>(dot - firstInt) - 1;
        } else if (firstInt != std::string::npos) {
            lead = -static_cast<long long>(firstInt - dot);
        }
        // "0.001e400" gives -3 + 400 = 397 and fails, while "0.001e-400" gives -403 and becomes
        // zero.
        if (lead + exponent >= 0)
            throw fail();
        // A negative number too small to hold keeps its sign as -0.0.
        return plain[0] == '-' ? -0.0 : 0.0;
    }
    if (ec != std::errc() || ptr != last || !std::isfinite(value))
        throw fail();
    return value;
}

std::string IntToStr(int value) { return std::to_string(value); }

namespace {

// A non-negative decimal number: the digits, of which `point` stand before the decimal point
// (point may be negative or beyond the digits). No digits means zero.
struct Decimal {
    std::string digits;
    int point = 0;
};

// 1234.5 prints as 1.2345000000000000e+03, which gives digits "12345" and point 4. Only digit
// characters are collected, so the decimal point the C locale puts in the buffer does not matter.
// With trailing zeros dropped, an empty digit string is the one form of zero.
Decimal ToDecimal(double magnitude)
{
    Decimal d;
    if (magnitude == 0.0)
        return d;
    // 17 significant digits identify every double; the framework rounds on such a decimal form.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.16e", magnitude);
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (IsDigit(*p))
            d.digits += *p;
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    d.point = exponent + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero.
void RoundDigits(Decimal& d, int keep)
{
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    // The first digit is then at least two places below the last kept one, so the value is under a
    // tenth of that unit and cannot round up.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        // The carry runs left through the nines. 9.996 kept to three digits turns "999" into
        // "000", gains a leading '1' and moves point from 1 to 2, giving 10. With keep 0 the loop
        // is skipped and the '1' stands alone, as when 0.005 becomes 0.01 at two places.
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i >= 0)
            ++d.digits[i];
        else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

// Positions outside the stored digits read as '0'. This supplies the zeros after the point of a
// small value as well as those trimmed from the end.
char DigitAt(const Decimal& d, int index)
{
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
}

// As an example, "##0.0#" gives intPlaces 3, minInt 1, fracPlaces 2 and minFrac 1.
struct Pattern {
    std::string prefix, suffix;
    int intPlaces = 0;   // placeholders before the decimal point
    int minInt = 0;      // from the first '0' before the point to the point
    int fracPlaces = 0;  // placeholders after the point
    int minFrac = 0;     // up to the last '0' after the point
    bool scientific = false;
    char expLetter = 'e';
    bool expAlwaysSign = false;
    int expDigits = 0;
};

Pattern ParsePattern(const std::string& text)
{
    Pattern p;
    bool seenPlaceholder = false, seenPoint = false;
    // The point counts as a placeholder here, so literals after it go to the suffix as well.
    auto literal = [&](char c) { (seenPlaceholder ? p.suffix : p.prefix) += c; };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ';')
            break; // only the first section is used
        if (c == '\'' || c == '"') {
            size_t j = i + 1;
            while (j < text.size() && text[j] != c)
                literal(text[j++]);
            // i rests on the closing quote and the loop's own step passes it. Without a closing
            // quote the rest of the pattern is literal.
            i = j;
        } else if ((c == '0' || c == '#') && !p.scientific) {
            seenPlaceholder = true;
            if (!seenPoint) {
                ++p.intPlaces;
                // Once a '0' has been met, a later '#' before the point counts too: "#0#" gives
                // minInt 2.
                if (c == '0' && p.minInt == 0)
                    p.minInt = 1;
                else if (p.minInt > 0)
                    ++p.minInt;
            } else {
                ++p.fracPlaces;
                if (c == '0')
                    p.minFrac = p.fracPlaces;
            }
        } else if (c == '.' && !seenPoint && !p.scientific) {
            seenPoint = true;
            seenPlaceholder = true;
        } else if ((c == 'e' || c == 'E') && i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-')
                   && !p.scientific) {
            // An 'e' with no sign after it stays literal. Once the exponent has been read, further
            // '0', '#' and '.' are literals too.
            p.scientific = true;
            p.expLetter = c;
            p.expAlwaysSign = text[i + 1] == '+';
            i += 2;
            while (i < text.size() && text[i] == '0' && p.expDigits < 4) {
                ++p.expDigits;
                ++i;
            }
            // Steps back because the loop's own increment would otherwise skip the character after
            // the exponent zeros.
            --i;
        } else {
            literal(c);
        }
    }
    return p;
}

std::string TrimFraction(std::string fraction, int minFrac)
{
    while (static_cast<int>(fraction.size()) > minFrac && fraction.back() == '0')
        fraction.pop_back();
    return fraction;
}

} // namespace

std::string FormatFloat(const std::string& pattern, double value)
{
    // NaN and infinity leave before the pattern is read, so they carry no prefix or suffix and
    // ToDecimal gets finite values only.
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    const Pattern p = ParsePattern(pattern);
    Decimal d = ToDecimal(std::fabs(value));
    std::string body;
    if (!p.scientific) {
        // 1234.567 with two decimals keeps 4 + 2 = 6 digits and becomes 1234.57.
        RoundDigits(d, d.point + p.fracPlaces);
        std::string integer;
        // Integer digits are written even beyond the pattern's placeholders. A value below 1 has
        // none, so "#.##" writes 0.5 as ".5" and "0.##" pads it to "0.5".
        for (int i = 0; i < d.point; ++i)
            integer += DigitAt(d, i);
        if (d.digits.empty())
            integer.clear();
        if (static_cast<int>(integer.size()) < p.minInt)
            integer.insert(0, p.minInt - integer.size(), '0');
        std::string fraction;
        for (int i = 0; i < p.fracPlaces; ++i)
            fraction += DigitAt(d, d.point + i);
        fraction = TrimFraction(fraction, p.minFrac);
        body = integer;
        if (!fraction.empty())
            body += DecimalSeparator() + fraction;
    } else {
        const int intDigits = std::max(1, p.intPlaces);
        RoundDigits(d, intDigits + p.fracPlaces);
        // Taken after rounding, since a carry can move the point: 9.99 with "0.0e+00" rounds to
        // digits "1" and point 2, so the exponent is 1 and the text "1.0e+01".
        const int exponent = d.digits.empty() ? 0 : d.point - intDigits;
        std::string integer, fraction;
        for (int i = 0; i < intDigits; ++i)
            integer += DigitAt(d, i);
        for (int i = 0; i < p.fracPlaces; ++i)
            fraction += DigitAt(d, intDigits + i);
        fraction = TrimFraction(fraction, p.minFrac);
        body = integer;
        if (!fraction.empty())
            body += DecimalSeparator() + fraction;
        body += p.expLetter;
        if (exponent < 0)
            body += '-';
        else if (p.expAlwaysSign)
            body += '+';
        std::string expText = std::to_string(std::abs(exponent));
        if (static_cast<int>(expText.size()) < p.expDigits)
            expText.insert(0, p.expDigits - expText.size(), '0');
        body += expText;
    }
    // Empty digits after rounding mean zero. The sign goes between the prefix and the number, not
    // before the prefix.
    const bool negative = value < 0 && !d.digits.empty();
    return p.prefix + (negative ? "-" : "") + body + p.suffix;
}

} // namespace kestrune
