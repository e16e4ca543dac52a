// Rows of the QVR unit's MMX and SSE2 members (qvr_simd.S), at their fixed indices 49 to 68.
#include "candidates/unit_rows.h"

#define STRLENBV_DECLARE_COPIES(family)                              \
  extern "C" uint32_t STRLENBV_CANDIDATE_CC family##_a(const char*); \
  extern "C" uint32_t STRLENBV_CANDIDATE_CC family##_b(const char*); \
  extern "C" uint32_t STRLENBV_CANDIDATE_CC family##_c(const char*); \
  extern "C" uint32_t STRLENBV_CANDIDATE_CC family##_d(const char*);

STRLENBV_DECLARE_COPIES(StrLen_QVR_MMX_8)
STRLENBV_DECLARE_COPIES(StrLen_QVR_MMX_9)
STRLENBV_DECLARE_COPIES(StrLen_QVR_SSE2_1)
STRLENBV_DECLARE_COPIES(StrLen_QVR_SSE2_4)
STRLENBV_DECLARE_COPIES(StrLen_QVR_SSE2_5)

namespace strlenbv {

std::span<const CandidateRow> QvrSimdRows() {
  static constexpr CandidateRow rows[] = {
      {49, "StrLen_QVR_MMX_8_a", StrLen_QVR_MMX_8_a},   {50, "StrLen_QVR_MMX_8_b", StrLen_QVR_MMX_8_b},
      {51, "StrLen_QVR_MMX_8_c", StrLen_QVR_MMX_8_c},   {52, "StrLen_QVR_MMX_8_d", StrLen_QVR_MMX_8_d},
      {53, "StrLen_QVR_MMX_9_a", StrLen_QVR_MMX_9_a},   {54, "StrLen_QVR_MMX_9_b", StrLen_QVR_MMX_9_b},
      {55, "StrLen_QVR_MMX_9_c", StrLen_QVR_MMX_9_c},   {56, "StrLen_QVR_MMX_9_d", StrLen_QVR_MMX_9_d},
      {57, "StrLen_QVR_SSE2_1_a", StrLen_QVR_SSE2_1_a}, {58, "StrLen_QVR_SSE2_1_b", StrLen_QVR_SSE2_1_b},
      {59, "StrLen_QVR_SSE2_1_c", StrLen_QVR_SSE2_1_c}, {60, "StrLen_QVR_SSE2_1_d", StrLen_QVR_SSE2_1_d},
      {61, "StrLen_QVR_SSE2_4_a", StrLen_QVR_SSE2_4_a}, {62, "StrLen_QVR_SSE2_4_b", StrLen_QVR_SSE2_4_b},
      {63, "StrLen_QVR_SSE2_4_c", StrLen_QVR_SSE2_4_c}, {64, "StrLen_QVR_SSE2_4_d", StrLen_QVR_SSE2_4_d},
      {65, "StrLen_QVR_SSE2_5_a", StrLen_QVR_SSE2_5_a}, {66, "StrLen_QVR_SSE2_5_b", StrLen_QVR_SSE2_5_b},
      {67, "StrLen_QVR_SSE2_5_c", StrLen_QVR_SSE2_5_c}, {68, "StrLen_QVR_SSE2_5_d", StrLen_QVR_SSE2_5_d},
  };
  return rows;
}

}  // namespace strlenbv
