// Names and other outside text made safe to show: UTF-8 decoded strictly, invisible and reordering
// characters shown as escapes, and text cut on character boundaries.
#pragma once

#include <cstddef>
#include <string>

namespace strlenbv {

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsValidUtf8(const std::string& text);

// `text` with every byte that is not part of well-formed UTF-8 written as "\xFF"; the rest as it is.
std::string RepairedUtf8(const std::string& text);

// `text` as it may be shown (ShownText: control, bidirectional formatting and separator characters and
// the non-characters U+FFFE and U+FFFF as "\u202E"; bytes outside well-formed UTF-8 as "\xFF"). The
// result is well-formed UTF-8 that XML 1.0 allows as character data (after markup escaping).
std::string DisplayText(const std::string& text);

// The first `maxCharacters` characters of `text` (a byte outside UTF-8 counts as one), never cutting
// one apart; with "..." in place of the last three when it is longer.
std::string CutText(const std::string& text, size_t maxCharacters);

}  // namespace strlenbv
