// The audit thunk (audit_thunk.S): one candidate call with a record of the state around it, for the
// contract audit. Not for the validation's hot loops: it stores the floating-point environment twice.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/audit_thunk_layout.h"

extern "C" {
// The layout audit_thunk.S reads and writes (offsets in its header comment).
struct StrLenBVAuditRecord {
  // The callee-saved registers of the target (kAuditPreservedNames) as the candidate left them, then its
  // stack pointer; the thunk loaded the values of AuditPoison() before.
  uintptr_t after[STRLENBV_AUDIT_AFTER_SLOTS];
  uintptr_t expectedStackPointer;  // what a balanced candidate returns with
  uintptr_t flags;                 // EFLAGS after the call
  uintptr_t result;
  uintptr_t checkYmm;  // in: 1 to clear the YMM upper halves before and store them after (AVX)
  uint32_t mxcsrBefore, mxcsrAfter;
  uint8_t fpuBefore[28], fpuAfter[28];   // FNSTENV images: control word at 0, status at 4, tag at 8
  alignas(16) uint8_t ymmUpper[16][16];  // i386: the first 8
  uintptr_t stackTop;  // in: where the call's frame starts, in the fence (AuditFenceWords, kAuditFenceInside)
  uintptr_t sentinel;  // what the thunk put in the sentinel slot above the return address
#ifdef _WIN64
  uint8_t xmmAfter[10][16];  // XMM6 to XMM15 after the call
#endif
};

void strlenbv_audit_call(const void* fn, const char* s, StrLenBVAuditRecord* record);
#ifdef __i386__
// The same for a routine in the C convention (its argument on the stack).
void strlenbv_audit_call_c(const void* fn, const char* s, StrLenBVAuditRecord* record);
#endif
}

namespace strlenbv {

#ifdef _WIN64
constexpr int kAuditPreservedCount = 8;
constexpr int kAuditYmmCount = 16;
constexpr const char* kAuditPreservedNames[] = {"RBX", "RBP", "RDI", "RSI", "R12", "R13", "R14", "R15"};
constexpr const char* kAuditStackPointerName = "RSP";
#elif defined(__x86_64__)
constexpr int kAuditPreservedCount = 6;
constexpr int kAuditYmmCount = 16;
constexpr const char* kAuditPreservedNames[] = {"RBX", "RBP", "R12", "R13", "R14", "R15"};
constexpr const char* kAuditStackPointerName = "RSP";
#else
constexpr int kAuditPreservedCount = 4;
constexpr int kAuditYmmCount = 8;
constexpr const char* kAuditPreservedNames[] = {"EBX", "ESI", "EDI", "EBP"};
constexpr const char* kAuditStackPointerName = "ESP";
#endif

// The value the thunk loads into preserved register i before the call (unmappable as an address).
constexpr uintptr_t AuditPoison(int i) {
  return 0x0A01 + static_cast<uintptr_t>(i);
}

constexpr size_t kAuditSlot = sizeof(uintptr_t);
constexpr size_t kAuditAfter = STRLENBV_AUDIT_AFTER_SLOTS;
static_assert(offsetof(StrLenBVAuditRecord, expectedStackPointer) == kAuditAfter * kAuditSlot);
static_assert(offsetof(StrLenBVAuditRecord, checkYmm) == (kAuditAfter + 3) * kAuditSlot);
static_assert(offsetof(StrLenBVAuditRecord, mxcsrBefore) == (kAuditAfter + 4) * kAuditSlot);
static_assert(offsetof(StrLenBVAuditRecord, fpuBefore) == (kAuditAfter + 4) * kAuditSlot + 8);
static_assert(offsetof(StrLenBVAuditRecord, fpuAfter) == (kAuditAfter + 4) * kAuditSlot + 36);
static_assert(offsetof(StrLenBVAuditRecord, ymmUpper) ==
              ((kAuditAfter + 4) * kAuditSlot + 64 + 15) / 16 * 16);
static_assert(offsetof(StrLenBVAuditRecord, stackTop) == offsetof(StrLenBVAuditRecord, ymmUpper) + 16 * 16);
static_assert(offsetof(StrLenBVAuditRecord, sentinel) ==
              offsetof(StrLenBVAuditRecord, stackTop) + kAuditSlot);
static_assert(kAuditPreservedCount + 1 <= STRLENBV_AUDIT_AFTER_SLOTS);
#ifdef _WIN64
static_assert(offsetof(StrLenBVAuditRecord, xmmAfter) ==
              offsetof(StrLenBVAuditRecord, sentinel) + kAuditSlot);
#endif

// The fence the harness writes at the top of the candidate stack, above the audit call's frame (what
// keeps the frame 16-byte aligned at the call), and where the sentinel lies from the stack pointer a
// balanced call returns with: the Microsoft x64 home space holds it, the callee's to write.
// Microsoft x64: the thunk reserves the home space below the top it is given, one slot more than the
// callee's after the sentinel; the fence's lowest word is that slot (kAuditFenceInside).
#ifdef _WIN64
constexpr int kAuditFenceWords = 8;
constexpr size_t kAuditFenceInside = kAuditSlot;
#elif defined(__x86_64__)
constexpr int kAuditFenceWords = 7;
constexpr size_t kAuditFenceInside = 0;
#else
// i386: the sentinel right below the fence, or in the C convention the argument, the sentinel and the
// call's target; the fence fills the rest up to a 16-byte aligned stack at the call.
constexpr int kAuditFenceWords = 7;
constexpr int kAuditFenceWordsC = 5;
constexpr size_t kAuditFenceInside = 0;
#endif

// The fence's words for a routine of the built-in convention or, on i386, of the C convention.
constexpr int AuditFenceWords([[maybe_unused]] bool cConvention) {
#if defined(__i386__)
  return cConvention ? kAuditFenceWordsC : kAuditFenceWords;
#else
  return kAuditFenceWords;
#endif
}

}  // namespace strlenbv
