#include "cli/candidate_selection.h"

#include <charconv>
#include <stdexcept>

namespace strlenbv {

std::vector<int> ResolveCandidates(const std::vector<CandidateRow>& rows,
                                   const std::vector<std::string>& args) {
  std::vector<int> positions;
  for (const std::string& arg : args) {
    int index = -1;
    const auto [end, error] = std::from_chars(arg.data(), arg.data() + arg.size(), index);
    if (error == std::errc() && end == arg.data() + arg.size()) {
      if (index < 0 || index >= static_cast<int>(rows.size())) {
        throw std::invalid_argument("no candidate with index " + arg + " (the list holds 0 to " +
                                    std::to_string(rows.size() - 1) + ")");
      }
      positions.push_back(index);
      continue;
    }
    int found = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (arg == rows[i].name) found = static_cast<int>(i);
    }
    if (found < 0) throw std::invalid_argument("no candidate named '" + arg + "' (see 'strlenbv-cli list')");
    positions.push_back(found);
  }
  return positions;
}

std::vector<int> CandidateChoice::Positions(const std::vector<CandidateRow>& rows) const {
  if (!all) return ResolveCandidates(rows, targets);
  std::vector<int> positions;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) positions.push_back(i);
  return positions;
}

std::shared_ptr<CandidateChoice> AddCandidateChoice(CLI::App& command, const std::string& allHelp,
                                                    const std::string& verb) {
  auto choice = std::make_shared<CandidateChoice>();
  command.add_flag("--all", choice->all, allHelp);
  command.add_option("candidates", choice->targets, "Indices or display names of the candidates to " + verb);
  return choice;
}

void RequireOneChoice(const CandidateChoice& choice, const std::string& command) {
  if (choice.all != choice.targets.empty()) {
    throw CLI::ValidationError(command, "give either --all or one or more candidates");
  }
}

}  // namespace strlenbv
