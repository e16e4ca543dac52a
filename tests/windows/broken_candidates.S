/* Broken candidates for the Windows platform layer: each breaks the contract or faults in one way the
 * vectored exception handler or the Microsoft x64 thunk must catch. */
#include "platform/asm.h"

  .text

/* Changes the register the convention preserves beside the others: EDI (i686), RDI (x64). */
ENTRY_ALIGNED(StrLen_WinBroken_ChangesDi)
  mov PDI, 0x1234
  xor eax, eax
  ret
END(StrLen_WinBroken_ChangesDi)

/* Pops its return address and returns into the thunk's sentinel: the stack is off by one slot. */
ENTRY_ALIGNED(StrLen_WinBroken_PopsTooMuch)
  pop PCX
  xor eax, eax
  ret
END(StrLen_WinBroken_PopsTooMuch)

ENTRY_ALIGNED(StrLen_WinBroken_Ud2)
  ud2
END(StrLen_WinBroken_Ud2)

ENTRY_ALIGNED(StrLen_WinBroken_DividesByZero)
  xor ecx, ecx
  xor edx, edx
  div ecx
  ret
END(StrLen_WinBroken_DividesByZero)

/* Calls itself until the stack is gone. */
ENTRY_ALIGNED(StrLen_WinBroken_RecursesForever)
  call StrLen_WinBroken_RecursesForever
  ret
END(StrLen_WinBroken_RecursesForever)

/* Sets EFLAGS.AC and loads a misaligned word. */
ENTRY_ALIGNED(StrLen_WinBroken_AlignmentCheck)
  pushf
  or PWORD ptr [PSP], 0x40000
  popf
  mov eax, [PSP + 1]
  ret
END(StrLen_WinBroken_AlignmentCheck)

/* 0 / 0 on the x87 unit, whose invalid operation the candidate control word unmasks. */
ENTRY_ALIGNED(StrLen_WinBroken_X87Invalid)
  fldz
  fldz
  fdivp st(1), st
  fwait
  fstp st(0)
  xor eax, eax
  ret
END(StrLen_WinBroken_X87Invalid)

/* 0 / 0 in SSE with the invalid operation unmasked in MXCSR. */
ENTRY_ALIGNED(StrLen_WinBroken_SimdInvalid)
  sub PSP, 4 * PTR_SIZE
  mov dword ptr [PSP], 0x1F00
  ldmxcsr [PSP]
  add PSP, 4 * PTR_SIZE
  xorps xmm0, xmm0
  divps xmm0, xmm0
  xor eax, eax
  ret
END(StrLen_WinBroken_SimdInvalid)

#ifdef __x86_64__
/* Adds 1 to every byte of XMM6 or XMM15, which the Microsoft x64 convention preserves. */
.macro CHANGES_XMM reg
  pcmpeqb xmm0, xmm0
  psubb \reg, xmm0
  xor eax, eax
  ret
.endm
ENTRY_ALIGNED(StrLen_WinBroken_ChangesXmm6)
  CHANGES_XMM xmm6
END(StrLen_WinBroken_ChangesXmm6)
ENTRY_ALIGNED(StrLen_WinBroken_ChangesXmm15)
  CHANGES_XMM xmm15
END(StrLen_WinBroken_ChangesXmm15)
#endif

#ifdef __x86_64__
/* Keeps the contract: the Microsoft x64 convention gives a callee the 32 bytes above its return address
 * (the home space), and this one fills them before it takes the length of its string. */
ENTRY_ALIGNED(StrLen_WinWritesHomeSpace)
  mov [rsp + 8], rcx
  mov [rsp + 16], rcx
  mov [rsp + 24], rcx
  mov [rsp + 32], rcx
  xor eax, eax
1:
  cmp byte ptr [rcx + rax], 0
  je 2f
  inc eax
  jmp 1b
2:
  ret
END(StrLen_WinWritesHomeSpace)
#endif

/* Leaves the direction flag set. */
ENTRY_ALIGNED(StrLen_WinBroken_LeavesDirectionSet)
  std
  xor eax, eax
  ret
END(StrLen_WinBroken_LeavesDirectionSet)

/* Pops its return address and the C convention's argument slot, then returns into the thunk's sentinel
 * above that slot. */
ENTRY_ALIGNED(StrLen_WinBroken_PopsTwoTooMany)
  pop PCX
  pop PCX
  xor eax, eax
  ret
END(StrLen_WinBroken_PopsTwoTooMany)

/* Counts the bytes of its string and keeps the contract, except on a string of 3 bytes, where it then
 * makes `breach`: the one call of a batch that a check after every call must find. */
.macro BREAKS_AT_LENGTH_3 breach:vararg
  ARG_TO_PAX
  mov PDX, PAX
1:
  cmp byte ptr [PDX], 0
  je 2f
  inc PDX
  jmp 1b
2:
  sub PDX, PAX
  mov eax, edx
  cmp eax, 3
  jne 3f
  \breach
3:
  ret
.endm

ENTRY_ALIGNED(StrLen_WinBroken_ChangesDiAtLength3)
  BREAKS_AT_LENGTH_3 mov PDI, 0x1234
END(StrLen_WinBroken_ChangesDiAtLength3)

ENTRY_ALIGNED(StrLen_WinBroken_PopsTooMuchAtLength3)
  BREAKS_AT_LENGTH_3 pop PCX
END(StrLen_WinBroken_PopsTooMuchAtLength3)

ENTRY_ALIGNED(StrLen_WinBroken_SetsDirectionAtLength3)
  BREAKS_AT_LENGTH_3 std
END(StrLen_WinBroken_SetsDirectionAtLength3)

#ifdef __x86_64__
/* Adds 1 to every byte of XMM15. */
.macro INCREMENT_XMM15
  pcmpeqb xmm1, xmm1
  psubb xmm15, xmm1
.endm
ENTRY_ALIGNED(StrLen_WinBroken_ChangesXmm15AtLength3)
  BREAKS_AT_LENGTH_3 INCREMENT_XMM15
END(StrLen_WinBroken_ChangesXmm15AtLength3)
#endif
