// The yardsticks: the project's own reference routines, each a row after the built-in ones.
#pragma once

#include <string>
#include <vector>

namespace strlenbv {

// The file name of the yardsticks' shared library ("libstrlenbv-yardsticks.so").
extern const char* const kYardsticksFile;

// Where the library is: beside the running program, or in ../lib/strlenbv from its folder (an
// installed program). Empty when it is in neither place (or the platform has none).
std::string FindYardsticksLibrary();

// The --candidate values that load every yardstick from `library`, in their order: SSE2, SSE4.2,
// AVX2, AVX-512BW.
std::vector<std::string> YardstickOptions(const std::string& library);

}  // namespace strlenbv
