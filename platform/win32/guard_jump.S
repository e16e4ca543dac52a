/* The fault guard's jump on Windows: a setjmp that keeps the registers the calling convention
 * preserves, and the jump back to it.
 *
 * A candidate that faults leaves the thunk's poison in the callee-saved registers; the code that
 * armed the guard expects its own values there when the jump returns. So the jump puts back every
 * register the convention preserves (i686: EBX ESI EDI EBP; x64: RBX RBP RDI RSI R12-R15 and
 * XMM6-XMM15), the stack pointer and the resume address, nothing else: the floating-point state is
 * reset by the guard itself. Buffer layout: platform/fault_guard.h (GuardJumpBuffer). */
#include "platform/asm.h"

  .text
#ifdef __x86_64__
/* int strlenbv_guard_setjmp(GuardJumpBuffer* buffer): 0 now, 1 when the jump comes back. */
ENTRY_ALIGNED(strlenbv_guard_setjmp)
  mov [rcx + 0], rbx
  mov [rcx + 8], rbp
  mov [rcx + 16], rdi
  mov [rcx + 24], rsi
  mov [rcx + 32], r12
  mov [rcx + 40], r13
  mov [rcx + 48], r14
  mov [rcx + 56], r15
  lea rdx, [rsp + 8]    /* the caller's stack pointer after this call returns */
  mov [rcx + 64], rdx
  mov rdx, [rsp]        /* the return address */
  mov [rcx + 72], rdx
  movdqa [rcx + 80], xmm6
  movdqa [rcx + 96], xmm7
  movdqa [rcx + 112], xmm8
  movdqa [rcx + 128], xmm9
  movdqa [rcx + 144], xmm10
  movdqa [rcx + 160], xmm11
  movdqa [rcx + 176], xmm12
  movdqa [rcx + 192], xmm13
  movdqa [rcx + 208], xmm14
  movdqa [rcx + 224], xmm15
  xor eax, eax
  ret
END(strlenbv_guard_setjmp)

/* void strlenbv_guard_longjmp(GuardJumpBuffer* buffer): returns 1 from the setjmp of `buffer`. */
ENTRY_ALIGNED(strlenbv_guard_longjmp)
  mov rbx, [rcx + 0]
  mov rbp, [rcx + 8]
  mov rdi, [rcx + 16]
  mov rsi, [rcx + 24]
  mov r12, [rcx + 32]
  mov r13, [rcx + 40]
  mov r14, [rcx + 48]
  mov r15, [rcx + 56]
  movdqa xmm6, [rcx + 80]
  movdqa xmm7, [rcx + 96]
  movdqa xmm8, [rcx + 112]
  movdqa xmm9, [rcx + 128]
  movdqa xmm10, [rcx + 144]
  movdqa xmm11, [rcx + 160]
  movdqa xmm12, [rcx + 176]
  movdqa xmm13, [rcx + 192]
  movdqa xmm14, [rcx + 208]
  movdqa xmm15, [rcx + 224]
  mov rsp, [rcx + 64]
  mov eax, 1
  jmp qword ptr [rcx + 72]
END(strlenbv_guard_longjmp)
#else
/* int strlenbv_guard_setjmp(GuardJumpBuffer* buffer) (cdecl) */
ENTRY_ALIGNED(strlenbv_guard_setjmp)
  mov ecx, [esp + 4]
  mov [ecx + 0], ebx
  mov [ecx + 4], esi
  mov [ecx + 8], edi
  mov [ecx + 12], ebp
  lea edx, [esp + 4]    /* the caller's stack pointer after this call returns */
  mov [ecx + 16], edx
  mov edx, [esp]        /* the return address */
  mov [ecx + 20], edx
  xor eax, eax
  ret
END(strlenbv_guard_setjmp)

/* void strlenbv_guard_longjmp(GuardJumpBuffer* buffer) (cdecl) */
ENTRY_ALIGNED(strlenbv_guard_longjmp)
  mov ecx, [esp + 4]
  mov ebx, [ecx + 0]
  mov esi, [ecx + 4]
  mov edi, [ecx + 8]
  mov ebp, [ecx + 12]
  mov esp, [ecx + 16]
  mov eax, 1
  jmp dword ptr [ecx + 20]
END(strlenbv_guard_longjmp)
#endif
