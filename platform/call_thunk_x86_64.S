/* The call thunks on x86-64 (platform/call_thunk_prelude.inc describes what they check).
 *
 * The _c variants call a C function (a loaded routine): on x86-64 the convention is the candidate
 * contract, and the whole of RAX is the result (a size_t), where a candidate's is EAX.
 *
 * Windows x64 follows the Microsoft convention: the arguments in RCX, RDX, R8, R9 and the stack, the
 * candidate's in RCX; RDI, RSI and XMM6 to XMM15 are preserved as well. The thunk poisons that set,
 * XMM6 to XMM15 with a byte value each that no routine makes by chance (a candidate that uses one
 * without restoring it changes it, even one that only zeroes it), compares them after each call, gives
 * the harness its XMM values back when it returns, and gives the candidate the 32 bytes of home space
 * above the sentinel. */

/* TLS(i) addresses slot i of the calling thread's area (TLS32: its low half); AREA_BASE finds the area
 * where a register must hold it (Windows: R11, AREA_REG). */
#ifdef _WIN32
#define AREA_REG r11
#define TLS(i) qword ptr [r11 + SLOT(i)]
#define TLS32(i) dword ptr [r11 + SLOT(i)]
#define XMM_SAVED(i) xmmword ptr [r11 + STRLENBV_THUNK_XMM_SAVED + 16 * (i)]
#define XMM_POISON(i) xmmword ptr [rip + strlenbv_thunk_xmm_poison + 16 * (i)]
#define AREA_BASE TLS_BASE(r11, r10, strlenbv_thunk_area)
#else
#define TLS(i) qword ptr fs:SLOT(i) + strlenbv_thunk_area@tpoff
#define TLS32(i) dword ptr fs:SLOT(i) + strlenbv_thunk_area@tpoff
#define AREA_BASE
#endif

#include "platform/call_thunk_prelude.inc"

#ifdef _WIN32
/* The poison of XMM6 to XMM15: every byte of XMM n is 0xC0 + n. */
  .section .rdata, "dr"
  .balign 16
strlenbv_thunk_xmm_poison:
  .irp n, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
  .fill 16, 1, 0xC0 + \n
  .endr

  .text
#endif

/* The general registers a candidate must preserve besides RSP, in slot order, and their low halves;
 * SCRATCH is the thunk's spare register after a call (Windows: R11 holds the area, R10 is free). */
#ifdef _WIN32
#define PRESERVED rbx, rbp, rdi, rsi, r12, r13, r14, r15
#define PRESERVED_32 ebx, ebp, edi, esi, r12d, r13d, r14d, r15d
#define SCRATCH r10
#define SCRATCH_32 r10d
#else
#define PRESERVED rbx, rbp, r12, r13, r14, r15
#define PRESERVED_32 ebx, ebp, r12d, r13d, r14d, r15d
#define SCRATCH r11
#define SCRATCH_32 r11d
#endif
/* CALL_FN calls the routine whose address FN holds. System V: through SCRATCH, which the routine may
 * change anyway and which then holds its own address; on the AMD EPYC measured a call through the
 * thread-local slot itself made the repeat batch of a routine as short as the C library's strlen a
 * tenth slower, and the validation's hottest test makes 3.3 billion such calls. */
#ifdef _WIN32
#define CALL_FN call TLS(FN)
#else
#define CALL_FN mov SCRATCH, TLS(FN); call SCRATCH
#endif

/* A balanced candidate returns with the stack pointer on the sentinel, FRAME_BYTES below the top of
 * the candidate stack. Microsoft x64: the sentinel is the first slot of the callee's home space, the
 * thunk reserves the other three (HOME_REST), and the fence starts just above the home space. */
#define HOME_REST (HOME_SPACE - 8 * (HOME_SPACE / 32))
#define SENTINEL_BYTES (8 + HOME_REST)
#define FENCE_WORDS STRLENBV_THUNK_FENCE_WORDS
#define FRAME_BYTES (8 * FENCE_WORDS + SENTINEL_BYTES)

.macro RESERVE_HOME_REST
.if HOME_REST
  sub rsp, HOME_REST
.endif
.endm
#define FENCE_SET STRLENBV_THUNK_FRAME_WRITTEN

/* Keeps the harness's registers and the call's target and argument. */
.macro SAVE_HARNESS
  AREA_BASE
  SAVE_CALLEE_SAVED
  mov TLS(FN), C_ARG1
  mov TLS(ARG), C_ARG2
  mov TLS(STATUS), 0
.endm

/* Moves to the candidate stack, once the arguments on the harness's stack are read, and writes the
 * fence at its top: the harness's frames are out of the candidate's reach. */
.macro ENTER_CANDIDATE_STACK
  mov rsp, TLS(STACK_TOP)
  .set .L_word, FENCE_WORDS
  .rept FENCE_WORDS
  .set .L_word, .L_word - 1
  push STRLENBV_THUNK_FENCE(.L_word)
  .endr
.endm

/* Pushes the sentinel, the address in `reg`, and keeps it as the value the slot must hold. */
.macro PUSH_SENTINEL reg
  push \reg
  mov TLS(SENTINEL), \reg
.endm

.macro POISON
  .set .L_slot, 0
  .irp r, PRESERVED_32
  mov \r, STRLENBV_THUNK_POISON(.L_slot)
  .set .L_slot, .L_slot + 1
  .endr
#ifdef _WIN32
  .irp r, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
  movdqa xmm\r, XMM_POISON(\r - 6)
  .endr
#endif
.endm

/* Goes to `broken` unless every preserved general register holds its poison. */
.macro CHECK_POISON broken
  .set .L_slot, 0
  .irp r, PRESERVED
  cmp \r, STRLENBV_THUNK_POISON(.L_slot)
  jne \broken
  .set .L_slot, .L_slot + 1
  .endr
.endm

/* Goes to `broken` unless the caller's frame above the return address is as the thunk left it: the
 * sentinel (System V: Microsoft x64 gives the callee that slot, in its home space) and the fence.
 * `rsp` is the stack pointer a balanced call returns with. */
#ifdef _WIN32
.macro CHECK_SENTINEL broken
.endm
#else
.macro CHECK_SENTINEL broken
  mov SCRATCH, TLS(SENTINEL)
  cmp [rsp], SCRATCH
  jne \broken
.endm
#endif

.macro CHECK_FRAME broken
  CHECK_SENTINEL \broken
  .set .L_word, 0
  .rept FENCE_WORDS
  cmp qword ptr [rsp + SENTINEL_BYTES + 8 * .L_word], STRLENBV_THUNK_FENCE(.L_word)
  jne \broken
  .set .L_word, .L_word + 1
  .endr
.endm

/* CHECK_XMM goes to `broken` unless XMM6 to XMM15 hold their poison; RECORD_XMM keeps in the slot
 * after the stack pointer's a bit for each of them that the call changed (POISON after it loads them
 * again). Microsoft x64 only: the System V convention preserves no XMM register. */
#ifdef _WIN32
.macro CHECK_XMM broken
  movdqa xmm0, xmm6
  pcmpeqb xmm0, XMM_POISON(0)
  .irp r, 7, 8, 9, 10, 11, 12, 13, 14, 15
  movdqa xmm1, xmm\r
  pcmpeqb xmm1, XMM_POISON(\r - 6)
  pand xmm0, xmm1
  .endr
  pmovmskb SCRATCH_32, xmm0
  cmp SCRATCH_32, 0xFFFF
  jne \broken
.endm

.macro RECORD_XMM
  xor r8d, r8d
  .irp r, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
  movdqa xmm0, xmm\r
  pcmpeqb xmm0, XMM_POISON(\r - 6)
  pmovmskb r10d, xmm0
  xor r9d, r9d
  cmp r10d, 0xFFFF
  setne r9b
  shl r9d, \r - 6
  or r8d, r9d
  .endr
  mov TLS(AFTER + STACK + 1), r8
.endm
#else
.macro CHECK_XMM broken
.endm

.macro RECORD_XMM
.endm
#endif

/* The rare path after a call that broke the contract: keep what it left, mark the call, and put poison,
 * stack pointer and flags back for what follows. The flags are read only once the stack pointer is the
 * thunk's again. RAX holds the result throughout. */
.macro RECORD_BROKEN_CALL
  .set .L_slot, 0
  .irp r, PRESERVED
  mov TLS(AFTER + .L_slot), \r
  .set .L_slot, .L_slot + 1
  .endr
  mov TLS(AFTER + STACK), rsp
  RECORD_XMM
  or TLS(STATUS), STRLENBV_THUNK_BROKEN
  POISON
  mov rsp, TLS(STACK_TOP)
  sub rsp, FRAME_BYTES
  mov TLS(EXPECTED_SP), rsp
  pushfq
  pop SCRATCH
  mov TLS(FLAGS_AFTER), SCRATCH
  and SCRATCH, ~(EFLAGS_DF | EFLAGS_AC)
  push SCRATCH
  popfq
  cmp TLS(VIOLATIONS), 0
  jne 1f
  mov SCRATCH, TLS(ARG)
  mov TLS(FIRST_VIOLATION), SCRATCH
  mov SCRATCH, TLS(STATUS)
  mov TLS(FIRST_STATUS), SCRATCH
  mov TLS(VIOLATIONS), 1
1:
.endm

/* After a call: a correct candidate left the poison, the stack pointer, its caller's frame, XMM6 to
 * XMM15 (Windows), DF and AC as they were. */
.macro CHECK_AFTER_CALL
  AREA_BASE
  CHECK_POISON 8f
  mov SCRATCH, TLS(STACK_TOP)
  sub SCRATCH, FRAME_BYTES
  cmp rsp, SCRATCH
  jne 8f
  CHECK_FRAME 7f
  CHECK_XMM 8f
  pushfq
  pop SCRATCH
  test SCRATCH_32, EFLAGS_DF | EFLAGS_AC
  jz 9f
  jmp 8f
7:
  or TLS(STATUS), FENCE_SET
8:
  RECORD_BROKEN_CALL
9:
.endm

/* DF is clear here: the check above cleared it where the candidate left it set. XMM6 to XMM15 get the
 * harness's values back (Microsoft x64). */
.macro RESTORE_HARNESS
  RESTORE_CALLEE_SAVED
  RESTORE_PRESERVED_XMM
  mov rsp, TLS(SAVED + STACK)
  ret
.endm

/* uint32_t strlenbv_call_candidate(const void* fn, const char* s), and for a C function (a size_t
 * result) uint64_t strlenbv_call_candidate_c: the same code, which returns the whole of RAX. */
ENTRY_ALIGNED(strlenbv_call_candidate)
ENTRY(strlenbv_call_candidate_c)
  SAVE_HARNESS
  ENTER_CANDIDATE_STACK
  /* One sentinel: it also brings the stack to the 16-byte alignment the call needs. */
  RESERVE_HOME_REST
  lea rax, [rip + .Lreturned]
  PUSH_SENTINEL rax
  POISON
  mov CANDIDATE_ARG, C_ARG2
  CALL_FN
.Lreturned:
  CHECK_AFTER_CALL
  RESTORE_HARNESS
END(strlenbv_call_candidate)
END(strlenbv_call_candidate_c)

/* The repeat check's two calls on one string with one save and restore of the harness.
 * uint64_t strlenbv_call_candidate_twice(const void* fn, const char* s): the first result in the low
 * half, the second in the high half (`wide` 0). uint64_t strlenbv_call_candidate_twice_c (`wide` 1, a C
 * function's size_t results): the second result, the first kept in FIRST_RESULT. */
.macro CALL_TWICE name, wide
ENTRY_ALIGNED(\name)
  SAVE_HARNESS
  ENTER_CANDIDATE_STACK
  RESERVE_HOME_REST
  lea rax, [rip + .L\name\()_first_returned]
  PUSH_SENTINEL rax
  POISON
  mov CANDIDATE_ARG, C_ARG2
  CALL_FN
.L\name\()_first_returned:
  CHECK_AFTER_CALL
  mov TLS(FIRST_RESULT), rax
  /* The sentinel now leads to the end of the second call. */
  lea rax, [rip + .L\name\()_second_returned]
  mov [rsp], rax
  mov TLS(SENTINEL), rax
  mov CANDIDATE_ARG, TLS(ARG)
  CALL_FN
.L\name\()_second_returned:
  CHECK_AFTER_CALL
.if \wide == 0
  mov edx, eax
  shl rdx, 32
  mov rax, TLS(FIRST_RESULT)
  mov eax, eax
  or rax, rdx
.endif
  RESTORE_HARNESS
END(\name)
.endm

CALL_TWICE strlenbv_call_candidate_twice, 0
CALL_TWICE strlenbv_call_candidate_twice_c, 1

/* The batches. One sentinel serves all the calls of a batch: a RET into it lands on the path of a
 * broken call, which ends the batch. The stack pointer is compared after each call, the registers
 * after each call but a repeat step's first (where `poison` names no path for them), DF and AC once
 * at the end. */
.macro BATCH_CALL broken, poison
  mov CANDIDATE_ARG, TLS(ARG)
  CALL_FN
  AREA_BASE
.ifnb \poison
  CHECK_POISON \poison
.endif
  cmp rsp, TLS(EXPECTED_SP)
  jne \broken
  CHECK_XMM \broken
.endm

/* The batch's sentinel (it also brings the stack to the 16-byte alignment the calls need). */
.macro BATCH_FRAME broken
  mov TLS(BATCH_INDEX), 0
  mov TLS(BATCH_FLAGS), 0
  RESERVE_HOME_REST
  lea SCRATCH, [rip + \broken]
  PUSH_SENTINEL SCRATCH
  mov TLS(EXPECTED_SP), rsp
.endm

/* The next step, while there is one. */
.macro BATCH_ADVANCE next
  mov rcx, TLS(BATCH_INDEX)
  inc rcx
  mov TLS(BATCH_INDEX), rcx
  cmp rcx, TLS(BATCH_COUNT)
  jb \next
.endm

/* Ends a batch: DF or AC found set are kept in BATCH_FLAGS and cleared, and so is a change of the
 * caller's frame (BATCH_FRAME), which the batch looks at once here; returns the steps made. A broken
 * call comes here once its record has put the stack pointer back, with the flags it left; a RET into
 * the sentinel comes straight from the candidate. */
.macro BATCH_END broken
  pushfq
  pop SCRATCH
  test SCRATCH_32, EFLAGS_DF | EFLAGS_AC
  jz 6f
  or TLS(BATCH_FLAGS), SCRATCH
  and SCRATCH, ~(EFLAGS_DF | EFLAGS_AC)
  push SCRATCH
  popfq
6:
  CHECK_FRAME 5f
  jmp 4f
5:
  or TLS(BATCH_FLAGS), STRLENBV_THUNK_BATCH_FRAME
4:
  mov eax, TLS32(BATCH_INDEX)
  RESTORE_HARNESS
\broken:
  AREA_BASE
  RECORD_BROKEN_CALL
  mov SCRATCH, TLS(FLAGS_AFTER)
  test SCRATCH_32, EFLAGS_DF | EFLAGS_AC
  jz 6b
  or TLS(BATCH_FLAGS), SCRATCH
  jmp 6b
.endm

/* uint32_t name(const void* fn, const char* s, uint32_t count) */
.macro BATCH_SWEEP name, wide
ENTRY_ALIGNED(\name)
  SAVE_HARNESS
  mov C_ARG3_32, C_ARG3_32
  mov TLS(BATCH_COUNT), C_ARG3
  ENTER_CANDIDATE_STACK
  BATCH_FRAME .L\name\()_broken
  POISON
  test C_ARG3_32, C_ARG3_32
  jz .L\name\()_end
.L\name\()_next:
  BATCH_CALL .L\name\()_broken, .L\name\()_broken
  /* The step's string is the last count - index bytes: its length is one less. */
  mov rcx, TLS(BATCH_COUNT)
  sub rcx, TLS(BATCH_INDEX)
  dec ecx
.if \wide
  cmp rax, rcx
.else
  cmp eax, ecx
.endif
  jne .L\name\()_end
  inc TLS(ARG)
  BATCH_ADVANCE .L\name\()_next
.L\name\()_end:
  BATCH_END .L\name\()_broken
END(\name)
.endm

/* The steps of a repeat batch from the one whose index ECX holds: the index stored into the word, the
 * two calls, their results compared. `stride` 0: the loop for a string that stays where it is (the
 * repeat check of one string), which leaves ARG alone; 1: the string advances by BATCH_STRIDE after
 * each step. The index lives in the area, out of the routine's reach, and in ECX only from the advance
 * to the store.
 *
 * The preserved registers are compared once a step, after its second call: both calls get the same
 * string, and the first got the poison, so a register found changed was changed by a call on the
 * step's string, which the broken path marks. The validation's hottest test makes 1.6 billion steps
 * of two short calls each. The advance reads the index once and writes it back: incrementing it in
 * memory and reading it back made every step wait for that store (a quarter of the batch's own time
 * in a profile). */
.macro REPEAT_STEPS name, wide, stride
.L\name\()_next\stride:
  mov rdx, TLS(BATCH_WORD)
  mov [rdx], ecx
  BATCH_CALL .L\name\()_broken
  mov TLS(FIRST_RESULT), rax
  BATCH_CALL .L\name\()_broken, .L\name\()_broken
.if \wide
  cmp rax, TLS(FIRST_RESULT)
.else
  cmp eax, TLS32(FIRST_RESULT)
.endif
  jne .L\name\()_end
.if \stride
  mov rcx, TLS(BATCH_STRIDE)
  add TLS(ARG), rcx
.endif
  mov ecx, TLS32(BATCH_INDEX)
  inc ecx
  mov TLS32(BATCH_INDEX), ecx
  cmp ecx, TLS32(BATCH_COUNT)
  jb .L\name\()_next\stride
  jmp .L\name\()_end
.endm

/* uint32_t name(const void* fn, const char* s, uintptr_t stride, uint32_t* word, uint32_t count) */
.macro BATCH_REPEAT name, wide
ENTRY_ALIGNED(\name)
  SAVE_HARNESS
  mov TLS(BATCH_STRIDE), C_ARG3
  mov TLS(BATCH_WORD), C_ARG4
  mov r8d, C_ARG5_32
  mov TLS(BATCH_COUNT), r8
  ENTER_CANDIDATE_STACK
  BATCH_FRAME .L\name\()_broken
  POISON
  xor ecx, ecx
  test r8d, r8d
  jz .L\name\()_end
  cmp TLS(BATCH_STRIDE), 0
  jne .L\name\()_next1
  REPEAT_STEPS \name, \wide, 0
  REPEAT_STEPS \name, \wide, 1
.L\name\()_end:
  BATCH_END .L\name\()_broken
END(\name)
.endm

BATCH_SWEEP strlenbv_sweep_candidate, 0
BATCH_REPEAT strlenbv_repeat_candidate, 0
BATCH_SWEEP strlenbv_sweep_candidate_c, 1
BATCH_REPEAT strlenbv_repeat_candidate_c, 1

NO_EXEC_STACK
