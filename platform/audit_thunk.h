// The audit thunk (audit_thunk.S): one candidate call with a record of the state around it, for the
// contract audit. Not for the validation's hot loops: it stores the floating-point environment twice.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/audit_thunk_layout.h"

extern "C" {
// The layout audit_thunk.S writes (offsets in its header comment).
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
static_assert(kAuditPreservedCount + 1 <= STRLENBV_AUDIT_AFTER_SLOTS);
#ifdef _WIN64
static_assert(offsetof(StrLenBVAuditRecord, xmmAfter) == offsetof(StrLenBVAuditRecord, ymmUpper) + 16 * 16);
#endif

}  // namespace strlenbv
