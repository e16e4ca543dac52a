/* The timed loop's instructions as a routine that runs from any address: no PC-relative reference and
 * no thread-local memory, so its bytes can be copied anywhere and still run. The call placement
 * benchmark places copies of it and of a routine that returns at once at chosen distances.
 *
 *   uint32_t strlenbv_placement_loop(fn, base, bound, calls, state)       call through a register
 *   uint32_t strlenbv_placement_loop_rel32(fn, base, bound, calls, state) a rel32 call; its
 *       displacement at strlenbv_placement_loop_rel32_disp is patched in each copy (fn is unused)
 *
 * The loops are the timed batch's: the same draw, the same registers, aligned to 16 bytes. */
#include "platform/asm.h"
#include "candidates/random_multiplier.h"

#ifdef __x86_64__
.macro PLACEMENT_LOOP name, rel32
  .balign 64
ENTRY(\name)
  push rbx
  push r12
  push r13
  push r14
  push r15
  mov r12, rdi
  mov r13, rsi
  mov r14d, edx
  mov r15d, ecx
  mov ebx, r8d
  xor eax, eax
  test r15d, r15d
  jz L(done)
  .balign 16
L(next):
  imul ebx, ebx, STRLENBV_RANDOM_MULTIPLIER
  add ebx, 1
  mov eax, ebx
  imul rax, r14
  shr rax, 32
  lea rdi, [r13 + rax]
  .if \rel32
  .byte 0xE8
  .globl \name\()_disp
\name\()_disp:
  .long 0
  .else
  call r12
  .endif
  dec r15d
  jg L(next)
L(done):
  pop r15
  pop r14
  pop r13
  pop r12
  pop rbx
  ret
  .globl \name\()_end
\name\()_end:
END(\name)
.endm

  .text
PLACEMENT_LOOP strlenbv_placement_loop, 0
PLACEMENT_LOOP strlenbv_placement_loop_rel32, 1

/* xor eax, eax; ret: the routine that returns at once, as its bytes. */
  .balign 64
ENTRY(strlenbv_placement_null)
  xor eax, eax
  ret
  .globl strlenbv_placement_null_end
strlenbv_placement_null_end:
END(strlenbv_placement_null)
#endif

NO_EXEC_STACK
