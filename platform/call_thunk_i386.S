/* The call thunks on i386 (platform/call_thunk_prelude.inc describes what they check).
 *
 * The _c variants call a C function (a loaded routine) in the C convention: its argument on the stack,
 * which the caller owns and pops; EAX, ECX and EDX hold junk at the call. The checks are those of the
 * candidate calls. */

/* TLS(i) addresses slot i of the calling thread's area; AREA_BASE finds the area where a register must
 * hold it (Windows: EDX, AREA_REG). */
#ifdef _WIN32
#define AREA_REG edx
#define TLS(i) dword ptr [edx + SLOT(i)]
#define AREA_BASE TLS_BASE(edx, ecx, strlenbv_thunk_area)
#else
#define TLS(i) dword ptr gs:SLOT(i) + strlenbv_thunk_area@ntpoff
#define AREA_BASE
#endif

#include "platform/call_thunk_prelude.inc"

#define POISON_EBX STRLENBV_THUNK_POISON(0)
#define POISON_ESI STRLENBV_THUNK_POISON(1)
#define POISON_EDI STRLENBV_THUNK_POISON(2)
#define POISON_EBP STRLENBV_THUNK_POISON(3)
/* Every frame on the candidate stack: the sentinel and seven fence words, or in the C convention the
 * argument at the call's stack pointer, the sentinel, the call's target and five fence words; 16-byte
 * aligned at the call either way. */
#define FRAME_BYTES STRLENBV_THUNK_FRAME_BYTES
#define FENCE_SET STRLENBV_THUNK_FRAME_WRITTEN

/* The registers free for addresses before a call. On Windows EDX holds the area, so ECX and EAX, and
 * EAX takes the argument again before a call (RELOAD_ARG). */
#ifdef _WIN32
#define SPARE_1 ecx
#define SPARE_2 eax
#define RELOAD_ARG mov eax, TLS(ARG)
#define WORD_REG eax
#else
#define SPARE_1 edx
#define SPARE_2 ecx
#define RELOAD_ARG
#define WORD_REG edx
#endif

/* CALL_FN calls a candidate (its argument in EAX). Linux: through ECX, which the candidate may change
 * anyway and which then holds its own address, as the x86-64 thunk calls through a register; Windows:
 * through the area's slot (EDX). */
#ifdef _WIN32
#define CALL_FN call TLS(FN)
#else
#define CALL_FN mov ecx, TLS(FN); call ecx
#endif

/* Keeps the harness's registers and the call's target and argument (cdecl: fn and s on the stack). */
.macro SAVE_HARNESS
  AREA_BASE
  SAVE_CALLEE_SAVED
  mov ecx, [esp + 4]
  mov TLS(FN), ecx
  mov eax, [esp + 8]
  mov TLS(ARG), eax
  mov TLS(STATUS), 0
.endm

/* Moves to the candidate stack, once the arguments on the harness's stack are read, and writes the
 * fence at its top (`cconv` 1: the C convention's five words and the slot of the call's target below
 * them): the harness's frames are out of the candidate's reach. */
.macro ENTER_CANDIDATE_STACK cconv
  mov esp, TLS(STACK_TOP)
.if \cconv
  .set .L_word, STRLENBV_THUNK_C_FENCE_WORDS
.else
  .set .L_word, STRLENBV_THUNK_FENCE_WORDS
.endif
  .rept .L_word
  .set .L_word, .L_word - 1
  push STRLENBV_THUNK_FENCE(.L_word)
  .endr
.if \cconv
  sub esp, 4
.endif
.endm

/* Goes to `broken` unless the caller's frame above the return address is as the thunk left it: the
 * sentinel, in the C convention the call's target, and the fence. ESP is the stack pointer a
 * balanced call returns with. Changes ECX. */
.macro CHECK_FRAME broken, cconv
.if \cconv
  mov ecx, TLS(SENTINEL)
  cmp [esp + 4], ecx
  jne \broken
  mov ecx, TLS(FN)
  cmp [esp + 8], ecx
  jne \broken
  .set .L_word, 0
  .rept STRLENBV_THUNK_C_FENCE_WORDS
  cmp dword ptr [esp + 12 + 4 * .L_word], STRLENBV_THUNK_FENCE(.L_word)
  jne \broken
  .set .L_word, .L_word + 1
  .endr
.else
  mov ecx, TLS(SENTINEL)
  cmp [esp], ecx
  jne \broken
  .set .L_word, 0
  .rept STRLENBV_THUNK_FENCE_WORDS
  cmp dword ptr [esp + 4 + 4 * .L_word], STRLENBV_THUNK_FENCE(.L_word)
  jne \broken
  .set .L_word, .L_word + 1
  .endr
.endif
.endm

.macro POISON
  mov ebx, POISON_EBX
  mov esi, POISON_ESI
  mov edi, POISON_EDI
  mov ebp, POISON_EBP
.endm

/* Goes to `broken` unless every preserved register holds its poison. */
.macro CHECK_POISON broken
  cmp ebx, POISON_EBX
  jne \broken
  cmp esi, POISON_ESI
  jne \broken
  cmp edi, POISON_EDI
  jne \broken
  cmp ebp, POISON_EBP
  jne \broken
.endm

/* Pushes the sentinel, the address in SPARE_1, and keeps it as the value the slot must hold. */
.macro PUSH_SENTINEL
  push SPARE_1
  mov TLS(SENTINEL), SPARE_1
.endm

/* As on x86-64. */
.macro RECORD_BROKEN_CALL
  mov TLS(AFTER + 0), ebx
  mov TLS(AFTER + 1), esi
  mov TLS(AFTER + 2), edi
  mov TLS(AFTER + 3), ebp
  mov TLS(AFTER + STACK), esp
  or TLS(STATUS), STRLENBV_THUNK_BROKEN
  POISON
  mov esp, TLS(STACK_TOP)
  sub esp, FRAME_BYTES
  mov TLS(EXPECTED_SP), esp
  pushfd
  pop ecx
  mov TLS(FLAGS_AFTER), ecx
  and ecx, ~(EFLAGS_DF | EFLAGS_AC)
  push ecx
  popfd
  cmp TLS(VIOLATIONS), 0
  jne 1f
  mov ecx, TLS(ARG)
  mov TLS(FIRST_VIOLATION), ecx
  mov ecx, TLS(STATUS)
  mov TLS(FIRST_STATUS), ecx
  mov TLS(VIOLATIONS), 1
1:
.endm

.macro CHECK_AFTER_CALL cconv
  AREA_BASE
  CHECK_POISON 8f
  mov ecx, TLS(STACK_TOP)
  sub ecx, FRAME_BYTES
  cmp esp, ecx
  jne 8f
  CHECK_FRAME 7f, \cconv
  pushfd
  pop ecx
  test ecx, EFLAGS_DF | EFLAGS_AC
  jz 9f
  jmp 8f
7:
  or TLS(STATUS), FENCE_SET
8:
  RECORD_BROKEN_CALL
9:
.endm

.macro RESTORE_HARNESS
  RESTORE_CALLEE_SAVED
  mov esp, TLS(SAVED + STACK)
  ret
.endm

/* Returns the first result (FIRST_RESULT) in EAX and the second (in EAX) in EDX. On Windows EDX holds
 * the area until the harness's registers are back. */
#ifdef _WIN32
.macro RETURN_BOTH
  mov ecx, eax
  mov eax, TLS(FIRST_RESULT)
  RESTORE_CALLEE_SAVED
  mov esp, TLS(SAVED + STACK)
  mov edx, ecx
  ret
.endm
#else
.macro RETURN_BOTH
  mov edx, eax
  mov eax, TLS(FIRST_RESULT)
  RESTORE_HARNESS
.endm
#endif

/* uint32_t strlenbv_call_candidate(const void* fn, const char* s) */
ENTRY_ALIGNED(strlenbv_call_candidate)
  SAVE_HARNESS
  ENTER_CANDIDATE_STACK 0
  /* The sentinel's address, position-independent. */
  call .Lhere
.Lhere:
  pop SPARE_1
  lea SPARE_1, [SPARE_1 + .Lreturned - .Lhere]
  PUSH_SENTINEL
  POISON
  CALL_FN
.Lreturned:
  CHECK_AFTER_CALL 0
  RESTORE_HARNESS
END(strlenbv_call_candidate)

/* uint64_t strlenbv_call_candidate_twice(const void* fn, const char* s): the first result in EAX, the
 * second in EDX. */
ENTRY_ALIGNED(strlenbv_call_candidate_twice)
  SAVE_HARNESS
  ENTER_CANDIDATE_STACK 0
  call .Lhere_twice
.Lhere_twice:
  pop SPARE_1
  lea SPARE_2, [SPARE_1 + .Lsecond_returned - .Lhere_twice]
  mov TLS(SECOND_SENTINEL), SPARE_2
  lea SPARE_1, [SPARE_1 + .Lfirst_returned - .Lhere_twice]
  PUSH_SENTINEL
  POISON
  RELOAD_ARG
  CALL_FN
.Lfirst_returned:
  CHECK_AFTER_CALL 0
  mov TLS(FIRST_RESULT), eax
  mov ecx, TLS(SECOND_SENTINEL)
  mov [esp], ecx
  mov TLS(SENTINEL), ecx
  mov eax, TLS(ARG)
  CALL_FN
.Lsecond_returned:
  CHECK_AFTER_CALL 0
  RETURN_BOTH
END(strlenbv_call_candidate_twice)

/* Calls the C routine whose argument the caller wrote at [ESP]. The target goes in the frame's padding
 * at [ESP + 8], so that EAX, ECX and EDX hold junk at the call: the convention passes nothing in them,
 * and a routine that takes its argument in a register (one built with -mregparm=3) faults on it. */
.macro CALL_C_ROUTINE
  mov ecx, TLS(FN)
  mov [esp + 8], ecx
  mov eax, STRLENBV_THUNK_JUNK(0)
  mov ecx, STRLENBV_THUNK_JUNK(1)
  mov edx, STRLENBV_THUNK_JUNK(2)
  call dword ptr [esp + 8]
.endm

/* The C convention, on the candidate stack. The routine owns its argument slot and may change it, so
 * each call writes it anew; the sentinel above it resumes at the address in RESUME, the end of the
 * call that popped too much. Leaves the address of .Lc_popped in SPARE_1. */
.macro PUSH_C_FRAME
  ENTER_CANDIDATE_STACK 1
  call 1f
1:
  pop SPARE_1
  lea SPARE_1, [SPARE_1 + .Lc_popped - 1b]
  PUSH_SENTINEL
  push eax
.endm

/* uint32_t strlenbv_call_candidate_c(const void* fn, const char* s) */
ENTRY_ALIGNED(strlenbv_call_candidate_c)
  SAVE_HARNESS
  PUSH_C_FRAME
  lea SPARE_1, [SPARE_1 + .Lc_returned - .Lc_popped]
  mov TLS(RESUME), SPARE_1
  POISON
  CALL_C_ROUTINE
.Lc_returned:
  CHECK_AFTER_CALL 1
  RESTORE_HARNESS
END(strlenbv_call_candidate_c)

/* uint64_t strlenbv_call_candidate_twice_c(const void* fn, const char* s) */
ENTRY_ALIGNED(strlenbv_call_candidate_twice_c)
  SAVE_HARNESS
  PUSH_C_FRAME
  lea SPARE_2, [SPARE_1 + .Lc_first_returned - .Lc_popped]
  mov TLS(RESUME), SPARE_2
  lea SPARE_2, [SPARE_1 + .Lc_second_returned - .Lc_popped]
  mov TLS(SECOND_SENTINEL), SPARE_2
  POISON
  CALL_C_ROUTINE
.Lc_first_returned:
  CHECK_AFTER_CALL 1
  mov TLS(FIRST_RESULT), eax
  mov ecx, TLS(SECOND_SENTINEL)
  mov TLS(RESUME), ecx
  mov eax, TLS(ARG)
  mov [esp], eax
  CALL_C_ROUTINE
.Lc_second_returned:
  CHECK_AFTER_CALL 1
  RETURN_BOTH

/* Rare path: a RET into the sentinel; the check after the call sees the stack pointer. */
.Lc_popped:
  AREA_BASE
  jmp TLS(RESUME)
END(strlenbv_call_candidate_twice_c)

/* The batches, in both conventions (`cconv` 1: the argument at the call's stack pointer, which the
 * routine owns and each call writes anew, the sentinel above it). As on x86-64, one sentinel leads to
 * the path of a broken call, and a repeat step's first call (no `poison` path) leaves the registers to
 * the comparison after its second. */
.macro BATCH_CALL broken, cconv, poison
  mov eax, TLS(ARG)
.if \cconv
  mov [esp], eax
  CALL_C_ROUTINE
.else
  CALL_FN
.endif
  AREA_BASE
.ifnb \poison
  CHECK_POISON \poison
.endif
  cmp esp, TLS(EXPECTED_SP)
  jne \broken
.endm

/* The batch's frame with the sentinel (the broken path's address, in SPARE_2), then the poison; an
 * empty batch goes to `end` at once. */
.macro BATCH_FRAME end, cconv
  mov TLS(BATCH_INDEX), 0
  mov TLS(BATCH_FLAGS), 0
  ENTER_CANDIDATE_STACK \cconv
  push SPARE_2
  mov TLS(SENTINEL), SPARE_2
.if \cconv
  sub esp, 4
.endif
  mov TLS(EXPECTED_SP), esp
  POISON
  cmp TLS(BATCH_COUNT), 0
  je \end
.endm

/* The next step, while there is one. */
.macro BATCH_ADVANCE next
  mov ecx, TLS(BATCH_INDEX)
  inc ecx
  mov TLS(BATCH_INDEX), ecx
  cmp ecx, TLS(BATCH_COUNT)
  jb \next
.endm

/* As on x86-64. */
.macro BATCH_END broken, cconv
  pushfd
  pop ecx
  test ecx, EFLAGS_DF | EFLAGS_AC
  jz 6f
  or TLS(BATCH_FLAGS), ecx
  and ecx, ~(EFLAGS_DF | EFLAGS_AC)
  push ecx
  popfd
6:
  CHECK_FRAME 5f, \cconv
  jmp 4f
5:
  or TLS(BATCH_FLAGS), STRLENBV_THUNK_BATCH_FRAME
4:
  mov eax, TLS(BATCH_INDEX)
  RESTORE_HARNESS
\broken:
  AREA_BASE
  RECORD_BROKEN_CALL
  mov ecx, TLS(FLAGS_AFTER)
  test ecx, EFLAGS_DF | EFLAGS_AC
  jz 6b
  or TLS(BATCH_FLAGS), ecx
  jmp 6b
.endm

/* The address of the batch's broken path, position-independent, in SPARE_2. */
.macro BROKEN_PATH_ADDRESS broken
  call 1f
1:
  pop SPARE_1
  lea SPARE_2, [SPARE_1 + \broken - 1b]
.endm

/* uint32_t name(const void* fn, const char* s, uint32_t count) */
.macro BATCH_SWEEP name, cconv
ENTRY_ALIGNED(\name)
  SAVE_HARNESS
  mov ecx, [esp + 12]
  mov TLS(BATCH_COUNT), ecx
  BROKEN_PATH_ADDRESS .L\name\()_broken
  BATCH_FRAME .L\name\()_end, \cconv
.L\name\()_next:
  BATCH_CALL .L\name\()_broken, \cconv, .L\name\()_broken
  mov ecx, TLS(BATCH_COUNT)
  sub ecx, TLS(BATCH_INDEX)
  dec ecx
  cmp eax, ecx
  jne .L\name\()_end
  inc TLS(ARG)
  BATCH_ADVANCE .L\name\()_next
.L\name\()_end:
  BATCH_END .L\name\()_broken, \cconv
END(\name)
.endm

/* The steps of a repeat batch from the one whose index ECX holds, as on x86-64: `stride` 0 leaves ARG
 * alone (adding 0 to it in memory made the next call wait for that store), 1 advances it by
 * BATCH_STRIDE after each step; the preserved registers are compared after the second call of a
 * step. The index is in ECX only from the advance to the store into the word
 * (WORD_REG holds the word's address). */
.macro REPEAT_STEPS name, cconv, stride
.L\name\()_next\stride:
  mov WORD_REG, TLS(BATCH_WORD)
  mov [WORD_REG], ecx
  BATCH_CALL .L\name\()_broken, \cconv
  mov TLS(FIRST_RESULT), eax
  BATCH_CALL .L\name\()_broken, \cconv, .L\name\()_broken
  cmp eax, TLS(FIRST_RESULT)
  jne .L\name\()_end
.if \stride
  mov ecx, TLS(BATCH_STRIDE)
  add TLS(ARG), ecx
.endif
  BATCH_ADVANCE .L\name\()_next\stride
  jmp .L\name\()_end
.endm

/* uint32_t name(const void* fn, const char* s, uintptr_t stride, uint32_t* word, uint32_t count) */
.macro BATCH_REPEAT name, cconv
ENTRY_ALIGNED(\name)
  SAVE_HARNESS
  mov ecx, [esp + 12]
  mov TLS(BATCH_STRIDE), ecx
  mov ecx, [esp + 16]
  mov TLS(BATCH_WORD), ecx
  mov ecx, [esp + 20]
  mov TLS(BATCH_COUNT), ecx
  BROKEN_PATH_ADDRESS .L\name\()_broken
  BATCH_FRAME .L\name\()_end, \cconv
  xor ecx, ecx
  cmp TLS(BATCH_STRIDE), 0
  jne .L\name\()_next1
  REPEAT_STEPS \name, \cconv, 0
  REPEAT_STEPS \name, \cconv, 1
.L\name\()_end:
  BATCH_END .L\name\()_broken, \cconv
END(\name)
.endm

BATCH_SWEEP strlenbv_sweep_candidate, 0
BATCH_REPEAT strlenbv_repeat_candidate, 0
BATCH_SWEEP strlenbv_sweep_candidate_c, 1
BATCH_REPEAT strlenbv_repeat_candidate_c, 1

NO_EXEC_STACK
