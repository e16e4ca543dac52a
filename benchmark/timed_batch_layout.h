/* The timed batch's thread-local area, read by timed_batch.S and by timed_batch.h (whose struct checks
 * itself against these numbers). Preprocessor definitions only: the assembler includes this file.
 * Slots are pointer-sized. */
#ifndef STRLENBV_BENCHMARK_TIMED_BATCH_LAYOUT_H
#define STRLENBV_BENCHMARK_TIMED_BATCH_LAYOUT_H

/* The harness's callee-saved registers and stack pointer (Microsoft x64: RBX RBP RDI RSI R12-R15 RSP;
 * otherwise at most seven), where the stack pointer sits among them, and the size of a slot. */
#ifdef _WIN64
#define STRLENBV_BATCH_SAVED_SLOTS 10
#define STRLENBV_BATCH_STACK_SLOT 8
#elif defined(__x86_64__)
#define STRLENBV_BATCH_SAVED_SLOTS 7
#define STRLENBV_BATCH_STACK_SLOT 6
#else
#define STRLENBV_BATCH_SAVED_SLOTS 7
#define STRLENBV_BATCH_STACK_SLOT 4
#endif
#ifdef __x86_64__
#define STRLENBV_BATCH_SLOT_BYTES 8
#else
#define STRLENBV_BATCH_SLOT_BYTES 4
#endif

#define STRLENBV_BATCH_FN STRLENBV_BATCH_SAVED_SLOTS
#define STRLENBV_BATCH_BASE (STRLENBV_BATCH_FN + 1)
#define STRLENBV_BATCH_BOUND (STRLENBV_BATCH_FN + 2)
#define STRLENBV_BATCH_UNBALANCED (STRLENBV_BATCH_FN + 3)
#define STRLENBV_BATCH_LOOP_SP (STRLENBV_BATCH_FN + 4)
#define STRLENBV_BATCH_END_STATE (STRLENBV_BATCH_FN + 5)
#define STRLENBV_BATCH_END_COUNT (STRLENBV_BATCH_FN + 6)
#define STRLENBV_BATCH_END_FN (STRLENBV_BATCH_FN + 7)
#define STRLENBV_BATCH_END_BASE (STRLENBV_BATCH_FN + 8)
#define STRLENBV_BATCH_END_BOUND (STRLENBV_BATCH_FN + 9)
#define STRLENBV_BATCH_END_SP (STRLENBV_BATCH_FN + 10)
#define STRLENBV_BATCH_END_SENTINELS (STRLENBV_BATCH_FN + 11)
#define STRLENBV_BATCH_END_FLAGS (STRLENBV_BATCH_FN + 12)
#define STRLENBV_BATCH_ACTIVE (STRLENBV_BATCH_FN + 13)
/* Three slots the fault handler's observer writes (the state and count of a faulting batch). */
#define STRLENBV_BATCH_FAULT_STATE (STRLENBV_BATCH_FN + 14)
#define STRLENBV_BATCH_STACK_TOP (STRLENBV_BATCH_FN + 17)
/* The x87 control word and MXCSR as the candidate left them, stored by the exit path. */
#define STRLENBV_BATCH_END_X87_CONTROL (STRLENBV_BATCH_FN + 18)
#define STRLENBV_BATCH_END_MXCSR (STRLENBV_BATCH_FN + 19)
/* 0 when the candidate left ST(0) empty and no x87 exception pending, else not 0. */
#define STRLENBV_BATCH_END_X87_STACK (STRLENBV_BATCH_FN + 20)
/* x86-64: RBP as the loop left it, which holds the base too, unused by the loop. */
#define STRLENBV_BATCH_END_RBP (STRLENBV_BATCH_FN + 21)
#define STRLENBV_BATCH_AREA_SLOTS (STRLENBV_BATCH_FN + 22)

/* The area's size in bytes. Microsoft x64: the harness's XMM6 to XMM15 follow the slots, 16-byte
 * aligned. */
#ifdef _WIN64
#define STRLENBV_BATCH_XMM_SAVED ((STRLENBV_BATCH_AREA_SLOTS * STRLENBV_BATCH_SLOT_BYTES + 15) / 16 * 16)
#define STRLENBV_BATCH_AREA_BYTES (STRLENBV_BATCH_XMM_SAVED + 10 * 16)
#else
#define STRLENBV_BATCH_AREA_BYTES (STRLENBV_BATCH_AREA_SLOTS * STRLENBV_BATCH_SLOT_BYTES)
#endif

#endif
