// Which convention a routine is called in: the candidate contract, or the platform's C convention of
// a routine loaded from a shared library, a C function size_t f(const char*). On i386 they differ in
// where the argument is (EAX or the stack); on x86-64 only in the result, a candidate's EAX or a C
// function's whole RAX.
#pragma once

#include <stdexcept>

#include "candidates/strlen_function.h"

namespace strlenbv {

enum class CallConvention { kCandidate, kC };

constexpr int kMaxCConventionRoutines = 64;

// Marks `routine` as one in the C convention while the mark lives (a routine loaded twice holds two).
// Throws std::length_error when kMaxCConventionRoutines marks are held. Lookups take no lock, so a
// child process forked while another thread marks or looks up can still look up.
class CConventionMark {
 public:
  explicit CConventionMark(TStrLenFunction routine);
  ~CConventionMark();
  CConventionMark(const CConventionMark&) = delete;
  CConventionMark& operator=(const CConventionMark&) = delete;

 private:
  int slot_ = -1;
};

CallConvention ConventionOf(TStrLenFunction routine);

}  // namespace strlenbv
