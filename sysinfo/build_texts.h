// The compiler that built the tool, the checks it compiled in and the instruction set it targets.
#pragma once

#include <string>

namespace strlenbv {

// The compiler and its version, without blanks: "GCC-12.2.0", "Clang-14.0.6".
std::string CompilerDescription();

// "R" library bounds checking, "Q" trapping or checked integer overflow, "O" optimisation, each
// with + or -, then the build's instruction set: a release build shows "R- Q- O+ x86-64" or
// "R- Q- O+ i386". The caption, the run logs' headers, sysinfo and the results documents all show
// this text.
std::string CompilerSettingsDescription();

}  // namespace strlenbv
