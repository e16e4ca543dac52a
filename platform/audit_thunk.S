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
 * Record offsets (slots of PTR_SIZE bytes), shared with platform/audit_thunk.h. */
#include "platform/asm.h"

#define SLOT(i) (i) * PTR_SIZE
#define R_AFTER 0
#define R_EXPECTED_SP SLOT(7)
#define R_FLAGS SLOT(8)
#define R_RESULT SLOT(9)
#define R_CHECK_YMM SLOT(10)
#define R_MXCSR_BEFORE SLOT(11)
#define R_MXCSR_AFTER SLOT(11) + 4
#define R_FPU_BEFORE SLOT(11) + 8
#define R_FPU_AFTER SLOT(11) + 36
#define R_YMM ((SLOT(11) + 64 + 15) / 16 * 16)

/* Thread-local area: the harness's callee-saved registers and stack pointer, the record, the candidate. */
#define SAVED 0
#define RECORD 7
#define FN 8
#define AREA_SLOTS 9

#define EFLAGS_AC 0x40000

#ifdef __x86_64__
#define TLS(i) qword ptr fs:SLOT(i) + strlenbv_audit_area@tpoff
#else
#define TLS(i) dword ptr gs:SLOT(i) + strlenbv_audit_area@ntpoff
#endif

/* Must match AuditPoison() in audit_thunk.h. */
#define POISON(i) (0x0A01 + (i))

  .section .tbss, "awT", @nobits
  .balign 16
  .type strlenbv_audit_area, @object
strlenbv_audit_area:
  .zero AREA_SLOTS * PTR_SIZE
  .size strlenbv_audit_area, AREA_SLOTS * PTR_SIZE

  .text

#ifdef __x86_64__
.macro STORE_YMM_UPPERS base
  .irp n, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
  vextractf128 [\base + R_YMM + 16 * \n], ymm\n, 1
  .endr
.endm

/* fn in RDI, s in RSI, record in RDX. */
ENTRY_ALIGNED(strlenbv_audit_call)
  SAVE_CALLEE_SAVED
  mov TLS(RECORD), rdx
  mov TLS(FN), rdi
  stmxcsr [rdx + R_MXCSR_BEFORE]
  /* FNSTENV masks every x87 exception: load the environment straight back. */
  fnstenv [rdx + R_FPU_BEFORE]
  fldenv [rdx + R_FPU_BEFORE]
  cmp qword ptr [rdx + R_CHECK_YMM], 0
  je .Lno_ymm_before
  vzeroupper
.Lno_ymm_before:
  /* The sentinel also brings the stack to the 16-byte alignment the call needs. */
  lea rax, [rip + .Lreturned]
  push rax
  mov [rdx + R_EXPECTED_SP], rsp
  mov ebx, POISON(0)
  mov ebp, POISON(1)
  mov r12d, POISON(2)
  mov r13d, POISON(3)
  mov r14d, POISON(4)
  mov r15d, POISON(5)
  mov r11, rdi
  mov rdi, rsi
  cld
  call r11
.Lreturned:
  mov r11, TLS(RECORD)
  mov [r11 + R_AFTER + SLOT(0)], rbx
  mov [r11 + R_AFTER + SLOT(1)], rbp
  mov [r11 + R_AFTER + SLOT(2)], r12
  mov [r11 + R_AFTER + SLOT(3)], r13
  mov [r11 + R_AFTER + SLOT(4)], r14
  mov [r11 + R_AFTER + SLOT(5)], r15
  mov [r11 + R_AFTER + SLOT(6)], rsp
  mov [r11 + R_RESULT], rax
  /* Back on the harness's stack before anything is pushed. */
  mov rsp, TLS(SAVED + 6)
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
  SAVE_CALLEE_SAVED
  mov ecx, [esp + 4]
  mov TLS(FN), ecx
  mov edx, [esp + 12]
  mov TLS(RECORD), edx
  mov eax, [esp + 8]
  stmxcsr [edx + R_MXCSR_BEFORE]
  /* FNSTENV masks every x87 exception: load the environment straight back. */
  fnstenv [edx + R_FPU_BEFORE]
  fldenv [edx + R_FPU_BEFORE]
  cmp dword ptr [edx + R_CHECK_YMM], 0
  je L(no_ymm_before)
  vzeroupper
L(no_ymm_before):
  /* The sentinel's address, position-independent; with the padding the stack is 16-byte aligned at
   * the call. */
  call L(here)
L(here):
  pop ebx
  lea ebx, [ebx + L(returned) - L(here)]
  .if \c_convention
  sub esp, 20
  push ebx
  push eax
  .else
  sub esp, 8
  push ebx
  .endif
  mov [edx + R_EXPECTED_SP], esp
  mov ebx, POISON(0)
  mov esi, POISON(1)
  mov edi, POISON(2)
  mov ebp, POISON(3)
  cld
  call ecx
L(returned):
  mov ecx, TLS(RECORD)
  mov [ecx + R_AFTER + SLOT(0)], ebx
  mov [ecx + R_AFTER + SLOT(1)], esi
  mov [ecx + R_AFTER + SLOT(2)], edi
  mov [ecx + R_AFTER + SLOT(3)], ebp
  mov [ecx + R_AFTER + SLOT(4)], esp
  mov [ecx + R_RESULT], eax
  /* Back on the harness's stack before anything is pushed. */
  mov esp, TLS(SAVED + 4)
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
