// The candidates a command runs over: --all or indices and display names on the command line.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <string>
#include <vector>

#include "candidates/registry.h"

namespace strlenbv {

// Each argument is a decimal index of the list or a display name; throws std::invalid_argument
// naming the first argument that is neither.
std::vector<int> ResolveCandidates(const std::vector<CandidateRow>& rows,
                                   const std::vector<std::string>& args);

// Either --all or one or more candidates, as the command line gave them.
struct CandidateChoice {
  bool all = false;
  std::vector<std::string> targets;

  // The rows chosen, by position: every row in list order for --all.
  std::vector<int> Positions(const std::vector<CandidateRow>& rows) const;
};

// Adds --all (`allHelp` says what it runs) and the candidate arguments to `command`; the choice is
// filled in when the command line is parsed. `verb` ends the arguments' help: "the candidates to ...".
std::shared_ptr<CandidateChoice> AddCandidateChoice(CLI::App& command, const std::string& allHelp,
                                                    const std::string& verb);

// Throws CLI's ValidationError for `command` unless exactly one of the two was given.
void RequireOneChoice(const CandidateChoice& choice, const std::string& command);

}  // namespace strlenbv
