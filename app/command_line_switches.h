// The program's command-line switches: "-" or "/" followed by exactly the switch text, letters in any
// case, so /b, -B and /B all give switch B and /bx or b give nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace strlenbv {

// True when some parameter is a prefix "-" or "/" followed by exactly `name`, letters compared
// without regard to case.
bool FindCommandLineSwitch(const std::vector<std::string>& parameters, std::string_view name);

// The switches of the GUI program.
struct CommandLineSwitches {
  bool anyParameter = false;  // any parameter at all, a switch or not
  bool deleteLogs = false;    // C: delete the validation and benchmark run logs
  bool benchmarkAll = false;  // B: run Benchmark All and end
  bool validateAll = false;   // V: run Validate All and end (B wins when both are given)
};

CommandLineSwitches ParseCommandLineSwitches(const std::vector<std::string>& parameters);

}  // namespace strlenbv
