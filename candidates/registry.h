// The candidate registry: radio index to display name to entry point, in the order of the list.
#pragma once

#include <ostream>
#include <vector>

#include "candidates/families.h"
#include "candidates/strlen_function.h"

extern "C" uint32_t STRLENBV_CANDIDATE_CC StrLen_RTL(const char* s);

namespace strlenbv {

struct CandidateRow {
  int index;         // the row's fixed place in the list
  const char* name;  // display name, "StrLen_QVR_IA32_7_c"
  // The routine itself; a loaded routine's convention is marked apart (candidates/call_convention.h).
  TStrLenFunction entry;
  // The instruction sets the routine needs and this processor lacks ("AVX-512BW"); such a routine is
  // never called, and every run shows this in its place. Null for a routine that can run.
  const char* missing = nullptr;
};

// Whether the row's routine may be called on this processor.
inline bool Runnable(const CandidateRow& row) {
  return row.missing == nullptr || *row.missing == '\0';
}

// The row's alignment digit: that of its routine's own address.
inline char AlignmentDigit(const CandidateRow& row) {
  return AlignmentDigit(row.entry);
}

// A row shows as its display name (test failures name the candidate).
inline std::ostream& operator<<(std::ostream& out, const CandidateRow& row) {
  return out << row.name;
}

// Row 0, StrLen_RTL, then the four copies of each algorithm of candidates/families.h in its order;
// a row's position is its index.
const std::vector<CandidateRow>& Registry();

#define STRLENBV_FOUR_ROWS(family) +4
constexpr int kRegistrySize = 1 STRLENBV_FAMILIES(STRLENBV_FOUR_ROWS);
#undef STRLENBV_FOUR_ROWS

}  // namespace strlenbv
