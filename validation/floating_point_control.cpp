#include "validation/floating_point_control.h"

#include <cstdio>
#include <cstring>

#include "platform/x87.h"

namespace strlenbv {
namespace {

// The 28-byte x87 environment of FNSTENV in 32-bit form.
struct X87Environment {
  uint16_t controlWord, unused1, statusWord, unused2, tagWord, unused3;
  uint32_t rest[4];
};
static_assert(sizeof(X87Environment) == 28);

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
  return text;
}

}  // namespace

FloatingPointControl ReadFloatingPointControl() {
  X87Environment environment;
  uint32_t mxcsr;
  // FNSTENV masks every x87 exception: the environment goes straight back.
  asm volatile("fnstenv %0\n\tfldenv %0\n\tstmxcsr %1" : "=m"(environment), "=m"(mxcsr) : : "memory");
  return {environment.controlWord, environment.tagWord, mxcsr & kMxcsrControlBits};
}

void LoadFloatingPointControl(const FloatingPointControl& control) {
  X87Environment environment;
  asm volatile("fnstenv %0" : "=m"(environment) : : "memory");
  environment.controlWord = control.controlWord;
  // Emptying the stack is all a candidate's leftovers need; a stack that was not empty keeps its tags.
  if (control.tagWord == kEmptyTagWord) {
    environment.tagWord = kEmptyTagWord;
    environment.statusWord &= ~0x3800;  // TOP back to 0
  }
  uint32_t mxcsr;
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  mxcsr = (mxcsr & ~kMxcsrControlBits) | control.mxcsr;
  asm volatile("fldenv %0\n\tldmxcsr %1" : : "m"(environment), "m"(mxcsr) : "memory");
}

std::string FloatingPointChange(const FloatingPointControl& before, const FloatingPointControl& after) {
  std::string change;
  const auto add = [&](const char* what, uint32_t from, uint32_t to, const char* note) {
    if (from == to) return;
    change += change.empty() ? "changed " : " and ";
    change += std::string(what) + " from " + Hex(from) + " to " + Hex(to) + note;
  };
  add("the x87 control word", before.controlWord, after.controlWord, "");
  add("the x87 tag word", before.tagWord, after.tagWord,
      before.tagWord == kEmptyTagWord ? " (a value left on the x87 stack, or MMX state without EMMS)" : "");
  add("MXCSR", before.mxcsr, after.mxcsr, "");
  return change;
}

}  // namespace strlenbv
