// Where a candidate comes from, for a child process that starts the program anew and must find the
// same routine again: a built-in by its registry row, a loaded routine by its file and symbol.
#pragma once

#include <optional>
#include <string>

#include "candidates/strlen_function.h"

namespace strlenbv {

struct CandidateOrigin {
  int row = -1;              // a built-in's registry row; -1 for a loaded routine
  std::string file, symbol;  // a loaded routine's library and symbol, as they were loaded
};

// Records where a loaded routine came from while the mark lives.
class LoadedRoutineMark {
 public:
  LoadedRoutineMark(TStrLenFunction routine, std::string file, std::string symbol);
  ~LoadedRoutineMark();
  LoadedRoutineMark(const LoadedRoutineMark&) = delete;
  LoadedRoutineMark& operator=(const LoadedRoutineMark&) = delete;

 private:
  TStrLenFunction routine_;
};

// The origin of `routine`: its registry row, or the file and symbol of a marked loaded routine; none
// for a routine known to this process alone (a test's fixture).
std::optional<CandidateOrigin> OriginOf(TStrLenFunction routine);

}  // namespace strlenbv
