// Names from documents as they are shown: what could move a cursor, split a field or reverse the text
// after it is escaped, and nothing else changes.
#include <gtest/gtest.h>

#include "results/shown_text.h"

namespace strlenbv {
namespace {

TEST(ShownText, EscapesControlAndBidiCharactersAndBrokenBytesOnly) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"StrLen_QVR_IA32_7_c", "StrLen_QVR_IA32_7_c"},
      {"Stra\xc3\x9f"
       "e \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80",
       "Stra\xc3\x9f"
       "e \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80"},
      {"a\tb\nc\x1b[2J\x7f", "a\\u0009b\\u000Ac\\u001B[2J\\u007F"},
      {std::string("nul\0end", 7), "nul\\u0000end"},
      {"x\xc2\x85y", "x\\u0085y"},                        // C1 next line
      {"evil\xe2\x80\xaetxt.exe", "evil\\u202Etxt.exe"},  // right-to-left override
      {"\xe2\x81\xa6\xe2\x81\xa9\xd8\x9c\xe2\x80\x8f", "\\u2066\\u2069\\u061C\\u200F"},  // isolates, marks
      {"line\xe2\x80\xa8sep", "line\\u2028sep"},
      {"\xff\xfe", "\\xFF\\xFE"},
      {"cut\xe2\x80", "cut\\xE2\\x80"},     // a sequence cut short
      {"\xc0\xaf", "\\xC0\\xAF"},           // overlong
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},  // a surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(ShownText(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace strlenbv
