// Texts from documents (names, file names, machine texts) as they may be shown: in a terminal, in
// tab-separated lines and in the HTML report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace strlenbv {

// The text with every control character (U+0000 to U+001F, U+007F to U+009F), every bidirectional
// formatting character (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) and the line and
// paragraph separators (U+2028, U+2029) written as \uXXXX, and every byte that is not part of a
// well-formed UTF-8 sequence as \xNN; so a name can neither move a cursor, break a line or a tab
// field, nor reverse the text shown after it.
// The non-characters U+FFFE and U+FFFF, which XML does not allow, are written as \uXXXX too.
std::string ShownText(std::string_view text);

// The length of the well-formed UTF-8 sequence at `text[i]` and its code point in `c`; 0 when the bytes
// there are not one (a stray continuation byte, a cut sequence, an overlong form, a surrogate).
size_t Utf8SequenceAt(std::string_view text, size_t i, uint32_t& c);

}  // namespace strlenbv
