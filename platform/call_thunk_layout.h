/* The call thunk's thread-local area and poison values, read by the call thunk sources and by call_thunk.h
 * (whose struct checks itself against these numbers), so the assembler and C++ cannot drift apart.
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
/* The top of the calling thread's candidate stack (platform/candidate_stack.h), the value the sentinel
 * above the return address must hold, and the status of the first call that broke the contract. */
#define STRLENBV_THUNK_STACK_TOP (STRLENBV_THUNK_STATUS + 13)
#define STRLENBV_THUNK_SENTINEL (STRLENBV_THUNK_STATUS + 14)
#define STRLENBV_THUNK_FIRST_STATUS (STRLENBV_THUNK_STATUS + 15)
#define STRLENBV_THUNK_AREA_SLOTS (STRLENBV_THUNK_STATUS + 16)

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

/* The status bits of a call: 1 it broke the contract, 2 it wrote into its caller's frame (the sentinel
 * above its return address or the fence above that). The batches, which look at the frame once at
 * their end, set STRLENBV_THUNK_BATCH_FRAME in batchFlags when it changed (a bit EFLAGS keeps 0). */
#define STRLENBV_THUNK_BROKEN 1
#define STRLENBV_THUNK_FRAME_WRITTEN 2
#define STRLENBV_THUNK_BATCH_FRAME 0x400000

/* The fence: the words a thunk writes between the call's frame and the top of the candidate stack,
 * checked after each call, word i (from the lowest) holding STRLENBV_THUNK_FENCE(i), unmappable as an
 * address. Each frame a thunk builds on the candidate stack (return address, convention area,
 * sentinel, fence) ends at its top, STRLENBV_THUNK_FRAME_BYTES below it is where a correct routine
 * returns with the stack pointer. x86-64: the sentinel and seven fence words; Microsoft x64: the
 * sentinel as the first slot of the home space, the rest of it, and eight fence words. i386: the
 * sentinel and seven fence words, or in the C convention the argument, the sentinel, the call's target
 * and five fence words. */
#define STRLENBV_THUNK_FENCE(i) (0x0D01 + (i))
#ifdef _WIN64
#define STRLENBV_THUNK_FENCE_WORDS 8
#elif defined(__x86_64__)
#define STRLENBV_THUNK_FENCE_WORDS 7
#else
#define STRLENBV_THUNK_FENCE_WORDS 7
#define STRLENBV_THUNK_C_FENCE_WORDS 5
#define STRLENBV_THUNK_FRAME_BYTES 32
#endif

#include "platform/processor_state.h"

#endif
