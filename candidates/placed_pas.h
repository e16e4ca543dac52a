// Placement of the four copies of an algorithm written in C++ (the Pas/PAS members).
//
// patchable_function_entry(k, k) puts k one-byte no-operations in front of the entry of a function
// aligned to 16, so the entry lies at offset k of its line. The bodies are byte-identical because the
// sources that use this are compiled without address-dependent padding of loops and jumps, without
// identical-code folding and without the replacement of loops by library calls (candidates/CMakeLists).
//
//   STRLENBV_PLACED_PAS(StrLen_QVR_Pas_6_a, 8) QVR_PAS_6_BODY
#pragma once

#include "candidates/strlen_function.h"

#define STRLENBV_PLACED_PAS(name, offset)                                                           \
  extern "C" __attribute__((aligned(16), patchable_function_entry(offset, offset), noinline, used)) \
  uint32_t STRLENBV_CANDIDATE_CC                                                                    \
  name(const char* s)
