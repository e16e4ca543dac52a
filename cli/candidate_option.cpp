// strlenbv-cli --candidate FILE:SYMBOL[=NAME]: routines of the user's own after the built-in rows.
#include "cli/commands.h"

namespace strlenbv {

void AddCandidateOption(CLI::App& app, std::vector<std::string>& options) {
  app.add_option("--candidate", options,
                 "Load SYMBOL, a C function size_t SYMBOL(const char*), from the shared library FILE and "
                 "add it after the built-in candidates, shown as NAME (default SYMBOL); repeatable, before "
                 "the command. FILE is everything before the last ':', so SYMBOL and NAME hold no ':'. "
                 "A file, library or symbol that does not load is an error (exit status 2) and nothing runs. "
                 "Example: --candidate libc.so.6:strlen=StrLen_LIBC")
      ->type_name("FILE:SYMBOL[=NAME]")
      ->allow_extra_args(false);
}

}  // namespace strlenbv
