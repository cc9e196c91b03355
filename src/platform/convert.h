#pragma once
// Number <-> text conversions with the framework's behaviour: StrToInt and StrToFloat throw
// ConversionError for text that is not a number; FormatFloat writes a number by a pattern of
// digit placeholders ("0" always shown, "#" shown when significant), e.g. "###########0.00",
// "0.########" or "0.#######e+00".

#include <stdexcept>
#include <string>

namespace kestrune {

struct ConversionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Decimal integer with optional sign; leading and trailing blanks are allowed.
// Throws ConversionError("'<text>' is not a valid integer value") otherwise or on overflow.
int StrToInt(const std::string& text);

// Decimal real with optional sign, fraction (after DecimalSeparator()) and exponent;
// leading and trailing blanks are allowed. Throws
// ConversionError("'<text>' is not a valid floating point value").
double StrToFloat(const std::string& text);

std::string IntToStr(int value);

// Pattern language: "0" and "#" digit placeholders, "." the position of the decimal separator,
// "e+00" / "e-00" (or "E") a scientific exponent with at least as many digits as there are zeros
// ("+" writes the sign always, "-" only for negative exponents); text in single or double quotes
// and any other character are copied as they stand. Rounding is half away from zero. A value that
// rounds to zero is written without a minus sign.
std::string FormatFloat(const std::string& pattern, double value);

// The decimal separator used by StrToFloat and FormatFloat; '.' until set.
char DecimalSeparator();
void SetDecimalSeparator(char separator);
// Adopts the system locale's decimal separator (call once at start-up).
void UseLocaleDecimalSeparator();

} // namespace kestrune
