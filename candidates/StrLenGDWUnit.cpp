// The GDW contributor unit: its rows of the registry.
#include "candidates/registry.h"

extern "C" {
uint32_t STRLENBV_CANDIDATE_CC StrLen_GDW_PAS_1_a(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_GDW_PAS_1_b(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_GDW_PAS_1_c(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_GDW_PAS_1_d(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_GDW_IA32_1_a(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_GDW_IA32_1_b(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_GDW_IA32_1_c(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_GDW_IA32_1_d(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_GDW_IA32_2_a(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_GDW_IA32_2_b(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_GDW_IA32_2_c(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_GDW_IA32_2_d(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_GDW_IA32_3_a(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_GDW_IA32_3_b(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_GDW_IA32_3_c(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_GDW_IA32_3_d(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_GDW_IA32_4_a(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_GDW_IA32_4_b(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_GDW_IA32_4_c(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_GDW_IA32_4_d(const char*);
}

namespace strlenbv {

std::span<const CandidateRow> StrLenGDWUnitRows() {
  static const CandidateRow rows[] = {
      {93, "StrLen_GDW_PAS_1_a", StrLen_GDW_PAS_1_a},    {94, "StrLen_GDW_PAS_1_b", StrLen_GDW_PAS_1_b},
      {95, "StrLen_GDW_PAS_1_c", StrLen_GDW_PAS_1_c},    {96, "StrLen_GDW_PAS_1_d", StrLen_GDW_PAS_1_d},
      {97, "StrLen_GDW_IA32_1_a", StrLen_GDW_IA32_1_a},  {98, "StrLen_GDW_IA32_1_b", StrLen_GDW_IA32_1_b},
      {99, "StrLen_GDW_IA32_1_c", StrLen_GDW_IA32_1_c},  {100, "StrLen_GDW_IA32_1_d", StrLen_GDW_IA32_1_d},
      {101, "StrLen_GDW_IA32_2_a", StrLen_GDW_IA32_2_a}, {102, "StrLen_GDW_IA32_2_b", StrLen_GDW_IA32_2_b},
      {103, "StrLen_GDW_IA32_2_c", StrLen_GDW_IA32_2_c}, {104, "StrLen_GDW_IA32_2_d", StrLen_GDW_IA32_2_d},
      {105, "StrLen_GDW_IA32_3_a", StrLen_GDW_IA32_3_a}, {106, "StrLen_GDW_IA32_3_b", StrLen_GDW_IA32_3_b},
      {107, "StrLen_GDW_IA32_3_c", StrLen_GDW_IA32_3_c}, {108, "StrLen_GDW_IA32_3_d", StrLen_GDW_IA32_3_d},
      {109, "StrLen_GDW_IA32_4_a", StrLen_GDW_IA32_4_a}, {110, "StrLen_GDW_IA32_4_b", StrLen_GDW_IA32_4_b},
      {111, "StrLen_GDW_IA32_4_c", StrLen_GDW_IA32_4_c}, {112, "StrLen_GDW_IA32_4_d", StrLen_GDW_IA32_4_d},
  };
  return rows;
}

}  // namespace strlenbv
