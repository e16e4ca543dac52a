/* The YKT unit: a 16-bit word loop with an AND pre-test, a 32-bit word loop tested byte by byte,
 * and an eight-byte block loop.
 *
 * All three keep the negated start 0 - S in EDX (RDX on x86-64, negated at full width so that the
 * sums stay right for 64-bit addresses) and return EDX + EAX + k with one addition or one address
 * computation; only the low 32 bits of the sum are the result. None aligns below S: the word members
 * round S up, so every read lies between S and the end of the terminator's aligned word. */
#include "platform/asm.h"
#include "candidates/placement.h"

#define WORD16_ROUND_UP 1          /* (S + 1) AND EVEN_MASK: first even address at or above S */
#define EVEN_MASK -2               /* 0xFFFFFFFE, sign-extended to the full address width */
#define WORD32_ROUND_UP 3          /* (S + 3) AND WORD32_MASK: first aligned address at or above S */
#define WORD32_MASK -4             /* 0xFFFFFFFC, sign-extended to the full address width */
#define BYTE2_OF_WORD 0x00FF0000
#define BYTE3_OF_WORD 0xFF000000
#define BLOCK_SIZE 8

  .text

/* StrLen_YKT_IA32_1: 16-bit words; TEST CL,CH lets a pair pass when no bit is set in both bytes,
 * which covers every pair with a zero, so a second look tells a zero from pairs like 0x55 0xAA. */
.macro YKT_IA32_1_BODY
  ARG_TO_PAX
  cmp byte ptr [PAX], 0
  je L(empty)
  mov PDX, PAX
  neg PDX                           /* EDX := 0 - S */
  add PAX, WORD16_ROUND_UP
  and PAX, EVEN_MASK                /* A := first even address at or above S */
L(next_word):
  mov cx, word ptr [PAX]            /* CL = byte at A, CH = byte at A + 1 */
  add PAX, 2
  test cl, ch
  jnz L(next_word)                  /* a common set bit: neither byte is zero */
  test cl, cl
  je L(first_byte)
  test ch, ch
  jnz L(next_word)                  /* both non-zero, no common bit */
  lea eax, [PDX + PAX - 1]          /* A - 1 - S: the zero is the second byte */
  ret
L(first_byte):
  lea eax, [PDX + PAX - 2]          /* A - 2 - S: the zero is the first byte */
  ret
L(empty):
  xor eax, eax
  ret
.endm

/* StrLen_YKT_IA32_2: bytes 0 to 2 one by one, then aligned 32-bit words tested a byte at a time.
 * The leading tests and the word loop share the four returns EDX + EAX + k (EAX = S before the
 * loop, so those return k). */
.macro YKT_IA32_2_BODY
  ARG_TO_PAX
  mov PDX, PAX
  neg PDX                           /* EDX := 0 - S */
  cmp byte ptr [PAX], 0
  je L(at0)
  cmp byte ptr [PAX + 1], 0
  je L(at1)
  cmp byte ptr [PAX + 2], 0
  je L(at2)
  add PAX, WORD32_ROUND_UP
  and PAX, WORD32_MASK              /* A := first aligned address at or above S */
L(next_word):
  mov ecx, dword ptr [PAX]
  test cl, cl
  je L(at0)
  test ch, ch
  je L(at1)
  test ecx, BYTE2_OF_WORD
  je L(at2)
  test ecx, BYTE3_OF_WORD
  je L(at3)
  add PAX, 4
  jmp L(next_word)
L(at0):
  add eax, edx
  ret
L(at1):
  lea eax, [PDX + PAX + 1]
  ret
L(at2):
  lea eax, [PDX + PAX + 2]
  ret
L(at3):
  lea eax, [PDX + PAX + 3]
  ret
.endm

/* StrLen_YKT_IA32_3: eight bytes per pass at fixed displacements, each with its own return.
 * The LEA advance sits between the eighth compare and its branch: LEA leaves the flags alone, so
 * the branch still sees that compare. */
.macro YKT_IA32_3_BODY
  ARG_TO_PAX
  xor ecx, ecx                      /* CL := 0, the byte to find */
  mov PDX, PAX
  neg PDX                           /* EDX := 0 - S */
L(block):
  cmp byte ptr [PAX], cl
  je L(at0)
  cmp byte ptr [PAX + 1], cl
  je L(at1)
  cmp byte ptr [PAX + 2], cl
  je L(at2)
  cmp byte ptr [PAX + 3], cl
  je L(at3)
  cmp byte ptr [PAX + 4], cl
  je L(at4)
  cmp byte ptr [PAX + 5], cl
  je L(at5)
  cmp byte ptr [PAX + 6], cl
  je L(at6)
  cmp byte ptr [PAX + 7], cl
  lea PAX, [PAX + BLOCK_SIZE]
  jne L(block)
  lea eax, [PDX + PAX - 1]          /* old EAX + 7 - S */
  ret
L(at0):
  add eax, edx
  ret
L(at1):
  lea eax, [PDX + PAX + 1]
  ret
L(at2):
  lea eax, [PDX + PAX + 2]
  ret
L(at3):
  lea eax, [PDX + PAX + 3]
  ret
L(at4):
  lea eax, [PDX + PAX + 4]
  ret
L(at5):
  lea eax, [PDX + PAX + 5]
  ret
L(at6):
  lea eax, [PDX + PAX + 6]
  ret
.endm

PLACED_ALGORITHM StrLen_YKT_IA32_1, YKT_IA32_1_BODY, 8, 12, 0, 4
PLACED_ALGORITHM StrLen_YKT_IA32_2, YKT_IA32_2_BODY, 4, 0, 12, 8
PLACED_ALGORITHM StrLen_YKT_IA32_3, YKT_IA32_3_BODY, 4, 12, 8, 0

NO_EXEC_STACK
