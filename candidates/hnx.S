/* The HNX unit's hand-written members: a byte loop, an eight-byte block loop with an exit ladder,
 * a 32-bit word loop with the zero-byte mask, and two SSE2 loops that start with one unaligned block.
 *
 * S is the string's address, in EAX on entry (RAX on x86-64 after ARG_TO_PAX). Registers that hold
 * addresses are the widened P.. macros; lengths and masks are 32-bit data. On x86-64 the results are
 * formed with 64-bit address arithmetic, whose low 32 bits are the 32-bit result. */
#include "platform/asm.h"
#include "candidates/placement.h"

/* The zero-byte mask of a word X: (X - ONES) AND NOT X AND HIGH_BITS. */
#define ONES 0x01010101
#define HIGH_BITS 0x80808080
/* Rounds an address down to its aligned 4-byte word (0xFFFFFFFC, sign-extended on x86-64). */
#define WORD_ALIGN_MASK -4
/* Rounds an address down to its aligned 16-byte block (0xFFFFFFF0, sign-extended on x86-64). */
#define BLOCK_ALIGN_MASK -16
#define BLOCK_SIZE 16
/* Bits 4 to 11 of S + 16: all zero exactly when S lies in the last 16 bytes of a 4096-byte page. */
#define PAGE_BLOCK_BITS 0x0FF0
/* The low bits of an address within its 16-byte block. */
#define BLOCK_OFFSET_BITS 15

  .text

/* StrLen_HNX_IA32_1: no test before the loop; the loop loads, advances, then tests, so the pointer
 * ends one past the terminator and the start is held as S + 1. */
.macro HNX_IA32_1_BODY
  ARG_TO_PAX
  lea PDX, [PAX + 1]
L(loop):
  movzx ecx, byte ptr [PAX]
  add PAX, 1
  test cl, cl
  jnz L(loop)
  sub PAX, PDX
  ret
.endm

/* StrLen_HNX_IA32_2: eight displacements per pass, each leaving to the exit ladder at the point where
 * exactly k of its seven ADD 1 run before the subtraction; the loop ends in an unconditional jump. */
.macro HNX_IA32_2_BODY
  ARG_TO_PAX
  mov PDX, PAX
  xor ecx, ecx                      /* CL = 0, the byte to compare with */
L(head):
  cmp cl, byte ptr [PAX]
  je L(exit0)
  cmp cl, byte ptr [PAX + 1]
  je L(exit1)
  cmp cl, byte ptr [PAX + 2]
  je L(exit2)
  cmp cl, byte ptr [PAX + 3]
  je L(exit3)
  cmp cl, byte ptr [PAX + 4]
  je L(exit4)
  cmp cl, byte ptr [PAX + 5]
  je L(exit5)
  cmp cl, byte ptr [PAX + 6]
  je L(exit6)
  cmp cl, byte ptr [PAX + 7]
  je L(exit7)
  add PAX, 8
  jmp L(head)
  /* The exit ladder: entering at exit k runs k additions, so EAX ends at the terminator. */
L(exit7):
  add PAX, 1
L(exit6):
  add PAX, 1
L(exit5):
  add PAX, 1
L(exit4):
  add PAX, 1
L(exit3):
  add PAX, 1
L(exit2):
  add PAX, 1
L(exit1):
  add PAX, 1
L(exit0):
  sub PAX, PDX
  ret
.endm

/* StrLen_HNX_IA32_7: bytes 0 to 3 one by one, then aligned words from the one after S's word, each
 * tested with the zero-byte mask; only its lowest set bit marks the first zero (a borrow can set
 * bits of later bytes). S is pushed because only EAX, ECX and EDX are free. */
.macro HNX_IA32_7_BODY
  ARG_TO_PAX
  cmp byte ptr [PAX], 0
  je L(return0)
  cmp byte ptr [PAX + 1], 0
  je L(return1)
  cmp byte ptr [PAX + 2], 0
  je L(return2)
  cmp byte ptr [PAX + 3], 0
  je L(return3)
  push PAX                          /* S */
  and PAX, WORD_ALIGN_MASK
  /* The bytes between S and the first word read were tested above, and no word lies below S. */
L(loop):
  add PAX, 4
  mov edx, dword ptr [PAX]          /* X */
  lea ecx, [PDX - ONES]             /* T = X - ONES, a 32-bit result */
  not edx
  and edx, ecx
  and edx, HIGH_BITS                /* M */
  jz L(loop)
  pop PCX                           /* S */
  bsf edx, edx
  shr edx, 3                        /* the zero's position 0 to 3 within the word */
  add PAX, PDX
  sub PAX, PCX
  ret
L(return0):
  mov eax, 0
  ret
L(return1):
  mov eax, 1
  ret
L(return2):
  mov eax, 2
  ret
L(return3):
  mov eax, 3
  ret
.endm

/* The SSE2 members. ECX holds S + 16 to the end, so that EAX + bit - ECX is the length whether EAX
 * is 16 past the first block or 16 past an aligned block. The first block is read unaligned; the
 * aligned loop then starts at the boundary at or below S + 16 and may read part of it again. A start
 * in the last 16 bytes of a page takes the byte path up to the 16-byte boundary, which is the start
 * of the next page. The two members differ only in where XMM0 is zeroed and where the byte path
 * rejoins. */

/* StrLen_HNX_SSE2_1: XMM0 is zeroed after the page test, and the byte path rejoins there, at the
 * first-block code. The unaligned read never leaves S's page: S + 15 is at most page offset 4094. */
.macro HNX_SSE2_1_BODY
  ARG_TO_PAX
  lea PCX, [PAX + BLOCK_SIZE]       /* S + 16 */
  test ecx, PAGE_BLOCK_BITS
  jz L(byte_path)
L(first_block):
  pxor xmm0, xmm0
  movdqu xmm1, [PAX]
  add PAX, BLOCK_SIZE
  pcmpeqb xmm1, xmm0
  pmovmskb edx, xmm1
  test edx, edx
  jnz L(found)
  and PAX, BLOCK_ALIGN_MASK
L(aligned_loop):
  movdqa xmm1, [PAX]
  add PAX, BLOCK_SIZE
  pcmpeqb xmm1, xmm0
  pmovmskb edx, xmm1
  test edx, edx
  jz L(aligned_loop)
L(found):
  bsf edx, edx
  add PAX, PDX
  sub PAX, PCX
  ret
  /* Rare path: starts at page offsets 4080 to 4095. */
L(byte_path):
  mov PDX, PAX                      /* S */
L(byte_loop):
  cmp byte ptr [PAX], 0
  je L(byte_found)
  add PAX, 1
  test eax, BLOCK_OFFSET_BITS
  jnz L(byte_loop)
  jmp L(first_block)
L(byte_found):
  sub PAX, PDX
  ret
.endm

/* StrLen_HNX_SSE2_2: XMM0 is zeroed between the page test and its branch (PXOR keeps the flags), so
 * it is zero on both paths, and the byte path rejoins at the aligned loop directly. */
.macro HNX_SSE2_2_BODY
  ARG_TO_PAX
  lea PCX, [PAX + BLOCK_SIZE]       /* S + 16 */
  test ecx, PAGE_BLOCK_BITS
  pxor xmm0, xmm0
  jz L(byte_path)
  movdqu xmm1, [PAX]
  add PAX, BLOCK_SIZE
  pcmpeqb xmm1, xmm0
  pmovmskb edx, xmm1
  test edx, edx
  jnz L(found)
  and PAX, BLOCK_ALIGN_MASK
L(aligned_loop):
  movdqa xmm1, [PAX]
  add PAX, BLOCK_SIZE
  pcmpeqb xmm1, xmm0
  pmovmskb edx, xmm1
  test edx, edx
  jz L(aligned_loop)
L(found):
  bsf edx, edx
  add PAX, PDX
  sub PAX, PCX
  ret
  /* Rare path: starts at page offsets 4080 to 4095. */
L(byte_path):
  mov PDX, PAX                      /* S */
L(byte_loop):
  cmp byte ptr [PAX], 0
  je L(byte_found)
  add PAX, 1
  test eax, BLOCK_OFFSET_BITS
  jnz L(byte_loop)
  jmp L(aligned_loop)
L(byte_found):
  sub PAX, PDX
  ret
.endm

PLACED_ALGORITHM StrLen_HNX_IA32_1, HNX_IA32_1_BODY, 12, 0, 4, 8
PLACED_ALGORITHM StrLen_HNX_IA32_2, HNX_IA32_2_BODY, 8, 0, 12, 4
PLACED_ALGORITHM StrLen_HNX_IA32_7, HNX_IA32_7_BODY, 12, 0, 4, 8
PLACED_ALGORITHM StrLen_HNX_SSE2_1, HNX_SSE2_1_BODY, 12, 4, 0, 8
PLACED_ALGORITHM StrLen_HNX_SSE2_2, HNX_SSE2_2_BODY, 0, 8, 4, 12

NO_EXEC_STACK
