// A test string as a failure text shows it on one line: its length and where it starts in its page,
// which is what decides most faults of word and vector scans ("length 17 at page offset 4079").
#pragma once

#include <string>

namespace strlenbv {

// The string's bytes are read under a guard: a string whose terminator a candidate overwrote up to a
// guard page gives "length unknown at page offset N" instead of a fault of the tool.
std::string StringPlacement(const char* s);

}  // namespace strlenbv
