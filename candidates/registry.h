// The candidate registry: radio index to display name to entry point, in the order of the list.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "candidates/families.h"
#include "candidates/strlen_function.h"

extern "C" uint32_t STRLENBV_CANDIDATE_CC StrLen_RTL(const char* s);

namespace strlenbv {

// Where a row's routine comes from. kUnlisted: a routine this process alone knows (a test's own), which
// a child process started anew cannot find again.
enum class RowSource { kUnlisted, kBuiltIn, kLoaded };

struct CandidateRow {
  int index;         // the row's fixed place in the list
  const char* name;  // display name, "StrLen_QVR_IA32_7_c"
  // The routine itself; a loaded routine's convention is marked apart (candidates/call_convention.h).
  TStrLenFunction entry;
  char digit = AlignmentDigit(entry);  // the alignment digit of the routine's own address
  RowSource source = RowSource::kUnlisted;
  // A loaded routine's library and symbol, as --candidate FILE:SYMBOL named them; empty for the others.
  std::string library{}, symbol{};
  // The instruction sets the routine needs and this processor lacks ("AVX-512BW"); such a routine is
  // never called, and every run shows this in its place. Null for a routine that can run.
  const char* missing = nullptr;
};

// Whether the row's routine may be called on this processor.
inline bool Runnable(const CandidateRow& row) {
  return row.missing == nullptr || *row.missing == '\0';
}

// A row for a routine in no list: its index -1.
inline CandidateRow UnlistedRow(TStrLenFunction entry, const char* name = "") {
  return {-1, name, entry};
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
