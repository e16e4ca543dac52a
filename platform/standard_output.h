// The standard output kept for the tool's own lines while foreign code runs in the process.
#pragma once

#include <cstdint>
#include <cstdio>

namespace strlenbv {

// While it lives, what the process writes to its standard output (stdio, the descriptor, on Windows
// also the standard handle) goes to its standard error instead: a library's constructor or
// destructor cannot put its bytes among the tool's lines. One at a time, with no other thread writing.
class StandardOutputToError {
 public:
  StandardOutputToError();
  ~StandardOutputToError();
  StandardOutputToError(const StandardOutputToError&) = delete;
  StandardOutputToError& operator=(const StandardOutputToError&) = delete;

 private:
  int saved_ = -1;  // a copy of the standard output's descriptor, or -1 when none was diverted
#ifdef _WIN32
  void* savedHandle_ = nullptr;
#endif
};

// While it lives and until Release, what the process writes to its standard error (stdio and the
// descriptor) is held in a file instead: a library that prints its own complaint can be kept quiet
// when the tool says the same in its own words. Release puts the standard error back and, with
// `replay`, writes out what was held; the destructor releases with replay. One at a time.
class HeldStandardError {
 public:
  HeldStandardError();
  ~HeldStandardError() { Release(true); }
  HeldStandardError(const HeldStandardError&) = delete;
  HeldStandardError& operator=(const HeldStandardError&) = delete;

  void Release(bool replay);

 private:
  int saved_ = -1;             // a copy of the standard error's descriptor, or -1 when none is held
  std::FILE* held_ = nullptr;  // what was written meanwhile
};

}  // namespace strlenbv
