/* The audit record's register slots, read by audit_thunk.S and by audit_thunk.h (whose struct checks
 * its offsets against this number). Preprocessor definitions only: the assembler includes this file.
 *
 * The callee-saved registers, then the stack pointer:
 *   x86-64 System V: RBX RBP R12 R13 R14 R15 RSP
 *   x86-64 Windows:  RBX RBP RDI RSI R12 R13 R14 R15 RSP
 *   i386:            EBX ESI EDI EBP ESP (two slots unused) */
#ifndef STRLENBV_PLATFORM_AUDIT_THUNK_LAYOUT_H
#define STRLENBV_PLATFORM_AUDIT_THUNK_LAYOUT_H

#ifdef _WIN64
#define STRLENBV_AUDIT_AFTER_SLOTS 9
/* Windows x64 preserves XMM6 to XMM15 as well: the thunk fills each with one byte value before the
 * call (XMM6 0xA6 to XMM15 0xAF) and stores all ten after it. */
#define STRLENBV_AUDIT_XMM_POISON(n) (0xA0 + (n))
#else
#define STRLENBV_AUDIT_AFTER_SLOTS 7
#endif

#endif
