/* Shared prelude of the project's assembly sources (GNU assembler, Intel syntax, preprocessed .S).
 *
 * ENTRY/END bracket one routine with its symbol type and size; L(name) makes a label local to the
 * macro expansion it stands in, so that a body macro expanded four times gets four label sets.
 *
 * Register macros: one source serves both targets. On i386 a candidate receives its argument in EAX
 * and returns in EAX; on x86-64 the argument arrives in RDI (Windows: RCX) and ARG_TO_PAX copies it to RAX, after
 * which the same steps run with the address-holding registers widened (PAX is EAX or RAX, ...).
 * Registers that only ever hold 32-bit data keep their 32-bit names in the bodies. */
#ifndef STRLENBV_PLATFORM_ASM_H
#define STRLENBV_PLATFORM_ASM_H

.intel_syntax noprefix

#define L(name) .L_##name##_\@

#ifdef __x86_64__
#define PTR_SIZE 8
#define PAX rax
#define PBX rbx
#define PCX rcx
#define PDX rdx
#define PSI rsi
#define PDI rdi
#define PBP rbp
#define PSP rsp
#define PWORD qword
#ifdef _WIN32
#define ARG_TO_PAX mov rax, rcx /* the Microsoft x64 convention's first argument */
#else
#define ARG_TO_PAX mov rax, rdi
#endif
/* The harness's C functions: their first four arguments (C_ARG3_32, C_ARG4_32: low halves), the fifth
 * as a 32-bit operand valid at entry, the candidate's argument register and the home space a callee
 * owns above its return address (Microsoft x64: RCX, RDX, R8, R9, the stack, RCX, 32 bytes).
 * RESERVE_HOME_SPACE makes that space below a call's return address. */
#ifdef _WIN32
#define C_ARG1 rcx
#define C_ARG2 rdx
#define C_ARG3 r8
#define C_ARG3_32 r8d
#define C_ARG4 r9
#define C_ARG4_32 r9d
#define C_ARG5_32 dword ptr [rsp + 8 + HOME_SPACE]
#define CANDIDATE_ARG rcx
#define HOME_SPACE 32
#define RESERVE_HOME_SPACE sub rsp, HOME_SPACE
#else
#define C_ARG1 rdi
#define C_ARG2 rsi
#define C_ARG3 rdx
#define C_ARG3_32 edx
#define C_ARG4 rcx
#define C_ARG4_32 ecx
#define C_ARG5_32 r8d
#define CANDIDATE_ARG rdi
#define HOME_SPACE 0
#define RESERVE_HOME_SPACE
#endif
#else
#define PTR_SIZE 4
#define PAX eax
#define PBX ebx
#define PCX ecx
#define PDX edx
#define PSI esi
#define PDI edi
#define PBP ebp
#define PSP esp
#define PWORD dword
#define ARG_TO_PAX
#endif

/* Windows thread-local memory: the thunks' areas live in the image's TLS section, found through the
 * thread's TLS array and the image's TLS index, then addressed from `reg` by slot. TLS_BASE(reg,
 * scratch, area) puts the calling thread's copy of `area` in `reg`; it changes `scratch`. */
#ifdef _WIN32
#ifdef __x86_64__
#define TLS_BASE(reg, scratch, area)                                                               \
  mov reg, qword ptr gs:[0x58]; mov scratch##d, dword ptr [rip + _tls_index];                   \
  mov reg, [reg + scratch * 8]; .att_syntax noprefix; leaq area@SECREL32(reg), reg; \
  .intel_syntax noprefix
#else
#define TLS_BASE(reg, scratch, area)                                                               \
  mov reg, dword ptr fs:[0x2C]; mov scratch, dword ptr [__tls_index]; mov reg, [reg + scratch * 4]; \
  .att_syntax noprefix; leal area@SECREL32(reg), reg; .intel_syntax noprefix
#endif
#endif

/* The harness's callee-saved registers (and, on saving, the stack pointer) in slots SAVED + 0 onwards of
 * the including file's thread-local area, which it names through TLS(slot); the stack pointer is put back
 * by each thunk itself, where its own path needs it. */
#if defined(__x86_64__) && defined(_WIN32)
/* The Microsoft x64 convention preserves RDI, RSI and XMM6 to XMM15 as well: the stack pointer goes in
 * slot SAVED + 8, the XMM registers where the including file's XMM_SAVED(0 to 9) names. */
#define SAVE_CALLEE_SAVED                                                                             \
  mov TLS(SAVED + 0), rbx; mov TLS(SAVED + 1), rbp; mov TLS(SAVED + 2), rdi; mov TLS(SAVED + 3), rsi; \
  mov TLS(SAVED + 4), r12; mov TLS(SAVED + 5), r13; mov TLS(SAVED + 6), r14; mov TLS(SAVED + 7), r15; \
  mov TLS(SAVED + 8), rsp;                                                                            \
  .irp r, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15; movdqa XMM_SAVED(\r - 6), xmm\r; .endr
/* The general registers; the XMM registers come back with RESTORE_PRESERVED_XMM where a path needs it. */
#define RESTORE_CALLEE_SAVED                                                                          \
  mov rbx, TLS(SAVED + 0); mov rbp, TLS(SAVED + 1); mov rdi, TLS(SAVED + 2); mov rsi, TLS(SAVED + 3); \
  mov r12, TLS(SAVED + 4); mov r13, TLS(SAVED + 5); mov r14, TLS(SAVED + 6); mov r15, TLS(SAVED + 7)
#define RESTORE_PRESERVED_XMM .irp r, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15; movdqa xmm\r, XMM_SAVED(\r - 6); .endr
#elif defined(__x86_64__)
#define RESTORE_PRESERVED_XMM
#define SAVE_CALLEE_SAVED                                                                                 \
  mov TLS(SAVED + 0), rbx; mov TLS(SAVED + 1), rbp; mov TLS(SAVED + 2), r12; mov TLS(SAVED + 3), r13; \
  mov TLS(SAVED + 4), r14; mov TLS(SAVED + 5), r15; mov TLS(SAVED + 6), rsp
#define RESTORE_CALLEE_SAVED                                                                              \
  mov rbx, TLS(SAVED + 0); mov rbp, TLS(SAVED + 1); mov r12, TLS(SAVED + 2); mov r13, TLS(SAVED + 3); \
  mov r14, TLS(SAVED + 4); mov r15, TLS(SAVED + 5)
#else
#define SAVE_CALLEE_SAVED                                                                                 \
  mov TLS(SAVED + 0), ebx; mov TLS(SAVED + 1), esi; mov TLS(SAVED + 2), edi; mov TLS(SAVED + 3), ebp; \
  mov TLS(SAVED + 4), esp
#define RESTORE_CALLEE_SAVED \
  mov ebx, TLS(SAVED + 0); mov esi, TLS(SAVED + 1); mov edi, TLS(SAVED + 2); mov ebp, TLS(SAVED + 3)
#endif

/* Symbol types and sizes: ELF records both; COFF (Windows) records a function's storage class and
 * type in a .def block and has no sizes. */
#ifdef _WIN32
#define FUNCTION_TYPE(name) .def name; .scl 2; .type 32; .endef
#define OBJECT_TYPE(name)
#define SYMBOL_SIZE(name, extent)
#else
#define FUNCTION_TYPE(name) .type name, @function
#define OBJECT_TYPE(name) .type name, @object
#define SYMBOL_SIZE(name, extent) .size name, extent
#endif

/* i686 Windows names C symbols with a leading underscore: a routine the C++ side calls gets that name
 * as well, beside the plain one the assembly sources use. */
#if defined(_WIN32) && !defined(__x86_64__)
#define C_NAME(name) _##name
#define ENTRY(name)        \
  .globl _##name;          \
  FUNCTION_TYPE(_##name); \
  _##name:                 \
  name:
#else
#define C_NAME(name) name
#define ENTRY(name)        \
  .globl name;             \
  FUNCTION_TYPE(name);     \
  name:
#endif

#define ENTRY_ALIGNED(name) \
  .balign 16;               \
  ENTRY(name)

#define END(name) SYMBOL_SIZE(name, .- name)

/* Marks the object as not needing an executable stack (ELF only: Windows has no such mark). */
#ifdef _WIN32
#define NO_EXEC_STACK
#else
#define NO_EXEC_STACK .section .note.GNU-stack, "", @progbits
#endif

#endif
