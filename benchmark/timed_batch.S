/* The timed batch of a sub-benchmark: draws and direct candidate calls, nothing else.
 *
 *   uint32_t strlenbv_timed_batch(const void* fn, const char* base, uint32_t bound, uint32_t calls,
 *                                 uint32_t state)
 *
 * Each of the `calls` iterations draws o from the generator (state := state * 134775813 + 1,
 * o := upper half of state * bound) and calls fn(base + o). Returns the last result, 0 when calls is
 * 0.
 *
 *   uint32_t strlenbv_fixed_batch(const void* fn, const char* base, uint32_t bound, uint32_t calls,
 *                                 uint32_t state)
 *
 * The fixed batch, for a sweep's one string: each iteration calls fn(base) with no draw, so the
 * pointer is ready when the call is made and no generator chain runs beside the routine. The state
 * register counts the calls instead (state := state + 1 before each), which the exit check reads as it
 * reads the generator's state, so that a candidate that zeroes the count and ends the batch early is
 * found; the bound is only held, in its register or slot, for the same check. Everything else (the
 * guard, the stack, the sentinels, the exit path) is that of the timed batch, from the same macro.
 *
 * Both loops end when the count, decremented after each call, is no longer greater than 0 as a signed
 * 32-bit number: `calls` is at most 2^31 - 1. From 2^31 on the first decrement overflows and the batch
 * ends after one call.
 *
 * The state, the count and the workload live in callee-saved registers for the whole batch: a load
 * and store of the state per draw doubles the cost of the loop. The harness's own callee-saved
 * registers and stack pointer are kept in thread-local memory, out of a candidate's reach, and
 * restored once at the end, so a candidate that breaks the contract can spoil its own measurement
 * but not the harness. The loop runs on the candidate stack (STACK_TOP, platform/candidate_stack.h): a
 * candidate that moves the stack pointer on every call walks into a guard page, never up over the
 * harness's frames. Nothing is checked per call: the exit path stores the loop's registers, its
 * stack pointer, whether the sentinels are intact and the flags once, and the harness compares them
 * with what they must be (the generator's state after `calls` draws is known in closed form). The
 * count runs down to 0 and the loop ends at any value below 1, so a candidate that zeroes it ends the
 * batch early instead of running it for 2^32 calls. Sentinels above the loop's return address catch a
 * candidate that pops too much: the batch then returns at once with the flag set.
 *
 * Before it returns the exit path puts the x87 unit (empty, control word 0x1332), MXCSR (0x1F80), DF
 * and AC back, so no harness code runs under the floating-point state or flags a candidate left. It
 * keeps what the candidate left for the harness to compare: the x87 control word, MXCSR and whether the
 * x87 register stack was in use.
 *
 * On i386 strlenbv_timed_batch_c calls a routine in the C convention: the loop writes the argument to
 * the slot at its stack pointer before each call (the routine owns the slot and may change it) and
 * loads junk into EAX, ECX and EDX, as the call thunks do, so a routine that reads its argument from a
 * register fails here too.
 *
 * Each batch runs from wherever its bytes are copied (benchmark/batch_placement.h): it refers to
 * nothing outside itself but by thread-pointer offsets, which do not depend on where the code lies, and
 * keeps its own copy of the harness's floating-point words. The symbol NAME_end marks the end of each.
 *
 * Windows: the area lives in the image's TLS section, which only a register can address: the batch
 * finds the calling thread's copy through TLS_BASE at entry and on the way out only (x64 R11, i686 EDX).
 * x64 follows the Microsoft convention: fn in RCX, base in RDX, bound in R8D, calls in R9D, state on
 * the stack; the candidate's argument in RCX; the harness's RDI, RSI and XMM6 to XMM15 are kept as well
 * and put back once at the end. A callee owns the 32 bytes of home space above its return address and
 * may write them, so the checked sentinels sit above the home space; the home space holds sentinels
 * too, unchecked, so that a candidate that pops one to four slots too many still returns into the
 * unbalanced path. i686 has no register left in the loop for the area: the bound sits in a stack slot
 * above the sentinels, off the state's dependency chain, and the exit path reads it back from there.
 *
 * Slot layout of strlenbv_batch_area: benchmark/timed_batch_layout.h, shared with benchmark/timed_batch.h. */
#include "platform/asm.h"
#include "benchmark/timed_batch_layout.h"
#include "candidates/random_multiplier.h"
#include "platform/call_thunk_layout.h"
#include "platform/processor_state.h"

#define SLOT(i) (i) * PTR_SIZE
#define SAVED 0
#define STACK STRLENBV_BATCH_STACK_SLOT
#define FN STRLENBV_BATCH_FN
#define BASE STRLENBV_BATCH_BASE
#define BOUND STRLENBV_BATCH_BOUND
#define UNBALANCED STRLENBV_BATCH_UNBALANCED
#define LOOP_SP STRLENBV_BATCH_LOOP_SP
#define END_STATE STRLENBV_BATCH_END_STATE
#define END_COUNT STRLENBV_BATCH_END_COUNT
#define END_FN STRLENBV_BATCH_END_FN
#define END_BASE STRLENBV_BATCH_END_BASE
#define END_BOUND STRLENBV_BATCH_END_BOUND
#define END_SP STRLENBV_BATCH_END_SP
#define END_SENTINELS STRLENBV_BATCH_END_SENTINELS
#define END_FLAGS STRLENBV_BATCH_END_FLAGS
#define ACTIVE STRLENBV_BATCH_ACTIVE
#define STACK_TOP STRLENBV_BATCH_STACK_TOP
#define END_X87_CONTROL STRLENBV_BATCH_END_X87_CONTROL
#define END_MXCSR STRLENBV_BATCH_END_MXCSR
#define END_X87_STACK STRLENBV_BATCH_END_X87_STACK
#define END_RBP STRLENBV_BATCH_END_RBP

#define CANDIDATE_CONTROL_WORD STRLENBV_CANDIDATE_CONTROL_WORD
#define X87_RESERVED_BIT 0x40   /* of the control word: FNSTCW gives it set whatever was loaded */
#define DEFAULT_MXCSR STRLENBV_DEFAULT_MXCSR
#define X87_STATUS_ES 0x80      /* an unmasked exception pending */
#define X87_STATUS_CLASS 0x4500 /* C3, C2 and C0 */
#define X87_CLASS_EMPTY 0x4100  /* FXAM of an empty register */
#define EFLAGS_DF STRLENBV_EFLAGS_DF
#define EFLAGS_AC STRLENBV_EFLAGS_AC

/* The loop starts a 64-byte line in every build, so that its few instructions never straddle two lines
 * wherever the linker puts the batch: at 48 bytes into a line the x86-64 loop took 1.87 ns per call
 * of a routine that returns at once, 1.56 at the line's start (bench/call_placement.cpp). */
#define LOOP_ALIGN .balign 64

/* TLS(i) addresses slot i of the calling thread's area; AREA_BASE finds the area where a register must
 * hold it (Windows), AREA_REG. */
#if defined(_WIN32) && defined(__x86_64__)
#define AREA_REG r11
#define TLS(i) qword ptr [r11 + SLOT(i)]
#define XMM_SAVED(i) xmmword ptr [r11 + STRLENBV_BATCH_XMM_SAVED + 16 * (i)]
#define AREA_BASE TLS_BASE(r11, r10, strlenbv_batch_area)
#elif defined(_WIN32)
#define AREA_REG edx
#define TLS(i) dword ptr [edx + SLOT(i)]
#define AREA_BASE TLS_BASE(edx, ecx, strlenbv_batch_area)
#elif defined(__x86_64__)
#define TLS(i) qword ptr fs:SLOT(i) + strlenbv_batch_area@tpoff
#define AREA_BASE
#else
#define TLS(i) dword ptr gs:SLOT(i) + strlenbv_batch_area@ntpoff
#define AREA_BASE
#endif

#ifdef _WIN32
  .section .tls$, "w"
  .balign 16
strlenbv_batch_area:
  .zero STRLENBV_BATCH_AREA_BYTES

  .text

/* StrLenBVBatchArea* strlenbv_batch_area_address(void): the calling thread's area, for the C++ side. */
ENTRY_ALIGNED(strlenbv_batch_area_address)
  AREA_BASE
  mov PAX, AREA_REG
  ret
END(strlenbv_batch_area_address)
#else
  .section .tbss, "awT", @nobits
  .globl strlenbv_batch_area
  .type strlenbv_batch_area, @object
  .balign 16
strlenbv_batch_area:
  .zero STRLENBV_BATCH_AREA_BYTES
  .size strlenbv_batch_area, STRLENBV_BATCH_AREA_BYTES

  .text
#endif

/* Keeps in END_X87_STACK whether the candidate left the x87 register stack in use (a value, or MMX
 * state without EMMS): FXAM classes ST(0), C3 C2 C0 = 1 0 1 when it is empty. FXAM waits for a pending
 * unmasked exception, so a status word with ES set is kept instead, unexamined. FXAM sets condition
 * codes: it runs after the status word was compared. Changes ECX. */
.macro KEEP_X87_STACK
  sub PSP, PTR_SIZE
  fnstsw word ptr [PSP]
  movzx ecx, word ptr [PSP]
  test ecx, X87_STATUS_ES
  jnz 6f
  fxam
  fnstsw word ptr [PSP]
  movzx ecx, word ptr [PSP]
  and ecx, X87_STATUS_CLASS
  xor ecx, X87_CLASS_EMPTY  /* 0 for an empty ST(0), whatever class a value in it has otherwise */
6:
  mov TLS(END_X87_STACK), PCX
  add PSP, PTR_SIZE
.endm

/* The exit path's second half, on the harness's stack pointer in PSP: record the flags, clear DF and
 * AC, reset the floating-point unit. `pic` is the register holding the address of the batch's harness words.
 * `checked` 1 resets the x87 unit only where its status word (exception flags, condition codes, stack
 * top) or control word is not what the reset leaves, and otherwise empties its registers with EMMS:
 * FNINIT took about 200 ns at a batch's end on the development machine, a tenth of a sweep point of
 * 1000 calls at 64 bytes. FNSTSW and FNSTCW do not wait, so a pending unmasked exception is found, not
 * raised; EMMS runs only where there is none. */
.macro RESTORE_FLAGS_AND_FPU pic, checked=0
  pushf
  pop PCX
  mov TLS(END_FLAGS), PCX
  and PCX, ~(EFLAGS_DF | EFLAGS_AC)
  push PCX
  popf
  /* The x87 control word and MXCSR as the candidate left them, for the harness to compare. */
  sub PSP, 8
  fnstcw word ptr [PSP]
  stmxcsr dword ptr [PSP + 4]
  movzx ecx, word ptr [PSP]
  mov TLS(END_X87_CONTROL), PCX
  mov ecx, dword ptr [PSP + 4]
  mov TLS(END_MXCSR), PCX
  add PSP, 8
  .if \checked
  sub PSP, PTR_SIZE
  fnstsw word ptr [PSP]
  fnstcw word ptr [PSP + 2]
  pop PCX
  and ecx, ~(X87_RESERVED_BIT << 16)
  cmp ecx, CANDIDATE_CONTROL_WORD << 16
  je 7f
  .endif
  KEEP_X87_STACK
  fninit
  fldcw word ptr [\pic + 4]     /* the control word after the MXCSR value */
  .if \checked
  jmp 8f
7:
  KEEP_X87_STACK
  emms
8:
  .endif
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
/* fn, base, bound, calls and state in C_ARG1 to C_ARG5 (System V: RDI, RSI, EDX, ECX, R8D).
 * Loop registers: EBX state, R12 fn, R13 base, R14 bound, R15D count; RBP holds the base too, only to
 * be checked. `fixed` 1 for the fixed batch. */
.macro TIMED_BATCH name, fixed
ENTRY_ALIGNED(\name)
  AREA_BASE
  SAVE_CALLEE_SAVED
  mov C_ARG3_32, C_ARG3_32  /* the upper halves of 32-bit arguments are undefined */
  mov TLS(FN), C_ARG1
  mov TLS(BASE), C_ARG2
  mov TLS(BOUND), C_ARG3
  mov TLS(UNBALANCED), 0
  mov TLS(ACTIVE), 1
  mov r12, C_ARG1
  mov r13, C_ARG2
  mov r14d, C_ARG3_32
  mov r15d, C_ARG4_32
  mov ebx, C_ARG5_32
  mov rbp, r13  /* unused by the loop: the exit path finds whether the candidate kept it */
  /* The batch's own stack, page-aligned: 16-byte aligned at every call. Four checked sentinels, then
   * one in each slot of the home space. */
  mov rsp, TLS(STACK_TOP)
  lea rax, [rip + L(unbalanced)]
  .rept 4 + HOME_SPACE / 8
  push rax
  .endr
  mov TLS(LOOP_SP), rsp
  xor eax, eax
  test r15d, r15d
  jz L(done)
  LOOP_ALIGN
L(next):
  .if \fixed
  add ebx, 1
  mov CANDIDATE_ARG, r13
  .else
  imul ebx, ebx, STRLENBV_RANDOM_MULTIPLIER
  add ebx, 1
  mov eax, ebx
  imul rax, r14         /* both below 2^32: the 64-bit product is exact */
  shr rax, 32
  lea CANDIDATE_ARG, [r13 + rax]
  .endif
  call r12
  dec r15d
  jg L(next)
L(done):
  AREA_BASE
  mov TLS(END_STATE), rbx
  mov TLS(END_COUNT), r15
  mov TLS(END_FN), r12
  mov TLS(END_BASE), r13
  mov TLS(END_BOUND), r14
  mov TLS(END_RBP), rbp
  mov TLS(END_SP), rsp
  mov TLS(END_SENTINELS), 0
  /* The sentinels are read only where the stack pointer is the loop's own. */
  cmp rsp, TLS(LOOP_SP)
  jne L(restore)
  lea rdx, [rip + L(unbalanced)]
  CHECK_SENTINELS HOME_SPACE, 4, rdx
L(restore):
  RESTORE_CALLEE_SAVED
  RESTORE_PRESERVED_XMM
  mov rsp, TLS(SAVED + STACK)
  mov rdx, rax
  lea rax, [rip + L(harness_words)]
  RESTORE_FLAGS_AND_FPU rax, \fixed
  mov rax, rdx
  ret

/* Rare path: the candidate returned into a sentinel, so its stack was unbalanced. */
L(unbalanced):
  AREA_BASE
  mov TLS(UNBALANCED), 1
  xor eax, eax
  jmp L(restore)
  .balign 4
L(harness_words):
  .long DEFAULT_MXCSR
  .word CANDIDATE_CONTROL_WORD
  .globl C_NAME(\name\()_end)
C_NAME(\name\()_end):
END(\name)
.endm

TIMED_BATCH strlenbv_timed_batch, 0
TIMED_BATCH strlenbv_fixed_batch, 1

#else
/* cdecl: all five arguments on the stack.
 * Loop registers: EBX state, ESI base, EDI count, EBP fn; the bound is loaded off the state's
 * dependency chain, from thread-local memory or (Windows) its stack slot. `c_convention` 1 for a routine
 * in the C convention, `fixed` 1 for the fixed batch.
 * SENTINEL_REG holds the sentinel address for the check, EDX or (Windows, where EDX holds the area) EBX,
 * free then; KEEP_RESULT and GIVE_RESULT keep the result over the floating-point reset. */
#ifdef _WIN32
#define LOOP_BOUND [esp + 16 + 16 * \c_convention + 12]
#define SENTINEL_REG ebx
#define KEEP_RESULT push eax
#define GIVE_RESULT pop eax
#else
#define LOOP_BOUND TLS(BOUND)
#define SENTINEL_REG edx
#define KEEP_RESULT mov edx, eax
#define GIVE_RESULT mov eax, edx
#endif
.macro TIMED_BATCH name, c_convention, fixed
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
  /* The batch's own stack, page-aligned: (Windows: the bound in the top slot of its first 16 bytes,
   * then) the sentinels (and the argument slot), 16-byte aligned at every call. */
  mov esp, TLS(STACK_TOP)
#ifdef _WIN32
  push eax
  sub esp, 12
#endif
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
  .if \fixed
  add ebx, 1
  .if \c_convention
  mov [esp], esi
  .else
  mov eax, esi
  .endif
  .else
  imul ebx, ebx, STRLENBV_RANDOM_MULTIPLIER
  add ebx, 1
  mov eax, LOOP_BOUND
  mul ebx               /* EDX := upper half of state * bound */
  lea eax, [esi + edx]
  .if \c_convention
  mov [esp], eax
  .endif
  .endif
  .if \c_convention
  /* The convention passes nothing in registers: junk there, as the call thunks leave. */
  mov eax, STRLENBV_THUNK_JUNK(0)
  mov ecx, STRLENBV_THUNK_JUNK(1)
  mov edx, STRLENBV_THUNK_JUNK(2)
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
#ifdef _WIN32
  mov TLS(END_BOUND), 0
#else
  mov ecx, TLS(BOUND)
  mov TLS(END_BOUND), ecx
#endif
  mov TLS(END_SP), esp
  mov TLS(END_SENTINELS), 0
  cmp esp, TLS(LOOP_SP)
  jne L(restore)
#ifdef _WIN32
  /* The bound as the loop read it: a candidate that wrote over it changed the draws. */
  mov ecx, LOOP_BOUND
  mov TLS(END_BOUND), ecx
#endif
  call 2f
2:
  pop SENTINEL_REG
  lea SENTINEL_REG, [SENTINEL_REG + L(unbalanced) - 2b]
  CHECK_SENTINELS (4*\c_convention), (4+3*\c_convention), SENTINEL_REG
L(restore):
  RESTORE_CALLEE_SAVED
  mov esp, TLS(SAVED + STACK)
  KEEP_RESULT
  call 3f
3:
  pop eax
  lea eax, [eax + L(harness_words) - 3b]
  RESTORE_FLAGS_AND_FPU eax, \fixed
  GIVE_RESULT
  ret

/* Rare path: the routine returned into a sentinel, so its stack was unbalanced. */
L(unbalanced):
  AREA_BASE
  mov TLS(UNBALANCED), 1
  xor eax, eax
  jmp L(restore)
  .balign 4
L(harness_words):
  .long DEFAULT_MXCSR
  .word CANDIDATE_CONTROL_WORD
  .globl C_NAME(\name\()_end)
C_NAME(\name\()_end):
END(\name)
.endm

TIMED_BATCH strlenbv_timed_batch, 0, 0
TIMED_BATCH strlenbv_timed_batch_c, 1, 0
TIMED_BATCH strlenbv_fixed_batch, 0, 1
TIMED_BATCH strlenbv_fixed_batch_c, 1, 1
#endif

NO_EXEC_STACK
