/* Hostile routines of a user's own, in the platform's C convention (argument in RDI, or on the stack on
 * i386): each returns the right length and breaks the contract, or leaves state behind, where only
 * containment around the candidate can see it. */
#include "platform/asm.h"

#ifdef __x86_64__
#define C_ARG_TO_PAX mov rax, rdi
#else
#define C_ARG_TO_PAX mov eax, dword ptr [esp + 4]
#endif

/* The byte scan they share: PAX holds the start; leaves the length in EAX and the start in PCX. */
.macro BYTE_SCAN
  mov PCX, PAX
L(next):
  cmp byte ptr [PAX], 0
  je L(done)
  inc PAX
  jmp L(next)
L(done):
  sub PAX, PCX
.endm

  .text

/* Zeroes the callee-saved RBX (EBX) for lengths of 1000 and more only. */
ENTRY_ALIGNED(hostile_clobbers_bx_when_long)
  C_ARG_TO_PAX
  BYTE_SCAN
  cmp eax, 1000
  jb 1f
  xor ebx, ebx
1:
  ret
END(hostile_clobbers_bx_when_long)

/* Zeroes R15 (ESI on i386) when the first four bytes are equal, as every benchmark string's are. */
ENTRY_ALIGNED(hostile_zeroes_counter_on_equal_start)
  C_ARG_TO_PAX
  BYTE_SCAN
  cmp eax, 4
  jb 1f
  mov dl, byte ptr [PCX]
  cmp dl, byte ptr [PCX + 1]
  jne 1f
  cmp dl, byte ptr [PCX + 2]
  jne 1f
  cmp dl, byte ptr [PCX + 3]
  jne 1f
#ifdef __x86_64__
  xor r15d, r15d
#else
  xor esi, esi
#endif
1:
  ret
END(hostile_zeroes_counter_on_equal_start)

/* Returns with the stack pointer one slot below where the call left it. */
ENTRY_ALIGNED(hostile_moves_stack_pointer)
  C_ARG_TO_PAX
  BYTE_SCAN
  pop PCX
  push PCX
  push PCX
  ret
END(hostile_moves_stack_pointer)

/* Leaves EFLAGS.AC set: the caller's next misaligned access faults. */
ENTRY_ALIGNED(hostile_leaves_alignment_check)
  C_ARG_TO_PAX
  BYTE_SCAN
  pushf
  or PWORD ptr [PSP], 0x40000
  popf
  ret
END(hostile_leaves_alignment_check)

/* Leaves every MXCSR exception unmasked. */
ENTRY_ALIGNED(hostile_unmasks_mxcsr)
  C_ARG_TO_PAX
  BYTE_SCAN
  push PAX
  stmxcsr dword ptr [PSP]
  and dword ptr [PSP], ~0x1F80
  ldmxcsr dword ptr [PSP]
  pop PAX
  ret
END(hostile_unmasks_mxcsr)

/* Leaves MXCSR rounding towards zero, with the exceptions masked: scores would round differently. */
ENTRY_ALIGNED(hostile_rounds_mxcsr_to_zero)
  C_ARG_TO_PAX
  BYTE_SCAN
  push PAX
  stmxcsr dword ptr [PSP]
  or dword ptr [PSP], 0x6000
  ldmxcsr dword ptr [PSP]
  pop PAX
  ret
END(hostile_rounds_mxcsr_to_zero)

/* Uses MMX and returns without EMMS: the x87 tag word says the stack is full. */
ENTRY_ALIGNED(hostile_mmx_without_emms)
  C_ARG_TO_PAX
  BYTE_SCAN
  movd mm0, eax
  ret
END(hostile_mmx_without_emms)

/* Leaves the x87 control word with every exception masked (0x037F). */
ENTRY_ALIGNED(hostile_masks_x87_exceptions)
  C_ARG_TO_PAX
  BYTE_SCAN
  push PAX
  mov dword ptr [PSP], 0x037F
  fldcw word ptr [PSP]
  pop PAX
  ret
END(hostile_masks_x87_exceptions)

NO_EXEC_STACK
