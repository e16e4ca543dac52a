// The parts of the contributor units' row tables, each defined next to the code it lists.
#pragma once

#include <initializer_list>
#include <span>
#include <vector>

#include "candidates/registry.h"

namespace strlenbv {

std::span<const CandidateRow> QvrByteScanRows();  // Pas_6, IA32_1 to IA32_10, IA32_18, IA32_19
std::span<const CandidateRow> QvrSimdRows();      // MMX_8, MMX_9, SSE2_1, SSE2_4, SSE2_5

inline std::vector<CandidateRow> JoinRows(std::initializer_list<std::span<const CandidateRow>> parts) {
  std::vector<CandidateRow> rows;
  for (auto part : parts) rows.insert(rows.end(), part.begin(), part.end());
  return rows;
}

}  // namespace strlenbv
