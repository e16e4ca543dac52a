// The candidate registry: radio index to display name to entry point, in the order of the list.
#pragma once

#include <ostream>
#include <span>
#include <vector>

#include "candidates/strlen_function.h"

extern "C" uint32_t STRLENBV_CANDIDATE_CC StrLen_RTL(const char* s);

namespace strlenbv {

struct CandidateRow {
  int index;         // the row's fixed place in the list
  const char* name;  // display name, "StrLen_QVR_IA32_7_c"
  TStrLenFunction entry;
};

// A row shows as its display name (test failures name the candidate).
inline std::ostream& operator<<(std::ostream& out, const CandidateRow& row) { return out << row.name; }

// Each contributor unit lists its rows with their fixed indices.
std::span<const CandidateRow> StrLenQVRUnitRows();
std::span<const CandidateRow> StrLenHNXUnitRows();
std::span<const CandidateRow> StrLenGDWUnitRows();
std::span<const CandidateRow> StrLenYKTUnitRows();

// Row 0 and every unit's rows, in index order; once all units are built it holds the 133 rows
// 0 to 132 and a row's position is its index.
const std::vector<CandidateRow>& Registry();

constexpr int kRegistrySize = 133;

}  // namespace strlenbv
