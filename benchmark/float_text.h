// Decimal text to a floating-point number with the user's decimal separator.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace strlenbv {

// Blanks around an optional sign, digits with at most one decimal separator, an optional exponent
// ("E", "e"); nothing else (no thousands separators, no "inf" or "nan").
std::optional<double> ParseFloat(std::string_view text, std::string_view decimalSeparator);

// As ParseFloat, raising "'%s' is not a valid floating point value" with the text for %s.
double TextToFloat(std::string_view text, std::string_view decimalSeparator);

// The way back, FormatFixed, is in platform/regional_formats.h.

}  // namespace strlenbv
