#include "app/yardsticks.h"

#include <filesystem>
#include <system_error>

#include "platform/own_file.h"

namespace strlenbv {

#ifdef _WIN32
const char* const kYardsticksFile = "";
#else
const char* const kYardsticksFile = "libstrlenbv-yardsticks.so";
#endif

std::string FindYardsticksLibrary() {
  if (*kYardsticksFile == '\0') return "";
  std::error_code error;
  const std::filesystem::path program = std::filesystem::canonical(OwnModulePath(), error);
  if (error) return "";
  const std::filesystem::path folder = program.parent_path();
  for (const std::filesystem::path& candidate :
       {folder / kYardsticksFile, folder.parent_path() / "lib" / "strlenbv" / kYardsticksFile}) {
    if (std::filesystem::is_regular_file(candidate, error)) return candidate.string();
  }
  return "";
}

std::vector<std::string> YardstickOptions(const std::string& library) {
  std::vector<std::string> options;
  for (const char* routine :
       {"sse2=Yard_SSE2", "sse42=Yard_SSE42_PCMPISTRI", "avx2=Yard_AVX2", "avx512bw=Yard_AVX512BW"}) {
    options.push_back(library + ":strlenbv_yard_" + routine);
  }
  return options;
}

}  // namespace strlenbv
