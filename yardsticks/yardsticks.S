/* The yardsticks: string scans written the way a current library writes them, to measure other
 * routines against. Each is a C function size_t f(const char*) (i386: the argument on the stack), so
 * that it loads with --candidate like any routine of a user's own.
 *
 * Every block read is aligned to its own width, or lies wholly inside the string's first page: no
 * read crosses into a page that holds no byte of the string up to its terminator. Only EAX, ECX and
 * EDX (RAX, RCX, RDX) and vector registers 0 to 5 are changed; the AVX routines end with VZEROUPPER.
 *
 * Each routine SYM comes with SYM_needs, the instruction sets it uses beyond the target's base, so that
 * a processor without them never calls it. */
#include "platform/asm.h"

#define PAGE_MASK 4095

#ifdef __x86_64__
#define LOAD_ARG ARG_TO_PAX
#else
#define LOAD_ARG mov eax, dword ptr [esp + 4]
#endif

/* The needs text of `name`: a zero-terminated list of instruction-set names. */
.macro NEEDS name, text
  .section .rodata
  .globl \name\()_needs
  OBJECT_TYPE(\name\()_needs)
\name\()_needs:
  .asciz "\text"
  SYMBOL_SIZE(\name\()_needs, .- \name\()_needs)
  .text
.endm

  .text

/* The head shared by the 16-byte routines: the aligned block that holds the first byte, its zero
 * bytes before the string masked off. Enters with PAX = s and XMM0 zero; returns from the routine when
 * the terminator is there, else leaves PDX at the next aligned block. */
.macro HEAD16
  mov PDX, PAX
  and PDX, -16
  movdqa xmm1, xmmword ptr [PDX]
  pcmpeqb xmm1, xmm0
  pmovmskb ecx, xmm1
  push PAX
  and eax, 15
  xchg eax, ecx
  shr eax, cl
  pop PCX
  test eax, eax
  jz L(next)
  bsf eax, eax
  ret
L(next):
  mov PAX, PCX
  add PDX, 16
.endm

/* Aligned 16-byte blocks, PCMPEQB and PMOVMSKB, two blocks per pass. */
ENTRY_ALIGNED(strlenbv_yard_sse2)
  LOAD_ARG
  pxor xmm0, xmm0
  HEAD16
  /* The first pass reads one block, so that the two-block passes start 32-aligned and never cross
   * into a page beyond the terminator's. */
  test edx, 16
  jz .Lsse2_pairs
  movdqa xmm1, xmmword ptr [PDX]
  pcmpeqb xmm1, xmm0
  pmovmskb ecx, xmm1
  test ecx, ecx
  jnz .Lsse2_found
  add PDX, 16
.Lsse2_pairs:
  movdqa xmm1, xmmword ptr [PDX]
  movdqa xmm2, xmmword ptr [PDX + 16]
  pminub xmm2, xmm1
  pcmpeqb xmm2, xmm0
  pmovmskb ecx, xmm2
  test ecx, ecx
  jnz .Lsse2_in_pair
  add PDX, 32
  jmp .Lsse2_pairs
.Lsse2_in_pair:
  pcmpeqb xmm1, xmm0
  pmovmskb ecx, xmm1
  test ecx, ecx
  jnz .Lsse2_found
  add PDX, 16
  movdqa xmm1, xmmword ptr [PDX]
  pcmpeqb xmm1, xmm0
  pmovmskb ecx, xmm1
.Lsse2_found:
  bsf ecx, ecx
  sub PDX, PAX
  lea PAX, [PDX + PCX]
  ret
END(strlenbv_yard_sse2)
NEEDS strlenbv_yard_sse2, "SSE2"

/* Aligned 16-byte blocks found by PCMPISTRI: with an empty first operand (XMM0 zero), mode 0x08
 * (unsigned bytes, equal each) gives in ECX the index of the block's first zero byte and sets ZF when
 * the block holds one. */
ENTRY_ALIGNED(strlenbv_yard_sse42)
  LOAD_ARG
  pxor xmm0, xmm0
  HEAD16
.Lsse42_blocks:
  pcmpistri xmm0, xmmword ptr [PDX], 0x08
  jz .Lsse42_found
  add PDX, 16
  jmp .Lsse42_blocks
.Lsse42_found:
  sub PDX, PAX
  lea PAX, [PDX + PCX]
  ret
END(strlenbv_yard_sse42)
NEEDS strlenbv_yard_sse42, "SSE2 SSE4.2"

/* 32-byte blocks, four per pass. When the string's first 288 bytes lie in its first page, the head
 * reads its first 160 bytes as five unaligned blocks (on x86-64 the first two tested together as one
 * 64-bit mask), then bytes 160 to 287 as one pass of four unaligned blocks; else (out of line) the
 * aligned block that holds the first byte and three aligned blocks after it. Then passes of four
 * aligned blocks folded by VPMINUB from the 128-byte boundary at or below the first byte not yet read,
 * which may read some bytes again (they hold no zero byte). The pass that holds the terminator is taken
 * apart in two pairs, each pair's masks one 64-bit mask on x86-64.
 *
 * Laid out for few taken branches: timed on one string, each taken branch of a path cost about half a
 * nanosecond beyond its instructions on the development machine. On x86-64 a string under 64 bytes takes
 * none and every other path of the head one, to its return; on i386 one under 32 bytes takes none. */
  .balign 64
ENTRY(strlenbv_yard_avx2)
  LOAD_ARG
  vpxor xmm0, xmm0, xmm0
  mov ecx, eax
  and ecx, PAGE_MASK
  cmp ecx, 4096 - 288
  ja .Lavx2_page_end
#ifdef __x86_64__
  vpcmpeqb ymm1, ymm0, ymmword ptr [rax]
  vpcmpeqb ymm2, ymm0, ymmword ptr [rax + 32]
  vpmovmskb ecx, ymm1
  vpmovmskb edx, ymm2
  shl rdx, 32
  or rcx, rdx
  jz .Lavx2_beyond_64
  tzcnt rax, rcx
  vzeroupper
  ret
#else
  vpcmpeqb ymm1, ymm0, ymmword ptr [eax]
  vpmovmskb ecx, ymm1
  test ecx, ecx
  jz .Lavx2_beyond_32
  tzcnt eax, ecx
  vzeroupper
  ret
.Lavx2_beyond_32:
  vpcmpeqb ymm1, ymm0, ymmword ptr [eax + 32]
  vpmovmskb ecx, ymm1
  test ecx, ecx
  jnz .Lavx2_head_found1
#endif
  .p2align 4
.Lavx2_beyond_64:
  vpcmpeqb ymm1, ymm0, ymmword ptr [PAX + 64]
  vpmovmskb ecx, ymm1
  test ecx, ecx
  jnz .Lavx2_head_found2
  vpcmpeqb ymm1, ymm0, ymmword ptr [PAX + 96]
  vpmovmskb ecx, ymm1
  test ecx, ecx
  jnz .Lavx2_head_found3
  vpcmpeqb ymm1, ymm0, ymmword ptr [PAX + 128]
  vpmovmskb ecx, ymm1
  test ecx, ecx
  jnz .Lavx2_head_found4
  /* Bytes 160 to 287 as one pass of four unaligned blocks. */
  vmovdqu ymm1, ymmword ptr [PAX + 160]
  vpminub ymm2, ymm1, ymmword ptr [PAX + 192]
  vmovdqu ymm3, ymmword ptr [PAX + 224]
  vpminub ymm4, ymm3, ymmword ptr [PAX + 256]
  vpminub ymm5, ymm2, ymm4
  vpcmpeqb ymm5, ymm5, ymm0
  vpmovmskb ecx, ymm5
  test ecx, ecx
  jnz .Lavx2_first_pass_found
  lea PDX, [PAX + 288]
  and PDX, -128
  jmp .Lavx2_passes
  .p2align 4
.Lavx2_first_pass_found:
  lea PDX, [PAX + 288]
  jmp .Lavx2_pass_found
#ifndef __x86_64__
  .p2align 4
.Lavx2_head_found1:
  tzcnt ecx, ecx
  lea PAX, [PCX + 32]
  vzeroupper
  ret
#endif
  .p2align 4
.Lavx2_head_found2:
  tzcnt ecx, ecx
  lea PAX, [PCX + 64]
  vzeroupper
  ret
  .p2align 4
.Lavx2_head_found3:
  tzcnt ecx, ecx
  lea PAX, [PCX + 96]
  vzeroupper
  ret
  .p2align 4
.Lavx2_head_found4:
  tzcnt ecx, ecx
  lea PAX, [PCX + 128]
  vzeroupper
  ret
  .p2align 6
.Lavx2_passes:
  vmovdqa ymm1, ymmword ptr [PDX]
  vpminub ymm2, ymm1, ymmword ptr [PDX + 32]
  vmovdqa ymm3, ymmword ptr [PDX + 64]
  vpminub ymm4, ymm3, ymmword ptr [PDX + 96]
  vpminub ymm5, ymm2, ymm4
  vpcmpeqb ymm5, ymm5, ymm0
  vpmovmskb ecx, ymm5
  sub PDX, -128
  test ecx, ecx
  jz .Lavx2_passes
.Lavx2_pass_found:  /* PDX: the end of the pass that holds the terminator */
  vpcmpeqb ymm2, ymm2, ymm0
  vpmovmskb ecx, ymm2
  sub PDX, PAX
  test ecx, ecx
  jnz .Lavx2_exit_first_pair
  vpcmpeqb ymm4, ymm4, ymm0
  vpmovmskb ecx, ymm4
  vpcmpeqb ymm3, ymm3, ymm0
  vpmovmskb eax, ymm3
#ifdef __x86_64__
  shl rcx, 32
  or rax, rcx
  tzcnt rax, rax
  lea rax, [rdx + rax - 64]
#else
  test eax, eax
  jz 1f
  tzcnt eax, eax
  lea eax, [edx + eax - 64]
  vzeroupper
  ret
1:
  tzcnt ecx, ecx
  lea eax, [edx + ecx - 32]
#endif
  vzeroupper
  ret
.Lavx2_exit_first_pair:
  vpcmpeqb ymm1, ymm1, ymm0
  vpmovmskb eax, ymm1
#ifdef __x86_64__
  shl rcx, 32
  or rax, rcx
  tzcnt rax, rax
  lea rax, [rdx + rax - 128]
#else
  test eax, eax
  jz 1f
  tzcnt eax, eax
  lea eax, [edx + eax - 128]
  vzeroupper
  ret
1:
  tzcnt ecx, ecx
  lea eax, [edx + ecx - 96]
#endif
  vzeroupper
  ret
.Lavx2_page_end:
  /* The aligned block that holds the first byte, its bits below the string shifted out. */
  mov PDX, PAX
  and PDX, -32
  vpcmpeqb ymm1, ymm0, ymmword ptr [PDX]
  vpmovmskb ecx, ymm1
  push PAX
  and eax, 31
  xchg eax, ecx
  shr eax, cl
  pop PCX
  test eax, eax
  jz .Lavx2_page_singles
  tzcnt eax, eax
  vzeroupper
  ret
.Lavx2_page_singles:  /* PAX = s, PDX + 32 the first aligned block not yet read */
  mov PAX, PCX
  vpcmpeqb ymm1, ymm0, ymmword ptr [PDX + 32]
  vpmovmskb ecx, ymm1
  test ecx, ecx
  jnz .Lavx2_page_found32
  vpcmpeqb ymm1, ymm0, ymmword ptr [PDX + 64]
  vpmovmskb ecx, ymm1
  test ecx, ecx
  jnz .Lavx2_page_found64
  vpcmpeqb ymm1, ymm0, ymmword ptr [PDX + 96]
  vpmovmskb ecx, ymm1
  test ecx, ecx
  jnz .Lavx2_page_found96
  add PDX, 128
  and PDX, -128
  jmp .Lavx2_passes
.Lavx2_page_found96:
  add PDX, 32
.Lavx2_page_found64:
  add PDX, 32
.Lavx2_page_found32:
  tzcnt ecx, ecx
  sub PDX, PAX
  lea PAX, [PDX + PCX + 32]
  vzeroupper
  ret
END(strlenbv_yard_avx2)
NEEDS strlenbv_yard_avx2, "AVX2 BMI1"

/* 64-byte aligned blocks, VPTESTNMB into a mask register. The first block's bits below the string's
 * first byte are cleared by a shift of the mask; the 64-bit mask goes through the stack on i386,
 * whose KMOV has no 64-bit general-register form. */
ENTRY_ALIGNED(strlenbv_yard_avx512bw)
  LOAD_ARG
  mov PDX, PAX
  and PDX, -64
  vmovdqa64 zmm1, zmmword ptr [PDX]
  vptestnmb k1, zmm1, zmm1
#ifdef __x86_64__
  kmovq rcx, k1
  push rax
  and eax, 63
  xchg rax, rcx
  shr rax, cl
  pop rcx
  test rax, rax
  jz .Lavx512bw_next
  bsf rax, rax
  vzeroupper
  ret
.Lavx512bw_next:
  mov rax, rcx
  add rdx, 64
.Lavx512bw_blocks:
  vmovdqa64 zmm1, zmmword ptr [rdx]
  vptestnmb k1, zmm1, zmm1
  kortestq k1, k1
  jnz .Lavx512bw_found
  add rdx, 64
  jmp .Lavx512bw_blocks
.Lavx512bw_found:
  kmovq rcx, k1
  bsf rcx, rcx
  sub rdx, rax
  lea rax, [rdx + rcx]
  vzeroupper
  ret
#else
  push ebx
  push esi
  sub esp, 8
  kmovq qword ptr [esp], k1
  mov ebx, dword ptr [esp]       /* the low half of the mask */
  mov esi, dword ptr [esp + 4]   /* the high half */
  mov ecx, eax
  and ecx, 63
  /* The 64-bit shift right by CL, 0 to 63. */
  cmp ecx, 32
  jb .Lavx512bw_short
  mov ebx, esi
  xor esi, esi
  sub ecx, 32
  shr ebx, cl
  jmp .Lavx512bw_shifted
.Lavx512bw_short:
  shrd ebx, esi, cl
  shr esi, cl
.Lavx512bw_shifted:
  bsf ecx, ebx
  jnz .Lavx512bw_head_found
  bsf ecx, esi
  jz .Lavx512bw_next
  add ecx, 32
.Lavx512bw_head_found:
  mov eax, ecx
  jmp .Lavx512bw_leave
.Lavx512bw_next:
  add edx, 64
.Lavx512bw_blocks:
  vmovdqa64 zmm1, zmmword ptr [edx]
  vptestnmb k1, zmm1, zmm1
  kortestq k1, k1
  jnz .Lavx512bw_found
  add edx, 64
  jmp .Lavx512bw_blocks
.Lavx512bw_found:
  kmovq qword ptr [esp], k1
  bsf ecx, dword ptr [esp]
  jnz .Lavx512bw_low
  bsf ecx, dword ptr [esp + 4]
  add ecx, 32
.Lavx512bw_low:
  sub edx, eax
  lea eax, [edx + ecx]
.Lavx512bw_leave:
  add esp, 8
  pop esi
  pop ebx
#endif
  vzeroupper
  ret
END(strlenbv_yard_avx512bw)
NEEDS strlenbv_yard_avx512bw, "AVX-512BW"

  NO_EXEC_STACK
