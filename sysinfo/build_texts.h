// The compiler that built the tool and the checks it compiled in.
#pragma once

#include <string>

namespace strlenbv {

// The compiler and its version, without blanks: "GCC-12.2.0", "Clang-14.0.6".
std::string CompilerDescription();

// "R" library bounds checking, "Q" trapping or checked integer overflow, "O" optimisation, each
// with + or -: a release build shows "R- Q- O+".
std::string CompilerSettingsDescription();

}  // namespace strlenbv
