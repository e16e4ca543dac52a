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

#ifdef _WIN32
#define STRLENBV_DUP _dup
#define STRLENBV_DUP2 _dup2
#define STRLENBV_CLOSE _close
#define STRLENBV_FILENO _fileno
#else
#define STRLENBV_DUP dup
#define STRLENBV_DUP2 dup2
#define STRLENBV_CLOSE close
#define STRLENBV_FILENO fileno
#endif

HeldStandardError::HeldStandardError() {
  std::fflush(stderr);
  held_ = std::tmpfile();
  if (held_ == nullptr) return;
  saved_ = STRLENBV_DUP(2);
  if (saved_ < 0 || STRLENBV_DUP2(STRLENBV_FILENO(held_), 2) < 0) {
    if (saved_ >= 0) STRLENBV_CLOSE(saved_);
    saved_ = -1;
    std::fclose(held_);
    held_ = nullptr;
  }
}

void HeldStandardError::Release(bool replay) {
  if (held_ == nullptr) return;
  std::fflush(stderr);
  STRLENBV_DUP2(saved_, 2);
  STRLENBV_CLOSE(saved_);
  saved_ = -1;
  if (replay) {
    std::rewind(held_);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, held_)) > 0;) std::fwrite(buffer, 1, n, stderr);
    std::fflush(stderr);
  }
  std::fclose(held_);
  held_ = nullptr;
}

#undef STRLENBV_DUP
#undef STRLENBV_DUP2
#undef STRLENBV_CLOSE
#undef STRLENBV_FILENO

}  // namespace strlenbv
