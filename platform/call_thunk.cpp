#include "platform/call_thunk.h"

namespace strlenbv {
namespace {

struct RegisterSlot {
  const char* name;
  uintptr_t poison;  // what the thunk loads before the call
};

#ifdef _WIN64
constexpr RegisterSlot kPreserved[] = {{"RBX", STRLENBV_THUNK_POISON(0)}, {"RBP", STRLENBV_THUNK_POISON(1)},
                                       {"RDI", STRLENBV_THUNK_POISON(2)}, {"RSI", STRLENBV_THUNK_POISON(3)},
                                       {"R12", STRLENBV_THUNK_POISON(4)}, {"R13", STRLENBV_THUNK_POISON(5)},
                                       {"R14", STRLENBV_THUNK_POISON(6)}, {"R15", STRLENBV_THUNK_POISON(7)}};
constexpr const char* kStackPointer = "RSP";
constexpr int kChangedXmmSlot = 9;
constexpr const char* kXmmNames[] = {"XMM6",  "XMM7",  "XMM8",  "XMM9",  "XMM10",
                                     "XMM11", "XMM12", "XMM13", "XMM14", "XMM15"};
#elif defined(__x86_64__)
constexpr RegisterSlot kPreserved[] = {{"RBX", STRLENBV_THUNK_POISON(0)}, {"RBP", STRLENBV_THUNK_POISON(1)},
                                       {"R12", STRLENBV_THUNK_POISON(2)}, {"R13", STRLENBV_THUNK_POISON(3)},
                                       {"R14", STRLENBV_THUNK_POISON(4)}, {"R15", STRLENBV_THUNK_POISON(5)}};
constexpr const char* kStackPointer = "RSP";
#else
constexpr RegisterSlot kPreserved[] = {{"EBX", STRLENBV_THUNK_POISON(0)},
                                       {"ESI", STRLENBV_THUNK_POISON(1)},
                                       {"EDI", STRLENBV_THUNK_POISON(2)},
                                       {"EBP", STRLENBV_THUNK_POISON(3)}};
constexpr const char* kStackPointer = "ESP";
#endif
constexpr int kStackSlot = sizeof kPreserved / sizeof kPreserved[0];
static_assert(kStackSlot == STRLENBV_THUNK_STACK_SLOT);
constexpr uintptr_t kDirectionFlag = STRLENBV_EFLAGS_DF;

}  // namespace

PreservedRegisterCheck CheckLastCallPreservedRegisters() {
  const StrLenBVThunkArea& area = strlenbv_thunk_area;
  if (area.status == 0) return {};
  int i = 0;
  for (const RegisterSlot& slot : kPreserved) {
    if (area.after[i] != slot.poison) return {false, slot.name};
    ++i;
  }
#ifdef _WIN64
  int xmm = 0;
  for (const char* name : kXmmNames) {
    if ((area.after[kChangedXmmSlot] >> xmm++) & 1) return {false, name};
  }
#endif
  // Pushed or popped too much (a RET into the sentinel), or else a flag left set.
  if (area.after[kStackSlot] != area.expectedStack) return {false, kStackPointer};
  if ((area.status & STRLENBV_THUNK_FRAME_WRITTEN) != 0) return {false, "frame"};
  return {false, (area.flagsAfter & kDirectionFlag) != 0 ? "DF" : "AC"};
}

const char* FirstContractViolationReason() {
  const StrLenBVThunkArea& area = strlenbv_thunk_area;
  if (area.violations == 0 || (area.firstStatus & STRLENBV_THUNK_FRAME_WRITTEN) == 0) return "";
  return "wrote into its caller's frame above its return address";
}

}  // namespace strlenbv
