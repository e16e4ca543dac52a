/* The call thunk's thread-local area and poison values, read by call_thunk.S and by call_thunk.h (whose
 * struct checks itself against these numbers), so the assembler and C++ cannot drift apart.
 * Preprocessor definitions only: the assembler includes this file. Slots are PTR_SIZE bytes. */
#ifndef STRLENBV_PLATFORM_CALL_THUNK_LAYOUT_H
#define STRLENBV_PLATFORM_CALL_THUNK_LAYOUT_H

/* The callee-saved registers and the stack pointer, in this order:
 *   x86-64 System V: RBX RBP R12 R13 R14 R15 RSP
 *   x86-64 Windows:  RBX RBP RDI RSI R12 R13 R14 R15 RSP, and in `after` a bit per changed XMM6-XMM15
 *   i386:            EBX ESI EDI EBP ESP */
#ifdef _WIN64
#define STRLENBV_THUNK_REGISTER_SLOTS 10
#define STRLENBV_THUNK_STACK_SLOT 8
#elif defined(__x86_64__)
#define STRLENBV_THUNK_REGISTER_SLOTS 7
#define STRLENBV_THUNK_STACK_SLOT 6
#else
#define STRLENBV_THUNK_REGISTER_SLOTS 7
#define STRLENBV_THUNK_STACK_SLOT 4
#endif

#define STRLENBV_THUNK_SAVED 0
#define STRLENBV_THUNK_FN STRLENBV_THUNK_REGISTER_SLOTS
#define STRLENBV_THUNK_ARG (STRLENBV_THUNK_FN + 1)
#define STRLENBV_THUNK_AFTER (STRLENBV_THUNK_ARG + 1)
#define STRLENBV_THUNK_STATUS (STRLENBV_THUNK_AFTER + STRLENBV_THUNK_REGISTER_SLOTS)
#define STRLENBV_THUNK_FIRST_RESULT (STRLENBV_THUNK_STATUS + 1)
#define STRLENBV_THUNK_SECOND_SENTINEL (STRLENBV_THUNK_STATUS + 2)
#define STRLENBV_THUNK_FLAGS_AFTER (STRLENBV_THUNK_STATUS + 3)
#define STRLENBV_THUNK_EXPECTED_SP (STRLENBV_THUNK_STATUS + 4)
#define STRLENBV_THUNK_VIOLATIONS (STRLENBV_THUNK_STATUS + 5)
#define STRLENBV_THUNK_FIRST_VIOLATION (STRLENBV_THUNK_STATUS + 6)
#define STRLENBV_THUNK_RESUME (STRLENBV_THUNK_STATUS + 7)
/* The batches: the step being made, the number of steps, the string's advance per step, the word the
 * step's index is stored into, and EFLAGS when DF or AC was found set. */
#define STRLENBV_THUNK_BATCH_INDEX (STRLENBV_THUNK_STATUS + 8)
#define STRLENBV_THUNK_BATCH_COUNT (STRLENBV_THUNK_STATUS + 9)
#define STRLENBV_THUNK_BATCH_STRIDE (STRLENBV_THUNK_STATUS + 10)
#define STRLENBV_THUNK_BATCH_WORD (STRLENBV_THUNK_STATUS + 11)
#define STRLENBV_THUNK_BATCH_FLAGS (STRLENBV_THUNK_STATUS + 12)
#define STRLENBV_THUNK_AREA_SLOTS (STRLENBV_THUNK_STATUS + 13)

/* The area's size in bytes. Microsoft x64: the harness's XMM6 to XMM15 follow the slots, 16-byte
 * aligned, where the thunk saves them. */
#ifdef __x86_64__
#define STRLENBV_THUNK_SLOT_BYTES 8
#else
#define STRLENBV_THUNK_SLOT_BYTES 4
#endif
#ifdef _WIN64
#define STRLENBV_THUNK_XMM_SAVED ((STRLENBV_THUNK_AREA_SLOTS * STRLENBV_THUNK_SLOT_BYTES + 15) / 16 * 16)
#define STRLENBV_THUNK_AREA_BYTES (STRLENBV_THUNK_XMM_SAVED + 10 * 16)
#else
#define STRLENBV_THUNK_AREA_BYTES (STRLENBV_THUNK_AREA_SLOTS * STRLENBV_THUNK_SLOT_BYTES)
#endif

/* What the thunk loads into the callee-saved registers before a call: below the lowest address a
 * process may map, so any access through one faults. Numbered in the slot order above. */
#define STRLENBV_THUNK_POISON(i) (0x0B01 + (i))

/* What EAX, ECX and EDX hold when a C function is called on i386 (junk, unmappable as an address). */
#define STRLENBV_THUNK_JUNK(i) (0x0C01 + (i))

#include "platform/processor_state.h"

#endif
