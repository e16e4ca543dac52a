#include "platform/call_thunk.h"

namespace strlenbv {
namespace {

struct RegisterSlot {
  const char* name;
  uintptr_t poison;  // what the thunk loads before the call (call_thunk.S)
};

#ifdef _WIN64
constexpr RegisterSlot kPreserved[] = {{"RBX", 0x0B01}, {"RBP", 0x0B02}, {"RDI", 0x0B03}, {"RSI", 0x0B04},
                                       {"R12", 0x0B05}, {"R13", 0x0B06}, {"R14", 0x0B07}, {"R15", 0x0B08}};
constexpr const char* kStackPointer = "RSP";
constexpr int kChangedXmmSlot = 9;
constexpr const char* kXmmNames[] = {"XMM6",  "XMM7",  "XMM8",  "XMM9",  "XMM10",
                                     "XMM11", "XMM12", "XMM13", "XMM14", "XMM15"};
#elif defined(__x86_64__)
constexpr RegisterSlot kPreserved[] = {{"RBX", 0x0B01}, {"RBP", 0x0B02}, {"R12", 0x0B03},
                                       {"R13", 0x0B04}, {"R14", 0x0B05}, {"R15", 0x0B06}};
constexpr const char* kStackPointer = "RSP";
#else
constexpr RegisterSlot kPreserved[] = {{"EBX", 0x0B01}, {"ESI", 0x0B02}, {"EDI", 0x0B03}, {"EBP", 0x0B04}};
constexpr const char* kStackPointer = "ESP";
#endif
constexpr int kStackSlot = sizeof kPreserved / sizeof kPreserved[0];
constexpr uintptr_t kDirectionFlag = 0x400;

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
  return {false, (area.flagsAfter & kDirectionFlag) != 0 ? "DF" : "AC"};
}

}  // namespace strlenbv
