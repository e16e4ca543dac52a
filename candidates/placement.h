/* Placement of the four copies of an assembly algorithm.
 *
 * Each copy starts a fresh 16-byte line, skips `offset` bytes of one-byte no-operations and then
 * holds its entry and the body macro; the four copies are one body expanded four times, so they are
 * byte-identical by construction. Include after platform/asm.h.
 *
 *   .macro QVR_IA32_1_BODY
 *     ARG_TO_PAX
 *     ...
 *   .endm
 *   PLACED_ALGORITHM StrLen_QVR_IA32_1, QVR_IA32_1_BODY, 4, 8, 12, 0
 */
#ifndef STRLENBV_CANDIDATES_PLACEMENT_H
#define STRLENBV_CANDIDATES_PLACEMENT_H

.macro PLACED_COPY name, offset, body
  .balign 16
  .if \offset
  .skip \offset, 0x90
  .endif
  .globl \name
  FUNCTION_TYPE(\name)
#if defined(_WIN32) && !defined(__x86_64__)
  .globl _\name
_\name:
#endif
\name:
  \body
  SYMBOL_SIZE(\name, . - \name)
.endm

/* Copies a, b, c and d with their entry offsets. */
.macro PLACED_ALGORITHM family, body, a, b, c, d
  PLACED_COPY \family\()_a, \a, \body
  PLACED_COPY \family\()_b, \b, \body
  PLACED_COPY \family\()_c, \c, \body
  PLACED_COPY \family\()_d, \d, \body
.endm

#endif
