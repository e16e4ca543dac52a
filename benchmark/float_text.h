// Decimal text to a floating-point number with the user's decimal separator, and back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace strlenbv {

// Blanks around an optional sign, digits with at most one decimal separator, an optional exponent
// ("E", "e"); nothing else (no thousands separators, no "inf" or "nan").
std::optional<double> ParseFloat(std::string_view text, char decimalSeparator);

// As ParseFloat, raising "'%s' is not a valid floating point value" with the text for %s.
double TextToFloat(std::string_view text, char decimalSeparator);

// Fixed-point text with `decimals` digits after the separator, independent of the C locale.
std::string FormatFixed(double value, int decimals, char decimalSeparator);

}  // namespace strlenbv
