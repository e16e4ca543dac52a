// StrLenBV: validates and benchmarks the StrLen candidates in a window.
#include <cstdio>

#include "app/gui/program.h"
#include "app/user_candidates.h"

int main(int argc, char** argv) {
  // Routines of the user's own (--candidate FILE:SYMBOL[=NAME]) follow the built-in rows. Their options
  // leave the command line before the window reads its switches; one that does not load ends the program.
  std::vector<char*> args(argv, argv + argc);
  strlenbv::UserCandidates candidates;
  try {
    candidates.Load(strlenbv::TakeUserCandidateOptions(args));
  } catch (const strlenbv::UserCandidateError& error) {
    std::fprintf(stderr, "StrLenBV: %s\n", error.what());
    return 2;
  }
  const int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  return strlenbv::RunStrLenBV(count, args.data(), candidates.Rows());
}
