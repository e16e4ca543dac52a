/*
 * Finds the program's switches in its parameter list. Each switch is looked up by its own scan of
 * the list, so order and repeats make no difference, and a parameter that matches no switch still
 * sets anyParameter.
 */
#include "app/command_line_switches.h"

namespace strlenbv {
namespace {

// The switches are plain letters; folding ASCII letters is all the comparison needs.
char Fold(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

}  // namespace

bool FindCommandLineSwitch(const std::vector<std::string>& parameters, std::string_view name) {
  for (const std::string& parameter : parameters) {
    // The empty test comes first because the others read parameter[0]. A lone "-" gets past this
    // line and is compared as an empty text.
    if (parameter.empty() || (parameter[0] != '-' && parameter[0] != '/')) continue;
    if (EqualIgnoringCase(std::string_view(parameter).substr(1), name)) return true;
  }
  return false;
}

CommandLineSwitches ParseCommandLineSwitches(const std::vector<std::string>& parameters) {
  CommandLineSwitches switches;
  switches.anyParameter = !parameters.empty();
  switches.deleteLogs = FindCommandLineSwitch(parameters, "C");
  switches.benchmarkAll = FindCommandLineSwitch(parameters, "B");
  switches.validateAll = FindCommandLineSwitch(parameters, "V");
  return switches;
}

}  // namespace strlenbv
