// The instruction sets a loaded routine says it needs, checked against the processor: a routine whose
// sets the processor (or the system, for the AVX state) lacks is never called.
#pragma once

#include <string>
#include <string_view>

namespace strlenbv {

// The names a routine may list: "SSE2", "SSE4.2", "AVX2", "AVX-512BW", ...
bool KnownInstructionSet(std::string_view name);

// Whether the processor executes the set's instructions and the system keeps the registers they use.
// False for an unknown name.
bool HasInstructionSet(std::string_view name);

// The sets of `needs` (names separated by spaces) that this processor lacks, in the order given and
// separated by spaces; empty when it has them all. Raises std::invalid_argument naming an unknown set.
std::string MissingInstructionSets(std::string_view needs);

}  // namespace strlenbv
