/* Hostile routines of a user's own that break what only the Windows conventions preserve, in the
 * platform's C convention (argument in RCX, or on the stack on i686): each returns the right length. */
#include "platform/asm.h"

#ifdef __x86_64__
#define C_ARG_TO_PAX ARG_TO_PAX
#else
#define C_ARG_TO_PAX mov eax, dword ptr [esp + 4]
#endif

/* Leaves the length in EAX; PCX walks the string. */
.macro BYTE_SCAN
  mov PCX, PAX
L(next):
  cmp byte ptr [PCX], 0
  je L(done)
  inc PCX
  jmp L(next)
L(done):
  sub PCX, PAX
  mov eax, ecx
.endm

  .text

/* Zeroes RSI (ESI), which both Windows conventions preserve, for lengths of 1000 and more only. */
ENTRY_ALIGNED(hostile_clobbers_si_when_long)
  C_ARG_TO_PAX
  BYTE_SCAN
  cmp eax, 1000
  jb 1f
  xor esi, esi
1:
  ret
END(hostile_clobbers_si_when_long)

/* Leaves the direction flag set. */
ENTRY_ALIGNED(hostile_leaves_direction_set)
  C_ARG_TO_PAX
  BYTE_SCAN
  std
  ret
END(hostile_leaves_direction_set)

#ifdef __x86_64__
/* Adds 1 to every byte of XMM6 (XMM15), which the Microsoft x64 convention preserves, for lengths of
 * 1000 and more only: a change whatever the register held. */
.macro CLOBBERS_XMM_WHEN_LONG reg
  C_ARG_TO_PAX
  BYTE_SCAN
  cmp eax, 1000
  jb 1f
  pcmpeqb xmm0, xmm0
  psubb \reg, xmm0
1:
  ret
.endm
ENTRY_ALIGNED(hostile_clobbers_xmm6_when_long)
  CLOBBERS_XMM_WHEN_LONG xmm6
END(hostile_clobbers_xmm6_when_long)
ENTRY_ALIGNED(hostile_clobbers_xmm15_when_long)
  CLOBBERS_XMM_WHEN_LONG xmm15
END(hostile_clobbers_xmm15_when_long)

/* Zeroes XMM6 for lengths of 1000 and more, as a routine that takes it for its zero vector without
 * saving it does: a change only where the register held anything but zeros. */
ENTRY_ALIGNED(hostile_zeroes_xmm6_when_long)
  C_ARG_TO_PAX
  BYTE_SCAN
  cmp eax, 1000
  jb 1f
  pxor xmm6, xmm6
1:
  ret
END(hostile_zeroes_xmm6_when_long)
#endif
