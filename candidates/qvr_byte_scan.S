/* The QVR unit's hand-written byte scans: one running position, advanced by one byte per test, and
 * never a read past the terminator.
 *
 * S is the string's address, in EAX on entry (RAX on x86-64 after ARG_TO_PAX). Registers that hold
 * addresses are the widened P.. macros; counts are 32-bit data. On x86-64 the pointer-minus-start
 * results are formed with 64-bit address arithmetic, whose low 32 bits are the 32-bit result. */
#include "platform/asm.h"
#include "candidates/placement.h"

/* StrLen_QVR_IA32_19 puts its loop head and its result computation at these distances from its
 * entry, so that the loop head has the entry's alignment within a 16-byte line. */
#define IA32_19_HEAD_DISTANCE 16
#define IA32_19_EXIT_DISTANCE 32
/* The one-byte no-operation that fills the gaps before them. */
#define ONE_BYTE_NOP 0x90

/* IA32_19 has 16 bytes for its prologue and its two tests before the loop head. On x86-64 the tests
 * alone take 14 bytes (ADD RDI,1 has a REX prefix), which leaves two for the prologue: the pointer
 * stays in RDI where it arrived, a two-byte MOV keeps the start's low half in EDX, and the exit moves
 * the pointer's low half to EAX before the subtraction, whose low 32 bits are the whole result. */
#if defined(__x86_64__) && defined(_WIN32)
/* The Microsoft x64 convention brings the pointer in RCX, where CL cannot serve as the zero byte and
 * RDI must be preserved: the pointer stays in RCX, DL takes the zero byte's role and EAX the start's low
 * half, in the same byte counts. */
#define IA32_19_POINTER rcx
#define IA32_19_ZERO dl
#define IA32_19_KEEP_START mov eax, ecx
#define IA32_19_RESULT sub ecx, eax; mov eax, ecx
#elif defined(__x86_64__)
#define IA32_19_POINTER rdi
#define IA32_19_ZERO cl
#define IA32_19_KEEP_START mov edx, edi
#define IA32_19_RESULT mov eax, edi; sub eax, edx
#else
#define IA32_19_POINTER eax
#define IA32_19_ZERO cl
#define IA32_19_KEEP_START mov edx, eax
#define IA32_19_RESULT sub eax, edx
#endif

  .text

/* The byte tests and advances that the members combine; `ptr` is the register under test. */
.macro TEST_MEMORY_WITH_0 ptr
  cmp byte ptr [\ptr], 0
.endm
.macro LOAD_AND_TEST_ECX ptr
  movzx ecx, byte ptr [\ptr]
  test ecx, ecx
.endm
.macro INC_PAX
  inc PAX
.endm
.macro ADD_1_PAX
  add PAX, 1
.endm
.macro ZERO_ECX
  xor ecx, ecx
.endm
/* Leaves bits 8 to 31 (8 to 63) of ECX as they came. */
.macro ZERO_CL
  xor cl, cl
.endm

/* IA32_1 and IA32_2: a count in EDX beside the pointer in EAX, both advanced by INC; the first byte
 * is tested before the loop, which ends with the branch back; the count is the result. */
.macro COUNT_BESIDE_POINTER_SCAN test
  ARG_TO_PAX
  xor edx, edx
  \test PAX
  je L(done)
L(loop):
  inc PAX
  inc edx
  \test PAX
  jne L(loop)
L(done):
  mov eax, edx
  ret
.endm

.macro QVR_IA32_1_BODY
  COUNT_BESIDE_POINTER_SCAN TEST_MEMORY_WITH_0
.endm

.macro QVR_IA32_2_BODY
  COUNT_BESIDE_POINTER_SCAN LOAD_AND_TEST_ECX
.endm

/* IA32_3: the roles swapped, the pointer in EDX and the count in EAX, where the result belongs. */
.macro QVR_IA32_3_BODY
  ARG_TO_PAX
  mov PDX, PAX
  xor eax, eax
  LOAD_AND_TEST_ECX PDX
  je L(done)
L(loop):
  inc PDX
  inc eax
  LOAD_AND_TEST_ECX PDX
  jne L(loop)
L(done):
  ret
.endm

/* IA32_4: the pointer alone is advanced; the start stays in EDX and the result is their distance. */
.macro QVR_IA32_4_BODY
  ARG_TO_PAX
  mov PDX, PAX
  LOAD_AND_TEST_ECX PAX
  je L(exit)
L(loop):
  inc PAX
  LOAD_AND_TEST_ECX PAX
  jne L(loop)
L(exit):
  sub PAX, PDX
  ret
.endm

/* IA32_5 to IA32_10 and IA32_18: the pointer in EAX, the start in EDX, and CL = 0 compared with the
 * byte in memory. The first byte is tested before the loop; a pass then advances and tests `bytes`
 * times. Every test of a pass but the last leaves for the exit on a zero; the last one branches back
 * to the head on a non-zero and otherwise falls through to the exit. */
.macro CL_SCAN zero, advance, bytes
  ARG_TO_PAX
  mov PDX, PAX
  \zero
  cmp cl, byte ptr [PAX]
  je L(exit)
L(head):
  .rept \bytes - 1
  \advance
  cmp cl, byte ptr [PAX]
  je L(exit)
  .endr
  \advance
  cmp cl, byte ptr [PAX]
  jne L(head)
L(exit):
  sub PAX, PDX
  ret
.endm

.macro QVR_IA32_5_BODY
  CL_SCAN ZERO_ECX, INC_PAX, 1
.endm

.macro QVR_IA32_6_BODY
  CL_SCAN ZERO_ECX, ADD_1_PAX, 1
.endm

.macro QVR_IA32_7_BODY
  CL_SCAN ZERO_ECX, ADD_1_PAX, 2
.endm

.macro QVR_IA32_8_BODY
  CL_SCAN ZERO_ECX, ADD_1_PAX, 3
.endm

.macro QVR_IA32_9_BODY
  CL_SCAN ZERO_ECX, ADD_1_PAX, 4
.endm

.macro QVR_IA32_10_BODY
  CL_SCAN ZERO_ECX, ADD_1_PAX, 5
.endm

.macro QVR_IA32_18_BODY
  CL_SCAN ZERO_CL, ADD_1_PAX, 2
.endm

/* IA32_19: IA32_18 with the bytes at offsets 0 and 1 tested before the loop, the loop head at
 * IA32_19_HEAD_DISTANCE and the result computation at IA32_19_EXIT_DISTANCE from the entry.
 * One-byte no-operations fill the gaps; they run only when the code falls through them. GAS cannot
 * evaluate a label distance across the relaxable forward branches in an .if, so .org both pads and
 * checks: it fails the build ("attempt to move .org backwards") when the code before a mark is
 * longer than the mark's distance, and otherwise ends exactly at the mark. */
.macro QVR_IA32_19_BODY
L(entry):
  IA32_19_KEEP_START
  xor IA32_19_ZERO, IA32_19_ZERO
  cmp IA32_19_ZERO, byte ptr [IA32_19_POINTER]
  je L(exit)
  add IA32_19_POINTER, 1
  cmp IA32_19_ZERO, byte ptr [IA32_19_POINTER]
  je L(exit)
  .org L(entry) + IA32_19_HEAD_DISTANCE, ONE_BYTE_NOP
L(head):
  add IA32_19_POINTER, 1
  cmp IA32_19_ZERO, byte ptr [IA32_19_POINTER]
  je L(exit)
  add IA32_19_POINTER, 1
  cmp IA32_19_ZERO, byte ptr [IA32_19_POINTER]
  jne L(head)
  .org L(entry) + IA32_19_EXIT_DISTANCE, ONE_BYTE_NOP
L(exit):
  IA32_19_RESULT
  ret
.endm

/* Copies a to d of each algorithm at their entry offsets, in the unit's order. */
PLACED_ALGORITHM StrLen_QVR_IA32_1, QVR_IA32_1_BODY, 4, 8, 12, 0
PLACED_ALGORITHM StrLen_QVR_IA32_2, QVR_IA32_2_BODY, 4, 12, 8, 0
PLACED_ALGORITHM StrLen_QVR_IA32_3, QVR_IA32_3_BODY, 8, 0, 12, 4
PLACED_ALGORITHM StrLen_QVR_IA32_4, QVR_IA32_4_BODY, 12, 0, 4, 8
PLACED_ALGORITHM StrLen_QVR_IA32_5, QVR_IA32_5_BODY, 12, 0, 4, 8
PLACED_ALGORITHM StrLen_QVR_IA32_6, QVR_IA32_6_BODY, 8, 12, 0, 4
PLACED_ALGORITHM StrLen_QVR_IA32_7, QVR_IA32_7_BODY, 8, 4, 0, 12
PLACED_ALGORITHM StrLen_QVR_IA32_8, QVR_IA32_8_BODY, 8, 12, 0, 4
PLACED_ALGORITHM StrLen_QVR_IA32_9, QVR_IA32_9_BODY, 4, 12, 8, 0
PLACED_ALGORITHM StrLen_QVR_IA32_10, QVR_IA32_10_BODY, 8, 12, 0, 4
PLACED_ALGORITHM StrLen_QVR_IA32_18, QVR_IA32_18_BODY, 4, 0, 12, 8
PLACED_ALGORITHM StrLen_QVR_IA32_19, QVR_IA32_19_BODY, 4, 8, 12, 0

NO_EXEC_STACK
