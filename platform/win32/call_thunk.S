/* The one path through which the harness calls a candidate, on Windows.
 *
 * The same thunk as platform/call_thunk.S (its header says why it keeps everything in thread-local
 * memory, loads unmappable values into the callee-saved registers, catches an unbalanced stack with a
 * return-address sentinel, checks DF and AC and marks the first breaking call), with Windows thread-local memory: the area lives in the image's TLS
 * section and the thunk finds the calling thread's copy through TLS_BASE, once at entry and once after
 * each candidate call, in a register the candidate may change anyway (i686: EDX, x64: R11).
 *
 * x64 follows the Microsoft convention: fn in RCX and s in RDX; the candidate takes its argument in
 * RCX and must preserve RBX, RBP, RDI, RSI, R12 to R15 and XMM6 to XMM15 as well as RSP. The thunk
 * poisons the general registers of that set, and compares XMM6 to XMM15 after the call with the
 * harness's values it saved (a candidate that uses one without restoring it changes it); its caller
 * reserves the 32 bytes of home space above the sentinel that the convention gives a callee.
 *
 * On i686 the _c variants call a routine in the C convention (its argument on the stack), as on Linux.
 *
 * The slot layout of strlenbv_thunk_area and the poison values are those of platform/call_thunk_layout.h. */
#include "platform/asm.h"
#include "platform/call_thunk_layout.h"

#define SLOT(i) (i) * PTR_SIZE
#define SAVED STRLENBV_THUNK_SAVED
#define FN STRLENBV_THUNK_FN
#define ARG STRLENBV_THUNK_ARG
#define AFTER STRLENBV_THUNK_AFTER
#define STATUS STRLENBV_THUNK_STATUS
#define FIRST_RESULT STRLENBV_THUNK_FIRST_RESULT
#define SECOND_SENTINEL STRLENBV_THUNK_SECOND_SENTINEL
#define FLAGS_AFTER STRLENBV_THUNK_FLAGS_AFTER
#define EXPECTED_SP STRLENBV_THUNK_EXPECTED_SP
#define VIOLATIONS STRLENBV_THUNK_VIOLATIONS
#define FIRST_VIOLATION STRLENBV_THUNK_FIRST_VIOLATION
#define RESUME STRLENBV_THUNK_RESUME
#define AREA_SLOTS STRLENBV_THUNK_AREA_SLOTS

#define EFLAGS_DF STRLENBV_EFLAGS_DF
#define EFLAGS_AC STRLENBV_EFLAGS_AC

#ifdef __x86_64__
#define TLS(i) qword ptr [r11 + SLOT(i)]
#define AREA_BASE TLS_BASE(r11, r10, strlenbv_thunk_area)
/* The harness's XMM6 to XMM15, after the slots C++ sees. */
#define XMM_SAVE_AT ((AREA_SLOTS * PTR_SIZE + 15) / 16 * 16)
#define XMM_SAVED(i) xmmword ptr [r11 + XMM_SAVE_AT + 16 * (i)]
#define AREA_BYTES (XMM_SAVE_AT + 10 * 16)
#define POISON_RBX STRLENBV_THUNK_POISON(0)
#define POISON_RBP STRLENBV_THUNK_POISON(1)
#define POISON_RDI STRLENBV_THUNK_POISON(2)
#define POISON_RSI STRLENBV_THUNK_POISON(3)
#define POISON_R12 STRLENBV_THUNK_POISON(4)
#define POISON_R13 STRLENBV_THUNK_POISON(5)
#define POISON_R14 STRLENBV_THUNK_POISON(6)
#define POISON_R15 STRLENBV_THUNK_POISON(7)
/* The home space, then the sentinel: a balanced candidate returns with RSP this far below the entry. */
#define SENTINEL_BYTES 40

  .section .tls$, "w"
  .balign 16
strlenbv_thunk_area:
  .zero AREA_BYTES

  .text

ENTRY_ALIGNED(strlenbv_thunk_area_address)
  AREA_BASE
  mov rax, r11
  ret
END(strlenbv_thunk_area_address)

.macro SAVE_HARNESS
  AREA_BASE
  SAVE_CALLEE_SAVED
  mov TLS(FN), rcx
  mov TLS(ARG), rdx
  mov TLS(STATUS), 0
.endm

.macro POISON
  mov ebx, POISON_RBX
  mov ebp, POISON_RBP
  mov edi, POISON_RDI
  mov esi, POISON_RSI
  mov r12d, POISON_R12
  mov r13d, POISON_R13
  mov r14d, POISON_R14
  mov r15d, POISON_R15
.endm

/* After a call: the poison, the stack pointer, XMM6 to XMM15, DF and AC as they were. Otherwise (the
 * rare path) keep what the candidate left, a bit for each XMM register it changed, set the status and
 * the first-violation mark, and put the harness's XMM registers, the poison, the stack pointer and the
 * flags back for what follows. RAX holds the result throughout. */
.macro CHECK_AFTER_CALL
  AREA_BASE
  cmp rbx, POISON_RBX
  jne 8f
  cmp rbp, POISON_RBP
  jne 8f
  cmp rdi, POISON_RDI
  jne 8f
  cmp rsi, POISON_RSI
  jne 8f
  cmp r12, POISON_R12
  jne 8f
  cmp r13, POISON_R13
  jne 8f
  cmp r14, POISON_R14
  jne 8f
  cmp r15, POISON_R15
  jne 8f
  mov r10, TLS(SAVED + 8)
  sub r10, SENTINEL_BYTES
  cmp rsp, r10
  jne 8f
  movdqa xmm0, xmm6
  pcmpeqb xmm0, XMM_SAVED(0)
  .irp r, 7, 8, 9, 10, 11, 12, 13, 14, 15
  movdqa xmm1, xmm\r
  pcmpeqb xmm1, XMM_SAVED(\r - 6)
  pand xmm0, xmm1
  .endr
  pmovmskb r10d, xmm0
  cmp r10d, 0xFFFF
  jne 8f
  pushfq
  pop r10
  test r10d, EFLAGS_DF | EFLAGS_AC
  jz 9f
8:
  mov TLS(AFTER + 0), rbx
  mov TLS(AFTER + 1), rbp
  mov TLS(AFTER + 2), rdi
  mov TLS(AFTER + 3), rsi
  mov TLS(AFTER + 4), r12
  mov TLS(AFTER + 5), r13
  mov TLS(AFTER + 6), r14
  mov TLS(AFTER + 7), r15
  mov TLS(AFTER + 8), rsp
  xor r8d, r8d
  .irp r, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
  movdqa xmm0, xmm\r
  pcmpeqb xmm0, XMM_SAVED(\r - 6)
  pmovmskb r10d, xmm0
  xor r9d, r9d
  cmp r10d, 0xFFFF
  setne r9b
  shl r9d, \r - 6
  or r8d, r9d
  movdqa xmm\r, XMM_SAVED(\r - 6)
  .endr
  mov TLS(AFTER + 9), r8
  mov TLS(STATUS), 1
  POISON
  mov rsp, TLS(SAVED + 8)
  sub rsp, SENTINEL_BYTES
  mov TLS(EXPECTED_SP), rsp
  pushfq
  pop r10
  mov TLS(FLAGS_AFTER), r10
  and r10, ~(EFLAGS_DF | EFLAGS_AC)
  push r10
  popfq
  cmp TLS(VIOLATIONS), 0
  jne 9f
  mov r10, TLS(ARG)
  mov TLS(FIRST_VIOLATION), r10
  mov TLS(VIOLATIONS), 1
9:
.endm

/* XMM6 to XMM15 are the harness's again unless the rare path put them back; DF and AC are clear, as
 * the check cleared them where the candidate left them set. */
.macro RESTORE_HARNESS
  RESTORE_CALLEE_SAVED
  mov rsp, TLS(SAVED + 8)
  ret
.endm

/* The home space the convention gives the callee, then one sentinel: the stack is then 16-byte aligned
 * at the call. */
.macro PUSH_SENTINEL label
  sub rsp, SENTINEL_BYTES - 8
  lea r10, [rip + \label]
  push r10
.endm

/* uint32_t strlenbv_call_candidate(const void* fn, const char* s) */
ENTRY_ALIGNED(strlenbv_call_candidate)
  SAVE_HARNESS
  PUSH_SENTINEL .Lreturned
  POISON
  mov rcx, rdx
  call TLS(FN)
.Lreturned:
  CHECK_AFTER_CALL
  RESTORE_HARNESS
END(strlenbv_call_candidate)

/* uint64_t strlenbv_call_candidate_twice(const void* fn, const char* s): the first result in the low
 * half. */
ENTRY_ALIGNED(strlenbv_call_candidate_twice)
  SAVE_HARNESS
  PUSH_SENTINEL .Lfirst_returned
  POISON
  mov rcx, rdx
  call TLS(FN)
.Lfirst_returned:
  CHECK_AFTER_CALL
  mov TLS(FIRST_RESULT), rax
  /* The sentinel now leads to the end of the second call. */
  lea r10, [rip + .Lsecond_returned]
  mov [rsp], r10
  mov rcx, TLS(ARG)
  call TLS(FN)
.Lsecond_returned:
  CHECK_AFTER_CALL
  mov edx, eax
  shl rdx, 32
  mov rax, TLS(FIRST_RESULT)
  mov eax, eax
  or rax, rdx
  RESTORE_HARNESS
END(strlenbv_call_candidate_twice)

#else

#define TLS(i) dword ptr [edx + SLOT(i)]
#define AREA_BASE TLS_BASE(edx, ecx, strlenbv_thunk_area)
#define POISON_EBX STRLENBV_THUNK_POISON(0)
#define POISON_ESI STRLENBV_THUNK_POISON(1)
#define POISON_EDI STRLENBV_THUNK_POISON(2)
#define POISON_EBP STRLENBV_THUNK_POISON(3)
/* The sentinel and 8 bytes of padding keep the stack 16-byte aligned at the call. */
#define SENTINEL_BYTES 12
/* C convention: the argument at the call's stack pointer, the sentinel above it, 20 bytes of padding. */
#define C_FRAME_BYTES 28

  .section .tls$, "w"
  .balign 16
strlenbv_thunk_area:
  .zero AREA_SLOTS * PTR_SIZE

  .text

/* StrLenBVThunkArea* strlenbv_thunk_area_address(void): the calling thread's area, for the C++ side,
 * whose own thread-local variables the compiler emulates and cannot name this section's. */
ENTRY_ALIGNED(strlenbv_thunk_area_address)
  AREA_BASE
  mov eax, edx
  ret
END(strlenbv_thunk_area_address)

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

/* Pushes the sentinel (the address in ECX) and the padding that keeps the call 16-byte aligned. */
.macro PUSH_SENTINEL
  sub esp, SENTINEL_BYTES - 4
  push ecx
.endm

/* The candidate may have changed EDX: find the area again, then check as platform/call_thunk.S does;
 * `frame` is how far below the thunk's entry stack pointer a correct routine returns. */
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
  mov ecx, TLS(SAVED + 4)
  sub ecx, \frame
  cmp esp, ecx
  jne 8f
  pushfd
  pop ecx
  test ecx, EFLAGS_DF | EFLAGS_AC
  jz 9f
8:
  mov TLS(AFTER + 0), ebx
  mov TLS(AFTER + 1), esi
  mov TLS(AFTER + 2), edi
  mov TLS(AFTER + 3), ebp
  mov TLS(AFTER + 4), esp
  mov TLS(STATUS), 1
  POISON
  mov esp, TLS(SAVED + 4)
  sub esp, \frame
  mov TLS(EXPECTED_SP), esp
  pushfd
  pop ecx
  mov TLS(FLAGS_AFTER), ecx
  and ecx, ~(EFLAGS_DF | EFLAGS_AC)
  push ecx
  popfd
  cmp TLS(VIOLATIONS), 0
  jne 9f
  mov ecx, TLS(ARG)
  mov TLS(FIRST_VIOLATION), ecx
  mov TLS(VIOLATIONS), 1
9:
.endm

.macro RESTORE_HARNESS
  RESTORE_CALLEE_SAVED
  mov esp, TLS(SAVED + 4)
  ret
.endm

/* uint32_t strlenbv_call_candidate(const void* fn, const char* s) */
ENTRY_ALIGNED(strlenbv_call_candidate)
  SAVE_HARNESS
  /* The sentinel's address, position-independent. */
  call .Lhere
.Lhere:
  pop ecx
  lea ecx, [ecx + .Lreturned - .Lhere]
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
  pop ecx
  lea eax, [ecx + .Lsecond_returned - .Lhere_twice]
  mov TLS(SECOND_SENTINEL), eax
  lea ecx, [ecx + .Lfirst_returned - .Lhere_twice]
  PUSH_SENTINEL
  POISON
  mov eax, TLS(ARG)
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
  mov ecx, eax
  mov eax, TLS(FIRST_RESULT)
  RESTORE_CALLEE_SAVED
  mov esp, TLS(SAVED + 4)
  mov edx, ecx
  ret
END(strlenbv_call_candidate_twice)

/* The C convention. The routine owns its argument slot and may change it, so each call writes it
 * anew; the sentinel above it resumes at the address in RESUME, the end of the call that popped too
 * much. Leaves the address of .Lc_popped in ECX. */
.macro PUSH_C_FRAME
  call 1f
1:
  pop ecx
  lea ecx, [ecx + .Lc_popped - 1b]
  sub esp, C_FRAME_BYTES - 8
  push ecx
  push eax
.endm

/* uint32_t strlenbv_call_candidate_c(const void* fn, const char* s) */
ENTRY_ALIGNED(strlenbv_call_candidate_c)
  SAVE_HARNESS
  PUSH_C_FRAME
  lea ecx, [ecx + .Lc_returned - .Lc_popped]
  mov TLS(RESUME), ecx
  POISON
  call TLS(FN)
.Lc_returned:
  CHECK_AFTER_CALL C_FRAME_BYTES
  RESTORE_HARNESS
END(strlenbv_call_candidate_c)

/* uint64_t strlenbv_call_candidate_twice_c(const void* fn, const char* s) */
ENTRY_ALIGNED(strlenbv_call_candidate_twice_c)
  SAVE_HARNESS
  PUSH_C_FRAME
  lea eax, [ecx + .Lc_first_returned - .Lc_popped]
  mov TLS(RESUME), eax
  lea eax, [ecx + .Lc_second_returned - .Lc_popped]
  mov TLS(SECOND_SENTINEL), eax
  POISON
  call TLS(FN)
.Lc_first_returned:
  CHECK_AFTER_CALL C_FRAME_BYTES
  mov TLS(FIRST_RESULT), eax
  mov ecx, TLS(SECOND_SENTINEL)
  mov TLS(RESUME), ecx
  mov eax, TLS(ARG)
  mov [esp], eax
  call TLS(FN)
.Lc_second_returned:
  CHECK_AFTER_CALL C_FRAME_BYTES
  mov ecx, eax
  mov eax, TLS(FIRST_RESULT)
  RESTORE_CALLEE_SAVED
  mov esp, TLS(SAVED + 4)
  mov edx, ecx
  ret

/* Rare path: a RET into the sentinel; the check after the call sees the stack pointer. The routine may
 * have changed EDX, so the area is found again. */
.Lc_popped:
  AREA_BASE
  jmp TLS(RESUME)
END(strlenbv_call_candidate_twice_c)
#endif
