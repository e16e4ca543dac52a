// The 33 algorithms in the order of the list, one line each. Every line stands for the copies _a to
// _d at the next four indices after row 0 (StrLen_RTL) and the lines above it.
//
// The order is the list's, not the contributors': QVR's IA32_19 follows the GDW algorithms, and
// HNX's SSE2_2 comes last.
#pragma once

// clang-format off
#define STRLENBV_FAMILIES(X) \
  X(StrLen_QVR_Pas_6)        \
  X(StrLen_QVR_IA32_1)       \
  X(StrLen_QVR_IA32_2)       \
  X(StrLen_QVR_IA32_3)       \
  X(StrLen_QVR_IA32_4)       \
  X(StrLen_QVR_IA32_5)       \
  X(StrLen_QVR_IA32_6)       \
  X(StrLen_QVR_IA32_7)       \
  X(StrLen_QVR_IA32_8)       \
  X(StrLen_QVR_IA32_9)       \
  X(StrLen_QVR_IA32_10)      \
  X(StrLen_QVR_IA32_18)      \
  X(StrLen_QVR_MMX_8)        \
  X(StrLen_QVR_MMX_9)        \
  X(StrLen_QVR_SSE2_1)       \
  X(StrLen_QVR_SSE2_4)       \
  X(StrLen_QVR_SSE2_5)       \
  X(StrLen_HNX_PAS_1)        \
  X(StrLen_HNX_PAS_3)        \
  X(StrLen_HNX_IA32_1)       \
  X(StrLen_HNX_IA32_2)       \
  X(StrLen_HNX_IA32_7)       \
  X(StrLen_HNX_SSE2_1)       \
  X(StrLen_GDW_PAS_1)        \
  X(StrLen_GDW_IA32_1)       \
  X(StrLen_GDW_IA32_2)       \
  X(StrLen_GDW_IA32_3)       \
  X(StrLen_GDW_IA32_4)       \
  X(StrLen_QVR_IA32_19)      \
  X(StrLen_YKT_IA32_1)       \
  X(StrLen_YKT_IA32_2)       \
  X(StrLen_YKT_IA32_3)       \
  X(StrLen_HNX_SSE2_2)
// clang-format on
