// strlenbv-cli --candidate FILE:SYMBOL[=NAME]: routines of the user's own after the built-in rows.
#include <cstdio>
#include <string>

#include "app/user_candidates.h"
#include "cli/commands.h"

namespace strlenbv {

void AddCandidateOption(CLI::App& app, std::vector<std::string>& options) {
  char trial[32];
  std::snprintf(trial, sizeof trial, "%g", kLoadTrialSeconds);
  const std::string help =
      "Load SYMBOL, a C function size_t SYMBOL(const char*), from the shared library FILE and add it after "
      "the built-in candidates, shown as NAME (default SYMBOL); repeatable, before the command. FILE is "
      "everything before the last ':', so SYMBOL and NAME hold no ':'. A file, library or symbol that does "
      "not load is an error (exit status 2) and nothing runs. Each library is loaded first in a child "
      "process, for at most " +
      std::string(trial) +
      " s: one whose loading ends, crashes or hangs that process is named with what happened (exit status "
      "2); while it then loads here, what it prints goes to stderr. "
#ifdef _WIN32
      "Example: --candidate msvcrt.dll:strlen=StrLen_MSVCRT";
#else
      "Example: --candidate libc.so.6:strlen=StrLen_LIBC";
#endif
  app.add_option("--candidate", options, help)->type_name("FILE:SYMBOL[=NAME]")->allow_extra_args(false);
}

void AddYardsticksOption(CLI::App& app, bool& yardsticks) {
  app.add_flag("--yardsticks", yardsticks,
               "Add the reference routines after the built-in candidates, before any --candidate: "
               "Yard_SSE2 (aligned 16-byte blocks), Yard_SSE42_PCMPISTRI, Yard_AVX2 (32-byte blocks, four "
               "per pass) and Yard_AVX512BW (64-byte blocks), from the library beside the program. A "
               "routine whose instructions this processor lacks is never called: its line says "
               "\"needs AVX-512BW\" (or what it needs) and the command goes on.");
}

}  // namespace strlenbv
