// The HNX contributor unit: its rows of the registry (SSE2_2 stands last, after the YKT rows).
#include "candidates/registry.h"

extern "C" {
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_PAS_1_a(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_PAS_1_b(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_PAS_1_c(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_PAS_1_d(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_PAS_3_a(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_PAS_3_b(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_PAS_3_c(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_PAS_3_d(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_IA32_1_a(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_IA32_1_b(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_IA32_1_c(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_IA32_1_d(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_IA32_2_a(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_IA32_2_b(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_IA32_2_c(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_IA32_2_d(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_IA32_7_a(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_IA32_7_b(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_IA32_7_c(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_IA32_7_d(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_SSE2_1_a(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_SSE2_1_b(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_SSE2_1_c(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_SSE2_1_d(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_SSE2_2_a(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_SSE2_2_b(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_SSE2_2_c(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_HNX_SSE2_2_d(const char*);
}

namespace strlenbv {

std::span<const CandidateRow> StrLenHNXUnitRows() {
  static const CandidateRow rows[] = {
      {69, "StrLen_HNX_PAS_1_a", StrLen_HNX_PAS_1_a},    {70, "StrLen_HNX_PAS_1_b", StrLen_HNX_PAS_1_b},
      {71, "StrLen_HNX_PAS_1_c", StrLen_HNX_PAS_1_c},    {72, "StrLen_HNX_PAS_1_d", StrLen_HNX_PAS_1_d},
      {73, "StrLen_HNX_PAS_3_a", StrLen_HNX_PAS_3_a},    {74, "StrLen_HNX_PAS_3_b", StrLen_HNX_PAS_3_b},
      {75, "StrLen_HNX_PAS_3_c", StrLen_HNX_PAS_3_c},    {76, "StrLen_HNX_PAS_3_d", StrLen_HNX_PAS_3_d},
      {77, "StrLen_HNX_IA32_1_a", StrLen_HNX_IA32_1_a},  {78, "StrLen_HNX_IA32_1_b", StrLen_HNX_IA32_1_b},
      {79, "StrLen_HNX_IA32_1_c", StrLen_HNX_IA32_1_c},  {80, "StrLen_HNX_IA32_1_d", StrLen_HNX_IA32_1_d},
      {81, "StrLen_HNX_IA32_2_a", StrLen_HNX_IA32_2_a},  {82, "StrLen_HNX_IA32_2_b", StrLen_HNX_IA32_2_b},
      {83, "StrLen_HNX_IA32_2_c", StrLen_HNX_IA32_2_c},  {84, "StrLen_HNX_IA32_2_d", StrLen_HNX_IA32_2_d},
      {85, "StrLen_HNX_IA32_7_a", StrLen_HNX_IA32_7_a},  {86, "StrLen_HNX_IA32_7_b", StrLen_HNX_IA32_7_b},
      {87, "StrLen_HNX_IA32_7_c", StrLen_HNX_IA32_7_c},  {88, "StrLen_HNX_IA32_7_d", StrLen_HNX_IA32_7_d},
      {89, "StrLen_HNX_SSE2_1_a", StrLen_HNX_SSE2_1_a},  {90, "StrLen_HNX_SSE2_1_b", StrLen_HNX_SSE2_1_b},
      {91, "StrLen_HNX_SSE2_1_c", StrLen_HNX_SSE2_1_c},  {92, "StrLen_HNX_SSE2_1_d", StrLen_HNX_SSE2_1_d},
      {129, "StrLen_HNX_SSE2_2_a", StrLen_HNX_SSE2_2_a}, {130, "StrLen_HNX_SSE2_2_b", StrLen_HNX_SSE2_2_b},
      {131, "StrLen_HNX_SSE2_2_c", StrLen_HNX_SSE2_2_c}, {132, "StrLen_HNX_SSE2_2_d", StrLen_HNX_SSE2_2_d},
  };
  return rows;
}

}  // namespace strlenbv
