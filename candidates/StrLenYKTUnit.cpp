// The YKT contributor unit: its rows of the registry.
#include "candidates/registry.h"

extern "C" {
uint32_t STRLENBV_CANDIDATE_CC StrLen_YKT_IA32_1_a(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_YKT_IA32_1_b(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_YKT_IA32_1_c(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_YKT_IA32_1_d(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_YKT_IA32_2_a(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_YKT_IA32_2_b(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_YKT_IA32_2_c(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_YKT_IA32_2_d(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_YKT_IA32_3_a(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_YKT_IA32_3_b(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_YKT_IA32_3_c(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_YKT_IA32_3_d(const char*);
}

namespace strlenbv {

std::span<const CandidateRow> StrLenYKTUnitRows() {
  static const CandidateRow rows[] = {
      {117, "StrLen_YKT_IA32_1_a", StrLen_YKT_IA32_1_a}, {118, "StrLen_YKT_IA32_1_b", StrLen_YKT_IA32_1_b},
      {119, "StrLen_YKT_IA32_1_c", StrLen_YKT_IA32_1_c}, {120, "StrLen_YKT_IA32_1_d", StrLen_YKT_IA32_1_d},
      {121, "StrLen_YKT_IA32_2_a", StrLen_YKT_IA32_2_a}, {122, "StrLen_YKT_IA32_2_b", StrLen_YKT_IA32_2_b},
      {123, "StrLen_YKT_IA32_2_c", StrLen_YKT_IA32_2_c}, {124, "StrLen_YKT_IA32_2_d", StrLen_YKT_IA32_2_d},
      {125, "StrLen_YKT_IA32_3_a", StrLen_YKT_IA32_3_a}, {126, "StrLen_YKT_IA32_3_b", StrLen_YKT_IA32_3_b},
      {127, "StrLen_YKT_IA32_3_c", StrLen_YKT_IA32_3_c}, {128, "StrLen_YKT_IA32_3_d", StrLen_YKT_IA32_3_d},
  };
  return rows;
}

}  // namespace strlenbv
