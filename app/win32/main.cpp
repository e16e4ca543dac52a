// StrLenBV.exe: validates and benchmarks the StrLen candidates in a window.
#include <windows.h>

#include <string>
#include <vector>

#include "app/user_candidates.h"
#include "app/win32/program.h"
#include "app/win32/win32_text.h"
#include "cli/child_work_call.h"
#include "platform/command_line.h"

int main(int argc, char** argv) {
  // An isolated run's child, or the trial load of a --candidate library, is this program started anew.
  if (strlenbv::IsChildWorkCall(argc, argv))
    strlenbv::ServeChildWork(argc, argv, strlenbv::ServeChildRequest);
  // Routines of the user's own (--candidate FILE:SYMBOL[=NAME]) follow the built-in rows. Their options
  // leave the command line before the window reads its switches; one that does not load ends the program.
  std::vector<std::string> arguments = strlenbv::ProgramArguments(argc, argv);
  std::vector<char*> args;
  for (std::string& argument : arguments) args.push_back(argument.data());
  strlenbv::UserCandidates candidates;
  try {
    candidates.Load(strlenbv::TakeUserCandidateOptions(args));
  } catch (const strlenbv::UserCandidateError& error) {
    MessageBoxW(nullptr, strlenbv::win32::ToolText(error.what()).c_str(), L"StrLenBV", MB_OK | MB_ICONERROR);
    return 2;
  }
  const std::vector<std::string> parameters(args.begin() + (args.empty() ? 0 : 1), args.end());
  return strlenbv::win32::RunStrLenBVWindow(candidates.Rows(), parameters);
}
