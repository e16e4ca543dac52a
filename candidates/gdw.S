/* The GDW unit's hand-written members: simple byte loops over an index.
 *
 * Every member keeps the start S in EAX (RAX on x86-64) and the index in EDX, tests the byte at
 * S + index and returns the index, so all reads are single bytes from S up to the terminator.
 * The index is 32-bit data: every write to EDX clears the upper half of RDX on x86-64, so
 * [PAX + PDX] addresses S + index on both targets. */
#include "platform/asm.h"
#include "candidates/placement.h"

/* Loaded into the index so that the first ADD 1 makes it 0 before the first test. */
#define INDEX_BEFORE_START 0xFFFFFFFF

  .text

/* StrLen_GDW_IA32_1: the hand-written twin of StrLen_GDW_PAS_1; the loop is entered at its test. */
.macro GDW_IA32_1_BODY
  ARG_TO_PAX
  xor edx, edx                      /* index := 0 */
  jmp L(test)
L(advance):
  inc edx
L(test):
  cmp byte ptr [PAX + PDX], 0
  jne L(advance)
  mov eax, edx
  ret
.endm

/* StrLen_GDW_IA32_2: index starts at -1, advance by ADD 1, test memory with 0. */
.macro GDW_IA32_2_BODY
  ARG_TO_PAX
  mov edx, INDEX_BEFORE_START
L(advance):
  add edx, 1
  cmp byte ptr [PAX + PDX], 0
  jne L(advance)
  mov eax, edx
  ret
.endm

/* StrLen_GDW_IA32_3: as IA32_2, the byte loaded zero-extended and tested as CL. */
.macro GDW_IA32_3_BODY
  ARG_TO_PAX
  mov edx, INDEX_BEFORE_START
L(advance):
  add edx, 1
  movzx ecx, byte ptr [PAX + PDX]
  test cl, cl
  jne L(advance)
  mov eax, edx
  ret
.endm

/* StrLen_GDW_IA32_4: as IA32_2, the byte loaded zero-extended and tested as ECX. */
.macro GDW_IA32_4_BODY
  ARG_TO_PAX
  mov edx, INDEX_BEFORE_START
L(advance):
  add edx, 1
  movzx ecx, byte ptr [PAX + PDX]
  test ecx, ecx
  jne L(advance)
  mov eax, edx
  ret
.endm

PLACED_ALGORITHM StrLen_GDW_IA32_1, GDW_IA32_1_BODY, 0, 4, 8, 12
PLACED_ALGORITHM StrLen_GDW_IA32_2, GDW_IA32_2_BODY, 12, 0, 4, 8
PLACED_ALGORITHM StrLen_GDW_IA32_3, GDW_IA32_3_BODY, 12, 0, 4, 8
PLACED_ALGORITHM StrLen_GDW_IA32_4, GDW_IA32_4_BODY, 12, 0, 4, 8

NO_EXEC_STACK
