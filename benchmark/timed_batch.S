/* The timed batch of a sub-benchmark: draws and direct candidate calls, nothing else.
 *
 *   uint32_t strlenbv_timed_batch(const void* fn, const char* base, uint32_t bound, uint32_t calls,
 *                                 uint32_t* state)
 *
 * Each of the `calls` iterations draws o from the generator (state := state * 134775813 + 1,
 * o := upper half of state * bound) and calls fn(base + o). Returns the last result, 0 when calls is
 * 0, and stores the state back once at the end.
 *
 * The state, the count and the workload live in callee-saved registers for the whole batch: a load
 * and store of the state per draw doubles the cost of the loop. The harness's own callee-saved
 * registers and stack pointer are kept in thread-local memory, out of a candidate's reach, and
 * restored once at the end, so a candidate that breaks the contract can spoil its own measurement
 * but not the harness. Four sentinels above the loop's return address catch a candidate that pops
 * too much: the batch then returns at once with the flag set.
 *
 * Slot layout of strlenbv_batch_area (slots of PTR_SIZE bytes), shared with benchmark/timed_batch.h. */
#include "platform/asm.h"

#define SLOT(i) (i) * PTR_SIZE
#define SAVED 0
#define STATE_PTR 7
#define FN 8
#define UNBALANCED 9
#define BOUND 10
#define AREA_SLOTS 11

#define RANDOM_MULTIPLIER 0x08088405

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

#ifdef __x86_64__
/* fn in RDI, base in RSI, bound in EDX, calls in ECX, state in R8.
 * Loop registers: EBX state, R12 fn, R13 base, R14 bound, R15D count. */
ENTRY_ALIGNED(strlenbv_timed_batch)
  SAVE_CALLEE_SAVED
  mov TLS(STATE_PTR), r8
  mov TLS(FN), rdi
  mov TLS(UNBALANCED), 0
  mov r12, rdi
  mov r13, rsi
  mov r14d, edx
  mov r15d, ecx
  mov ebx, dword ptr [r8]
  /* The stack is 16-byte aligned at every call. */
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
  lea rdi, [r13 + rax]
  call r12
  dec r15d
  jnz .Lnext
.Ldone:
  mov rcx, TLS(STATE_PTR)
  mov dword ptr [rcx], ebx
.Lrestore:
  RESTORE_CALLEE_SAVED
  mov rsp, TLS(SAVED + 6)
  cld
  ret

/* Rare path: the candidate returned into a sentinel, so its stack was unbalanced. */
.Lunbalanced:
  mov TLS(UNBALANCED), 1
  xor eax, eax
  jmp .Lrestore
END(strlenbv_timed_batch)

#else
/* cdecl: all five arguments on the stack.
 * Loop registers: EBX state, ESI base, EDI count, EBP fn; the bound is loaded from thread-local memory
 * off the state's dependency chain. */
ENTRY_ALIGNED(strlenbv_timed_batch)
  SAVE_CALLEE_SAVED
  mov eax, [esp + 4]
  mov TLS(FN), eax
  mov ebp, eax
  mov esi, [esp + 8]
  mov eax, [esp + 12]
  mov TLS(BOUND), eax
  mov edi, [esp + 16]
  mov eax, [esp + 20]
  mov TLS(STATE_PTR), eax
  mov ebx, [eax]
  mov TLS(UNBALANCED), 0
  /* The stack is 16-byte aligned at every call. */
  and esp, -16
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
  mov eax, TLS(BOUND)
  mul ebx               /* EDX := upper half of state * bound */
  lea eax, [esi + edx]
  call ebp
  dec edi
  jnz .Lnext
.Ldone:
  mov ecx, TLS(STATE_PTR)
  mov [ecx], ebx
.Lrestore:
  RESTORE_CALLEE_SAVED
  mov esp, TLS(SAVED + 4)
  cld
  ret

/* Rare path: the candidate returned into a sentinel, so its stack was unbalanced. */
.Lunbalanced:
  mov TLS(UNBALANCED), 1
  xor eax, eax
  jmp .Lrestore
END(strlenbv_timed_batch)
#endif

NO_EXEC_STACK
