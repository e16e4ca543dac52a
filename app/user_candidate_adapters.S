/* Adapters from the i386 candidate contract to the C convention of a loaded routine.
 *
 * A loaded routine is `size_t f(const char*)` in the System V i386 convention: its argument on the
 * stack, its result in EAX, EBX ESI EDI EBP preserved. A candidate receives its argument in EAX. Each
 * adapter k calls the routine whose address is in slot k of strlenbv_user_adapter_slots, so the code
 * stays read-only and executable and the slots stay writable and not executable.
 *
 * On x86-64 a loaded routine already follows the candidate contract and needs no adapter. */
#include "platform/asm.h"

#ifdef __i386__

#define ADAPTER_COUNT 64
#define ADAPTER_BYTES 16

  .section .rodata
  .globl strlenbv_user_adapter_count
  .type strlenbv_user_adapter_count, @object
  .balign 4
strlenbv_user_adapter_count:
  .long ADAPTER_COUNT
  .size strlenbv_user_adapter_count, 4

/* The entry address of each adapter (relocated at load time, then read-only). */
  .section .data.rel.ro, "aw"
  .globl strlenbv_user_adapter_entries
  .type strlenbv_user_adapter_entries, @object
  .balign 4
strlenbv_user_adapter_entries:
  .set slot, 0
  .rept ADAPTER_COUNT
  .long strlenbv_user_adapters + slot * ADAPTER_BYTES
  .set slot, slot + 1
  .endr
  .size strlenbv_user_adapter_entries, ADAPTER_COUNT * 4

  .bss
  .globl strlenbv_user_adapter_slots
  .type strlenbv_user_adapter_slots, @object
  .balign 4
strlenbv_user_adapter_slots:
  .zero ADAPTER_COUNT * 4
  .size strlenbv_user_adapter_slots, ADAPTER_COUNT * 4

  .text
/* Adapter k sits at strlenbv_user_adapters + k * ADAPTER_BYTES; it passes its slot index in ECX,
 * which the candidate contract leaves free. */
  .balign ADAPTER_BYTES
  .globl strlenbv_user_adapters
  .type strlenbv_user_adapters, @function
strlenbv_user_adapters:
  .set slot, 0
  .rept ADAPTER_COUNT
  .balign ADAPTER_BYTES
  mov ecx, slot
  jmp .Lcall_slot
  .set slot, slot + 1
  .endr
  .size strlenbv_user_adapters, . - strlenbv_user_adapters

/* The common part: align the stack as the C convention expects at a call, pass EAX on the stack, and
 * return the routine's EAX. EBP keeps the caller's stack pointer; the routine preserves EBP. */
.Lcall_slot:
  push ebp
  mov ebp, esp
  and esp, -16
  sub esp, 12
  push eax
  /* The slots' address, position-independent: EDX is the address of the ADD, to which the
   * assembler's _GLOBAL_OFFSET_TABLE_ operand is relative. */
  call .Lpc_to_edx
  add edx, offset _GLOBAL_OFFSET_TABLE_
  call dword ptr [edx + ecx * 4 + strlenbv_user_adapter_slots@GOTOFF]
  mov esp, ebp
  pop ebp
  ret

.Lpc_to_edx:
  mov edx, dword ptr [esp]
  ret

#endif

NO_EXEC_STACK
