// StrLen_GDW_PAS_1, the GDW unit's member written without assembly: an index that starts at 0 and
// grows while the character at start + index is not zero; the loop is entered at its test. Its four
// copies are one body expanded four times (copies placed by STRLENBV_PLACED_PAS).
#include "candidates/placed_pas.h"

#define GDW_PAS_1_BODY      \
  {                         \
    uint32_t index = 0;     \
    while (s[index] != 0) { \
      ++index;              \
    }                       \
    return index;           \
  }

// One copy per line, at its entry offset (clang-format would run them together).
// clang-format off
STRLENBV_PLACED_PAS(StrLen_GDW_PAS_1_a, 4) GDW_PAS_1_BODY
STRLENBV_PLACED_PAS(StrLen_GDW_PAS_1_b, 8) GDW_PAS_1_BODY
STRLENBV_PLACED_PAS(StrLen_GDW_PAS_1_c, 12) GDW_PAS_1_BODY
STRLENBV_PLACED_PAS(StrLen_GDW_PAS_1_d, 0) GDW_PAS_1_BODY
