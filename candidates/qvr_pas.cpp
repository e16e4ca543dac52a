// StrLen_QVR_Pas_6, the QVR unit's member written without assembly: a pointer and a count advanced
// side by side, the first character tested before the loop, and the loop body written out five
// times, the fifth test being the loop's condition. Its four copies are one body expanded four times
// (copies placed by STRLENBV_PLACED_PAS).
#include "candidates/placed_pas.h"

#define QVR_PAS_6_STEP \
  ++p;                 \
  ++count;             \
  if (*p == 0) break;

#define QVR_PAS_6_BODY   \
  {                      \
    const char* p = s;   \
    uint32_t count = 0;  \
    if (*p != 0) {       \
      do {               \
        QVR_PAS_6_STEP   \
        QVR_PAS_6_STEP   \
        QVR_PAS_6_STEP   \
        QVR_PAS_6_STEP   \
        ++p;             \
        ++count;         \
      } while (*p != 0); \
    }                    \
    return count;        \
  }

// One copy per line, at its entry offset (clang-format would run them together).
// clang-format off
STRLENBV_PLACED_PAS(StrLen_QVR_Pas_6_a, 8) QVR_PAS_6_BODY
STRLENBV_PLACED_PAS(StrLen_QVR_Pas_6_b, 12) QVR_PAS_6_BODY
STRLENBV_PLACED_PAS(StrLen_QVR_Pas_6_c, 0) QVR_PAS_6_BODY
STRLENBV_PLACED_PAS(StrLen_QVR_Pas_6_d, 4) QVR_PAS_6_BODY
