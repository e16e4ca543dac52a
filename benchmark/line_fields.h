// Reading the report panel's lines back by their tab-separated fields.
#pragma once

#include <string_view>

namespace strlenbv {

// The 1-based position of the first `c` in `s`; 0 when `s` is empty or holds no `c`.
int CharPos(char c, std::string_view s);

// The text before the first tab: a candidate's display name (empty for a line without a tab).
std::string_view LineName(std::string_view line);

// The text after the last tab, to the end of the line (the whole line when it has no tab).
std::string_view LastField(std::string_view line);

// The one character right after the first tab (empty when there is none): the alignment digit, or
// the "F" of a failure line's "Failed".
std::string_view LineAlignmentDigit(std::string_view line);

// The name less its copy suffix ("_a"): the name without its last two characters.
std::string_view AlgorithmStem(std::string_view name);

}  // namespace strlenbv
