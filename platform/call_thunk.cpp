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
  return {false, (area.flagsAfter & kDirectionFlag) != 0 ? "DF" : "AC"};
}

}  // namespace strlenbv

#ifdef _WIN32
// The Windows thunk has no batches yet: the same steps, one thunk call each (the flags are checked per
// call there, so no batch leaves them to be looked for).
namespace {

template <auto Call>
uint32_t SweepEach(const void* fn, const char* s, uint32_t count) {
  strlenbv_thunk_area.batchFlags = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t result = Call(fn, s + i);
    if (strlenbv_thunk_area.status != 0 || result != count - 1 - i) return i;
  }
  return count;
}

template <auto CallTwice>
uint32_t RepeatEach(const void* fn, const char* s, uintptr_t stride, uint32_t* word, uint32_t count) {
  strlenbv_thunk_area.batchFlags = 0;
  for (uint32_t i = 0; i < count; ++i) {
    *word = i;
    const uint64_t both = CallTwice(fn, s + i * stride);
    if (strlenbv_thunk_area.status != 0 || static_cast<uint32_t>(both) != static_cast<uint32_t>(both >> 32))
      return i;
  }
  return count;
}

}  // namespace

extern "C" uint32_t strlenbv_sweep_candidate(const void* fn, const char* s, uint32_t count) {
  return SweepEach<strlenbv_call_candidate>(fn, s, count);
}

extern "C" uint32_t strlenbv_repeat_candidate(const void* fn, const char* s, uintptr_t stride, uint32_t* word,
                                              uint32_t count) {
  return RepeatEach<strlenbv_call_candidate_twice>(fn, s, stride, word, count);
}

#ifdef __i386__
extern "C" uint32_t strlenbv_sweep_candidate_c(const void* fn, const char* s, uint32_t count) {
  return SweepEach<strlenbv_call_candidate_c>(fn, s, count);
}

extern "C" uint32_t strlenbv_repeat_candidate_c(const void* fn, const char* s, uintptr_t stride,
                                                uint32_t* word, uint32_t count) {
  return RepeatEach<strlenbv_call_candidate_twice_c>(fn, s, stride, word, count);
}
#endif
#endif
