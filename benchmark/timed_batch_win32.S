/* The timed batch of a sub-benchmark on Windows: the loop of benchmark/timed_batch.S (its header says
 * what it computes, why its state lives in callee-saved registers, what the exit path records and puts
 * back), with Windows thread-local memory (TLS_BASE, at entry and on the way out only) and, on x64, the
 * Microsoft convention: fn in RCX, base in RDX, bound in R8D, calls in R9D, state on the stack; the
 * candidate's argument in RCX; the harness's RDI, RSI and XMM6 to XMM15 are kept as well and put back
 * once at the end.
 *
 * x64: a callee owns the 32 bytes of home space above its return address and may write them, so the
 * checked sentinels sit above the home space; the home space holds sentinels too, unchecked, so that a
 * candidate that pops one to four slots too many still returns into the unbalanced path.
 * i686: the bound sits in a stack slot above the sentinels, off the state's dependency chain (the
 * thread-local area would take a register to reach).
 *
 * Slot layout of strlenbv_batch_area (slots of PTR_SIZE bytes), shared with benchmark/timed_batch.h. */
#include "platform/asm.h"
#include "candidates/random_multiplier.h"

#define SLOT(i) (i) * PTR_SIZE
#ifdef __x86_64__
#define REGISTER_SLOTS 10
#else
#define REGISTER_SLOTS 7
#endif
#define SAVED 0
#define FN REGISTER_SLOTS
#define BASE (FN + 1)
#define BOUND (FN + 2)
#define UNBALANCED (FN + 3)
#define LOOP_SP (FN + 4)
#define END_STATE (FN + 5)
#define END_COUNT (FN + 6)
#define END_FN (FN + 7)
#define END_BASE (FN + 8)
#define END_BOUND (FN + 9)
#define END_SP (FN + 10)
#define END_SENTINELS (FN + 11)
#define END_FLAGS (FN + 12)
#define ACTIVE (FN + 13)
#define STACK_TOP (FN + 17)
#define AREA_SLOTS (FN + 18)

#define CANDIDATE_CONTROL_WORD 0x1332
#define DEFAULT_MXCSR 0x1F80
#define EFLAGS_DF 0x400
#define EFLAGS_AC 0x40000

#ifdef __x86_64__
#define TLS(i) qword ptr [r11 + SLOT(i)]
#define AREA_BASE TLS_BASE(r11, r10, strlenbv_batch_area)
#define XMM_SAVE_AT ((AREA_SLOTS * PTR_SIZE + 15) / 16 * 16)
#define XMM_SAVED(i) xmmword ptr [r11 + XMM_SAVE_AT + 16 * (i)]
#define AREA_BYTES (XMM_SAVE_AT + 10 * 16)
#else
#define TLS(i) dword ptr [edx + SLOT(i)]
#define AREA_BASE TLS_BASE(edx, ecx, strlenbv_batch_area)
#define AREA_BYTES (AREA_SLOTS * PTR_SIZE)
#endif

  .section .tls$, "w"
  .balign 16
strlenbv_batch_area:
  .zero AREA_BYTES

  .text

/* StrLenBVBatchArea* strlenbv_batch_area_address(void): the calling thread's area, for the C++ side. */
ENTRY_ALIGNED(strlenbv_batch_area_address)
  AREA_BASE
#ifdef __x86_64__
  mov rax, r11
#else
  mov eax, edx
#endif
  ret
END(strlenbv_batch_area_address)

/* The harness's floating-point state, beside the code so that i686 finds it relative to the PC. */
  .balign 4
.Lharness_mxcsr:
  .long DEFAULT_MXCSR
.Lharness_control_word:
  .word CANDIDATE_CONTROL_WORD

/* The exit path's second half, on the harness's stack pointer in PSP with the area found: record the
 * flags, clear DF and AC, reset the floating-point unit. `pic` holds the address of .Lharness_mxcsr. */
.macro RESTORE_FLAGS_AND_FPU pic
  pushf
  pop PCX
  mov TLS(END_FLAGS), PCX
  and PCX, ~(EFLAGS_DF | EFLAGS_AC)
  push PCX
  popf
  fninit
  fldcw word ptr [\pic + 4]     /* .Lharness_control_word */
  ldmxcsr [\pic]
  mov TLS(ACTIVE), 0
.endm

/* Compares `count` sentinel slots from [PSP + first] with the sentinel address in `sentinel`; leaves 1
 * in END_SENTINELS when all are intact. Changes ECX. */
.macro CHECK_SENTINELS first, count, sentinel
  xor ecx, ecx
  .set slot, 0
  .rept \count
  cmp [PSP + \first + slot * PTR_SIZE], \sentinel
  setne cl
  or TLS(END_SENTINELS), PCX
  .set slot, slot + 1
  .endr
  xor TLS(END_SENTINELS), 1
.endm

#ifdef __x86_64__
/* Loop registers: EBX state, R12 fn, R13 base, R14 bound, R15D count. */
ENTRY_ALIGNED(strlenbv_timed_batch)
  AREA_BASE
  SAVE_CALLEE_SAVED
  mov r8d, r8d          /* the upper halves of 32-bit arguments are undefined */
  mov TLS(FN), rcx
  mov TLS(BASE), rdx
  mov TLS(BOUND), r8
  mov TLS(UNBALANCED), 0
  mov TLS(ACTIVE), 1
  mov r12, rcx
  mov r13, rdx
  mov r14d, r8d
  mov r15d, r9d
  mov ebx, dword ptr [rsp + 40]   /* state, the fifth argument, above the home space */
  /* The batch's own stack, page-aligned: 16-byte aligned at every call. Four checked sentinels, then
   * four in the home space. */
  mov rsp, TLS(STACK_TOP)
  lea rax, [rip + .Lunbalanced]
  .rept 8
  push rax
  .endr
  mov TLS(LOOP_SP), rsp
  xor eax, eax
  test r15d, r15d
  jz .Ldone
  .balign 16
.Lnext:
  imul ebx, ebx, STRLENBV_RANDOM_MULTIPLIER
  add ebx, 1
  mov eax, ebx
  imul rax, r14         /* both below 2^32: the 64-bit product is exact */
  shr rax, 32
  lea rcx, [r13 + rax]
  call r12
  dec r15d
  jg .Lnext
.Ldone:
  AREA_BASE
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
  CHECK_SENTINELS 32, 4, rdx
.Lrestore:
  RESTORE_CALLEE_SAVED
  RESTORE_PRESERVED_XMM
  mov rsp, TLS(SAVED + 8)
  mov rdx, rax
  lea rax, [rip + .Lharness_mxcsr]
  RESTORE_FLAGS_AND_FPU rax
  mov rax, rdx
  ret

/* Rare path: the candidate returned into a sentinel, so its stack was unbalanced. */
.Lunbalanced:
  AREA_BASE
  mov TLS(UNBALANCED), 1
  xor eax, eax
  jmp .Lrestore
END(strlenbv_timed_batch)

#else
/* cdecl: all five arguments on the stack.
 * Loop registers: EBX state, ESI base, EDI count, EBP fn. `c_convention` 1 for a routine in the C
 * convention: the loop writes the argument to the slot at its stack pointer before each call. */
#define BOUND_AT (16 + 16 * \c_convention + 12)
.macro TIMED_BATCH name, c_convention
ENTRY_ALIGNED(\name)
  AREA_BASE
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
  /* The batch's own stack, page-aligned: the bound in the top slot of its first 16 bytes, then the
   * sentinels (and the argument slot), 16-byte aligned at every call. */
  mov esp, TLS(STACK_TOP)
  push eax
  sub esp, 12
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
  .balign 16
L(next):
  imul ebx, ebx, STRLENBV_RANDOM_MULTIPLIER
  add ebx, 1
  mov eax, [esp + BOUND_AT]
  mul ebx               /* EDX := upper half of state * bound */
  lea eax, [esi + edx]
  .if \c_convention
  mov [esp], eax
  .endif
  call ebp
  dec edi
  jg L(next)
L(done):
  AREA_BASE
  mov TLS(END_STATE), ebx
  mov TLS(END_COUNT), edi
  mov TLS(END_FN), ebp
  mov TLS(END_BASE), esi
  mov TLS(END_SP), esp
  mov TLS(END_SENTINELS), 0
  mov TLS(END_BOUND), 0
  cmp esp, TLS(LOOP_SP)
  jne L(restore)
  /* The bound as the loop read it: a candidate that wrote over it changed the draws. */
  mov ecx, [esp + BOUND_AT]
  mov TLS(END_BOUND), ecx
  /* EBX is free now: RESTORE_CALLEE_SAVED puts the harness's back. */
  call 2f
2:
  pop ebx
  lea ebx, [ebx + L(unbalanced) - 2b]
  CHECK_SENTINELS (4 * \c_convention), (4 + 3 * \c_convention), ebx
L(restore):
  RESTORE_CALLEE_SAVED
  mov esp, TLS(SAVED + 4)
  push eax
  call 3f
3:
  pop eax
  lea eax, [eax + .Lharness_mxcsr - 3b]
  RESTORE_FLAGS_AND_FPU eax
  pop eax
  ret

/* Rare path: the routine returned into a sentinel, so its stack was unbalanced. */
L(unbalanced):
  AREA_BASE
  mov TLS(UNBALANCED), 1
  xor eax, eax
  jmp L(restore)
END(\name)
.endm

TIMED_BATCH strlenbv_timed_batch, 0
TIMED_BATCH strlenbv_timed_batch_c, 1
#endif
