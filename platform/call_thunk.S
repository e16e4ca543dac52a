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
 *   - after the call it compares the callee-saved registers and the stack pointer with what a correct
 *     candidate leaves, records them only when one differs (the rare path), restores the saved values
 *     and clears the direction flag.
 * The common path makes as few stores as it can: the validation's hottest test makes 3.3 billion calls.
 *
 * Slot layout of strlenbv_thunk_area (slots of PTR_SIZE bytes), shared with platform/call_thunk.h. */
#include "platform/asm.h"

#define SLOT(i) (i) * PTR_SIZE
#define SAVED 0
#define FN 7
#define ARG 8
#define AFTER 9
#define STATUS 16
#define AREA_SLOTS 17

#ifdef __x86_64__
#define TLS(i) qword ptr fs:SLOT(i) + strlenbv_thunk_area@tpoff
/* Below the lowest address a process may map, so any access through them faults. */
#define POISON_RBX 0x0B01
#define POISON_RBP 0x0B02
#define POISON_R12 0x0B03
#define POISON_R13 0x0B04
#define POISON_R14 0x0B05
#define POISON_R15 0x0B06
/* A balanced candidate returns with the stack pointer one sentinel below the thunk's entry value. */
#define SENTINEL_BYTES 8
#else
#define TLS(i) dword ptr gs:SLOT(i) + strlenbv_thunk_area@ntpoff
#define POISON_EBX 0x0B01
#define POISON_ESI 0x0B02
#define POISON_EDI 0x0B03
#define POISON_EBP 0x0B04
/* The sentinel and 8 bytes of padding keep the stack 16-byte aligned at the call. */
#define SENTINEL_BYTES 12
#endif

  .section .tbss, "awT", @nobits
  .globl strlenbv_thunk_area
  .type strlenbv_thunk_area, @object
  .balign 16
strlenbv_thunk_area:
  .zero AREA_SLOTS * PTR_SIZE
  .size strlenbv_thunk_area, AREA_SLOTS * PTR_SIZE

  .text

#ifdef __x86_64__
/* uint32_t strlenbv_call_candidate(const void* fn, const char* s): fn in RDI, s in RSI. */
ENTRY_ALIGNED(strlenbv_call_candidate)
  mov TLS(SAVED + 0), rbx
  mov TLS(SAVED + 1), rbp
  mov TLS(SAVED + 2), r12
  mov TLS(SAVED + 3), r13
  mov TLS(SAVED + 4), r14
  mov TLS(SAVED + 5), r15
  mov TLS(SAVED + 6), rsp
  mov TLS(FN), rdi
  mov TLS(ARG), rsi
  /* One sentinel: it also brings the stack to the 16-byte alignment the call needs. */
  lea rax, [rip + .Lreturned]
  push rax
  mov ebx, POISON_RBX
  mov ebp, POISON_RBP
  mov r12d, POISON_R12
  mov r13d, POISON_R13
  mov r14d, POISON_R14
  mov r15d, POISON_R15
  mov r11, rdi
  mov rdi, rsi
  call r11
.Lreturned:
  cmp rbx, POISON_RBX
  jne .Lchanged
  cmp rbp, POISON_RBP
  jne .Lchanged
  cmp r12, POISON_R12
  jne .Lchanged
  cmp r13, POISON_R13
  jne .Lchanged
  cmp r14, POISON_R14
  jne .Lchanged
  cmp r15, POISON_R15
  jne .Lchanged
  mov r11, TLS(SAVED + 6)
  sub r11, SENTINEL_BYTES
  cmp rsp, r11
  jne .Lchanged
  mov TLS(STATUS), 0
.Lrestore:
  mov rbx, TLS(SAVED + 0)
  mov rbp, TLS(SAVED + 1)
  mov r12, TLS(SAVED + 2)
  mov r13, TLS(SAVED + 3)
  mov r14, TLS(SAVED + 4)
  mov r15, TLS(SAVED + 5)
  mov rsp, TLS(SAVED + 6)
  cld
  ret

/* Rare path: a preserved register or the stack pointer changed; keep what the candidate left. */
.Lchanged:
  mov TLS(AFTER + 0), rbx
  mov TLS(AFTER + 1), rbp
  mov TLS(AFTER + 2), r12
  mov TLS(AFTER + 3), r13
  mov TLS(AFTER + 4), r14
  mov TLS(AFTER + 5), r15
  mov TLS(AFTER + 6), rsp
  mov TLS(STATUS), 1
  jmp .Lrestore
END(strlenbv_call_candidate)

#else
/* uint32_t strlenbv_call_candidate(const void* fn, const char* s): cdecl, both on the stack. */
ENTRY_ALIGNED(strlenbv_call_candidate)
  mov TLS(SAVED + 0), ebx
  mov TLS(SAVED + 1), esi
  mov TLS(SAVED + 2), edi
  mov TLS(SAVED + 3), ebp
  mov TLS(SAVED + 4), esp
  mov ecx, [esp + 4]
  mov TLS(FN), ecx
  mov eax, [esp + 8]
  mov TLS(ARG), eax
  /* The sentinel's address, position-independent. */
  call .Lhere
.Lhere:
  pop edx
  lea edx, [edx + .Lreturned - .Lhere]
  sub esp, SENTINEL_BYTES - 4
  push edx
  mov ebx, POISON_EBX
  mov esi, POISON_ESI
  mov edi, POISON_EDI
  mov ebp, POISON_EBP
  call ecx
.Lreturned:
  cmp ebx, POISON_EBX
  jne .Lchanged
  cmp esi, POISON_ESI
  jne .Lchanged
  cmp edi, POISON_EDI
  jne .Lchanged
  cmp ebp, POISON_EBP
  jne .Lchanged
  mov ecx, TLS(SAVED + 4)
  sub ecx, SENTINEL_BYTES
  cmp esp, ecx
  jne .Lchanged
  mov TLS(STATUS), 0
.Lrestore:
  mov ebx, TLS(SAVED + 0)
  mov esi, TLS(SAVED + 1)
  mov edi, TLS(SAVED + 2)
  mov ebp, TLS(SAVED + 3)
  mov esp, TLS(SAVED + 4)
  cld
  ret

/* Rare path: a preserved register or the stack pointer changed; keep what the candidate left. */
.Lchanged:
  mov TLS(AFTER + 0), ebx
  mov TLS(AFTER + 1), esi
  mov TLS(AFTER + 2), edi
  mov TLS(AFTER + 3), ebp
  mov TLS(AFTER + 4), esp
  mov TLS(STATUS), 1
  jmp .Lrestore
END(strlenbv_call_candidate)
#endif

NO_EXEC_STACK
