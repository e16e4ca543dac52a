/* The timed batch of a sub-benchmark: draws and direct candidate calls, nothing else.
 *
 *   uint32_t strlenbv_timed_batch(const void* fn, const char* base, uint32_t bound, uint32_t calls,
 *                                 uint32_t state)
 *
 * Each of the `calls` iterations draws o from the generator (state := state * 134775813 + 1,
 * o := upper half of state * bound) and calls fn(base + o). Returns the last result, 0 when calls is
 * 0.
 *
 * The state, the count and the workload live in callee-saved registers for the whole batch: a load
 * and store of the state per draw doubles the cost of the loop. The harness's own callee-saved
 * registers and stack pointer are kept in thread-local memory, out of a candidate's reach, and
 * restored once at the end, so a candidate that breaks the contract can spoil its own measurement
 * but not the harness. The loop runs on a stack of its own (STACK_TOP, platform/guarded_stack.h): a
 * candidate that moves the stack pointer on every call walks into a guard page, never up over the
 * harness's frames. Nothing is checked per call: the exit path stores the loop's registers, its
 * stack pointer, whether the sentinels are intact and the flags once, and the harness compares them
 * with what they must be (the generator's state after `calls` draws is known in closed form). The
 * count runs down to 0 and the loop ends at any value below 1, so a candidate that zeroes it ends the
 * batch early instead of running it for 2^32 calls. Sentinels above the loop's return address catch a
 * candidate that pops too much: the batch then returns at once with the flag set.
 *
 * Before it returns the exit path puts the x87 unit (empty, control word 0x1332), MXCSR (0x1F80), DF
 * and AC back, so no harness code runs under the floating-point state or flags a candidate left.
 *
 * On i386 strlenbv_timed_batch_c calls a routine in the C convention: the loop writes the argument to
 * the slot at its stack pointer before each call (the routine owns the slot and may change it).
 *
 * Each batch runs from wherever its bytes are copied (benchmark/batch_placement.h): it refers to
 * nothing outside itself but by thread-pointer offsets, which do not depend on where the code lies, and
 * keeps its own copy of the harness's floating-point words. The symbol NAME_end marks the end of each.
 *
 * Slot layout of strlenbv_batch_area (slots of PTR_SIZE bytes), shared with benchmark/timed_batch.h. */
#include "platform/asm.h"
#include "candidates/random_multiplier.h"

#define SLOT(i) (i) * PTR_SIZE
#define SAVED 0
#define FN 7
#define BASE 8
#define BOUND 9
#define UNBALANCED 10
#define LOOP_SP 11
#define END_STATE 12
#define END_COUNT 13
#define END_FN 14
#define END_BASE 15
#define END_BOUND 16
#define END_SP 17
#define END_SENTINELS 18
#define END_FLAGS 19
#define ACTIVE 20
#define STACK_TOP 24
#define AREA_SLOTS 25

#define CANDIDATE_CONTROL_WORD 0x1332
#define DEFAULT_MXCSR 0x1F80
#define EFLAGS_DF 0x400
#define EFLAGS_AC 0x40000

/* The loop starts a 64-byte line in every build, so that its few instructions never straddle two lines
 * wherever the linker puts the batch: at 48 bytes into a line the x86-64 loop took 1.87 ns per call
 * of a routine that returns at once, 1.56 at the line's start (bench/call_placement.cpp). */
#define LOOP_ALIGN .balign 64

#ifdef __x86_64__
#define TLS(i) qword ptr fs:SLOT(i) + strlenbv_batch_area@tpoff
#else
#define TLS(i) dword ptr gs:SLOT(i) + strlenbv_batch_area@ntpoff
#endif

  .section .tbss, "awT", @nobits
  .globl strlenbv_batch_area
  .type strlenbv_batch_area, @object
  .balign 16
strlenbv_batch_area:
  .zero AREA_SLOTS * PTR_SIZE
  .size strlenbv_batch_area, AREA_SLOTS * PTR_SIZE

  .text

/* The exit path's second half, on the harness's stack pointer in PSP: record the flags, clear DF and
 * AC, reset the floating-point unit. `pic` is the register holding the address of the batch's harness words. */
.macro RESTORE_FLAGS_AND_FPU pic
  pushf
  pop PCX
  mov TLS(END_FLAGS), PCX
  and PCX, ~(EFLAGS_DF | EFLAGS_AC)
  push PCX
  popf
  fninit
  fldcw word ptr [\pic + 4]     /* the control word after the MXCSR value */
  ldmxcsr [\pic]
  mov TLS(ACTIVE), 0
.endm

/* Compares `count` sentinel slots from [PSP + first] with the sentinel address in PDX; leaves 1 in
 * END_SENTINELS when all are intact. */
.macro CHECK_SENTINELS first, count
  xor ecx, ecx
  .set slot, 0
  .rept \count
  cmp [PSP + \first + slot * PTR_SIZE], PDX
  setne cl
  or TLS(END_SENTINELS), PCX
  .set slot, slot + 1
  .endr
  xor TLS(END_SENTINELS), 1
.endm

#ifdef __x86_64__
/* fn in RDI, base in RSI, bound in EDX, calls in ECX, state in R8D.
 * Loop registers: EBX state, R12 fn, R13 base, R14 bound, R15D count. */
ENTRY_ALIGNED(strlenbv_timed_batch)
  SAVE_CALLEE_SAVED
  mov edx, edx          /* the upper halves of 32-bit arguments are undefined */
  mov TLS(FN), rdi
  mov TLS(BASE), rsi
  mov TLS(BOUND), rdx
  mov TLS(UNBALANCED), 0
  mov TLS(ACTIVE), 1
  mov r12, rdi
  mov r13, rsi
  mov r14d, edx
  mov r15d, ecx
  mov ebx, r8d
  /* The batch's own stack, page-aligned: 16-byte aligned at every call. */
  mov rsp, TLS(STACK_TOP)
  lea rax, [rip + .Lunbalanced]
  push rax
  push rax
  push rax
  push rax
  mov TLS(LOOP_SP), rsp
  xor eax, eax
  test r15d, r15d
  jz .Ldone
  LOOP_ALIGN
.Lnext:
  imul ebx, ebx, STRLENBV_RANDOM_MULTIPLIER
  add ebx, 1
  mov eax, ebx
  imul rax, r14         /* both below 2^32: the 64-bit product is exact */
  shr rax, 32
  lea rdi, [r13 + rax]
  call r12
  dec r15d
  jg .Lnext
.Ldone:
  mov TLS(END_STATE), rbx
  mov TLS(END_COUNT), r15
  mov TLS(END_FN), r12
  mov TLS(END_BASE), r13
  mov TLS(END_BOUND), r14
  mov TLS(END_SP), rsp
  mov TLS(END_SENTINELS), 0
  /* The sentinels are read only where the stack pointer is the loop's own. */
  cmp rsp, TLS(LOOP_SP)
  jne .Lrestore
  lea rdx, [rip + .Lunbalanced]
  CHECK_SENTINELS 0, 4
.Lrestore:
  RESTORE_CALLEE_SAVED
  mov rsp, TLS(SAVED + 6)
  mov rdx, rax
  lea rax, [rip + .Lharness_words]
  RESTORE_FLAGS_AND_FPU rax
  mov rax, rdx
  ret

/* Rare path: the candidate returned into a sentinel, so its stack was unbalanced. */
.Lunbalanced:
  mov TLS(UNBALANCED), 1
  xor eax, eax
  jmp .Lrestore
  .balign 4
.Lharness_words:
  .long DEFAULT_MXCSR
  .word CANDIDATE_CONTROL_WORD
  .globl strlenbv_timed_batch_end
strlenbv_timed_batch_end:
END(strlenbv_timed_batch)

#else
/* cdecl: all five arguments on the stack.
 * Loop registers: EBX state, ESI base, EDI count, EBP fn; the bound is loaded from thread-local memory
 * off the state's dependency chain. `c_convention` 1 for a routine in the C convention. */
.macro TIMED_BATCH name, c_convention
ENTRY_ALIGNED(\name)
  SAVE_CALLEE_SAVED
  mov eax, [esp + 4]
  mov TLS(FN), eax
  mov ebp, eax
  mov esi, [esp + 8]
  mov TLS(BASE), esi
  mov eax, [esp + 12]
  mov TLS(BOUND), eax
  mov edi, [esp + 16]
  mov ebx, [esp + 20]
  mov TLS(UNBALANCED), 0
  mov TLS(ACTIVE), 1
  /* The batch's own stack, page-aligned: 16-byte aligned at every call. */
  mov esp, TLS(STACK_TOP)
  call 1f
1:
  pop ecx
  lea ecx, [ecx + L(unbalanced) - 1b]
  .rept 4 + 3 * \c_convention
  push ecx
  .endr
  .if \c_convention
  push ecx              /* the argument slot */
  .endif
  mov TLS(LOOP_SP), esp
  xor eax, eax
  test edi, edi
  jz L(done)
  LOOP_ALIGN
L(next):
  imul ebx, ebx, STRLENBV_RANDOM_MULTIPLIER
  add ebx, 1
  mov eax, TLS(BOUND)
  mul ebx               /* EDX := upper half of state * bound */
  lea eax, [esi + edx]
  .if \c_convention
  mov [esp], eax
  .endif
  call ebp
  dec edi
  jg L(next)
L(done):
  mov TLS(END_STATE), ebx
  mov TLS(END_COUNT), edi
  mov TLS(END_FN), ebp
  mov TLS(END_BASE), esi
  mov ecx, TLS(BOUND)
  mov TLS(END_BOUND), ecx
  mov TLS(END_SP), esp
  mov TLS(END_SENTINELS), 0
  cmp esp, TLS(LOOP_SP)
  jne L(restore)
  call 2f
2:
  pop edx
  lea edx, [edx + L(unbalanced) - 2b]
  CHECK_SENTINELS (4*\c_convention), (4+3*\c_convention)
L(restore):
  RESTORE_CALLEE_SAVED
  mov esp, TLS(SAVED + 4)
  mov edx, eax
  call 3f
3:
  pop eax
  lea eax, [eax + L(harness_words) - 3b]
  RESTORE_FLAGS_AND_FPU eax
  mov eax, edx
  ret

/* Rare path: the routine returned into a sentinel, so its stack was unbalanced. */
L(unbalanced):
  mov TLS(UNBALANCED), 1
  xor eax, eax
  jmp L(restore)
  .balign 4
L(harness_words):
  .long DEFAULT_MXCSR
  .word CANDIDATE_CONTROL_WORD
  .globl \name\()_end
\name\()_end:
END(\name)
.endm

TIMED_BATCH strlenbv_timed_batch, 0
TIMED_BATCH strlenbv_timed_batch_c, 1
#endif

NO_EXEC_STACK
