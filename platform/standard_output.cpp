#include "platform/standard_output.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace strlenbv {

#ifdef _WIN32

StandardOutputToError::StandardOutputToError() {
  std::fflush(stdout);
  saved_ = _dup(1);
  if (saved_ >= 0 && _dup2(2, 1) != 0) {
    _close(saved_);
    saved_ = -1;
  }
  // A library with a C runtime of its own takes its standard output from the handle as it loads.
  savedHandle_ = GetStdHandle(STD_OUTPUT_HANDLE);
  SetStdHandle(STD_OUTPUT_HANDLE, GetStdHandle(STD_ERROR_HANDLE));
}

StandardOutputToError::~StandardOutputToError() {
  std::fflush(stdout);
  SetStdHandle(STD_OUTPUT_HANDLE, savedHandle_);
  if (saved_ < 0) return;
  _dup2(saved_, 1);
  _close(saved_);
}

#else

StandardOutputToError::StandardOutputToError() {
  std::fflush(stdout);
  saved_ = fcntl(1, F_DUPFD_CLOEXEC, 3);
  if (saved_ >= 0 && dup2(2, 1) < 0) {
    close(saved_);
    saved_ = -1;
  }
}

StandardOutputToError::~StandardOutputToError() {
  // What stdio keeps of the foreign code's writes goes where they went.
  std::fflush(stdout);
  if (saved_ < 0) return;
  dup2(saved_, 1);
  close(saved_);
}

#endif

}  // namespace strlenbv
