/* The audit thunk: one candidate call with a record of what the candidate left behind.
 *
 *   void strlenbv_audit_call(const void* fn, const char* s, StrLenBVAuditRecord* record)
 *
 * Before the call it stores MXCSR and the x87 environment, clears the YMM upper halves when the record
 * asks for it (VZEROUPPER), pushes a return sentinel, loads values no mapping can hold into the
 * callee-saved registers and clears the direction flag. After the call it stores the callee-saved
 * registers, the stack pointer, the result, EFLAGS, MXCSR, the x87 environment and the YMM upper halves,
 * then gives the harness back its registers, a clear direction and alignment-check flag and clean YMM
 * upper halves. As in the call thunk, everything needed to get back lives in thread-local memory. On
 * i386 strlenbv_audit_call_c calls a routine in the C convention (its argument on the stack).
 *
 * Windows: the area lives in the image's TLS section, found through TLS_BASE at entry and after the
 * call; x64 follows the Microsoft convention (fn, s and record in RCX, RDX, R8; the candidate's argument
 * in RCX; RDI, RSI and XMM6 to XMM15 preserved as well, the XMM registers put back for the harness) and
 * gives the candidate its 32 bytes of home space above the sentinel; it fills XMM6 to XMM15 with the
 * values of STRLENBV_AUDIT_XMM_POISON before the call and stores them after it.
 *
 * The call runs on the stack whose top the record gives (the candidate stack, below the fence the
 * harness wrote there); the record keeps the sentinel's value for the harness to compare.
 *
 * Record offsets (slots of PTR_SIZE bytes), shared with platform/audit_thunk.h. */
#include "platform/asm.h"
#include "platform/audit_thunk_layout.h"
#include "platform/call_thunk_layout.h"

#define SLOT(i) (i) * PTR_SIZE
#define R_AFTER 0
#define R_EXPECTED_SP SLOT(STRLENBV_AUDIT_AFTER_SLOTS)
#define R_FLAGS SLOT(STRLENBV_AUDIT_AFTER_SLOTS + 1)
#define R_RESULT SLOT(STRLENBV_AUDIT_AFTER_SLOTS + 2)
#define R_CHECK_YMM SLOT(STRLENBV_AUDIT_AFTER_SLOTS + 3)
#define R_MXCSR_BEFORE SLOT(STRLENBV_AUDIT_AFTER_SLOTS + 4)
#define R_MXCSR_AFTER R_MXCSR_BEFORE + 4
#define R_FPU_BEFORE R_MXCSR_BEFORE + 8
#define R_FPU_AFTER R_MXCSR_BEFORE + 36
#define R_YMM ((R_MXCSR_BEFORE + 64 + 15) / 16 * 16)
#define R_STACK_TOP (R_YMM + 16 * 16)
#define R_SENTINEL (R_STACK_TOP + PTR_SIZE)
#define R_XMM_AFTER (R_SENTINEL + PTR_SIZE)

/* Thread-local area: the harness's callee-saved registers and stack pointer, the record, the candidate
 * (Windows x64: then the harness's XMM6 to XMM15). */
#if defined(_WIN32) && defined(__x86_64__)
#define SAVED_SLOTS 9
#define STACK_SLOT 8
#elif defined(__x86_64__)
#define SAVED_SLOTS 7
#define STACK_SLOT 6
#else
#define SAVED_SLOTS 5
#define STACK_SLOT 4
#endif
#define SAVED 0
#define RECORD SAVED_SLOTS
#define FN (SAVED_SLOTS + 1)
#define AREA_SLOTS (SAVED_SLOTS + 2)
#define XMM_SAVE_AT ((AREA_SLOTS * PTR_SIZE + 15) / 16 * 16)
#if defined(_WIN32) && defined(__x86_64__)
#define AREA_BYTES (XMM_SAVE_AT + 10 * 16)
#else
#define AREA_BYTES (AREA_SLOTS * PTR_SIZE)
#endif

#define EFLAGS_AC STRLENBV_EFLAGS_AC

#if defined(_WIN32) && defined(__x86_64__)
#define TLS(i) qword ptr [r10 + SLOT(i)]
#define XMM_SAVED(i) xmmword ptr [r10 + XMM_SAVE_AT + 16 * (i)]
#define AREA_BASE TLS_BASE(r10, r11, strlenbv_audit_area)
#elif defined(_WIN32)
#define TLS(i) dword ptr [edx + SLOT(i)]
#define AREA_BASE TLS_BASE(edx, ecx, strlenbv_audit_area)
#elif defined(__x86_64__)
#define TLS(i) qword ptr fs:SLOT(i) + strlenbv_audit_area@tpoff
#define AREA_BASE
#else
#define TLS(i) dword ptr gs:SLOT(i) + strlenbv_audit_area@ntpoff
#define AREA_BASE
#endif

/* Must match AuditPoison() in audit_thunk.h. */
#define POISON(i) (0x0A01 + (i))

#ifdef _WIN32
  .section .tls$, "w"
  .balign 16
strlenbv_audit_area:
  .zero AREA_BYTES
#else
  .section .tbss, "awT", @nobits
  .balign 16
  .type strlenbv_audit_area, @object
strlenbv_audit_area:
  .zero AREA_BYTES
  .size strlenbv_audit_area, AREA_BYTES
#endif

  .text

#ifdef __x86_64__
.macro STORE_YMM_UPPERS base
  .irp n, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
  vextractf128 [\base + R_YMM + 16 * \n], ymm\n, 1
  .endr
.endm

/* fn, s and record in C_ARG1, C_ARG2, C_ARG3. */
ENTRY_ALIGNED(strlenbv_audit_call)
  AREA_BASE
  SAVE_CALLEE_SAVED
  mov TLS(RECORD), C_ARG3
  mov TLS(FN), C_ARG1
  stmxcsr [C_ARG3 + R_MXCSR_BEFORE]
  /* FNSTENV masks every x87 exception: load the environment straight back. */
  fnstenv [C_ARG3 + R_FPU_BEFORE]
  fldenv [C_ARG3 + R_FPU_BEFORE]
  cmp qword ptr [C_ARG3 + R_CHECK_YMM], 0
  je .Lno_ymm_before
  vzeroupper
.Lno_ymm_before:
  /* The sentinel (above the home space on Windows) also brings the stack to the 16-byte alignment the
   * call needs. */
  lea rax, [rip + .Lreturned]
  mov [C_ARG3 + R_SENTINEL], rax
  mov rsp, [C_ARG3 + R_STACK_TOP]
  sub rsp, HOME_SPACE
  push rax
  mov [C_ARG3 + R_EXPECTED_SP], rsp
  mov ebx, POISON(0)
  mov ebp, POISON(1)
#ifdef _WIN32
  mov edi, POISON(2)
  mov esi, POISON(3)
  mov r12d, POISON(4)
  mov r13d, POISON(5)
  mov r14d, POISON(6)
  mov r15d, POISON(7)
  .irp n, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
  mov eax, STRLENBV_AUDIT_XMM_POISON(\n) * 0x01010101
  movd xmm\n, eax
  pshufd xmm\n, xmm\n, 0
  .endr
#else
  mov r12d, POISON(2)
  mov r13d, POISON(3)
  mov r14d, POISON(4)
  mov r15d, POISON(5)
#endif
  mov r11, C_ARG1
  mov CANDIDATE_ARG, C_ARG2
  cld
  call r11
.Lreturned:
  AREA_BASE
  mov r11, TLS(RECORD)
#ifdef _WIN32
  .irp n, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
  movdqu [r11 + R_XMM_AFTER + 16 * (\n - 6)], xmm\n
  .endr
#endif
  mov [r11 + R_AFTER + SLOT(0)], rbx
  mov [r11 + R_AFTER + SLOT(1)], rbp
#ifdef _WIN32
  mov [r11 + R_AFTER + SLOT(2)], rdi
  mov [r11 + R_AFTER + SLOT(3)], rsi
  mov [r11 + R_AFTER + SLOT(4)], r12
  mov [r11 + R_AFTER + SLOT(5)], r13
  mov [r11 + R_AFTER + SLOT(6)], r14
  mov [r11 + R_AFTER + SLOT(7)], r15
  mov [r11 + R_AFTER + SLOT(8)], rsp
#else
  mov [r11 + R_AFTER + SLOT(2)], r12
  mov [r11 + R_AFTER + SLOT(3)], r13
  mov [r11 + R_AFTER + SLOT(4)], r14
  mov [r11 + R_AFTER + SLOT(5)], r15
  mov [r11 + R_AFTER + SLOT(6)], rsp
#endif
  mov [r11 + R_RESULT], rax
  /* Back on the harness's stack before anything is pushed. */
  mov rsp, TLS(SAVED + STACK_SLOT)
  pushfq
  pop rcx
  mov [r11 + R_FLAGS], rcx
  stmxcsr [r11 + R_MXCSR_AFTER]
  fnstenv [r11 + R_FPU_AFTER]
  cmp qword ptr [r11 + R_CHECK_YMM], 0
  je .Lno_ymm_after
  STORE_YMM_UPPERS r11
  vzeroupper
.Lno_ymm_after:
  pushfq
  and qword ptr [rsp], ~EFLAGS_AC
  popfq
  RESTORE_CALLEE_SAVED
#ifdef _WIN32
  RESTORE_PRESERVED_XMM
#endif
  cld
  ret
END(strlenbv_audit_call)

#else
.macro STORE_YMM_UPPERS base
  .irp n, 0, 1, 2, 3, 4, 5, 6, 7
  vextractf128 [\base + R_YMM + 16 * \n], ymm\n, 1
  .endr
.endm

/* cdecl: fn, s and record on the stack. The candidate takes s in EAX; with `c_convention` 1 the routine
 * is in the C convention and takes s from the stack, in a slot below the sentinel. */
.macro AUDIT_CALL name, c_convention
ENTRY_ALIGNED(\name)
  AREA_BASE
  SAVE_CALLEE_SAVED
  mov ecx, [esp + 4]
  mov TLS(FN), ecx
  /* The record in EDI until the poison: EDX holds the Windows area. */
  mov edi, [esp + 12]
  mov TLS(RECORD), edi
  mov eax, [esp + 8]
  stmxcsr [edi + R_MXCSR_BEFORE]
  /* FNSTENV masks every x87 exception: load the environment straight back. */
  fnstenv [edi + R_FPU_BEFORE]
  fldenv [edi + R_FPU_BEFORE]
  cmp dword ptr [edi + R_CHECK_YMM], 0
  je L(no_ymm_before)
  vzeroupper
L(no_ymm_before):
  /* The sentinel's address, position-independent. The frame ends right below the fence, whose size
   * keeps the stack 16-byte aligned at the call: every word above the return address that is not the
   * routine's own is the sentinel, the call's target or the fence, and the harness checks them. */
  call L(here)
L(here):
  pop ebx
  lea ebx, [ebx + L(returned) - L(here)]
  mov [edi + R_SENTINEL], ebx
  mov esp, [edi + R_STACK_TOP]
  .if \c_convention
  push ecx
  push ebx
  push eax
  .else
  push ebx
  .endif
  mov [edi + R_EXPECTED_SP], esp
  mov ebx, POISON(0)
  mov esi, POISON(1)
  mov edi, POISON(2)
  mov ebp, POISON(3)
  cld
  .if \c_convention
  /* As the call thunk calls a C function: the target above the sentinel, junk in EAX, ECX, EDX. */
  mov eax, STRLENBV_THUNK_JUNK(0)
  mov ecx, STRLENBV_THUNK_JUNK(1)
  mov edx, STRLENBV_THUNK_JUNK(2)
  call dword ptr [esp + 8]
  .else
  call ecx
  .endif
L(returned):
  AREA_BASE
  mov ecx, TLS(RECORD)
  mov [ecx + R_AFTER + SLOT(0)], ebx
  mov [ecx + R_AFTER + SLOT(1)], esi
  mov [ecx + R_AFTER + SLOT(2)], edi
  mov [ecx + R_AFTER + SLOT(3)], ebp
  mov [ecx + R_AFTER + SLOT(4)], esp
  mov [ecx + R_RESULT], eax
  /* Back on the harness's stack before anything is pushed. */
  mov esp, TLS(SAVED + STACK_SLOT)
  pushfd
  pop eax
  mov [ecx + R_FLAGS], eax
  stmxcsr [ecx + R_MXCSR_AFTER]
  fnstenv [ecx + R_FPU_AFTER]
  cmp dword ptr [ecx + R_CHECK_YMM], 0
  je L(no_ymm_after)
  STORE_YMM_UPPERS ecx
  vzeroupper
L(no_ymm_after):
  pushfd
  and dword ptr [esp], ~EFLAGS_AC
  popfd
  RESTORE_CALLEE_SAVED
  cld
  ret
END(\name)
.endm

AUDIT_CALL strlenbv_audit_call, 0
AUDIT_CALL strlenbv_audit_call_c, 1
#endif

NO_EXEC_STACK
