// The standard output kept for the tool's own lines while foreign code runs in the process.
#pragma once

#include <cstdint>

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

}  // namespace strlenbv
