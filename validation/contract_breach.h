// A call's broken rule as every command names it: the validation tests after a call through the thunk,
// a benchmark's and a sweep's timed batch after its calls. The batch sees only that a rule was broken
// somewhere in its calls; one more call through the thunk, made as the tests make it, names the breach
// as the tests name it, so that a candidate fails with one reason whichever command runs it.
#pragma once

#include <string>
#include <string_view>

#include "candidates/strlen_function.h"
#include "platform/fault_guard.h"

namespace strlenbv {

constexpr const char* kUnbalancedStackBreach = "returned with an unbalanced stack";
constexpr const char* kFrameBreach = "wrote into its caller's frame above its return address";
constexpr const char* kPreservedRegisterBreach = "changed a register it must preserve";
constexpr const char* kFlagsBreach = "left the direction or alignment-check flag set";

// A rule and what broke it: "changed a register it must preserve (RBX)".
std::string Breach(const char* rule, std::string_view what);

// The rule the last thunk call on this thread broke, with what broke it; empty when the call kept the
// contract.
std::string LastCallBreach();

// What one call of `candidate` on `s` through the thunk breaks: a register, the stack pointer, a flag
// or the floating-point control (which is then put back); empty when it kept the contract or faulted.
std::string BreachOfOneCall(TStrLenFunction candidate, const char* s);

// A fault in a read-only string view named on this thread (validation/read_only_strings.h) is a write
// into the string the call was given: "wrote to its string at offset N" from `s`; empty for any other
// fault.
std::string StringWriteReason(const FaultInfo& info, const char* s);

}  // namespace strlenbv
