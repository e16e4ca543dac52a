// The floating-point part of test 7: a short x87 sequence that only survives an intact x87 unit.
#pragma once

namespace strlenbv {

// Loads 2.0 and 3.0 as 80-bit values, multiplies them, stores and reloads the product, compares it
// with the 32-bit 6.0 and waits for pending exceptions after the store and after the compare. Under
// the candidate control word a full register stack (MMX state left without EMMS) or a pending
// unmasked exception raises SIGFPE in here; the caller runs it under a guard.
inline void RunX87Sequence() {
  static const long double two = 2.0L;
  static const long double three = 3.0L;
  static const float six = 6.0f;
  long double product;
  asm volatile(
      "fldt %[two]\n\t"
      "fldt %[three]\n\t"
      "fmulp\n\t"
      "fstpt %[product]\n\t"
      "fwait\n\t"
      "fldt %[product]\n\t"
      "fcomps %[six]\n\t"
      "fwait"
      : [product] "=m"(product)
      : [two] "m"(two), [three] "m"(three), [six] "m"(six)
      : "cc", "memory");
}

}  // namespace strlenbv
