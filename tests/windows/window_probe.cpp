// The Windows main window over a few candidates, so that its runs end within seconds under Wine: the
// reference and two that fault at their first call, or with --faulting only those two.
#include <string>
#include <vector>

#include "app/win32/program.h"
#include "candidates/registry.h"
#include "platform/command_line.h"

extern "C" {
uint32_t STRLENBV_CANDIDATE_CC StrLen_WinBroken_Ud2(const char*);
uint32_t STRLENBV_CANDIDATE_CC StrLen_WinBroken_DividesByZero(const char*);
}

int main(int argc, char** argv) {
  std::vector<std::string> parameters = strlenbv::ProgramArguments(argc, argv);
  parameters.erase(parameters.begin());
  std::vector<strlenbv::CandidateRow> rows = {
      {0, "StrLen_RTL", StrLen_RTL},
      {1, "StrLen_WinBroken_Ud2", StrLen_WinBroken_Ud2},
      {2, "StrLen_WinBroken_DividesByZero", StrLen_WinBroken_DividesByZero}};
  if (!parameters.empty() && parameters.front() == "--faulting") {
    parameters.erase(parameters.begin());
    rows.erase(rows.begin());
    for (size_t i = 0; i < rows.size(); ++i) rows[i].index = static_cast<int>(i);
  }
  return strlenbv::win32::RunStrLenBVWindow(rows, parameters);
}
