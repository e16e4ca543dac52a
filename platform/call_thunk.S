/* The one path through which the harness calls a candidate.
 *
 * A candidate may clobber registers it must preserve, move the stack pointer, or return to the wrong
 * place. The thunk therefore keeps everything it needs to get back in thread-local memory, which a
 * candidate cannot reach by accident, and not in registers or on the stack:
 *   - before the call it saves the callee-saved registers and the stack pointer, then loads values
 *     into the callee-saved registers that no mapping can hold, so that a candidate that uses one
 *     without saving it faults instead of reading the harness's data;
 *   - a return-address sentinel below the return address catches a candidate that pops too much: its
 *     RET lands on the sentinel path, which goes on as after any return;
 *   - after the call it compares the callee-saved registers, the stack pointer and the direction and
 *     alignment-check flags with what a correct candidate leaves; only when one differs (the rare
 *     path) it records them, marks the call and, once until the harness clears the mark, the argument
 *     of the first such call, and puts poison, stack pointer and flags back; then it restores the
 *     saved values.
 * The common path makes as few stores as it can: the validation's hottest test makes 3.3 billion calls.
 * The batches (strlenbv_sweep_candidate, strlenbv_repeat_candidate) save and poison the harness's
 * registers once for many calls and compare after each call only the registers and the stack pointer:
 * reading EFLAGS costs more than a fast call, so DF and AC are read once when the batch ends, before any
 * harness code runs (the batch's own accesses are aligned, so AC cannot trap in it).
 *
 * The _c variants call a C function (a loaded routine): on i386 in the C convention (its argument on
 * the stack, which the caller owns and pops; EAX, ECX and EDX hold junk at the call) with the same
 * checks; on x86-64 the convention is the candidate contract, and the whole of RAX is the result (a
 * size_t), where a candidate's is EAX.
 *
 * Windows: the area lives in the image's TLS section, which only a register can address: the thunk
 * finds the calling thread's copy through TLS_BASE at entry and after each candidate call, in a
 * register the candidate may change anyway (x64 R11, i686 EDX). x64 follows the Microsoft convention:
 * the arguments in RCX, RDX, R8, R9 and the stack, the candidate's in RCX; RDI, RSI and XMM6 to XMM15
 * are preserved as well. The thunk poisons that set, XMM6 to XMM15 with a byte value each that no
 * routine makes by chance (a candidate that uses one without restoring it changes it, even one that only
 * zeroes it), compares them after each call, gives the harness its XMM values back when it returns, and
 * gives the candidate the 32 bytes of home space above the sentinel.
 *
 * The slot layout of strlenbv_thunk_area and the poison values are those of platform/call_thunk_layout.h. */
#include "platform/asm.h"
#include "platform/call_thunk_layout.h"

#define SLOT(i) (i) * PTR_SIZE
#define SAVED STRLENBV_THUNK_SAVED
#define FN STRLENBV_THUNK_FN
#define ARG STRLENBV_THUNK_ARG
#define AFTER STRLENBV_THUNK_AFTER
#define STACK STRLENBV_THUNK_STACK_SLOT
#define STATUS STRLENBV_THUNK_STATUS
#define FIRST_RESULT STRLENBV_THUNK_FIRST_RESULT
#define SECOND_SENTINEL STRLENBV_THUNK_SECOND_SENTINEL
#define FLAGS_AFTER STRLENBV_THUNK_FLAGS_AFTER
#define EXPECTED_SP STRLENBV_THUNK_EXPECTED_SP
#define VIOLATIONS STRLENBV_THUNK_VIOLATIONS
#define FIRST_VIOLATION STRLENBV_THUNK_FIRST_VIOLATION
#define RESUME STRLENBV_THUNK_RESUME
#define BATCH_INDEX STRLENBV_THUNK_BATCH_INDEX
#define BATCH_COUNT STRLENBV_THUNK_BATCH_COUNT
#define BATCH_STRIDE STRLENBV_THUNK_BATCH_STRIDE
#define BATCH_WORD STRLENBV_THUNK_BATCH_WORD
#define BATCH_FLAGS STRLENBV_THUNK_BATCH_FLAGS

#define EFLAGS_DF STRLENBV_EFLAGS_DF
#define EFLAGS_AC STRLENBV_EFLAGS_AC

/* TLS(i) addresses slot i of the calling thread's area (TLS32: its low half); AREA_BASE finds the area
 * where a register must hold it (Windows), AREA_REG. */
#if defined(_WIN32) && defined(__x86_64__)
#define AREA_REG r11
#define TLS(i) qword ptr [r11 + SLOT(i)]
#define TLS32(i) dword ptr [r11 + SLOT(i)]
#define XMM_SAVED(i) xmmword ptr [r11 + STRLENBV_THUNK_XMM_SAVED + 16 * (i)]
#define XMM_POISON(i) xmmword ptr [rip + strlenbv_thunk_xmm_poison + 16 * (i)]
#define AREA_BASE TLS_BASE(r11, r10, strlenbv_thunk_area)
#elif defined(_WIN32)
#define AREA_REG edx
#define TLS(i) dword ptr [edx + SLOT(i)]
#define AREA_BASE TLS_BASE(edx, ecx, strlenbv_thunk_area)
#elif defined(__x86_64__)
#define TLS(i) qword ptr fs:SLOT(i) + strlenbv_thunk_area@tpoff
#define TLS32(i) dword ptr fs:SLOT(i) + strlenbv_thunk_area@tpoff
#define AREA_BASE
#else
#define TLS(i) dword ptr gs:SLOT(i) + strlenbv_thunk_area@ntpoff
#define AREA_BASE
#endif

#ifdef _WIN32
  .section .tls$, "w"
  .balign 16
strlenbv_thunk_area:
  .zero STRLENBV_THUNK_AREA_BYTES

#ifdef __x86_64__
/* The poison of XMM6 to XMM15: every byte of XMM n is 0xC0 + n. */
  .section .rdata, "dr"
  .balign 16
strlenbv_thunk_xmm_poison:
  .irp n, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
  .fill 16, 1, 0xC0 + \n
  .endr
#endif

  .text

/* StrLenBVThunkArea* strlenbv_thunk_area_address(void): the calling thread's area, for the C++ side,
 * whose own thread-local variables the compiler emulates and cannot name this section's. */
ENTRY_ALIGNED(strlenbv_thunk_area_address)
  AREA_BASE
  mov PAX, AREA_REG
  ret
END(strlenbv_thunk_area_address)
#else
  .section .tbss, "awT", @nobits
  .globl strlenbv_thunk_area
  .type strlenbv_thunk_area, @object
  .balign 16
strlenbv_thunk_area:
  .zero STRLENBV_THUNK_AREA_BYTES
  .size strlenbv_thunk_area, STRLENBV_THUNK_AREA_BYTES

  .text
#endif

#ifdef __x86_64__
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
/* A balanced candidate returns with the stack pointer one sentinel and the home space below the
 * thunk's entry value. */
#define SENTINEL_BYTES (8 + HOME_SPACE)

/* Keeps the harness's registers and the call's target and argument. */
.macro SAVE_HARNESS
  AREA_BASE
  SAVE_CALLEE_SAVED
  mov TLS(FN), C_ARG1
  mov TLS(ARG), C_ARG2
  mov TLS(STATUS), 0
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

/* Goes to `broken` unless XMM6 to XMM15 hold their poison (Microsoft x64 only). */
.macro CHECK_XMM broken
#ifdef _WIN32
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
#endif
.endm

/* Microsoft x64: keeps in the slot after the stack pointer's a bit for each of XMM6 to XMM15 that the
 * call changed (POISON after it loads them again). */
.macro RECORD_XMM
#ifdef _WIN32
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
#endif
.endm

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
  mov TLS(STATUS), 1
  POISON
  mov rsp, TLS(SAVED + STACK)
  sub rsp, SENTINEL_BYTES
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
  mov TLS(VIOLATIONS), 1
1:
.endm

/* After a call: a correct candidate left the poison, the stack pointer, XMM6 to XMM15 (Windows), DF
 * and AC as they were. */
.macro CHECK_AFTER_CALL
  AREA_BASE
  CHECK_POISON 8f
  mov SCRATCH, TLS(SAVED + STACK)
  sub SCRATCH, SENTINEL_BYTES
  cmp rsp, SCRATCH
  jne 8f
  CHECK_XMM 8f
  pushfq
  pop SCRATCH
  test SCRATCH_32, EFLAGS_DF | EFLAGS_AC
  jz 9f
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
  /* One sentinel: it also brings the stack to the 16-byte alignment the call needs. */
  RESERVE_HOME_SPACE
  lea rax, [rip + .Lreturned]
  push rax
  POISON
  mov CANDIDATE_ARG, C_ARG2
  call TLS(FN)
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
  RESERVE_HOME_SPACE
  lea rax, [rip + .L\name\()_first_returned]
  push rax
  POISON
  mov CANDIDATE_ARG, C_ARG2
  call TLS(FN)
.L\name\()_first_returned:
  CHECK_AFTER_CALL
  mov TLS(FIRST_RESULT), rax
  /* The sentinel now leads to the end of the second call. */
  lea rax, [rip + .L\name\()_second_returned]
  mov [rsp], rax
  mov CANDIDATE_ARG, TLS(ARG)
  call TLS(FN)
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
 * broken call, which ends the batch. The registers and the stack pointer are compared after each call,
 * DF and AC once at the end. */
.macro BATCH_CALL broken
  mov CANDIDATE_ARG, TLS(ARG)
  call TLS(FN)
  AREA_BASE
  CHECK_POISON \broken
  cmp rsp, TLS(EXPECTED_SP)
  jne \broken
  CHECK_XMM \broken
.endm

/* The batch's sentinel (it also brings the stack to the 16-byte alignment the calls need). */
.macro BATCH_FRAME broken
  mov TLS(BATCH_INDEX), 0
  mov TLS(BATCH_FLAGS), 0
  RESERVE_HOME_SPACE
  lea SCRATCH, [rip + \broken]
  push SCRATCH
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

/* Ends a batch: DF or AC found set are kept in BATCH_FLAGS and cleared; returns the steps made. A broken
 * call comes here once its record has put the stack pointer back, with the flags it left; a RET into
 * the sentinel comes straight from the candidate. */
.macro BATCH_END broken
  pushfq
  pop SCRATCH
  test SCRATCH_32, EFLAGS_DF | EFLAGS_AC
  jz 6f
  mov TLS(BATCH_FLAGS), SCRATCH
  and SCRATCH, ~(EFLAGS_DF | EFLAGS_AC)
  push SCRATCH
  popfq
6:
  mov eax, TLS32(BATCH_INDEX)
  RESTORE_HARNESS
\broken:
  AREA_BASE
  RECORD_BROKEN_CALL
  mov SCRATCH, TLS(FLAGS_AFTER)
  test SCRATCH_32, EFLAGS_DF | EFLAGS_AC
  jz 6b
  mov TLS(BATCH_FLAGS), SCRATCH
  jmp 6b
.endm

/* uint32_t name(const void* fn, const char* s, uint32_t count) */
.macro BATCH_SWEEP name, wide
ENTRY_ALIGNED(\name)
  SAVE_HARNESS
  mov C_ARG3_32, C_ARG3_32
  mov TLS(BATCH_COUNT), C_ARG3
  BATCH_FRAME .L\name\()_broken
  POISON
  test C_ARG3_32, C_ARG3_32
  jz .L\name\()_end
.L\name\()_next:
  BATCH_CALL .L\name\()_broken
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

/* uint32_t name(const void* fn, const char* s, uintptr_t stride, uint32_t* word, uint32_t count) */
.macro BATCH_REPEAT name, wide
ENTRY_ALIGNED(\name)
  SAVE_HARNESS
  mov TLS(BATCH_STRIDE), C_ARG3
  mov TLS(BATCH_WORD), C_ARG4
  mov r8d, C_ARG5_32
  mov TLS(BATCH_COUNT), r8
  BATCH_FRAME .L\name\()_broken
  POISON
  test r8d, r8d
  jz .L\name\()_end
.L\name\()_next:
  mov rcx, TLS(BATCH_WORD)
  mov rdx, TLS(BATCH_INDEX)
  mov [rcx], edx
  BATCH_CALL .L\name\()_broken
  mov TLS(FIRST_RESULT), rax
  BATCH_CALL .L\name\()_broken
.if \wide
  cmp rax, TLS(FIRST_RESULT)
.else
  cmp eax, TLS32(FIRST_RESULT)
.endif
  jne .L\name\()_end
  mov rcx, TLS(BATCH_STRIDE)
  add TLS(ARG), rcx
  BATCH_ADVANCE .L\name\()_next
.L\name\()_end:
  BATCH_END .L\name\()_broken
END(\name)
.endm

BATCH_SWEEP strlenbv_sweep_candidate, 0
BATCH_REPEAT strlenbv_repeat_candidate, 0
BATCH_SWEEP strlenbv_sweep_candidate_c, 1
BATCH_REPEAT strlenbv_repeat_candidate_c, 1


#else
#define POISON_EBX STRLENBV_THUNK_POISON(0)
#define POISON_ESI STRLENBV_THUNK_POISON(1)
#define POISON_EDI STRLENBV_THUNK_POISON(2)
#define POISON_EBP STRLENBV_THUNK_POISON(3)
/* The sentinel and 8 bytes of padding keep the stack 16-byte aligned at the call. */
#define SENTINEL_BYTES 12
/* C convention: the argument at the call's stack pointer, the sentinel above it, 20 bytes of padding. */
#define C_FRAME_BYTES 28

/* The registers free for addresses before a call. On Windows EDX holds the area, so ECX and EAX, and
 * EAX takes the argument again before a call (RELOAD_ARG). */
#ifdef _WIN32
#define SPARE_1 ecx
#define SPARE_2 eax
#define RELOAD_ARG mov eax, TLS(ARG)
#else
#define SPARE_1 edx
#define SPARE_2 ecx
#define RELOAD_ARG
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

.macro POISON
  mov ebx, POISON_EBX
  mov esi, POISON_ESI
  mov edi, POISON_EDI
  mov ebp, POISON_EBP
.endm

/* Pushes the sentinel (the address in SPARE_1) and the padding that keeps the call 16-byte aligned. */
.macro PUSH_SENTINEL
  sub esp, SENTINEL_BYTES - 4
  push SPARE_1
.endm

/* As on x86-64; `frame` is how far below the thunk's entry stack pointer a correct routine returns. */
.macro RECORD_BROKEN_CALL frame
  mov TLS(AFTER + 0), ebx
  mov TLS(AFTER + 1), esi
  mov TLS(AFTER + 2), edi
  mov TLS(AFTER + 3), ebp
  mov TLS(AFTER + STACK), esp
  mov TLS(STATUS), 1
  POISON
  mov esp, TLS(SAVED + STACK)
  sub esp, \frame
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
  mov TLS(VIOLATIONS), 1
1:
.endm

.macro CHECK_AFTER_CALL frame
  AREA_BASE
  cmp ebx, POISON_EBX
  jne 8f
  cmp esi, POISON_ESI
  jne 8f
  cmp edi, POISON_EDI
  jne 8f
  cmp ebp, POISON_EBP
  jne 8f
  mov ecx, TLS(SAVED + STACK)
  sub ecx, \frame
  cmp esp, ecx
  jne 8f
  pushfd
  pop ecx
  test ecx, EFLAGS_DF | EFLAGS_AC
  jz 9f
8:
  RECORD_BROKEN_CALL \frame
9:
.endm

.macro RESTORE_HARNESS
  RESTORE_CALLEE_SAVED
  mov esp, TLS(SAVED + STACK)
  ret
.endm

/* Returns the first result (FIRST_RESULT) in EAX and the second (in EAX) in EDX. On Windows EDX holds
 * the area until the harness's registers are back. */
.macro RETURN_BOTH
#ifdef _WIN32
  mov ecx, eax
  mov eax, TLS(FIRST_RESULT)
  RESTORE_CALLEE_SAVED
  mov esp, TLS(SAVED + STACK)
  mov edx, ecx
  ret
#else
  mov edx, eax
  mov eax, TLS(FIRST_RESULT)
  RESTORE_HARNESS
#endif
.endm

/* uint32_t strlenbv_call_candidate(const void* fn, const char* s) */
ENTRY_ALIGNED(strlenbv_call_candidate)
  SAVE_HARNESS
  /* The sentinel's address, position-independent. */
  call .Lhere
.Lhere:
  pop SPARE_1
  lea SPARE_1, [SPARE_1 + .Lreturned - .Lhere]
  PUSH_SENTINEL
  POISON
  call TLS(FN)
.Lreturned:
  CHECK_AFTER_CALL SENTINEL_BYTES
  RESTORE_HARNESS
END(strlenbv_call_candidate)

/* uint64_t strlenbv_call_candidate_twice(const void* fn, const char* s): the first result in EAX, the
 * second in EDX. */
ENTRY_ALIGNED(strlenbv_call_candidate_twice)
  SAVE_HARNESS
  call .Lhere_twice
.Lhere_twice:
  pop SPARE_1
  lea SPARE_2, [SPARE_1 + .Lsecond_returned - .Lhere_twice]
  mov TLS(SECOND_SENTINEL), SPARE_2
  lea SPARE_1, [SPARE_1 + .Lfirst_returned - .Lhere_twice]
  PUSH_SENTINEL
  POISON
  RELOAD_ARG
  call TLS(FN)
.Lfirst_returned:
  CHECK_AFTER_CALL SENTINEL_BYTES
  mov TLS(FIRST_RESULT), eax
  mov ecx, TLS(SECOND_SENTINEL)
  mov [esp], ecx
  mov eax, TLS(ARG)
  call TLS(FN)
.Lsecond_returned:
  CHECK_AFTER_CALL SENTINEL_BYTES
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

/* The C convention. The routine owns its argument slot and may change it, so each call writes it
 * anew; the sentinel above it resumes at the address in RESUME, the end of the call that popped too
 * much. Leaves the address of .Lc_popped in SPARE_1. */
.macro PUSH_C_FRAME
  call 1f
1:
  pop SPARE_1
  lea SPARE_1, [SPARE_1 + .Lc_popped - 1b]
  sub esp, C_FRAME_BYTES - 8
  push SPARE_1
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
  CHECK_AFTER_CALL C_FRAME_BYTES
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
  CHECK_AFTER_CALL C_FRAME_BYTES
  mov TLS(FIRST_RESULT), eax
  mov ecx, TLS(SECOND_SENTINEL)
  mov TLS(RESUME), ecx
  mov eax, TLS(ARG)
  mov [esp], eax
  CALL_C_ROUTINE
.Lc_second_returned:
  CHECK_AFTER_CALL C_FRAME_BYTES
  RETURN_BOTH

/* Rare path: a RET into the sentinel; the check after the call sees the stack pointer. */
.Lc_popped:
  AREA_BASE
  jmp TLS(RESUME)
END(strlenbv_call_candidate_twice_c)

/* The batches, in both conventions (`cconv` 1: the argument at the call's stack pointer, which the
 * routine owns and each call writes anew, the sentinel above it). As on x86-64, one sentinel leads to
 * the path of a broken call. */
.macro BATCH_CALL broken, cconv
  mov eax, TLS(ARG)
.if \cconv
  mov [esp], eax
  CALL_C_ROUTINE
.else
  call TLS(FN)
.endif
  AREA_BASE
  cmp ebx, POISON_EBX
  jne \broken
  cmp esi, POISON_ESI
  jne \broken
  cmp edi, POISON_EDI
  jne \broken
  cmp ebp, POISON_EBP
  jne \broken
  cmp esp, TLS(EXPECTED_SP)
  jne \broken
.endm

/* The batch's frame with the sentinel (the broken path's address, in SPARE_2), then the poison; an
 * empty batch goes to `end` at once. */
.macro BATCH_FRAME frame, end, cconv
  mov TLS(BATCH_INDEX), 0
  mov TLS(BATCH_FLAGS), 0
  sub esp, \frame
.if \cconv
  mov [esp + 4], SPARE_2
.else
  mov [esp], SPARE_2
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
.macro BATCH_END broken, frame
  pushfd
  pop ecx
  test ecx, EFLAGS_DF | EFLAGS_AC
  jz 6f
  mov TLS(BATCH_FLAGS), ecx
  and ecx, ~(EFLAGS_DF | EFLAGS_AC)
  push ecx
  popfd
6:
  mov eax, TLS(BATCH_INDEX)
  RESTORE_HARNESS
\broken:
  AREA_BASE
  RECORD_BROKEN_CALL \frame
  mov ecx, TLS(FLAGS_AFTER)
  test ecx, EFLAGS_DF | EFLAGS_AC
  jz 6b
  mov TLS(BATCH_FLAGS), ecx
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
.macro BATCH_SWEEP name, cconv, frame
ENTRY_ALIGNED(\name)
  SAVE_HARNESS
  mov ecx, [esp + 12]
  mov TLS(BATCH_COUNT), ecx
  BROKEN_PATH_ADDRESS .L\name\()_broken
  BATCH_FRAME \frame, .L\name\()_end, \cconv
.L\name\()_next:
  BATCH_CALL .L\name\()_broken, \cconv
  mov ecx, TLS(BATCH_COUNT)
  sub ecx, TLS(BATCH_INDEX)
  dec ecx
  cmp eax, ecx
  jne .L\name\()_end
  inc TLS(ARG)
  BATCH_ADVANCE .L\name\()_next
.L\name\()_end:
  BATCH_END .L\name\()_broken, \frame
END(\name)
.endm

/* uint32_t name(const void* fn, const char* s, uintptr_t stride, uint32_t* word, uint32_t count) */
.macro BATCH_REPEAT name, cconv, frame
ENTRY_ALIGNED(\name)
  SAVE_HARNESS
  mov ecx, [esp + 12]
  mov TLS(BATCH_STRIDE), ecx
  mov ecx, [esp + 16]
  mov TLS(BATCH_WORD), ecx
  mov ecx, [esp + 20]
  mov TLS(BATCH_COUNT), ecx
  BROKEN_PATH_ADDRESS .L\name\()_broken
  BATCH_FRAME \frame, .L\name\()_end, \cconv
.L\name\()_next:
  mov SPARE_2, TLS(BATCH_WORD)
  mov SPARE_1, TLS(BATCH_INDEX)
  mov [SPARE_2], SPARE_1
  BATCH_CALL .L\name\()_broken, \cconv
  mov TLS(FIRST_RESULT), eax
  BATCH_CALL .L\name\()_broken, \cconv
  cmp eax, TLS(FIRST_RESULT)
  jne .L\name\()_end
  mov ecx, TLS(BATCH_STRIDE)
  add TLS(ARG), ecx
  BATCH_ADVANCE .L\name\()_next
.L\name\()_end:
  BATCH_END .L\name\()_broken, \frame
END(\name)
.endm

BATCH_SWEEP strlenbv_sweep_candidate, 0, SENTINEL_BYTES
BATCH_REPEAT strlenbv_repeat_candidate, 0, SENTINEL_BYTES
BATCH_SWEEP strlenbv_sweep_candidate_c, 1, C_FRAME_BYTES
BATCH_REPEAT strlenbv_repeat_candidate_c, 1, C_FRAME_BYTES
#endif

NO_EXEC_STACK
