// Rows of the QVR unit's byte-scan members: the Pas member and the hand-written IA32 scans.
#include "candidates/unit_rows.h"

// The four copies a to d of one algorithm.
#define STRLENBV_DECLARE_COPIES(family)                   \
  uint32_t STRLENBV_CANDIDATE_CC family##_a(const char*); \
  uint32_t STRLENBV_CANDIDATE_CC family##_b(const char*); \
  uint32_t STRLENBV_CANDIDATE_CC family##_c(const char*); \
  uint32_t STRLENBV_CANDIDATE_CC family##_d(const char*);

// The rows of copies a to d, at `first` and the three indices after it.
// clang-format off
#define STRLENBV_COPY_ROWS(first, family)                                   \
  {first, #family "_a", family##_a}, {first + 1, #family "_b", family##_b}, \
  {first + 2, #family "_c", family##_c}, {first + 3, #family "_d", family##_d}
// clang-format on

extern "C" {
STRLENBV_DECLARE_COPIES(StrLen_QVR_Pas_6)
STRLENBV_DECLARE_COPIES(StrLen_QVR_IA32_1)
STRLENBV_DECLARE_COPIES(StrLen_QVR_IA32_2)
STRLENBV_DECLARE_COPIES(StrLen_QVR_IA32_3)
STRLENBV_DECLARE_COPIES(StrLen_QVR_IA32_4)
STRLENBV_DECLARE_COPIES(StrLen_QVR_IA32_5)
STRLENBV_DECLARE_COPIES(StrLen_QVR_IA32_6)
STRLENBV_DECLARE_COPIES(StrLen_QVR_IA32_7)
STRLENBV_DECLARE_COPIES(StrLen_QVR_IA32_8)
STRLENBV_DECLARE_COPIES(StrLen_QVR_IA32_9)
STRLENBV_DECLARE_COPIES(StrLen_QVR_IA32_10)
STRLENBV_DECLARE_COPIES(StrLen_QVR_IA32_18)
STRLENBV_DECLARE_COPIES(StrLen_QVR_IA32_19)
}

namespace strlenbv {

std::span<const CandidateRow> QvrByteScanRows() {
  static const CandidateRow rows[] = {
      STRLENBV_COPY_ROWS(1, StrLen_QVR_Pas_6),     STRLENBV_COPY_ROWS(5, StrLen_QVR_IA32_1),
      STRLENBV_COPY_ROWS(9, StrLen_QVR_IA32_2),    STRLENBV_COPY_ROWS(13, StrLen_QVR_IA32_3),
      STRLENBV_COPY_ROWS(17, StrLen_QVR_IA32_4),   STRLENBV_COPY_ROWS(21, StrLen_QVR_IA32_5),
      STRLENBV_COPY_ROWS(25, StrLen_QVR_IA32_6),   STRLENBV_COPY_ROWS(29, StrLen_QVR_IA32_7),
      STRLENBV_COPY_ROWS(33, StrLen_QVR_IA32_8),   STRLENBV_COPY_ROWS(37, StrLen_QVR_IA32_9),
      STRLENBV_COPY_ROWS(41, StrLen_QVR_IA32_10),  STRLENBV_COPY_ROWS(45, StrLen_QVR_IA32_18),
      STRLENBV_COPY_ROWS(113, StrLen_QVR_IA32_19),
  };
  return rows;
}

}  // namespace strlenbv
