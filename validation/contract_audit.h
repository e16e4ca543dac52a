// The contract audit: beyond the seventeen tests, what a candidate leaves behind around each call.
//
// Each candidate is called twice on each of a few strings in a guard block (ending at the page edge
// and starting at the string page's first byte, at every offset of a 16-byte block), through the audit
// thunk. A deviation is any of: a wrong result, a second call that differs, a callee-saved register or
// the stack pointer changed, the direction or alignment-check flag left set, MXCSR or the x87 control,
// status or tag word changed, YMM upper halves left non-zero (on processors with AVX), a fault (a
// write into the string, which the candidate gets read-only, or a guard-page fault classified as before
// the string, after the terminator's page, or elsewhere). A loaded routine's result is its whole size_t. The
// XMM registers that a convention lets a routine change are not looked at (the SSE2 candidates leave XMM0 and
// XMM1 changed by contract); those Windows x64 preserves, XMM6 to XMM15, are.
#pragma once

#include <string>
#include <vector>

#include "candidates/strlen_function.h"

namespace strlenbv {

// The deviations of `candidate`, each kind once with where it was seen first; empty when it is clean.
// The audit of a candidate ends at a time limit ("timed out") or at a fault that leaves its thread
// unable to go on.
std::vector<std::string> AuditCandidate(TStrLenFunction candidate);

// "name<TAB>digit<TAB>clean", or the deviations joined by "; " in place of "clean".
std::string AuditLine(const std::string& name, char digit, const std::vector<std::string>& deviations);

// True when the processor and the system keep the YMM upper halves (AVX with OS support): only then are
// they audited.
bool AuditsYmm();

}  // namespace strlenbv
