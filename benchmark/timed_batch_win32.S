/* The timed batch of a sub-benchmark on Windows: the loop of benchmark/timed_batch.S (its header says
 * what it computes and why its state lives in callee-saved registers), with Windows thread-local memory
 * (TLS_BASE, at entry and on the way out only) and, on x64, the Microsoft convention: fn in RCX, base in
 * RDX, bound in R8D, calls in R9D, state on the stack; the candidate's argument in RCX; the harness's
 * RDI, RSI and XMM6 to XMM15 are kept as well and put back once at the end.
 *
 * Slot layout of strlenbv_batch_area (slots of PTR_SIZE bytes), shared with benchmark/timed_batch.h. */
#include "platform/asm.h"

#define SLOT(i) (i) * PTR_SIZE
#ifdef __x86_64__
#define REGISTER_SLOTS 10
#else
#define REGISTER_SLOTS 7
#endif
#define SAVED 0
#define STATE_PTR REGISTER_SLOTS
#define FN (STATE_PTR + 1)
#define UNBALANCED (STATE_PTR + 2)
#define BOUND (STATE_PTR + 3)
#define AREA_SLOTS (STATE_PTR + 4)

#define RANDOM_MULTIPLIER 0x08088405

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

#ifdef __x86_64__
/* Loop registers: EBX state, R12 fn, R13 base, R14 bound, R15D count. */
ENTRY_ALIGNED(strlenbv_timed_batch)
  AREA_BASE
  SAVE_CALLEE_SAVED
  mov rax, [rsp + 40]   /* state, the fifth argument, above the home space */
  mov TLS(STATE_PTR), rax
  mov TLS(FN), rcx
  mov TLS(UNBALANCED), 0
  mov r12, rcx
  mov r13, rdx
  mov r14d, r8d
  mov r15d, r9d
  mov ebx, dword ptr [rax]
  /* The stack is 16-byte aligned at every call; the sentinels double as the callee's home space. */
  and rsp, -16
  lea rax, [rip + .Lunbalanced]
  push rax
  push rax
  push rax
  push rax
  xor eax, eax
  test r15d, r15d
  jz .Ldone
  .balign 16
.Lnext:
  imul ebx, ebx, RANDOM_MULTIPLIER
  add ebx, 1
  mov eax, ebx
  imul rax, r14         /* both below 2^32: the 64-bit product is exact */
  shr rax, 32
  lea rcx, [r13 + rax]
  call r12
  dec r15d
  jnz .Lnext
.Ldone:
  AREA_BASE
  mov rcx, TLS(STATE_PTR)
  mov dword ptr [rcx], ebx
.Lrestore:
  RESTORE_CALLEE_SAVED
  RESTORE_PRESERVED_XMM
  mov rsp, TLS(SAVED + 8)
  cld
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
 * Loop registers: EBX state, ESI base, EDI count, EBP fn; the bound sits in the stack slot above the
 * sentinels, off the state's dependency chain (thread-local memory would take a register to reach). */
ENTRY_ALIGNED(strlenbv_timed_batch)
  AREA_BASE
  SAVE_CALLEE_SAVED
  mov eax, [esp + 4]
  mov TLS(FN), eax
  mov ebp, eax
  mov esi, [esp + 8]
  mov ecx, [esp + 12]
  mov TLS(BOUND), ecx
  mov edi, [esp + 16]
  mov eax, [esp + 20]
  mov TLS(STATE_PTR), eax
  mov ebx, [eax]
  mov TLS(UNBALANCED), 0
  /* The stack is 16-byte aligned at every call. */
  and esp, -16
  sub esp, 12
  push ecx              /* the bound */
  call .Lhere
.Lhere:
  pop ecx
  lea ecx, [ecx + .Lunbalanced - .Lhere]
  push ecx
  push ecx
  push ecx
  push ecx
  xor eax, eax
  test edi, edi
  jz .Ldone
  .balign 16
.Lnext:
  imul ebx, ebx, RANDOM_MULTIPLIER
  add ebx, 1
  mov eax, [esp + 16]
  mul ebx               /* EDX := upper half of state * bound */
  lea eax, [esi + edx]
  call ebp
  dec edi
  jnz .Lnext
.Ldone:
  AREA_BASE
  mov ecx, TLS(STATE_PTR)
  mov [ecx], ebx
.Lrestore:
  RESTORE_CALLEE_SAVED
  mov esp, TLS(SAVED + 4)
  cld
  ret

/* Rare path: the candidate returned into a sentinel, so its stack was unbalanced. */
.Lunbalanced:
  AREA_BASE
  mov TLS(UNBALANCED), 1
  xor eax, eax
  jmp .Lrestore
END(strlenbv_timed_batch)
#endif
