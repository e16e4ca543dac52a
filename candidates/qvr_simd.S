/* The QVR unit's MMX and SSE2 members: StrLen_QVR_MMX_8, _MMX_9, _SSE2_1, _SSE2_4, _SSE2_5.
 *
 * All of them walk byte by byte to a block boundary first, so that every block read is aligned and
 * stays inside the terminator's aligned block; nothing before the string's first byte is read.
 * S, the string's address, stays in EAX (RAX) up to the result; ESI (RSI) is the running index and
 * is pushed before first use and popped on every return that follows the push.
 *
 * MMX members: PCMPEQB against zero marks each zero byte 0xFF; PACKSSWB of the register with itself
 * saturates each 16-bit lane (bytes 2p, 2p + 1) to one pair flag in byte p of the low dword:
 *   0x00 no zero, 0x7F only byte 2p, 0x80 only byte 2p + 1, 0xFF both.
 * The flags are decoded with byte tests in EDX; no mask-extraction instruction is used. EMMS runs
 * on the one path that executed MMX instructions; the byte tests return before the first of them.
 *
 * SSE2 members: PCMPEQB against zero, PMOVMSKB into a 16-bit mask, BSF (16-bit form) of the mask.
 * Only XMM0 and XMM1 are used. */
#include "platform/asm.h"
#include "candidates/placement.h"

#define MMX_BLOCK 8      /* bytes per MMX block read */
#define MMX_ALIGN_MASK 7
#define SSE2_BLOCK 16    /* bytes per SSE2 block read */
#define SSE2_ALIGN_MASK 15
#define PAIR_FLAG_BOTH 0xFF  /* both bytes of the pair are zero: the even one comes first */
#define PAIR_FLAG_EVEN 0x7F  /* flags up to this value mark the even byte */

  .text

/* One pass of the byte loop of the MMX members: test the byte at S + ESI, step ESI, count EDX down.
 * `zero` receives a zero byte (ESI is already one past it); EDX reaching zero falls through. */
.macro MMX_BYTE_STEP zero
  movzx ecx, byte ptr [PAX + PSI]
  add esi, 1
  test cl, cl
  jz \zero
  sub edx, 1
.endm

/* Return (ESI - 8) + position: ESI is one block past the block that held the terminator. */
.macro MMX_RETURN_POSITION position
  sub esi, MMX_BLOCK
  mov eax, esi
  .if \position
  add eax, \position
  .endif
  pop PSI
  ret
.endm

/* Decode pair p of flag `flag` (DL or DH), which is not zero: 0xFF (both bytes zero) or a flag up
 * to 0x7F means byte 2p, 0x80 means byte 2p + 1. Falls through to the return of byte 2p + 1. */
.macro MMX_DECODE_PAIR flag, pair
  cmp \flag, PAIR_FLAG_BOTH
  je L(even)
  cmp \flag, PAIR_FLAG_EVEN
  jbe L(even)
  MMX_RETURN_POSITION (2 * \pair + 1)
L(even):
  MMX_RETURN_POSITION (2 * \pair)
.endm

/* Steps 7 to 11, shared instruction for instruction by MMX_8 and MMX_9. Enters with MM0 zero and
 * S + ESI 8-aligned, so no read leaves the terminator's aligned 8-byte block. */
.macro MMX_BLOCK_LOOP_AND_DECODE
L(block_loop):
  movq mm1, qword ptr [PAX + PSI]
  pcmpeqb mm1, mm0
  packsswb mm1, mm1
  movd edx, mm1
  add esi, MMX_BLOCK
  test edx, edx
  jz L(block_loop)
  emms
  /* The first non-zero pair flag holds the first zero. */
  test dl, dl
  jz L(pairs1to3)
  MMX_DECODE_PAIR dl, 0
L(pairs1to3):
  test dh, dh
  jz L(pairs2to3)
  MMX_DECODE_PAIR dh, 1
L(pairs2to3):
  shr edx, 16
  test dl, dl
  jz L(pair3)
  MMX_DECODE_PAIR dl, 2
L(pair3):
  MMX_DECODE_PAIR dh, 3
.endm

.macro QVR_MMX_8_BODY
  ARG_TO_PAX
  movzx ecx, byte ptr [PAX]
  test cl, cl
  jz L(empty)
  push PSI
  xor esi, esi
  add esi, 1
  /* Low bits of S + 1; the widened address has the same low bits. */
  lea edx, [PAX + PSI]
  and edx, MMX_ALIGN_MASK
  jz L(blocks)
  sub edx, MMX_BLOCK
  neg edx                 /* bytes before the next 8-byte boundary, 1 to 7 */
  nop
L(byte_loop):
  MMX_BYTE_STEP L(byte_zero)
  jz L(blocks)
  MMX_BYTE_STEP L(byte_zero)
  jz L(blocks)
  MMX_BYTE_STEP L(byte_zero)
  jnz L(byte_loop)
  /* Executed only when the third byte step falls through; the branches land on PXOR. */
  nop
L(blocks):
  pxor mm0, mm0
  MMX_BLOCK_LOOP_AND_DECODE
L(byte_zero):
  mov eax, esi
  sub eax, 1
  pop PSI
  ret
L(empty):
  xor eax, eax
  ret
.endm

.macro QVR_MMX_9_BODY
  ARG_TO_PAX
  /* CL alone is zeroed; the upper bits of ECX take no part in the compares. */
  xor cl, cl
  cmp cl, byte ptr [PAX]
  je L(length0)
  cmp cl, byte ptr [PAX + 1]
  je L(length1)
  cmp cl, byte ptr [PAX + 2]
  je L(length2)
  cmp cl, byte ptr [PAX + 3]
  je L(length3)
  push PSI
  xor esi, esi
  add esi, 4
  lea edx, [PAX + PSI]
  and edx, MMX_ALIGN_MASK
  jz L(blocks)
  sub edx, MMX_BLOCK
  neg edx                 /* bytes before the next 8-byte boundary, 1 to 7 */
L(byte_loop):
  MMX_BYTE_STEP L(byte_zero)
  jz L(blocks)
  MMX_BYTE_STEP L(byte_zero)
  jz L(blocks)
  MMX_BYTE_STEP L(byte_zero)
  jnz L(byte_loop)
L(blocks):
  pxor mm0, mm0
  MMX_BLOCK_LOOP_AND_DECODE
L(byte_zero):
  mov eax, esi
  sub eax, 1
  pop PSI
  ret
L(length0):
  xor eax, eax
  ret
L(length1):
  mov eax, 1
  ret
L(length2):
  mov eax, 2
  ret
L(length3):
  mov eax, 3
  ret
.endm

/* One aligned SSE2 block: EDX gets the zero mask of the 16 bytes at S + ESI, ESI steps past it. */
.macro SSE2_BLOCK_TEST
  movdqa xmm1, xmmword ptr [PAX + PSI]
  pcmpeqb xmm1, xmm0
  pmovmskb edx, xmm1
  add esi, SSE2_BLOCK
  test edx, edx
.endm

/* The SSE2 members: `test_after_and` and `test_after_sub` add the TEST of EDX with itself that
 * repeats the flags of the AND and of the count-down SUB; `two_blocks` unrolls the block loop. */
.macro QVR_SSE2_BODY test_after_and, test_after_sub, two_blocks
  ARG_TO_PAX
  push PSI
  xor esi, esi
  xor ecx, ecx            /* CL is the zero the byte tests compare with */
  cmp cl, byte ptr [PAX]
  je L(return_index)
  mov edx, eax            /* low bits of S; the widened address has the same low bits */
  and edx, SSE2_ALIGN_MASK
  .if \test_after_and
  test edx, edx
  .endif
  jz L(aligned)
  sub edx, SSE2_BLOCK
  neg edx                 /* distance to the next 16-byte boundary, 1 to 15 */
  /* Ends with S + ESI on the boundary and the byte there already tested. */
L(byte_loop):
  add esi, 1
  cmp cl, byte ptr [PAX + PSI]
  je L(return_index)
  sub edx, 1
  .if \test_after_sub
  test edx, edx
  .endif
  jnz L(byte_loop)
L(aligned):
  pxor xmm0, xmm0
L(block_loop):
  SSE2_BLOCK_TEST
  .if \two_blocks
  jnz L(found)
  SSE2_BLOCK_TEST
  .endif
  jz L(block_loop)
L(found):
  sub esi, SSE2_BLOCK
  xor eax, eax
  bsf ax, dx              /* the upper half of EAX stays zero */
  add eax, esi
  pop PSI
  ret
L(return_index):
  mov eax, esi
  pop PSI
  ret
.endm

.macro QVR_SSE2_1_BODY
  QVR_SSE2_BODY 1, 1, 0
.endm

.macro QVR_SSE2_4_BODY
  QVR_SSE2_BODY 1, 0, 1
.endm

.macro QVR_SSE2_5_BODY
  QVR_SSE2_BODY 0, 0, 0
.endm

PLACED_ALGORITHM StrLen_QVR_MMX_8, QVR_MMX_8_BODY, 0, 12, 8, 4
PLACED_ALGORITHM StrLen_QVR_MMX_9, QVR_MMX_9_BODY, 0, 8, 4, 12
PLACED_ALGORITHM StrLen_QVR_SSE2_1, QVR_SSE2_1_BODY, 4, 8, 12, 0
PLACED_ALGORITHM StrLen_QVR_SSE2_4, QVR_SSE2_4_BODY, 0, 4, 8, 12
PLACED_ALGORITHM StrLen_QVR_SSE2_5, QVR_SSE2_5_BODY, 0, 12, 8, 4

NO_EXEC_STACK
